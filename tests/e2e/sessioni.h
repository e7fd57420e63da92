// User sessions as data: what the user types and presses, and what the
// terminal must show in answer. One runner plays every row.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "terminale.h"
#include "testi.h"

namespace e2e {

// One step of a session: what it is, in words for a failure message, and
// what it does; a step that checks says whether it saw what it expects.
struct passo {
    std::string descrizione;
    std::function<testing::AssertionResult(terminale&)> esegui;
};

// Type text as it is; type it, then Enter; press a key by its tmux name.
passo digita(const std::string& testo);
passo riga(const std::string& testo);
passo premi(const std::string& tasto);

// The screen shows testo, as the program writes it from the top of a clear
// screen, with nothing below and the cursor just after it; or, with dopo,
// testo then dopo, with the cursor between them (moved back in a field).
passo schermo(const std::string& testo, const std::string& dopo = "");
// Some line of the scrollback or the screen reads riga.
passo storia(const std::string& riga);

// The program ends with this status and leaves the terminal as it was.
passo esce(int stato);
// The program's process is gone, with this status, whatever became of
// the terminal.
passo fine(int stato);

// Close the terminal's window (a hang-up); send a signal to the program.
passo riaggancia();
passo segnale(int numero);

// Give the window a new width.
passo larghezza(int colonne);

// Paste text, in the marks of a bracketed paste.
passo incolla(const std::string& testo);

// The terminal's keypad sends application sequences, or does not.
passo tastierino(bool inTrasmissione);

// Write to the pipe on standard input; close it.
passo tubo(const std::string& dati);
passo chiudiTubo();

// Several runs of steps as one.
std::vector<passo> poi(const std::vector<std::vector<passo>>& parti);

// Where a session's standard input comes from, and how it starts: fields
// from a file, from a pipe (see tubo), hang-ups ignored as under nohup,
// shell text run just before the program (see opzioni::preambolo).
opzioni daFile(const std::string& contenuto, const std::string& preambolo = "");
opzioni daTubo();
opzioni senzaHup();
opzioni conPreambolo(const std::string& testo);

// One session: a name, the steps, how it starts, and whether it is one of
// the few that also run with the program under valgrind (the others skip
// themselves there).
struct sessione {
    std::string nome;
    std::vector<passo> passi;
    opzioni avvio = {};
    bool ancheSottoValgrind = false;
};

// The row, marked to run under valgrind too.
sessione memcheck(sessione riga);

// A session's name, for gtest's listing.
void PrintTo(const sessione& riga, std::ostream* uscita);
std::string nomeDi(const testing::TestParamInfo<sessione>& info);

// Plays a session in a fresh terminal; stops at the first step that fails.
// Under valgrind, a session not marked for it skips itself.
void gioca(const sessione& riga);

// Plays a table's sessions, each in a fresh terminal:
// INSTANTIATE_TEST_SUITE_P(Tabella, Sessione, testing::ValuesIn(righe), nomeDi).
class Sessione : public testing::TestWithParam<sessione> {};

// The three fields typed at a terminal, each on its line after its prompt,
// as the screen shows them after the menu.
std::string campiBattuti(const std::string& nome, const std::string& cognome,
                         const std::string& stipendio);

}  // namespace e2e
