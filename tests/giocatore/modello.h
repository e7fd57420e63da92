// What the program must write, worked out from the rules its user reads,
// not from its code: a list of records, newest listed first, and the fields
// on standard input read a word at a time. Which words are salaries, and
// their values, the tests' own opinion says (riferimento.h); the screen
// texts come from testi.h, as in every test.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A record as the model keeps it: the words read, the salary as typed and
// its value.
struct record {
    std::string nome, cognome, stipendio;
    double valore = 0;
};

// Keys of one byte that choose a command.
constexpr char tastoAggiungi = '1', tastoVisualizza = '2', tastoElimina = '3', tastoEsci = 'e';

// What a session did, for its report.
struct conteggi {
    std::size_t aggiunti = 0, rifiutati = 0, fineDati = 0;
    std::size_t elenchi = 0, elencoMassimo = 0;
    std::size_t eliminati = 0, eliminaVuoto = 0;
};

class modello {
public:
    modello(std::string campi, bool utf8);

    // What the program writes from one drawing of the menu to the next when
    // tasto (one key) is pressed at it: the menu with the count, then what
    // the command writes. attende tells whether the command then waits for
    // a key, which the program does not show. At e, the way out, the
    // cursor goes to a line of its own below the menu.
    std::string ciclo(const std::string& tasto, bool& attende);

    // The records, oldest first, and where the next word of the fields
    // starts.
    const std::vector<record>& elenco() const { return elenco_; }
    std::size_t posizione() const { return posizione_; }
    const conteggi& fatti() const { return fatti_; }

private:
    std::string aggiungi(bool& attende);
    std::string visualizza();
    std::string elimina();
    bool leggiParola(std::string& parola);
    void scartaRiga();

    std::string campi_;
    bool utf8_;
    std::size_t posizione_ = 0;
    std::vector<record> elenco_;
    conteggi fatti_;
};

// The start of the menu, up to its count: every drawing of it starts so.
const std::string& inizioMenu();

// A name as listed: C0 controls and DEL in caret notation, C1 controls as
// cat -v shows them (M-^[ for 0x9b). In UTF-8 the C1 controls are the
// characters U+0080-U+009F and the bytes 0x80-0x9f outside any valid
// sequence; in a locale of 8-bit bytes, every byte 0x80-0x9f.
std::string mostra(const std::string& testo, bool utf8);

// True for the bytes that end a word: blank, tab, newline, carriage
// return, vertical tab and form feed.
bool spazio(unsigned char c);
