// vembro_player: plays long random sessions with the real program and
// checks every frame it writes against a model of the list.
//
//   vembro_player [--program PATH] [--faults PLAN] [--seed S] [--sessions N | --seconds T]
//   vembro_player [--program PATH] [--faults PLAN] --seed S --from I --to J
//
// Each seed gives one session (generatore.cpp): fields on standard input,
// then keys. The first form plays seed S (by default one from the clock,
// printed), then S+1 and so on: N sessions, or as many as T seconds hold.
// At the first difference from the model it looks for the shortest tail
// of that session that still shows a difference, prints it and how to
// replay it, and exits with status 1. The second form replays cycles I to
// J of seed S that way. --faults plants faults in every run of the
// program, as supporto/guasti.c reads a plan: "write:1@1+=max:7" cuts
// each write of standard output to 7 bytes at most. Status 2: a run could
// not be made.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include "confronto.h"
#include "esecutore.h"
#include "generatore.h"
#include "leggibile.h"
#include "modello.h"

namespace {

using orologio = std::chrono::steady_clock;

struct opzioni {
    std::string programma = VEMBRO_PROGRAM;
    std::string guasti;
    std::uint64_t seme = 0;
    bool semeDato = false;
    long partite = 1;
    double secondi = 0;
    long da = -1, fino = -1;
};

opzioni leggiOpzioni(int argc, char** argv) {
    opzioni o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string parola = argv[i], valore = argv[i + 1];
        if (parola == "--program")
            o.programma = valore;
        else if (parola == "--faults")
            o.guasti = valore;
        else if (parola == "--seed")
            o.seme = std::stoull(valore), o.semeDato = true;
        else if (parola == "--sessions")
            o.partite = std::stol(valore);
        else if (parola == "--seconds")
            o.secondi = std::stod(valore);
        else if (parola == "--from")
            o.da = std::stol(valore);
        else if (parola == "--to")
            o.fino = std::stol(valore);
        else
            throw std::invalid_argument("unknown option " + parola);
    }
    const bool coda = o.da >= 0 || o.fino >= 0;
    if (argc % 2 == 0 || o.partite < 1 || (coda && (!o.semeDato || o.da < 0 || o.fino < o.da)))
        throw std::invalid_argument(
            "usage: vembro_player [--program P] [--faults PLAN] [--seed S] [--sessions N | --seconds T]\n"
            "       vembro_player [--program P] [--faults PLAN] --seed S --from I --to J");
    if (!o.semeDato)
        o.seme = static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch().count() % 1000000000);
    return o;
}

// Plays a session and judges it.
struct giudizio {
    genere tipo = genere::nessuno;
    std::string differenza;
    std::size_t cicloDiverso = 0;  // the cycle where it showed
    std::size_t battuti = 0;  // cycles typed by then
    conteggi fatti;
    std::size_t fermate = 0, ridimensionamenti = 0;  // what the world did meanwhile
};

giudizio giudica(const partita& p, const opzioni& o) {
    arbitro a(p);
    const svolgimento s =
        gioca(p, o.programma, o.guasti, [&a](std::size_t i, const std::string& q) { return a.quadro(i, q); });
    a.fine(s);
    return {a.tipo(), a.differenza(), a.cicloDiverso(), s.battuti, a.fatti(), s.fermate, s.ridimensionamenti};
}

// The session that replays cycles da to fino of p from where the model
// stands before cycle da: its records added afresh, one a line, with their
// salaries as typed, then the fields not yet read; the keys of those
// cycles, and e. The program meets the same list and the same words.
partita coda(const partita& p, std::size_t da, std::size_t fino) {
    modello m(p.campi, p.utf8);
    for (std::size_t i = 0; i < da; ++i) {
        bool attende = false;
        m.ciclo(p.cicli[i].tasto, attende);
    }
    partita c;
    c.utf8 = p.utf8;
    for (const record& r : m.elenco()) {
        c.campi += r.nome + " " + r.cognome + " " + r.stipendio + "\n";
        c.cicli.push_back({std::string(1, tastoAggiungi), ""});
    }
    c.campi += p.campi.substr(m.posizione());
    c.cicli.insert(c.cicli.end(), p.cicli.begin() + static_cast<std::ptrdiff_t>(da),
                   p.cicli.begin() + static_cast<std::ptrdiff_t>(fino) + 1);
    c.cicli.push_back({std::string(1, tastoEsci), ""});
    return c;
}

