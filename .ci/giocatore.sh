#!/usr/bin/env bash
# CI: the session player (tests/giocatore) for about a minute on each of
# two builds, the normal one (build/, the test preset's) and the one under
# ASan, UBSan and LSan (build-san/). Each plays a fixed set of seeds, the
# same on every run, then seeds from one taken from the clock, which it
# prints; a difference from the model prints its shortest tail and how to
# replay it (tests/README.md), and fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti clang libclang-rt-14-dev "${per_compilare[@]}" "${per_i_test[@]}"

for preset in default sanitizers; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target vembro_giocatore
done

# Plays in one build: 100 fixed seeds, then fresh ones for the given time.
gioca() {
  local giocatore=$1/tests/giocatore/vembro_giocatore
  "$giocatore" --seme 1 --partite 100
  "$giocatore" --secondi "$2"
}

SECONDS=0
gioca build 50
# As the sanitizers test preset runs the tests.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
VEMBRO_E2E_TIMEOUT_SCALE=3 \
  gioca build-san 35
echo "session player: ${SECONDS} s"
