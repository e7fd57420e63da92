#!/usr/bin/env bash
# CI: build everything with clang's AddressSanitizer, UndefinedBehavior-
# Sanitizer and LeakSanitizer in build-san/ and run the whole test suite,
# unit and terminal tests. The test preset makes every report fatal; the
# terminal tests also fail on any report the program writes to its log.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

pacchetti=(clang libclang-rt-14-dev cmake make libgtest-dev libgmock-dev tmux)
if ! dpkg -s "${pacchetti[@]}" >/dev/null 2>&1; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${pacchetti[@]}" >/dev/null
fi

cmake --workflow --preset sanitizers
