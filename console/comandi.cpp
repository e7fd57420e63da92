#include "comandi.h"

#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

#include "campi.h"
#include "console.h"

namespace {

// Asks for the salary until the word typed is a number. False when the
// input ends first.
bool leggiStipendio(double& stipendio) {
    std::string parola;
    for (;;) {
        std::cout << "\tinserisci lo stipendio : ";
        if (!(std::cin >> parola))
            return false;
        if (convertiStipendio(parola, stipendio))
            return true;
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        std::cout << "\tstipendio non valido: scrivi un numero, con il punto per i decimali\n";
    }
}

// Asks for the three fields of a record. False when the input ends first;
// a word or number that ends right at the end of input still counts.
bool leggiCampi(nodo& record) {
    std::cout << "\n\n\tinserisci il nome : ";
    if (!(std::cin >> record.nome))
        return false;
    std::cout << "\tinserisci il cognome : ";
    if (!(std::cin >> record.cognome))
        return false;
    return leggiStipendio(record.stipendio);
}

// Makes standard input readable again after its end, so that a later add
// on a terminal waits for what is typed. The C stream keeps its end of
// file too, so that goes as well.
void riapriIngresso() {
    std::cin.clear();
    std::clearerr(stdin);
}

}  // namespace

// A salary that ends right at the end of input still makes a record, but
// leaves the stream at its end: that too is cleared for the next add.
void aggiungi(nodo*& testa) {
    auto nuovo = std::make_unique<nodo>();
    if (leggiCampi(*nuovo))
        collega(testa, std::move(nuovo));
    if (!std::cin.good())
        riapriIngresso();
}

void visualizza(nodo* testa) {
    std::cout << "\n\n\tdati inseriti";
    if (testa == nullptr)
        std::cout << "\n\tNessun dato inserito!!";
    int posizione = 0;
    for (const nodo* record = testa; record != nullptr; record = record->successivo) {
        std::cout << "\n\n\tdato n. " << posizione << "\n\tnome : ";
        scriviTesto(std::cout, record->nome);
        std::cout << "\n\tcognome : ";
        scriviTesto(std::cout, record->cognome);
        std::cout << "\n\tstipendio : " << record->stipendio;
        ++posizione;
    }
    leggiTasto();
}

void eliminaUltimo(nodo*& testa) {
    if (testa == nullptr) {
        std::cout << "\n\n\tNessun elemento presente!!";
    } else {
        scollega(testa);
        std::cout << "\n\n\telemento eliminato";
    }
    leggiTasto();
}
