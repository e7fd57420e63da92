#!/usr/bin/env bash
# CI: fuzz the salary word check for about a minute (VEMBRO_FUZZ_SECONDS
# to change it), starting from the seed corpus in a scratch folder. Any
# finding (a mismatch with the reference, a crash, a sanitizer report, a
# timeout) fails the step and prints the word.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti clang libclang-rt-14-dev "${per_compilare[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

secondi=${VEMBRO_FUZZ_SECONDS:-60}
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
mkdir "$lavoro/corpus" "$lavoro/reperti"
cp fuzz/semi/* "$lavoro/corpus/"

stato=0
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build-fuzz/fuzz/vembro_fuzz_salary -max_total_time="$secondi" -timeout=10 \
  -dict=fuzz/stipendio.dict -print_final_stats=1 \
  -artifact_prefix="$lavoro/reperti/" "$lavoro/corpus" >"$lavoro/log" 2>&1 || stato=$?

grep -E '^(Done|stat::number_of_executed_units)' "$lavoro/log" || true
reperti=$(find "$lavoro/reperti" -type f | sort)
if [ "$stato" -ne 0 ] || [ -n "$reperti" ]; then
  tail -n 60 "$lavoro/log"
  for r in $reperti; do
    echo "finding $(basename "$r"):"
    od -c "$r" | head -n 20
  done
  echo "fuzz: FAILED (exit status $stato)"
  exit 1
fi
echo "fuzz: no finding in ${secondi} s"
