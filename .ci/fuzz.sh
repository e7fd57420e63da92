#!/usr/bin/env bash
# CI: fuzz the salary word check for about a minute (VEMBRO_FUZZ_SECONDS
# to change it), starting from the seed corpus, then the key decoder for
# half a minute (VEMBRO_FUZZ_KEYS_SECONDS), from nothing: its input only
# chooses a session of pieces, which any bytes make. Each runs in a
# scratch folder. Any finding (a mismatch with the reference or with the
# decoder's property, a crash, a sanitizer report, a timeout) fails the
# step and prints the input.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti clang libclang-rt-14-dev "${per_compilare[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

# fuzza NAME SECONDS TARGET [OPTION...]: runs build-fuzz/fuzz/TARGET over
# the corpus in $lavoro/NAME/corpus (what the caller put there) for SECONDS.
fuzza() {
  local nome=$1 secondi=$2 bersaglio=$3
  shift 3
  local cartella="$lavoro/$nome"
  mkdir -p "$cartella/corpus" "$cartella/reperti"
  local stato=0
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build-fuzz/fuzz/$bersaglio" -max_total_time="$secondi" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$cartella/reperti/" "$@" "$cartella/corpus" \
    >"$cartella/log" 2>&1 || stato=$?

  echo "$nome:"
  grep -E '^(Done|stat::number_of_executed_units)' "$cartella/log" || true
  local reperti
  reperti=$(find "$cartella/reperti" -type f | sort)
  if [ "$stato" -ne 0 ] || [ -n "$reperti" ]; then
    tail -n 60 "$cartella/log"
    for r in $reperti; do
      echo "finding $(basename "$r"):"
      od -c "$r" | head -n 20
    done
    echo "fuzz $nome: FAILED (exit status $stato)"
    return 1
  fi
  echo "fuzz $nome: no finding in ${secondi} s"
}

mkdir -p "$lavoro/salary/corpus"
cp fuzz/semi/* "$lavoro/salary/corpus/"
fuzza salary "${VEMBRO_FUZZ_SECONDS:-60}" vembro_fuzz_salary -dict=fuzz/stipendio.dict
fuzza keys "${VEMBRO_FUZZ_KEYS_SECONDS:-30}" vembro_fuzz_keys
