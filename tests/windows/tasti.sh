#!/usr/bin/env bash
# Keys read through the Windows console layer under Wine: a plain key
# gives its character code, and a special key gives the one code that
# matches no menu choice; Ctrl+C ends the program.
#
#   tasti.sh path/to/vembro_key_codes.exe
. "$(dirname "$0")/../supporto/terminale.sh"

speciale=256
avvia "$1"
mostrato=ready$'\n'
attendi_schermo "the key program is ready" "$mostrato"

# Each key, then the codes shown so far; every key gives exactly one code.
# Alt with a menu key chooses nothing.
for prova in "a 97" "Up $speciale" "PageUp $speciale" "Delete $speciale" \
             "1 49" "Down $speciale" "e 101" "M-1 $speciale" "M-e $speciale" \
             "F1 $speciale" "Home $speciale" "3 51"; do
    set -- $prova
    premi "$1"
    mostrato+=$2$'\n'
    attendi_schermo "key $1" "$mostrato"
done

# Ctrl+C is no key to read: the console hands it to the layer's handler,
# which raises SIGINT, whose default action ends the program with status
# 3. No code 3 is shown.
premi C-c
attendi_stato 3
attendi_schermo "no key for Ctrl+C" "$mostrato"

riuscito