// The least n from 1 to massimo for which prova holds, taking it to hold
// for massimo: n = 1, 2, 4, 8... until it holds, then the stretch between
// the last n that failed and that one is halved down. Fewer runs than
// trying every n; a difference that comes and goes with timing may make
// it miss the least n, never give one that was not seen to hold.
std::size_t minimo(std::size_t massimo, const std::function<bool(std::size_t)>& prova) {
    std::size_t no = 0, si = 1;
    while (si < massimo && !prova(si)) {
        no = si;
        si = std::min(2 * si, massimo);
    }
    while (si - no > 1) {
        const std::size_t mezzo = no + (si - no) / 2;
        (prova(mezzo) ? si : no) = mezzo;
    }
    return si;
}

// The shortest tail of p that shows a difference of the same kind, as
// cycles da to fino, each replayed as coda() builds it. The tail ends where
// the difference showed or, when that alone no longer shows it (a key typed
// ahead of the program may be the cause), at the last cycle typed by then.
// Its start moves as late as it can with that end, then its end as early
// as it can with that start.
void riduci(const partita& p, const opzioni& o, const giudizio& g,
            std::size_t& da, std::size_t& fino) {
    const auto mostra = [&](std::size_t inizio, std::size_t ultimo) {
        return giudica(coda(p, inizio, ultimo), o).tipo == g.tipo;
    };
    const std::size_t ultimo = p.cicli.size() - 2;  // the cycle before the final e
    fino = std::min(g.cicloDiverso, ultimo);
    if (!mostra(0, fino))
        fino = std::min(std::max(g.battuti, fino + 1) - 1, ultimo);
    da = fino + 1 - minimo(fino + 1, [&](std::size_t n) { return mostra(fino + 1 - n, fino); });
    fino = da - 1 + minimo(fino - da + 1, [&](std::size_t n) { return mostra(da, da + n - 1); });
}

std::string lingua(const partita& p) {
    return p.utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C";
}

// The fields and the keys of a session, as a report shows them.
void descrivi(const partita& p) {
    std::cout << "  fields (" << p.campi.size() << " bytes): " << leggibile(p.campi, 1200)
              << "\n  keys, one cycle a line (the key at the menu, then the one that ends "
                 "a wait):\n";
    for (std::size_t i = 0; i < p.cicli.size(); ++i) {
        std::cout << "    " << i << ": " << leggibile(p.cicli[i].tasto);
        if (!p.cicli[i].attesa.empty())
            std::cout << " then " << leggibile(p.cicli[i].attesa);
        std::cout << '\n';
    }
}

// The plan of faults as the command line gives it, if any.
std::string guastiDi(const opzioni& o) {
    return o.guasti.empty() ? "" : " --faults '" + o.guasti + "'";
}

std::string replica(const opzioni& o, std::uint64_t seme, std::size_t da, std::size_t fino) {
    return "vembro_player --program " + o.programma + guastiDi(o) + " --seed " + std::to_string(seme) +
           " --from " + std::to_string(da) + " --to " + std::to_string(fino);
}

