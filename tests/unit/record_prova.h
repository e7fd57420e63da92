// Records made straight from their fields, for tests that need a list.
#pragma once

#include <memory>
#include <string>

#include "nodo.h"

// Links a record with the given fields in front of the list, as an add
// would, and returns where it lives.
inline nodo* collegaRecord(nodo*& testa, const std::string& nome, const std::string& cognome,
                           double stipendio) {
    auto nuovo = std::make_unique<nodo>();
    nuovo->nome = nome;
    nuovo->cognome = cognome;
    nuovo->stipendio = stipendio;
    nodo* indirizzo = nuovo.get();
    collega(testa, std::move(nuovo));
    return indirizzo;
}
