#!/usr/bin/env bash
# One session of vembro.exe under Wine: the first screen, two adds (one
# with a salary that is not a number), the listing, a delete, the listing
# again and the exit with status 1.
#
#   sessione.sh path/to/vembro.exe
. "$(dirname "$0")/pilota.sh"

programma=$1

# The menu as it stands after a clear, with the given count.
menu() {
    MENU=("" $'\tvembro 3' "" $'\tmenu\'' "" $'\telementi inseriti : '"$1" ""
        $'\t1 - aggiungi dati' $'\t2 - visualizza dati inseriti'
        $'\t3 - elimina ultimo inserito' $'\te - esci' $'\tscelta : ')
}

avvia "$programma"

menu 0
attendiSchermo 17,11 "first screen" "${MENU[@]}"

# An add, typed field by field at each prompt; the salary 12,5 is refused
# and asked again.
premi 1
attendiSchermo 28,13 "prompt for the first name" "${MENU[@]}" "" $'\tinserisci il nome : '
scrivi Mario Enter
attendiSchermo 31,14 "prompt for the surname" "${MENU[@]}" "" \
    $'\tinserisci il nome : Mario' $'\tinserisci il cognome : '
scrivi Rossi Enter
attendiSchermo 33,15 "prompt for the salary" "${MENU[@]}" "" \
    $'\tinserisci il nome : Mario' $'\tinserisci il cognome : Rossi' \
    $'\tinserisci lo stipendio : '
scrivi 12,5 Enter
attendiSchermo 33,17 "a salary with a comma is asked again" "${MENU[@]}" "" \
    $'\tinserisci il nome : Mario' $'\tinserisci il cognome : Rossi' \
    $'\tinserisci lo stipendio : 12,5' \
    $'\tstipendio non valido: scrivi un numero, con il punto per i decimali' \
    $'\tinserisci lo stipendio : '
scrivi 1500.5 Enter
menu 1
attendiSchermo 17,11 "the menu counts the new record" "${MENU[@]}"

# A second add, all three fields on one line.
premi 1
attendiSchermo 28,13 "prompt for the first name" "${MENU[@]}" "" $'\tinserisci il nome : '
scrivi "Luigi Verdi 7" Enter
menu 2
attendiSchermo 17,11 "the menu counts two records" "${MENU[@]}"

# The listing, newest first, waits for a key; an arrow key answers it.
premi 2
attendiSchermo 26,23 "listing of two records" "${MENU[@]}" "" $'\tdati inseriti' \
    "" $'\tdato n. 0' $'\tnome : Luigi' $'\tcognome : Verdi' $'\tstipendio : 7' \
    "" $'\tdato n. 1' $'\tnome : Mario' $'\tcognome : Rossi' $'\tstipendio : 1500.5'
premi Up
attendiSchermo 17,11 "an arrow key ends the listing's wait" "${MENU[@]}"

# Delete takes the newest record.
premi 3
attendiSchermo 26,13 "delete message" "${MENU[@]}" "" $'\telemento eliminato'
premi x
menu 1
attendiSchermo 17,11 "the menu counts one record less" "${MENU[@]}"
premi 2
attendiSchermo 26,18 "listing after the delete" "${MENU[@]}" "" $'\tdati inseriti' \
    "" $'\tdato n. 0' $'\tnome : Mario' $'\tcognome : Rossi' $'\tstipendio : 1500.5'
premi Space

# e ends the run with status 1 and leaves the last menu on the screen.
attendiSchermo 17,11 "menu before the exit" "${MENU[@]}"
premi e
stato=$(attendiFine)
[ "$stato" = 1 ] || fallisce "exit status: wanted 1, got $stato"
attendiSchermo 17,11 "the last menu stays after the exit" "${MENU[@]}"

riuscito
