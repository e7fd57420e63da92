#!/usr/bin/env bash
# CI: the stress run. A million records typed in on a pseudo-terminal,
# listed to a file, deleted, added and deleted again (vembro_stress); then
# ten thousand the same way under valgrind's memcheck, where any invalid
# access or any block lost fails the run. The stress preset builds it with
# the tests in a Release build of its own, build-stress/, where
# VEMBRO_STRESS gives ctest the two runs under the label stress; the plain
# test run never has them.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti "${per_compilare[@]}" "${per_i_test[@]}" valgrind

SECONDS=0
cmake --workflow --preset stress
echo "stress run: ${SECONDS} s"
