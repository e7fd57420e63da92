// vembro: a list of personal records kept in memory, driven by a one-key menu.
#include <iostream>

#include "comandi.h"
#include "console.h"
#include "menu.h"
#include "nodo.h"

int main() {
    // One buffer for standard output, flushed only where the user must see
    // what was written: before a clear, a key read or a read of a field.
    std::ios::sync_with_stdio(false);
    apriConsole();

    nodo* testa = nullptr;
    char scelta;
    do {
        scelta = menu();
        switch (scelta) {
        case '1':
            aggiungi(testa);
            break;
        case '2':
            visualizza(testa);
            break;
        case '3':
            eliminaUltimo(testa);
            break;
        }
    } while (scelta != 'e');

    svuota(testa);
    return 1;
}
