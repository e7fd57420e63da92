#!/usr/bin/env bash
# CI: the stress run. A million records typed in on a pseudo-terminal,
# listed to a file, deleted, added and deleted again (vembro_stress); then
# ten thousand the same way under valgrind's memcheck, where any invalid
# access or any block lost fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti cmake make g++ libbenchmark-dev valgrind

cmake --workflow --preset bench
stress=build-bench/bench/stress/vembro_stress

SECONDS=0
"$stress" --record 1000000
"$stress" --record 10000 --prefisso \
  "valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect"
echo "stress run: ${SECONDS} s"
