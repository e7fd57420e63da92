#!/usr/bin/env bash
# CI for installing and shipping on Linux, as the README does it: the
# program's own build (the app preset, build-app/), hardened; its manual
# page checked for warnings; "cmake --install" into a temporary prefix,
# checked file by file; the Debian package built with cpack and checked by
# lintian, installed with dpkg, its vembro run from PATH (--version, and
# the menu in tmux) and its manual page found by man, and the package
# removed again. The screen texts of those checks come from vembro_texts of
# the test build (build/). Needs root for dpkg, no terminal and no input.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh

build=build-app
# A locale that every Debian machine has: man and groff then have none to
# warn about.
export LC_ALL=C.UTF-8
assicura_pacchetti "${per_compilare[@]}" "${per_i_test[@]}" groff-base man-db mandoc dpkg-dev file lintian

# The screen texts, for programs started through env (tests/supporto/testi.sh).
cmake --preset default >/dev/null
cmake --build --preset default --target vembro_texts
export VEMBRO_LAUNCHER=env VEMBRO_TEXTS=$PWD/build/tests/testi/vembro_texts
. tests/supporto/testi.sh
testo nessunTerminale nessunTerminale

# Stops CI with a message.
fallito() {
    echo "FAILED: $*" >&2
    exit 1
}

# Fails unless the command printed nothing at all (groff and man report
# warnings on standard error and still exit with 0).
muto() {
    local detto
    detto=$("$@" 2>&1 >/dev/null) || fallito "$* failed:"$'\n'"$detto"
    [ -z "$detto" ] || fallito "$* warned:"$'\n'"$detto"
}

# Checks a manual page of the build, of an install or of the package
# (compressed): no warnings from groff, man or mandoc, and the project's
# version in its footer.
controlla_pagina() {
    local pagina=$lavoro/pagina.1
    zcat -f "$1" >"$pagina"
    muto groff -man -Tutf8 -ww -z "$pagina"
    muto mandoc -Tlint "$pagina"
    muto man --warnings -l "$1"
    MANWIDTH=80 man -l "$1" 2>/dev/null | tail -n 1 | grep -q "vembro $versione" ||
        fallito "$1: the footer does not show vembro $versione"
}

