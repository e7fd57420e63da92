// A console that does nothing, for measuring the commands alone: no screen
// to clear, and a key always at hand.
#include "console.h"

void apriConsole() {}

void pulisciSchermo() {}

int leggiTasto() {
    return 'x';
}
