#!/usr/bin/env bash
# Ctrl+C ends vembro.exe under Wine the same way wherever it is pressed:
# at the menu, where the program reads keys, and in a field, which the
# console's own line input reads. Either way the exit status is 3, that
# of SIGINT's default action, and the screen keeps what it showed.
#
#   interruzione.sh path/to/vembro.exe
set -u
programma=$1
cartellaScript=$(dirname "$0")

# One run: the program brought to the menu or into a field, then Ctrl+C.
# Each run has a shell of its own, and so a terminal of its own.
interrompi() (
    . "$cartellaScript/../supporto/terminale.sh"
    testo menu0 menu 0
    testo promptNome promptNome
    avvia "$programma"
    attendi_schermo "first screen" "$menu0"
    schermata=$menu0
    if [ "$1" = campo ]; then
        premi 1
        attendi_schermo "prompt for the first name" "$menu0$promptNome"
        scrivi Mar
        schermata=$menu0${promptNome}Mar
        attendi_schermo "part of a name typed" "$schermata"
    fi
    premi C-c
    attendi_stato 3
    attendi_schermo "the screen stays after Ctrl+C" "$schermata"
    echo "Ctrl+C $2: exit status 3"
)

interrompi menu "at the menu" && interrompi campo "in a field" && echo "all checks passed"
