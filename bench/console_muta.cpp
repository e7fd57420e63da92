// A console that does nothing, for measuring the commands alone: no screen
// to clear, and a key always at hand.
#include "console.h"

void apriConsole() {}

void pulisciSchermo() {}

int leggiTasto() {
    return 'x';
}

bool ingressoDaTerminale() {
    return false;
}

// As on a UTF-8 terminal, where names are looked at most closely.
controlliC1 controlliDelloSchermo() {
    return controlliC1::utf8;
}