// Reports a difference and the shortest tail that shows it.
void riporta(const opzioni& o, std::uint64_t seme, const partita& p, const giudizio& g) {
    std::cout << "DIFFERENCE with seed " << seme << " (" << lingua(p) << "), cycle " << g.cicloDiverso
              << " of " << p.cicli.size() << ":\n  " << g.differenza << "\n";
    const std::size_t ultimo = p.cicli.size() - 1;  // the e that ends every session
    if (ultimo == 0)
        return;
    std::cout << "looking for the shortest tail that shows it..." << std::endl;
    std::size_t da = 0, fino = 0;
    riduci(p, o, g, da, fino);
    const partita c = coda(p, da, fino);
    const giudizio gc = giudica(c, o);
    std::cout << "shortest tail: cycles " << da << " to " << fino << ", after "
              << c.cicli.size() - (fino - da + 2) << " records added afresh:\n  "
              << (gc.tipo == genere::nessuno ? "(no difference this time)" : gc.differenza)
              << "\n";
    descrivi(c);
    std::cout << "replay: " << replica(o, seme, da, fino) << "\n";
}

int giocaCoda(const opzioni& o) {
    const partita p = genera(o.seme);
    if (static_cast<std::size_t>(o.fino) + 1 >= p.cicli.size())
        throw std::invalid_argument("seed " + std::to_string(o.seme) + " has cycles 0 to " +
                                    std::to_string(p.cicli.size() - 2));
    const partita c = coda(p, static_cast<std::size_t>(o.da), static_cast<std::size_t>(o.fino));
    descrivi(c);
    const giudizio g = giudica(c, o);
    const bool riuscita = g.tipo == genere::nessuno;
    std::cout << (riuscita ? "no difference"
                           : "DIFFERENCE at cycle " + std::to_string(g.cicloDiverso) + " of the replay:\n  " +
                                 g.differenza)
              << "\n";
    return riuscita ? 0 : 1;
}

// Adds the counts of one session to those of the others.
void somma(conteggi& totale, const conteggi& c) {
    totale.aggiunti += c.aggiunti;
    totale.rifiutati += c.rifiutati;
    totale.fineDati += c.fineDati;
    totale.elenchi += c.elenchi;
    totale.elencoMassimo = std::max(totale.elencoMassimo, c.elencoMassimo);
    totale.eliminati += c.eliminati;
    totale.eliminaVuoto += c.eliminaVuoto;
}

int giocaSemi(const opzioni& o) {
    const auto partenza = orologio::now();
    const auto trascorsi = [&] {
        return std::chrono::duration<double>(orologio::now() - partenza).count();
    };
    std::cout << "seeds from " << o.seme << "; replay one with: vembro_player --program "
              << o.programma << guastiDi(o) << " --seed S --sessions 1" << std::endl;
    std::size_t cicli = 0;
    long giocate = 0;
    conteggi totale;
    std::size_t fermate = 0, ridimensionamenti = 0;
    for (std::uint64_t seme = o.seme;; ++seme) {
        const partita p = genera(seme);
        const giudizio g = giudica(p, o);
        ++giocate;
        cicli += p.cicli.size();
        somma(totale, g.fatti);
        fermate += g.fermate;
        ridimensionamenti += g.ridimensionamenti;
        if (g.tipo != genere::nessuno) {
            riporta(o, seme, p, g);
            return 1;
        }
        if (o.secondi > 0 ? trascorsi() >= o.secondi : giocate >= o.partite)
            break;
    }
    std::cout << "played " << giocate << " sessions (seeds " << o.seme << " to "
              << o.seme + static_cast<std::uint64_t>(giocate) - 1 << "), " << cicli
              << " menu cycles, in " << trascorsi() << " s: no difference\n"
              << "  adds: " << totale.aggiunti << " records, " << totale.rifiutati
              << " salaries refused, " << totale.fineDati << " at the end of the fields\n"
              << "  listings: " << totale.elenchi << ", the longest of " << totale.elencoMassimo
              << " records; deletes: " << totale.eliminati << ", and " << totale.eliminaVuoto
              << " on an empty list\n"
              << "  meanwhile: " << fermate << " stops and continues from outside, " << ridimensionamenti
              << " new window sizes\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const opzioni o = leggiOpzioni(argc, argv);
        return o.da >= 0 ? giocaCoda(o) : giocaSemi(o);
    } catch (const std::exception& e) {
        std::cerr << "vembro_player: " << e.what() << '\n';
        return 2;
    }
}
