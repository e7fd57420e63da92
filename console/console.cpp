// What the console does alike on every platform.
#include "console.h"

#include <cstdlib>
#include <iostream>

void nessunTerminale() {
    std::cout.flush();
    std::cerr << "vembro: nessun terminale da cui leggere i tasti\n";
    std::exit(2);
}