# Checks that the vembro given starts and, with no terminal to read keys
# from, says so and exits with status 2.
controlla_senza_terminale() {
    local errori stato
    errori=$(setsid -w "$1" </dev/null 2>&1 >/dev/null; echo "/$?")
    stato=${errori##*/}
    errori=${errori%/*}
    [ "$stato" = 2 ] && [ "$errori" = "$nessunTerminale" ] ||
        fallito "$1 with no terminal: status $stato, said: $errori"
}

# Checks that the vembro given, a path or a name looked up on PATH,
# answers --version with the project's version, on standard output alone.
controlla_versione() {
    local detto errori
    detto=$("$1" --version 2>"$lavoro/errori") || fallito "$1 --version: status $?"
    errori=$(cat "$lavoro/errori")
    [ "${detto%%$'\n'*}" = "vembro $versione" ] && [ -z "$errori" ] ||
        fallito "$1 --version said: $detto"$'\n'"and on standard error: $errori"
}

# The compile commands of a build (compile_commands.json), one a line: the
# source file, and -Werror after it when warnings stop its build.
comandi_di_compilazione() {
    awk -F'"' '$2 == "command" { werror = ($0 ~ / -Werror[ "]/) }
               $2 == "file" { print $4 (werror ? " -Werror" : "") }' "$1/compile_commands.json"
}

# Checks what warnings do in the build given: "avvisi", they are shown and
# the build goes on, in every file; "errori", they stop the build, in
# every file. A user's or a packager's build must not fail on a warning
# that a newer compiler finds; the tests' and CI's must.
controlla_avvisi() {
    local comandi diversi
    comandi=$(comandi_di_compilazione "$1")
    grep -q '/console/main\.cpp' <<<"$comandi" || fallito "$1: no compile command for console/main.cpp"
    if [ "$2" = avvisi ]; then
        diversi=$(grep -- ' -Werror$' <<<"$comandi") || return 0
        fallito "$1 treats warnings as errors:"$'\n'"$diversi"
    fi
    diversi=$(grep -v -- ' -Werror$' <<<"$comandi") || return 0
    fallito "$1 lets warnings pass in:"$'\n'"$diversi"
}

# Checks that the installed package's documents are those a user of the
# program needs, the changelog and the copyright file beside the manual
# page, and that none of its files says how to build or test vembro.
controlla_documenti() {
    local documenti istruzioni file
    documenti=$(dpkg -L vembro | grep '^/usr/share/doc/vembro/' | sort)
    [ "$documenti" = $'/usr/share/doc/vembro/changelog.gz\n/usr/share/doc/vembro/copyright' ] ||
        fallito "dpkg -L vembro lists the documents:"$'\n'"$documenti"
    while read -r file; do
        [ -f "$file" ] && [ "$file" != /usr/bin/vembro ] || continue
        if istruzioni=$(zcat -f "$file" | grep -n -E 'cmake --(build|workflow|preset)|ctest|apt-get|\.ci/|tests/'); then
            fallito "$file says how to build or test:"$'\n'"$istruzioni"
        fi
    done < <(dpkg -L vembro)
}

# Checks that the program is hardened as Debian's programs are. lintian
# sees to a position-independent program, read-only relocations and
# immediate binding; the stack protector is seen here, by the check it
# calls.
controlla_indurimento() {
    grep -q ' __stack_chk_fail' < <(readelf --dyn-syms -W "$1") || fallito "$1 has no stack protector"
}

lavoro=$(mktemp -d "${TMPDIR:-/tmp}/vembro-pacchetto.XXXXXX")
trap 'rm -rf "$lavoro"' EXIT

cmake --workflow --preset app
# Warnings as errors in the test build only: not in the program's build,
# nor in a build with no preset at all.
controlla_avvisi build errori
controlla_avvisi "$build" avvisi
cmake -S . -B "$lavoro/senza-preset" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
controlla_avvisi "$lavoro/senza-preset" avvisi
echo "warnings as errors in build/ alone, not in $build/ nor in a build with no preset"
versione=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$versione" ] || fallito "no project version in $build/CMakeCache.txt"
controlla_pagina "$build/vembro.1"
controlla_indurimento "$build/vembro"
registrata=$(dpkg-parsechangelog -l changelog -S Version)
[ "$registrata" = "$versione" ] || fallito "changelog: its newest version is $registrata, the project's $versione"

# cmake --install: exactly these files, a vembro that runs and a manual
# page that man finds from the program's folder on PATH.
prefisso=$lavoro/prefisso
cmake --install "$build" --prefix "$prefisso"
installati=$(cd "$prefisso" && find . ! -type d | sed 's|^\./||' | sort)
attesi=$'bin/vembro\nshare/doc/vembro/LICENSE\nshare/doc/vembro/changelog\nshare/man/man1/vembro.1'
[ "$installati" = "$attesi" ] || fallito "installed files:"$'\n'"$installati"$'\n'"wanted:"$'\n'"$attesi"
[ -x "$prefisso/bin/vembro" ] || fallito "bin/vembro is not executable"
for documento in LICENSE changelog; do
    cmp -s "$documento" "$prefisso/share/doc/vembro/$documento" || fallito "the installed $documento differs"
done
controlla_pagina "$prefisso/share/man/man1/vembro.1"
controlla_senza_terminale "$prefisso/bin/vembro"
controlla_versione "$prefisso/bin/vembro"
trovata=$(PATH="$prefisso/bin:$PATH" man -w vembro)
[ "$trovata" = "$prefisso/share/man/man1/vembro.1" ] || fallito "man -w vembro beside the prefix's bin: $trovata"
echo "cmake --install: the files, the program and its manual page are right"

# The Debian package: its name, fields and contents, and nothing for
# lintian to report, down to its pedantic tags.
rm -rf "$build/pacchetti"
(cd "$build" && cpack -G DEB -B pacchetti)
deb=$build/pacchetti/vembro_${versione}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fallito "no package $deb: $(ls "$build/pacchetti")"
campo() { dpkg-deb -f "$deb" "$1"; }
[ "$(campo Package)" = vembro ] && [ "$(campo Version)" = "$versione" ] &&
    [ "$(campo Section)" = utils ] || fallito "package fields: $(dpkg-deb -f "$deb")"
dipendenze=$(campo Depends)
grep -q 'libc6' <<<"$dipendenze" || fallito "Depends lacks libc6: $dipendenze"
if readelf -d "$build/vembro" | grep -q 'NEEDED.*libreadline\.so'; then
    grep -q 'libreadline8' <<<"$dipendenze" || fallito "Depends lacks libreadline8: $dipendenze"
fi
contenuto=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
nelPacchetto=$'./usr/bin/vembro\n./usr/share/doc/vembro/changelog.gz'
nelPacchetto+=$'\n./usr/share/doc/vembro/copyright\n./usr/share/lintian/overrides/vembro\n./usr/share/man/man1/vembro.1.gz'
[ "$contenuto" = "$nelPacchetto" ] || fallito "package contents:"$'\n'"$contenuto"$'\n'"wanted:"$'\n'"$nelPacchetto"
echo "package $deb: Depends: $dipendenze"
segnalati=$(lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" 2>"$lavoro/lintian") ||
    fallito "lintian:"$'\n'"$segnalati"$'\n'"$(cat "$lavoro/lintian")"
[ -z "$segnalati" ] || fallito "lintian:"$'\n'"$segnalati"
echo "lintian -I --pedantic: nothing to report"

# Installed with dpkg (the manual page and documents even where dpkg is set
# to leave such files out, as in slim container images), and removed again
# on every way out of this script.
if dpkg-query -W -f='${Status}' vembro 2>/dev/null | grep -q '^install ok installed$'; then
    fallito "a vembro package is installed already on this machine: dpkg -r vembro first"
fi
trap 'dpkg -r vembro >/dev/null 2>&1 || true; rm -rf "$lavoro"' EXIT
dpkg --path-include='/usr/share/man/man1/vembro.1*' --path-include='/usr/share/doc/vembro/*' -i "$deb"
[ "$(command -v vembro)" = /usr/bin/vembro ] || fallito "vembro on PATH: $(command -v vembro || echo none)"
[ "$(man -w vembro)" = /usr/share/man/man1/vembro.1.gz ] || fallito "man -w vembro: $(man -w vembro 2>&1)"
controlla_pagina /usr/share/man/man1/vembro.1.gz
controlla_documenti
controlla_senza_terminale vembro
controlla_versione vembro

# The installed vembro, found on PATH, in a terminal: the first screen, an
# add, the listing, and e with status 1. The shell tmux driver starts its
# program through env here, which looks the name up on PATH.
(
    set +eo pipefail
    . tests/supporto/terminale.sh

    testo menu0 menu 0
    testo menu1 menu 1
    testo promptNome promptNome
    testo elenco elenco Mario Rossi 1500.5
    avvia vembro
    attendi_schermo "first screen" "$menu0"
    premi 1
    attendi_schermo "prompt for the first name" "$menu0$promptNome"
    scrivi "Mario Rossi 1500.5" Enter
    attendi_schermo "the menu counts the new record" "$menu1"
    premi 2
    attendi_schermo "listing" "$menu1$elenco"
    premi x
    attendi_schermo "menu after the listing" "$menu1"
    premi e
    attendi_stato 1
    riuscito
) || fallito "the installed vembro in tmux"

dpkg -r vembro
! dpkg-query -W -f='${Status}' vembro 2>/dev/null | grep -q '^install ok installed$' || fallito "vembro is still installed"
! command -v vembro >/dev/null || fallito "vembro is still on PATH: $(command -v vembro)"
! man -w vembro >/dev/null 2>&1 || fallito "man still finds vembro: $(man -w vembro)"
[ ! -e /usr/share/doc/vembro ] || fallito "/usr/share/doc/vembro is still there"
echo "package: installed, run, found by man and removed"
