#!/usr/bin/env bash
# One session of vembro.exe under Wine: the first screen, two adds (one
# with a salary that is not a number), the listing, a delete, the listing
# again and the exit with status 1.
#
#   sessione.sh path/to/vembro.exe
. "$(dirname "$0")/../supporto/terminale.sh"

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
attendi_schermo "first screen" "$menu0"

# An add, typed field by field at each prompt; the salary 12,5 is refused
# and asked again.
premi 1
campi=$menu0$promptNome
attendi_schermo "prompt for the first name" "$campi"
scrivi Mario Enter
campi+=Mario$a$promptCognome
attendi_schermo "prompt for the surname" "$campi"
scrivi Rossi Enter
campi+=Rossi$a$promptStipendio
attendi_schermo "prompt for the salary" "$campi"
scrivi 12,5 Enter
campi+=12,5$a$nonValido$promptStipendio
attendi_schermo "a salary with a comma is asked again" "$campi"
scrivi 1500.5 Enter
attendi_schermo "the menu counts the new record" "$menu1"

# A second add, all three fields on one line.
premi 1
attendi_schermo "prompt for the first name" "$menu1$promptNome"
scrivi "Luigi Verdi 7" Enter
attendi_schermo "the menu counts two records" "$menu2"

# The listing, newest first, waits for a key; an arrow key answers it.
premi 2
attendi_schermo "listing of two records" "$menu2$elencoDue"
premi Up
attendi_schermo "an arrow key ends the listing's wait" "$menu2"

# Delete takes the newest record.
premi 3
attendi_schermo "delete message" "$menu2$eliminato"
premi x
attendi_schermo "the menu counts one record less" "$menu1"
premi 2
attendi_schermo "listing after the delete" "$menu1$elencoUno"
premi Space

# e ends the run with status 1 and leaves the last menu on the screen.
attendi_schermo "menu before the exit" "$menu1"
premi e
attendi_stato 1
attendi_schermo "the last menu stays after the exit" "$menu1"

riuscito
