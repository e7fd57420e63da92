#!/usr/bin/env bash
# Keys read through the Windows console layer under Wine: a plain key
# gives its character code, and a special key (whose lead code and second
# code both arrive) gives the one code that matches no menu choice.
#
#   tasti.sh path/to/sonda_tasti.exe
. "$(dirname "$0")/pilota.sh"

speciale=256
avvia "$1"
attendiSchermo 0,1 "the probe is ready" pronto

# Each key, then the codes shown so far; every key gives exactly one code.
righe=(pronto)
for prova in "a 97" "Up $speciale" "PageUp $speciale" "Delete $speciale" \
             "1 49" "Down $speciale" "e 101"; do
    set -- $prova
    premi "$1"
    righe+=("$2")
    attendiSchermo "0,${#righe[@]}" "key $1" "${righe[@]}"
done

premi q
stato=$(attendiFine)
[ "$stato" = 0 ] || fallisce "the probe ended with status $stato"

riuscito
