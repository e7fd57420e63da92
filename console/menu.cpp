/*
 * Redraws the whole menu at each call, so a key that main has no case for just shows it again.
 */
#include "menu.h"

#include <iostream>

#include "console.h"
#include "nodo.h"

char menu() {
    pulisciSchermo();
    std::cout << "\n\tvembro 3\n\n\tmenu'\n"
              << "\n\telementi inseriti : " << inseriti << std::endl
              << "\n\t1 - aggiungi dati"
              << "\n\t2 - visualizza dati inseriti"
              << "\n\t3 - elimina ultimo inserito"
              << "\n\te - esci"
              << "\n\tscelta : ";
    // The prompt is still unflushed here: leggiTasto flushes it before waiting.
    return static_cast<char>(leggiTasto());
}
