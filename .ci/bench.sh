#!/usr/bin/env bash
# CI: a smoke run of the benchmark (bench/run.sh --smoke): small numbers,
# every measurement made once, so that the benchmark keeps working. Its
# figures are not judged here.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti "${per_compilare[@]}" strace libbenchmark-dev

SECONDS=0
bench/run.sh --smoke
echo "bench smoke run: ${SECONDS} s"
