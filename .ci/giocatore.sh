#!/usr/bin/env bash
# CI: the session player (tests/giocatore) for about a minute on each of
# two builds, the normal one (build/, the test preset's) and the one under
# ASan, UBSan and LSan (build-san/), each with the settings of its test
# preset. Each plays a fixed set of seeds, the same on every run, then
# seeds from one taken from the clock, which it prints; a difference from
# the model prints its shortest tail and how to replay it (tests/README.md),
# and fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti clang libclang-rt-14-dev "${per_compilare[@]}" "${per_i_test[@]}"

SECONDS=0
for preset in default sanitizers; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target vembro_player
done
ctest --preset player
ctest --preset player-sanitizers
echo "session player: ${SECONDS} s"
