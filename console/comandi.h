// The three commands of the menu. Each writes below the menu.
#pragma once

#include "nodo.h"

// Key 1: asks for a first name, a surname and a salary, and links the new
// record in front of the list. If the input ends first, nothing is linked.
void aggiungi(nodo*& testa);

// Key 2: lists every record, newest first and numbered from 0, then waits
// for a key.
void visualizza(nodo* testa);

// Key 3: deletes the newest record, says so, then waits for a key.
void eliminaUltimo(nodo*& testa);
