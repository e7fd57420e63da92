// vembro: a list of personal records kept in memory, driven by a one-key menu.
#include <algorithm>
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "comandi.h"
#include "console.h"
#include "menu.h"
#include "nodo.h"
#include "opzioni.h"

int main(int argc, char* argv[]) {
    // The command line first: it is answered with no terminal and no clear.
    const rigaDiComando riga =
        leggiRigaDiComando(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (riga.cosa != richiesta::menu) {
        // Which bytes of an argument shown back are letters. A locale that
        // can't be had leaves the C one, which takes each byte past ASCII alone.
        static_cast<void>(std::setlocale(LC_CTYPE, ""));
        return rispondi(riga, controlliDelloSchermo(), std::cout, std::cerr);
    }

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
    return chiudiConsole(1);
}
