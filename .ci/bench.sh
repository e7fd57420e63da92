#!/usr/bin/env bash
# CI: a smoke run of the benchmark (bench/run.sh --smoke): small numbers,
# every measurement made once, so that the benchmark keeps working. Its
# figures are not judged here.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

pacchetti=(cmake make g++ strace libbenchmark-dev)
if ! dpkg -s "${pacchetti[@]}" >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${pacchetti[@]}" >/dev/null
fi

SECONDS=0
bench/run.sh --smoke
echo "bench smoke run: ${SECONDS} s"
