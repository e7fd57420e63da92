// The test program's operator new, which fails when a test asks it to.
#include "memoria_finta.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t sogliaNegata = nessunLimite;
bool negaLaProssima = false;

}  // namespace

void negaMemoria(std::size_t soglia) {
    // Each call replaces both settings: 0 arms the single failure and lifts the threshold, 64
    // disarms it and refuses 64 bytes or more.
    negaLaProssima = soglia == 0;
    sogliaNegata = soglia == 0 ? nessunLimite : soglia;
}

void* operator new(std::size_t quanti) {
    if (negaLaProssima || quanti >= sogliaNegata) {
        // Disarmed before the throw, so the code handling the failure can allocate again.
        negaLaProssima = false;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass here for exhausted memory.
    if (void* blocco = std::malloc(quanti == 0 ? 1 : quanti))
        return blocco;
    throw std::bad_alloc();
}

void operator delete(void* blocco) noexcept {
    std::free(blocco);
}

void operator delete(void* blocco, std::size_t) noexcept {
    std::free(blocco);
}
