#!/usr/bin/env bash
# vembro.exe started with no console (no terminal on any standard stream):
# the message on standard error and exit status 2, nothing else.
#
#   senza_console.sh path/to/vembro.exe
set -u
. "$(dirname "$0")/../supporto/testi.sh"
testo messaggio nessunTerminale

cartella=$(mktemp -d "${TMPDIR:-/tmp}/vembro-wine.XXXXXX")
trap 'rm -rf "$cartella"' EXIT

timeout -k 5 "$VEMBRO_LAUNCH_TIMEOUT" "$VEMBRO_LAUNCHER" "$1" \
    </dev/null >"$cartella/uscita" 2>"$cartella/errori"
stato=$?

fallimenti=0
if [ "$stato" != 2 ]; then
    echo "FAILED: exit status: wanted 2, got $stato" >&2
    fallimenti=1
fi
if [ -s "$cartella/uscita" ]; then
    echo "FAILED: standard output is not empty:" >&2
    cat -A "$cartella/uscita" >&2
    fallimenti=1
fi
errori=$(tr -d '\r' <"$cartella/errori"; echo .)
if [ "${errori%.}" != "$messaggio" ]; then
    echo "FAILED: standard error is not the message:" >&2
    cat -A "$cartella/errori" >&2
    fallimenti=1
fi
[ "$fallimenti" = 0 ] && echo "all checks passed"
exit "$fallimenti"
