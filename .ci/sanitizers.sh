#!/usr/bin/env bash
# CI: build everything with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer, once with clang in build-san/ and once with g++ in
# build-san-gcc/ (they catch different faults), and run the whole test
# suite on each, unit and terminal tests. The test preset makes every
# report fatal; the terminal tests also fail on any report the program
# writes to its log.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti clang libclang-rt-14-dev "${per_compilare[@]}" "${per_i_test[@]}"

cmake --workflow --preset sanitizers
cmake --workflow --preset sanitizers-gcc
