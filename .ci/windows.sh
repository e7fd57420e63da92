#!/usr/bin/env bash
# CI for Windows: cross-build vembro.exe with mingw-w64 and run its unit
# and terminal tests under Wine. .ci/run calls it after the Linux tests;
# it also works alone, from any folder, on a Debian machine (root only
# when a package is missing).
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh

# Wine's prefix lives in the build folder; no Mono or Gecko is wanted
# (nothing here needs them, and there is nowhere to fetch them from).
build=build-windows
export WINEPREFIX=$PWD/$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree=;mshtml='

# Wine's server and its services start once, before the tests, with no
# pipe of ours left open in them: ctest would wait for those forever.
avviaWine() {
    mkdir -p "$WINEPREFIX"
    timeout 60 wineserver -p </dev/null >/dev/null 2>&1
    timeout 300 wine wineboot </dev/null >/dev/null 2>&1
}

# Stops Wine's server and whatever still runs in the prefix.
fermaWine() {
    timeout 60 wineserver -k 2>/dev/null || true
}

assicura_pacchetti cmake make tmux googletest g++-mingw-w64-x86-64-posix wine wine64
cmake --preset windows -DVEMBRO_WINEPREFIX="$WINEPREFIX"
cmake --build --preset windows

trap fermaWine EXIT
avviaWine
ctest --preset windows
