#include "nodo.h"

int inseriti = 0;

void collega(nodo*& testa, std::unique_ptr<nodo> nuovo) {
    nuovo->successivo = testa;
    testa = nuovo.release();
    ++inseriti;
}

void scollega(nodo*& testa) {
    nodo* vecchia = testa;
    testa = vecchia->successivo;
    delete vecchia;
    --inseriti;
}

// A loop, not recursion: a long list must not cost a deep stack.
void svuota(nodo*& testa) {
    while (testa != nullptr)
        scollega(testa);
}
