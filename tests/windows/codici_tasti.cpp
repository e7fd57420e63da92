// vembro_key_codes: shows the code of every key that the console layer
// delivers, one per line, until the key q; the terminal tests press keys
// and read the codes.
#include <iostream>

#include "console.h"

int main() {
    std::ios::sync_with_stdio(false);
    apriConsole();
    std::cout << "ready\n";
    int codice;
    do {
        codice = leggiTasto();
        std::cout << codice << '\n';
    } while (codice != 'q');
    std::cout.flush();
    return 0;
}
