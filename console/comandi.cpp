#include "comandi.h"

#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "campi.h"
#include "console.h"

namespace {

// How the reading of a record's fields ended.
enum class esito {
    letto,               // every field is in the record
    fineDati,            // standard input ended first
    erroreLettura,       // standard input could not be read
    stipendioRifiutato,  // the salary word is not a number (not at a terminal)
    memoriaEsaurita,     // the record or a word did not fit in memory
};

// Drops the rest of the current input line, its newline included. Nothing
// is stored, so this needs no memory.
void scartaRiga() {
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// Writes the prompt and reads one word into parola. A word that outgrows
// the memory, or a read that fails, throws out of here (see
// leggiCampiSorvegliati).
esito chiedi(const char* prompt, std::string& parola) {
    std::cout << prompt;
    std::cin >> parola;
    return std::cin ? esito::letto : esito::fineDati;
}

// True when the rest of the line that standard input is on, already read
// from the terminal, holds another word. Typed on the surname's line, the
// salary is then read with no Enter echoed after its prompt, and the
// cursor stays on the prompt's line. Only what is already buffered is
// looked at, so this never waits; blanks before the word are dropped.
bool parolaSullaStessaRiga() {
    std::streambuf* buffer = std::cin.rdbuf();
    while (buffer->in_avail() > 0) {
        const int c = buffer->sgetc();
        if (c != ' ' && c != '\t')
            return c != '\n';
        buffer->sbumpc();
    }
    return false;
}

// Asks for the salary until the word is a number. At a terminal a word
// that is not one is refused, with the rest of its line, and the salary is
// asked again; the refusal starts on a line of its own. From a file or a
// pipe it cancels the add instead, and parola keeps the word.
esito chiediStipendio(double& stipendio, std::string& parola) {
    const bool terminale = ingressoDaTerminale();
    bool aCapo = terminale && parolaSullaStessaRiga();
    for (;;) {
        const esito letto = chiedi("\tinserisci lo stipendio : ", parola);
        if (letto != esito::letto)
            return letto;
        if (convertiStipendio(parola, stipendio))
            return esito::letto;
        scartaRiga();
        if (!terminale)
            return esito::stipendioRifiutato;
        std::cout << (aCapo ? "\n" : "")
                  << "\tstipendio non valido: scrivi un numero, con il punto per i decimali\n";
        aCapo = false;
    }
}

// Reads the three fields of a record; a word or number that ends right at
// the end of input still counts. parola keeps the salary word as read.
esito leggiCampi(nodo& record, std::string& parola) {
    esito letto = chiedi("\n\n\tinserisci il nome : ", record.nome);
    if (letto == esito::letto)
        letto = chiedi("\tinserisci il cognome : ", record.cognome);
    if (letto == esito::letto)
        letto = chiediStipendio(record.stipendio, parola);
    return letto;
}

// Reads the fields and tells what stopped them, when something did. A word
// that outgrew the memory (std::bad_alloc) cancels the add: the part read
// so far is freed, and the rest of that line goes too, so that its tail is
// not taken as the next field. A read that failed (std::ios_base::failure,
// which a file's buffer throws when the system's read fails) leaves the
// stream bad; the outer catch also takes one that fails while that rest
// of the line is dropped.
esito leggiCampiOPerche(nodo& record, std::string& parola) {
    try {
        try {
            return leggiCampi(record, parola);
        } catch (const std::bad_alloc&) {
            std::string().swap(parola);
            std::cin.clear();
            scartaRiga();
            return esito::memoriaEsaurita;
        }
    } catch (const std::ios_base::failure&) {
        return esito::erroreLettura;
    }
}

// Reads the fields with standard input set to throw what makes it bad,
// instead of only marking itself bad, so that memory that ran out and a
// read that failed are told apart. A stream already bad from a read that
// failed before is left so: every read fails at once, as at the end of
// input.
esito leggiCampiSorvegliati(nodo& record, std::string& parola) {
    const std::ios::iostate maschera = std::cin.exceptions();
    if (!std::cin.bad())
        std::cin.exceptions(std::ios::badbit);
    const esito letto = leggiCampiOPerche(record, parola);
    std::cin.exceptions(maschera);
    return letto;
}

// A new record with empty fields, or none when memory has run out.
std::unique_ptr<nodo> nuovoRecord() {
    try {
        return std::make_unique<nodo>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Makes standard input readable again after its end, so that a later add
// on a terminal waits for what is typed. The C stream keeps its end of
// file too, so that goes as well. A stream that could not be read stays
// bad for the rest of the run, and each later add ends as at the end of
// input: a file or a terminal that failed once is not tried again.
void riapriIngresso() {
    if (std::cin.bad())
        return;
    std::cin.clear();
    std::clearerr(stdin);
}

// Tells why an add made no record, then waits for a key, as the listing
// does, so that the message stays on the screen until it has been seen.
// At a terminal, where the end of input is Ctrl+D, the add ends quietly.
void spiegaAnnullamento(esito perche, const std::string& parola) {
    switch (perche) {
    case esito::letto:
        return;
    case esito::fineDati:
        if (ingressoDaTerminale())
            return;
        std::cout << "\n\tfine dei dati in ingresso: dato non inserito";
        break;
    case esito::stipendioRifiutato:
        std::cout << "\n\tstipendio non valido: ";
        scriviTesto(std::cout, parola, controlliDelloSchermo());
        std::cout << "\n\tdato non inserito";
        break;
    case esito::erroreLettura:
        std::cout << "\n\terrore di lettura dei dati in ingresso: dato non inserito";
        break;
    case esito::memoriaEsaurita:
        std::cout << "\n\tmemoria esaurita: dato non inserito";
        break;
    }
    leggiTasto();
}

}  // namespace

// Creates the record, reads its fields into it and links it in front of
// the list. When a field can't be had, the record goes before the user is
// told why, so that its memory is back by then. A salary that ends right
// at the end of input still makes a record, but leaves the stream at its
// end: that too is cleared for the next add.
void aggiungi(nodo*& testa) {
    std::string parola;
    esito risultato = esito::memoriaEsaurita;
    if (auto nuovo = nuovoRecord()) {
        risultato = leggiCampiSorvegliati(*nuovo, parola);
        if (risultato == esito::letto)
            collega(testa, std::move(nuovo));
    }
    if (!std::cin.good())
        riapriIngresso();
    spiegaAnnullamento(risultato, parola);
}

void visualizza(nodo* testa) {
    const controlliC1 regola = controlliDelloSchermo();
    std::cout << "\n\n\tdati inseriti";
    if (testa == nullptr)
        std::cout << "\n\tNessun dato inserito!!";
    int posizione = 0;
    for (const nodo* record = testa; record != nullptr; record = record->successivo) {
        std::cout << "\n\n\tdato n. " << posizione << "\n\tnome : ";
        scriviTesto(std::cout, record->nome, regola);
        std::cout << "\n\tcognome : ";
        scriviTesto(std::cout, record->cognome, regola);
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
