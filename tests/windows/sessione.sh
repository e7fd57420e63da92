#!/usr/bin/env bash
# One session of vembro.exe under Wine: the first screen, two adds (one
# with a salary that is not a number), the listing, a delete, the listing
# again and the exit with status 1.
#
#   sessione.sh path/to/vembro.exe
. "$(dirname "$0")/terminale.sh"

programma=$1
a=$'\n'
testo menu0 menu 0
testo menu1 menu 1
testo menu2 menu 2
testo promptNome promptNome
testo promptCognome promptCognome
testo promptStipendio promptStipendio
testo nonValido stipendioNonValido
testo elencoDue elenco Luigi Verdi 7 Mario Rossi 1500.5
testo elencoUno elenco Mario Rossi 1500.5
testo eliminato elementoEliminato

avvia "$programma"
attendiSchermo "first screen" "$menu0"

# An add, typed field by field at each prompt; the salary 12,5 is refused
# and asked again.
premi 1
campi=$menu0$promptNome
attendiSchermo "prompt for the first name" "$campi"
scrivi Mario Enter
campi+=Mario$a$promptCognome
attendiSchermo "prompt for the surname" "$campi"
scrivi Rossi Enter
campi+=Rossi$a$promptStipendio
attendiSchermo "prompt for the salary" "$campi"
scrivi 12,5 Enter
campi+=12,5$a$nonValido$promptStipendio
attendiSchermo "a salary with a comma is asked again" "$campi"
scrivi 1500.5 Enter
attendiSchermo "the menu counts the new record" "$menu1"

# A second add, all three fields on one line.
premi 1
attendiSchermo "prompt for the first name" "$menu1$promptNome"
scrivi "Luigi Verdi 7" Enter
attendiSchermo "the menu counts two records" "$menu2"

# The listing, newest first, waits for a key; an arrow key answers it.
premi 2
attendiSchermo "listing of two records" "$menu2$elencoDue"
premi Up
attendiSchermo "an arrow key ends the listing's wait" "$menu2"

# Delete takes the newest record.
premi 3
attendiSchermo "delete message" "$menu2$eliminato"
premi x
attendiSchermo "the menu counts one record less" "$menu1"
premi 2
attendiSchermo "listing after the delete" "$menu1$elencoUno"
premi Space

# e ends the run with status 1 and leaves the last menu on the screen.
attendiSchermo "menu before the exit" "$menu1"
premi e
attendiStato 1
attendiSchermo "the last menu stays after the exit" "$menu1"

riuscito
