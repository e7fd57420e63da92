#!/usr/bin/env bash
# CI for Windows: cross-build vembro.exe with mingw-w64, run its unit and
# terminal tests under Wine, and build and run the zip that ships it.
# .ci/run calls it after the Linux tests; it also works alone, from any
# folder, on a Debian machine (root only when a package is missing).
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
avvia_wine() {
    mkdir -p "$WINEPREFIX"
    timeout 60 wineserver -p </dev/null >/dev/null 2>&1
    timeout 300 wine wineboot </dev/null >/dev/null 2>&1
}

# Stops Wine's server and whatever still runs in the prefix.
ferma_wine() {
    timeout 60 wineserver -k 2>/dev/null || true
}

assicura_pacchetti cmake ninja-build make tmux googletest g++-mingw-w64-x86-64-posix wine wine64
cmake --preset windows -DVEMBRO_WINEPREFIX="$WINEPREFIX"
cmake --build --preset windows

trap ferma_wine EXIT
avvia_wine
ctest --preset windows

# The zip that ships the program, built with cpack from this build and
# unpacked away from it: the program, the README and the license, and a
# vembro.exe that needs nothing else runs once through a whole session.
# Wine now and then fails a program at its start on a busy machine, so the
# session gets three tries, as the tests do.
versione=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
cartella=vembro-$versione-win64
rm -rf "$build/pacchetti"
(cd "$build" && cpack -G ZIP -B pacchetti)
mkdir "$build/pacchetti/aperto"
(cd "$build/pacchetti/aperto" && cmake -E tar xf "../$cartella.zip")
contenuto=$(cd "$build/pacchetti/aperto" && find . ! -type d | sort)
attesi="./$cartella/LICENSE.txt
./$cartella/README.md
./$cartella/vembro.exe"
if [ "$contenuto" != "$attesi" ]; then
    echo "FAILED: the zip holds:"$'\n'"$contenuto"$'\n'"wanted:"$'\n'"$attesi" >&2
    exit 1
fi
for tentativo in 1 2 3; do
    VEMBRO_LAUNCHER=wine VEMBRO_TEXTS=$build/tests/testi/vembro_texts.exe \
        bash tests/windows/sessione.sh "$build/pacchetti/aperto/$cartella/vembro.exe" && break
    if [ "$tentativo" = 3 ]; then
        echo "FAILED: the zip's vembro.exe under Wine" >&2
        exit 1
    fi
done
echo "zip $build/pacchetti/$cartella.zip: built, unpacked and run"
