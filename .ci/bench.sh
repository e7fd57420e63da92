#!/usr/bin/env bash
# CI: a smoke run of the benchmark (bench/run.sh --smoke): small numbers,
# every measurement made once, so that the benchmark keeps working. Its
# counts are judged, the figures that do not follow the machine's speed:
# system calls per cycle with keys typed ahead (2 per key that chooses
# nothing, 2 per add with fields from a file, 4 per delete and its key)
# and at a person's pace (3, 5 and 7), writes per frame (1), reads for 64
# KiB pasted at the menu and at a field (64), bytes per record (96, and 2
# for the allocator); a run over any of them fails the step. Times are
# reported, not judged. The targets are in bench/obiettivi.h.
set -euo pipefail
cd "$(dirname "$0")/.."

# The switch: targets that the program does not meet yet, by their names in
# bench/obiettivi.h, are reported and not judged. Take a name out once the
# program meets its target; empty, every target is judged.
# Today every target that this run judges is met.
export VEMBRO_BENCH_REPORTED=""

. .ci/pacchetti.sh
assicura_pacchetti "${per_compilare[@]}" strace libbenchmark-dev

SECONDS=0
bench/run.sh --smoke
echo "bench smoke run: ${SECONDS} s"
