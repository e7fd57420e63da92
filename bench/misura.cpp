// vembro_measure: runs the program on a pseudo-terminal and measures it.
//
//   vembro_measure sessions [options] N...   CPU time per menu cycle and per
//                                            listed record, memory per record
//   vembro_measure syscalls [options] M1 M2  system calls per menu cycle, by
//                                            kind (runs the program under strace)
//   vembro_measure paste [options] BYTES...  how fast a field typed at the
//                                            terminal, and the menu, take
//                                            a paste
//
// Options: --program PATH (default: the program built beside this tool),
// --repetitions R (sessions only: the session of each N runs R times and
// each figure keeps its least value), --counts-only (only the targets that
// do not follow the machine's speed are judged: system calls, writes per
// frame, memory per record; times are reported). Prints Markdown tables;
// the exit status is 1 when a target judged is missed and 2 when a session
// goes wrong.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "campione.h"
#include "pilota.h"
#include "processo.h"
#include "tabella.h"

namespace {

// What each figure must not exceed.
constexpr double memoriaMassima = 96;      // bytes per record
constexpr double margineAllocatore = 2;    // bytes per record the allocator may add, now and then
constexpr double crescitaMassima = 1.3;    // per-record cost, largest N over smallest
// Each frame asks the terminal who owns it before it is written (an ioctl).
constexpr double chiamateVuoto = 3;        // system calls for a key that chooses nothing
constexpr double chiamateAggiunta = 3;     // system calls for a whole add cycle
constexpr double chiamateElimina = 6;      // system calls for a whole delete cycle
constexpr double scrittureQuadro = 1;      // writes per frame
constexpr double secondiPerMiBCampo = 1;   // a paste of 1 MiB into a field
constexpr double secondiPerMiBMenu = 0.6;  // a paste of 1 MiB at the menu
constexpr double secondiMinimi = 0.06;     // a paste of any size: the run's own start and end

struct opzioni {
    std::string programma = VEMBRO_PROGRAM;
    int ripetizioni = 1;
    bool soloConteggi = false;
    std::vector<long> numeri;
};

// Runs a session and insists that it went as planned: every menu drawn,
// exit status 1, no hang.
bilancio sessioneRiuscita(const opzioni& o, std::vector<tratto> copione, const std::string& ingresso,
             const std::string& uscita, std::vector<std::string> prefisso = {},
             std::vector<long> tappe = {}) {
    piano p;
    p.comando = std::move(prefisso);
    p.comando.push_back(o.programma);
    p.ingresso = ingresso;
    p.uscita = uscita;
    p.copione = std::move(copione);
    p.tappe = std::move(tappe);
    const bilancio b = pilota(p);
    if (b.stato != 1 || b.bloccato || b.menuDisegnati != contaCicli(p.copione) ||
        b.rilievi.size() != p.tappe.size()) {
        std::ostringstream guasto;
        guasto << "session went wrong: exit status " << b.stato << (b.bloccato ? ", hung" : "")
               << ", menus " << b.menuDisegnati << " of " << contaCicli(p.copione) << ", readings "
               << b.rilievi.size() << " of " << p.tappe.size() << "\nlast screen:\n" << b.coda;
        throw std::runtime_error(guasto.str());
    }
    return b;
}

// The figures of one size N: CPU seconds per cycle or per listed record,
// and how much the resident memory grew, in KiB, from the first menu to
// the moment all N records are in the list, which is the peak: the listing
// takes no memory of its own. (The resident memory at the first menu
// varies by some dozens of KiB from run to run with the shared libraries'
// pages, so it is taken away.)
struct misure {
    long n = 0;
    double vuoto = 0, aggiunta = 0, elencato = 0, eliminazione = 0;
    long picco = 0;
    double secondi = 0;
};

// One session of N no-op keys, N records added, one listing of them to the
// file, N deletes and the exit, read by the pilot at the start of each
// stretch. Of r runs, each figure keeps its least value.
misure misuraSessione(const opzioni& o, const cartellaTemporanea& cartella, long n) {
    const std::string uscita = cartella.file("uscita");
    const std::vector<tratto> copione = {{"x", n}, {"1", n}, {"2x", 1}, {"3x", n}, {"e", 1}};
    const std::vector<long> tappe = {0, n, 2 * n, 2 * n + 1, 3 * n + 1};
    const auto nd = static_cast<double>(n);
    misure m;
    m.n = n;
    for (int i = 0; i < o.ripetizioni; ++i) {
        const bilancio b = sessioneRiuscita(o, copione, cartella.file("ingresso"), uscita, {}, tappe);
        const auto& l = b.rilievi;
        const auto meno = [i](double& figura, double valore) {
            figura = i == 0 ? valore : std::min(figura, valore);
        };
        meno(m.vuoto, (l[1].cpu - l[0].cpu) / nd);
        meno(m.aggiunta, (l[2].cpu - l[1].cpu) / nd);
        meno(m.elencato, (l[3].cpu - l[2].cpu) / nd);
        meno(m.eliminazione, (l[4].cpu - l[3].cpu) / nd);
        const long crescita = l[2].residenteKiB - l[0].residenteKiB;
        m.picco = i == 0 ? crescita : std::min(m.picco, crescita);
        m.secondi += b.secondi;
        std::remove(uscita.c_str());
    }
    return m;
}

std::string microsecondi(double secondi) {
    return fisso(secondi * 1e6, 2) + " µs";
}

// Memory per record between two sizes, in bytes, and the resolution of
// that figure: each growth is read in whole pages.
std::pair<double, double> memoriaPerRecord(const misure& prima, const misure& dopo) {
    const auto differenzaN = static_cast<double>(dopo.n - prima.n);
    return {static_cast<double>(dopo.picco - prima.picco) * 1024.0 / differenzaN,
            2 * 4096.0 / differenzaN};
}

// The table of figures, one row for each N.
void stampaSessioni(const opzioni& o, const std::vector<misure>& tutte) {
    std::cout << "CPU time (user + system) of the program per cycle or per listed record, "
                 "the least of " << o.ripetizioni << " run(s) of one session: N no-op keys, "
                 "N adds, one listing to a file, N deletes. Peak memory per record: the "
                 "growth of resident memory up to all N records in the list (the peak), "
                 "two sizes apart, over the difference of their N.\n\n"
              << "| N | no-op cycle | add cycle | listed record | delete cycle "
                 "| peak memory per record | wall time |\n"
              << "|---:|---:|---:|---:|---:|---:|---:|\n";
    for (size_t i = 0; i < tutte.size(); ++i) {
        const misure& m = tutte[i];
        const std::string memoria = i == 0 ? "–"
            : fisso(memoriaPerRecord(tutte[i - 1], m).first, 2) + " B (from N = " +
                  migliaia(tutte[i - 1].n) + ")";
        std::cout << "| " << migliaia(m.n) << " | " << microsecondi(m.vuoto) << " | "
                  << microsecondi(m.aggiunta) << " | " << microsecondi(m.elencato) << " | "
                  << microsecondi(m.eliminazione) << " | " << memoria << " | "
                  << fisso(m.secondi, 1) << " s |\n";
    }
}

// The targets of the sessions, with their figures.
std::vector<obiettivo> obiettiviSessioni(const std::vector<misure>& tutte) {
    std::vector<obiettivo> obiettivi;
    for (size_t i = 1; i < tutte.size(); ++i) {
        const auto [byte, risoluzione] = memoriaPerRecord(tutte[i - 1], tutte[i]);
        obiettivi.push_back({"peak memory per record ≤ " + fisso(memoriaMassima, 0) + " B, and " +
                                 fisso(margineAllocatore, 0) + " B for the allocator (± " +
                                 fisso(risoluzione, 2) + " B: whole pages)",
                             fisso(byte, 2) + " B", byte <= memoriaMassima + margineAllocatore + risoluzione});
    }
    if (tutte.size() < 2)
        return obiettivi;
    const misure& piccola = tutte.front();
    const misure& grande = tutte.back();
    const std::string quale = "at N = " + migliaia(grande.n) + " over N = " + migliaia(piccola.n);
    const std::pair<const char*, double> rapporti[] = {
        {"no-op cycle", grande.vuoto / piccola.vuoto},
        {"add cycle", grande.aggiunta / piccola.aggiunta},
        {"listed record", grande.elencato / piccola.elencato},
        {"delete cycle", grande.eliminazione / piccola.eliminazione},
    };
    for (const auto& [cosa, rapporto] : rapporti)
        obiettivi.push_back({std::string(cosa) + ", CPU " + quale + " ≤ " +
                                 fisso(crescitaMassima, 1) + "×",
                             fisso(rapporto, 2) + "×", rapporto <= crescitaMassima, true});
    return obiettivi;
}

// Bulk sessions: N records typed in, listed to a file, deleted again.
int sessioni(const opzioni& o) {
    std::vector<long> numeri = o.numeri;
    std::sort(numeri.begin(), numeri.end());
    cartellaTemporanea cartella("misura");
    scriviCampioni(cartella.file("ingresso"), numeri.back());

    std::vector<misure> tutte;
    for (long n : numeri)
        tutte.push_back(misuraSessione(o, cartella, n));
    stampaSessioni(o, tutte);
    return stampaObiettivi(obiettiviSessioni(tutte), !o.soloConteggi) ? 0 : 1;
}

// Calls by kind from the summary that strace -c writes.
std::map<std::string, long> leggiStrace(const std::string& percorso) {
    std::ifstream file(percorso);
    if (!file)
        throw std::runtime_error("no strace summary in " + percorso);
    std::map<std::string, long> chiamate;
    std::string riga;
    while (std::getline(file, riga)) {
        std::istringstream campi(riga);
        std::vector<std::string> parole;
        for (std::string parola; campi >> parola;)
            parole.push_back(parola);
        if (parole.size() < 5 || parole[0] == "%" || parole[0][0] == '-' || parole.back() == "total")
            continue;
        chiamate[parole.back()] += std::stol(parole[3]);
    }
    return chiamate;
}

// Runs a session under strace -c -f and returns its calls by kind. The
// program writes to the terminal, as a user runs it: then the clear goes
// out with the menu.
std::map<std::string, long> traccia(const opzioni& o, const cartellaTemporanea& cartella,
                                    std::vector<tratto> copione) {
    const std::string riassunto = cartella.file("strace");
    sessioneRiuscita(o, std::move(copione), cartella.file("ingresso"), "",
           {"strace", "-c", "-f", "-o", riassunto, "--"});
    auto chiamate = leggiStrace(riassunto);
    std::remove(riassunto.c_str());
    return chiamate;
}

// (dopo - prima) / quanti, kind by kind.
std::map<std::string, double> differenza(const std::map<std::string, long>& dopo,
                                         const std::map<std::string, long>& prima, long quanti) {
    std::map<std::string, double> perCiclo;
    for (const auto& [tipo, numero] : dopo) {
        const auto trovato = prima.find(tipo);
        const long meno = trovato == prima.end() ? 0 : trovato->second;
        if (numero != meno)
            perCiclo[tipo] = static_cast<double>(numero - meno) / static_cast<double>(quanti);
    }
    return perCiclo;
}

double somma(const std::map<std::string, double>& perTipo) {
    double totale = 0;
    for (const auto& voce : perTipo)
        totale += voce.second;
    return totale;
}

// System calls per menu cycle: sessions of m1 and m2 cycles, so that
// start-up and exit cancel.
int chiamate(const opzioni& o) {
    if (o.numeri.size() != 2 || o.numeri[0] >= o.numeri[1])
        throw std::invalid_argument("syscalls takes two numbers, the first the smaller");
    const long m1 = o.numeri[0], m2 = o.numeri[1];
    cartellaTemporanea cartella("misura");
    scriviCampioni(cartella.file("ingresso"), m2);

    const auto aggiunte = traccia(o, cartella, {{"1", m2}, {"e", 1}});
    const std::map<std::string, double> colonne[] = {
        differenza(traccia(o, cartella, {{"x", m2}, {"e", 1}}),
                   traccia(o, cartella, {{"x", m1}, {"e", 1}}), m2 - m1),
        differenza(aggiunte, traccia(o, cartella, {{"1", m1}, {"e", 1}}), m2 - m1),
        differenza(traccia(o, cartella, {{"1", m2}, {"3x", m2}, {"e", 1}}), aggiunte, m2),
        differenza(traccia(o, cartella, {{"1", m2}, {"2x", 1}, {"e", 1}}), aggiunte, m2),
    };
    std::map<std::string, bool> tipi;
    for (const auto& colonna : colonne)
        for (const auto& voce : colonna)
            tipi[voce.first] = true;

    std::cout << "System calls of the program (strace -c -f), difference of sessions of "
              << migliaia(m1) << " and " << migliaia(m2) << " cycles.\n\n"
              << "| system call | no-op cycle | add cycle | delete cycle | per listed record |\n"
              << "|---|---:|---:|---:|---:|\n";
    for (const auto& tipo : tipi) {
        std::cout << "| " << tipo.first;
        for (const auto& colonna : colonne) {
            const auto trovato = colonna.find(tipo.first);
            std::cout << " | " << (trovato == colonna.end() ? "–" : fisso(trovato->second, 3));
        }
        std::cout << " |\n";
    }
    std::cout << "| **total**";
    for (const auto& colonna : colonne)
        std::cout << " | **" << fisso(somma(colonna), 3) << "**";
    std::cout << " |\n";

    const double vuoto = somma(colonne[0]), aggiunta = somma(colonne[1]), elimina = somma(colonne[2]);
    // A no-op cycle draws one frame (the menu), a delete cycle two (its
    // message, then the menu).
    const auto scritture = [](const std::map<std::string, double>& colonna) {
        const auto trovato = colonna.find("write");
        return trovato == colonna.end() ? 0.0 : trovato->second;
    };
    const double perQuadro = std::max(scritture(colonne[0]), scritture(colonne[2]) / 2);
    // The field reads come from a buffer of the stream: a fraction of a call
    // per record, which the figure rounds away.
    const double margine = 0.05;
    const bool rispettati = stampaObiettivi({
               {"system calls for a key that chooses nothing ≤ " + fisso(chiamateVuoto, 0),
                fisso(vuoto, 3), vuoto < chiamateVuoto + margine},
               {"system calls for a whole add cycle ≤ " + fisso(chiamateAggiunta, 0) +
                    " (and a fraction: refills of the input buffer, growth of the heap)",
                fisso(aggiunta, 3), aggiunta < chiamateAggiunta + margine},
               {"system calls for a whole delete cycle ≤ " + fisso(chiamateElimina, 0),
                fisso(elimina, 3), elimina < chiamateElimina + margine},
               {"writes per frame ≤ " + fisso(scrittureQuadro, 0) + " (no-op and delete cycles)",
                fisso(perQuadro, 3), perQuadro < scrittureQuadro + margine},
    });
    return rispettati ? 0 : 1;
}

// A paste typed at the terminal, in the marks of a bracketed paste: a
// word of so many bytes pasted at the first field, the rest of the record
// typed after it, and e; or the same word pasted at the menu, where it is
// one key that chooses nothing, and e. The whole run is timed, the echo
// of the word at the field included; the targets are a MiB in under a
// second at the field and in 0.6 s at the menu, and for a small paste no
// less than the run takes to start and end.
int incolla(const opzioni& o) {
    std::cout << "A word pasted into the first field typed at the terminal, the rest of the record "
                 "after it, or pasted at the menu; the wall time of the whole run, the word's echo "
                 "at the field included.\n\n"
              << "| bytes pasted | where | wall time | bytes per second |\n|---:|---|---:|---:|\n";
    struct dove {
        const char* nome;
        const char* prima;  // the keys before the paste
        const char* dopo;   // the keys after it, in the same cycle
        double secondiPerMiB;
    };
    const dove posti[] = {
        {"field", "1", "\rRossi 1\r", secondiPerMiBCampo},
        {"menu", "", "", secondiPerMiBMenu},
    };
    std::vector<obiettivo> obiettivi;
    for (long byte : o.numeri) {
        const std::string parola(static_cast<size_t>(byte), 'a');
        const double mib = static_cast<double>(byte) / (1024 * 1024);
        for (const dove& d : posti) {
            const double massimo = std::max(d.secondiPerMiB * mib, secondiMinimi);
            const bilancio b = sessioneRiuscita(
                o, {{std::string(d.prima) + "\x1b[200~" + parola + "\x1b[201~" + d.dopo, 1}, {"e", 1}}, "", "");
            std::cout << "| " << migliaia(byte) << " | " << d.nome << " | " << fisso(b.secondi, 3) << " s | "
                      << migliaia(static_cast<long>(static_cast<double>(byte) / b.secondi)) << " |\n";
            obiettivi.push_back({"a paste of " + migliaia(byte) + " bytes at the " + d.nome + " ≤ " +
                                     fisso(massimo, 2) + " s",
                                 fisso(b.secondi, 3) + " s", b.secondi <= massimo, true});
        }
    }
    return stampaObiettivi(obiettivi, !o.soloConteggi) ? 0 : 1;
}

opzioni leggiOpzioni(int argc, char** argv) {
    opzioni o;
    for (int i = 2; i < argc; ++i) {
        const std::string parola = argv[i];
        if (parola == "--program" && i + 1 < argc)
            o.programma = argv[++i];
        else if (parola == "--repetitions" && i + 1 < argc)
            o.ripetizioni = std::max(1, std::atoi(argv[++i]));
        else if (parola == "--counts-only")
            o.soloConteggi = true;
        else if (std::atol(parola.c_str()) > 0)
            o.numeri.push_back(std::atol(parola.c_str()));
        else
            throw std::invalid_argument("unknown argument " + parola);
    }
    if (o.numeri.empty())
        throw std::invalid_argument("no numbers given");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string modo = argc > 1 ? argv[1] : "";
        if (modo == "sessions")
            return sessioni(leggiOpzioni(argc, argv));
        if (modo == "syscalls")
            return chiamate(leggiOpzioni(argc, argv));
        if (modo == "paste")
            return incolla(leggiOpzioni(argc, argv));
        std::cerr << "usage: vembro_measure sessions|syscalls|paste [--program P] [--repetitions R] [--counts-only] N...\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "vembro_measure: " << e.what() << '\n';
        return 2;
    }
}
