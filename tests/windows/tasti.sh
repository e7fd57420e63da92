#!/usr/bin/env bash
# Keys read through the Windows console layer under Wine: a plain key
# gives its character code, and a special key (whose lead code and second
# code both arrive) gives the one code that matches no menu choice; Ctrl+C
# ends the program.
#
#   tasti.sh path/to/vembro_key_codes.exe
. "$(dirname "$0")/../supporto/terminale.sh"

speciale=256
avvia "$1"
mostrato=ready$'\n'
attendi_schermo "the key program is ready" "$mostrato"

# Each key, then the codes shown so far; every key gives exactly one code.
for prova in "a 97" "Up $speciale" "PageUp $speciale" "Delete $speciale" \
             "1 49" "Down $speciale" "e 101"; do
    set -- $prova
    premi "$1"
    mostrato+=$2$'\n'
    attendi_schermo "key $1" "$mostrato"
done

# Ctrl+C is no key to read: it ends the program. On Windows _getch hands
# it over as code 3 and the layer raises SIGINT (status 3); Wine's console
# ends the program itself (status 0). Either way no code 3 is shown.
premi C-c
stato=$(attendi_fine)
case "$stato" in
    0 | 3) ;;
    *) fallisce "Ctrl+C: wanted the key program to end (status 0 or 3), got $stato" ;;
esac
attendi_schermo "no key for Ctrl+C" "$mostrato"

riuscito
