// The three commands of the menu. Each writes below the menu.
#pragma once

#include "nodo.h"

// Key 1: asks for a first name, a surname and a salary, and links the new
// record in front of the list. At a terminal a salary that is not a number
// is asked for again, and the end of input (Ctrl+D) cancels the add
// quietly. From a file or a pipe, a salary that is not a number or the end
// of input cancels the add; running out of memory, or a read of standard
// input that fails, cancels it anywhere. Those say why and wait for a key.
// A cancelled add links nothing. After a read that failed, standard input
// counts as ended for the rest of the run.
void aggiungi(nodo*& testa);

// Key 2: lists every record, newest first and numbered from 0, then waits
// for a key.
void visualizza(nodo* testa);

// Key 3: deletes the newest record, says so, then waits for a key.
void eliminaUltimo(nodo*& testa);
