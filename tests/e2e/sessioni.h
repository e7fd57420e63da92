// User sessions as data: what the user types and presses, and what the
// terminal must show in answer. One runner plays every row.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "terminale.h"

namespace e2e {

using linee = std::vector<std::string>;

// One step of a session.
struct passo {
    enum class tipo {
        digita,      // type text as it is
        riga,        // type text, then Enter
        premi,       // press a key by its tmux name
        schermo,     // the whole screen reads righe (lines below them empty)
        regione,     // lines from numero on read righe
        storia,      // some line of the scrollback or screen reads testo
        cursore,     // the cursor is at x numero, y altro
        esce,        // the program ends with status numero, terminal as before
        fine,        // the program is gone, with status numero (terminal or not)
        riaggancia,  // close the terminal's window: a hang-up
        segnale,     // send signal numero to the program
        tubo,        // write testo to the pipe on standard input
        chiudiTubo,  // close that pipe
    };
    tipo cosa;
    std::string testo;
    linee righe;
    int numero = 0;
    int altro = 0;
};

passo digita(std::string testo);
passo riga(std::string testo);
passo premi(std::string tasto);
passo schermo(linee righe);
passo regione(int prima, linee righe);
passo storia(std::string riga);
passo cursore(int x, int y);
passo esce(int stato);
passo fine(int stato);
passo riaggancia();
passo segnale(int numero);
passo tubo(std::string dati);
passo chiudiTubo();

// One session: a name, where standard input comes from, and the steps.
struct sessione {
    std::string nome;
    ingresso da;
    std::string contenuto;  // the input file's bytes, for ingresso::file
    std::vector<passo> passi;
    bool ignoraHup = false;  // started with SIGHUP ignored, as under nohup
    std::string preambolo = "";  // shell text run just before the program (opzioni)
};

// A session's name, for gtest's listing.
void PrintTo(const sessione& dati, std::ostream* uscita);

// Plays a session in a fresh terminal; stops at the first step that fails.
void gioca(const sessione& dati);

// Two runs of lines, one after the other.
linee operator+(linee prime, const linee& altre);

// The menu with n records, as the screen shows it (12 lines).
linee menu(int n);

// A record as the listing shows it: first name, surname, salary.
struct voce {
    std::string nome, cognome, stipendio;
};

// The listing below the menu, newest first.
linee elenco(const std::vector<voce>& voci);

}  // namespace e2e
