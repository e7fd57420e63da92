#!/usr/bin/env bash
# CI: the terminal sessions marked for memcheck on their rows (and the run
# with no terminal), with the regular build (build/) and the program under
# valgrind's memcheck; every other test skips itself there. Any memcheck
# error, or any block definitely lost, fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti valgrind "${per_compilare[@]}" "${per_i_test[@]}"

cmake --preset default >/dev/null
cmake --build --preset default

lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

stato=0
VEMBRO_RUN_UNDER="valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite --log-file=$lavoro/memcheck.%p" \
  ctest --test-dir build -L e2e --output-on-failure --no-tests=error || stato=$?

# Every run of the program leaves a log; read them all, whatever ctest said.
registri=("$lavoro"/memcheck.*)
if [ ! -e "${registri[0]}" ]; then
  echo "valgrind: no memcheck log: the program did not run under valgrind"
  exit 1
fi
guasti=0
for r in "${registri[@]}"; do
  if ! grep -q 'ERROR SUMMARY: 0 errors' "$r" || grep -q 'definitely lost: [1-9]' "$r"; then
    echo "=== $r"
    cat "$r"
    guasti=$((guasti + 1))
  fi
done
echo "valgrind: ${#registri[@]} runs of the program checked, $guasti with errors"
if [ "$stato" -ne 0 ] || [ "$guasti" -ne 0 ]; then
  echo "valgrind: FAILED"
  exit 1
fi
