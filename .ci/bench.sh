#!/usr/bin/env bash
# CI: a smoke run of the benchmark (bench/run.sh --smoke): small numbers,
# every measurement made once, so that the benchmark keeps working. Its
# counts are judged, the figures that do not follow the machine's speed:
# system calls per key that chooses nothing (3), per add with fields from a
# file (3) and per delete (6), writes per frame (1), bytes per record (96,
# and 2 for the allocator); a run over any of them fails the step. Times
# are reported, not judged.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti "${per_compilare[@]}" strace libbenchmark-dev

SECONDS=0
bench/run.sh --smoke
echo "bench smoke run: ${SECONDS} s"
