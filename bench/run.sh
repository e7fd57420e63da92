#!/usr/bin/env bash
# Builds the program and its benchmarks in build-bench/ (Release) and prints
# every figure, with its target, as Markdown tables.
#
#   bench/run.sh           the full run: 10,000, 100,000 and 1,000,000 records
#   bench/run.sh --smoke   a quick run with small numbers, as CI makes it: it
#                          judges only the targets that do not follow the
#                          machine's speed (system calls, writes per frame,
#                          reads of a paste, memory per record) and reports
#                          the times
#
# The targets are in bench/obiettivi.h, each by a name that the report
# shows. VEMBRO_BENCH_REPORTED, names separated by blanks, makes targets
# reported and not judged: those that the program is known not to meet
# yet (.ci/bench.sh sets it).
#
# Needs cmake, ninja-build, g++, strace and Debian's libbenchmark-dev. Exit status: 0 when
# every target judged is met, 1 when one is missed, 2 when a measurement
# could not be made.
set -euo pipefail
cd "$(dirname "$0")/.."

prova=0
if [[ "${1:-}" == "--smoke" ]]; then
  prova=1
elif [[ $# -gt 0 ]]; then
  echo "usage: bench/run.sh [--smoke]" >&2
  exit 2
fi

# The system calls are counted over as many cycles as in the full run:
# 10,000 of each kind with keys typed ahead, where a key that the program
# had to wait for costs a read and a poll more and over fewer cycles those
# few would show in the figure; 200 at a person's pace, where every cycle
# is the same. The pastes are timed in the quick run too, and only
# reported there.
if [[ $prova == 1 ]]; then
  numeri=(2000 10000)
  ripetizioni=1
  chiamate=(10000 200)
  incollati=(1048576 10485760)
  elenco=(--benchmark_filter=/10000$ --benchmark_min_time=0.01)
  giudizio=(--counts-only)
else
  numeri=(10000 100000 1000000)
  ripetizioni=3
  chiamate=(10000 200)
  incollati=(65536 1048576 10485760)
  elenco=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
          --benchmark_report_aggregates_only=true)
  giudizio=()
fi

for comando in cmake:cmake ninja:ninja-build strace:strace; do
  if ! command -v "${comando%%:*}" >/dev/null; then
    echo "bench/run.sh: ${comando%%:*} is missing (apt-get install ${comando#*:})" >&2
    exit 2
  fi
done

registro=$(mktemp)
trap 'rm -f "$registro"' EXIT
if ! cmake --workflow --preset bench >"$registro" 2>&1; then
  cat "$registro" >&2
  exit 2
fi
misura=build-bench/bench/vembro_measure

# Runs one measurement; a missed target (status 1) is remembered, anything
# else that is not 0 ends the run. With --times first, the measurement's
# targets are all times, which a smoke run only reports.
mancati=0
esegui() {
  local stato=0 tempi=0
  if [[ $1 == --times ]]; then
    tempi=1
    shift
  fi
  "$@" || stato=$?
  if [[ $stato == 1 ]]; then
    [[ $tempi == 1 && $prova == 1 ]] || mancati=1
  elif [[ $stato != 0 ]]; then
    echo "bench/run.sh: $1 failed with status $stato" >&2
    exit 2
  fi
}

echo "# vembro benchmark"
echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
  "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "Linux $(uname -r), $(ldd --version | head -1 | sed 's/^ldd //'), $(g++ --version | head -1)"
echo
echo "## Bulk sessions through a pseudo-terminal"
echo
esegui "$misura" sessions "${giudizio[@]}" --repetitions "$ripetizioni" "${numeri[@]}"
echo
echo "## System calls per menu cycle, typed ahead and at a person's pace"
echo
esegui "$misura" syscalls "${giudizio[@]}" "${chiamate[@]}"
echo
echo "## A paste into a field and at the menu"
echo
esegui --times "$misura" paste "${giudizio[@]}" --repetitions "$ripetizioni" "${incollati[@]}"
echo
echo "## Listing beside a plain loop (Google Benchmark)"
echo
esegui --times build-bench/bench/vembro_listing "${elenco[@]}"

if [[ -n "${VEMBRO_BENCH_REPORTED:-}" ]]; then
  echo
  echo "Reported, not judged (VEMBRO_BENCH_REPORTED): ${VEMBRO_BENCH_REPORTED}."
fi
if [[ $prova == 1 ]]; then
  echo
  echo "Smoke run: the times above are from small numbers or one run and say nothing; the counts are judged."
fi
exit $mancati
