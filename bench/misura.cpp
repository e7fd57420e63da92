// vembro_measure: runs the program on a pseudo-terminal and measures it.
//
//   vembro_measure sessions [options] N...   CPU time per menu cycle and per
//                                            listed record, memory per record
//   vembro_measure syscalls [options] N M    system calls per menu cycle, call
//                                            by call, keys typed ahead (N
//                                            cycles of each kind) and at a
//                                            person's pace (M); reads for a
//                                            paste of 64 KiB (under strace)
//   vembro_measure paste [options] BYTES...  how long a field typed at the
//                                            terminal, and the menu, take to
//                                            show the frame after a paste
//
// Options: --program PATH (default: the program built beside this tool),
// --repetitions R (sessions and paste: each session runs R times and each
// figure keeps its least value), --counts-only (only the targets that
// do not follow the machine's speed are judged: system calls, writes per
// frame, memory per record; times are reported), --traces DIR (syscalls
// only: strace's traces, with times, are kept in DIR). Prints Markdown
// tables; the exit status is 1 when a target judged is missed and 2 when a
// session goes wrong. The targets are in obiettivi.h.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "campione.h"
#include "obiettivi.h"
#include "pilota.h"
#include "processo.h"
#include "tabella.h"
#include "traccia.h"

namespace {

// What each figure must not exceed: obiettivi.h. The margins of a
// figure's method are here.
constexpr double memoriaMassima = massimo("memory-per-record");  // bytes per record
constexpr double margineAllocatore = 2;  // bytes per record the allocator may add, now and then
constexpr double crescitaMassima = massimo("cpu-growth");
// System calls per cycle are an average: the reads that refill standard
// input's buffer and the growth of the heap come once in hundreds of
// cycles, a fraction that this margin lets through.
constexpr double margineChiamate = 0.05;

// The size of the paste whose reads are counted.
constexpr long byteContati = 64 * 1024;
constexpr long mib = 1024 * 1024;

struct opzioni {
    std::string programma = VEMBRO_PROGRAM;
    int ripetizioni = 1;
    bool soloConteggi = false;
    std::string tracce;  // where to keep the traces; empty: nowhere
    std::vector<long> numeri;
};

// Runs a session of the program and insists that it went as planned:
// every menu drawn, exit status 1, no hang. The plan's command is a prefix
// to the program, or nothing.
bilancio sessioneRiuscita(const opzioni& o, piano p) {
    p.comando.push_back(o.programma);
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
    piano p;
    p.ingresso = cartella.file("ingresso");
    p.uscita = uscita;
    p.copione = copione;
    p.tappe = tappe;
    for (int i = 0; i < o.ripetizioni; ++i) {
        const bilancio b = sessioneRiuscita(o, p);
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
        obiettivi.push_back({"memory-per-record", "peak memory per record ≤ " + fisso(memoriaMassima, 0) + " B, and " +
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
        obiettivi.push_back({"cpu-growth", std::string(cosa) + ", CPU " + quale + " ≤ " +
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

// The kinds of menu cycle that a session of system calls holds, in its
// order, with the names of their targets.
struct tipoCiclo {
    const char* nome;     // as the tables show it
    const char* tasti;    // the keys of one cycle
    bool uno;             // the session holds one cycle of it, over all records
    const char* anticipo; // the target with keys typed ahead; none: reported
    const char* passo;    // the target at a person's pace; none: reported
};
const tipoCiclo tipiCiclo[] = {
    {"key that chooses nothing (x)", "x", false, "syscalls-ahead-idle", "syscalls-paced-idle"},
    {"add key, fields from a file (1)", "1", false, "syscalls-ahead-add", "syscalls-paced-add"},
    {"listing and its key (2 x), per listed record", "2x", true, nullptr, nullptr},
    {"delete and its key (3 x)", "3x", false, "syscalls-ahead-delete", "syscalls-paced-delete"},
};
constexpr std::size_t quantiTipi = sizeof tipiCiclo / sizeof tipiCiclo[0];

// The calls of a kind of cycle in one session: how many cycles, how many
// calls and writes in all, the descriptors they work on, and how many
// cycles made each list of calls.
struct conteggio {
    long cicli = 0;
    long chiamate = 0;
    long scritture = 0;
    std::map<int, bool> descrittori;
    std::map<std::string, long> elenchi;
};

// The calls of so many cycles, from the cycle da on.
conteggio riassumi(const std::vector<std::vector<chiamata>>& cicli, std::size_t da, long quanti) {
    conteggio c;
    for (std::size_t i = da; i < da + static_cast<std::size_t>(quanti); ++i) {
        ++c.cicli;
        c.chiamate += static_cast<long>(cicli[i].size());
        for (const chiamata& una : cicli[i]) {
            c.scritture += una.nome == "write" ? 1 : 0;
            for (int fd : una.fd)
                c.descrittori[fd] = true;
        }
        ++c.elenchi[elenca(cicli[i])];
    }
    return c;
}

// Calls per cycle, on average.
double perCicloMedio(const conteggio& c) {
    return static_cast<double>(c.chiamate) / static_cast<double>(c.cicli);
}

// Keeps a trace, as nome, in the folder of traces asked for; with none
// asked for, the trace goes.
void conservaTraccia(const opzioni& o, const std::string& traccia, const std::string& nome) {
    if (o.tracce.empty()) {
        std::remove(traccia.c_str());
        return;
    }
    std::filesystem::create_directories(o.tracce);
    std::filesystem::copy_file(traccia, std::filesystem::path(o.tracce) / nome,
                               std::filesystem::copy_options::overwrite_existing);
    std::remove(traccia.c_str());
}

// Runs a session under strace -f -tt, which writes each call of the
// program to a file (strings cut at 256 bytes: the clear of the menu comes
// within them), and returns the calls cut into menu cycles; the folder
// keeps the trace as nome when asked, and descrittori gets what each
// descriptor is.
std::vector<std::vector<chiamata>> tracciaSessione(const opzioni& o, const cartellaTemporanea& cartella, piano p,
                                                   const std::string& nome,
                                                   std::map<int, std::string>* quali = nullptr) {
    const std::string traccia = cartella.file(nome);
    p.comando = {"strace", "-f", "-tt", "-s", "256", "-o", traccia, "--"};
    const bilancio b = sessioneRiuscita(o, p);
    auto cicli = perCiclo(leggiTraccia(traccia));
    if (quali != nullptr)
        *quali = descrittori(traccia);
    conservaTraccia(o, traccia, nome);
    if (static_cast<long>(cicli.size()) != b.menuDisegnati + 1)
        throw std::runtime_error("the trace " + nome + " holds " + std::to_string(cicli.size() - 1) + " menus, the screen " +
                                 std::to_string(b.menuDisegnati));
    return cicli;
}

// One session under strace with each kind of cycle in a row, n cycles of
// each (one listing of n records), the fields from a file; its calls,
// kind by kind.
std::vector<conteggio> chiamatePerTipo(const opzioni& o, const cartellaTemporanea& cartella, long n, bool alPasso,
                                       std::map<int, std::string>* quali) {
    piano p;
    p.ingresso = cartella.file("ingresso");
    p.alPasso = alPasso;
    for (const tipoCiclo& t : tipiCiclo)
        p.copione.push_back({t.tasti, t.uno ? 1 : n});
    p.copione.push_back({"e", 1});
    const auto cicli = tracciaSessione(o, cartella, p, alPasso ? "strace-paced.txt" : "strace-ahead.txt", quali);
    std::vector<conteggio> perTipo;
    std::size_t da = 1;  // the first piece is the start, up to the first menu
    for (const tratto& t : p.copione) {
        if (perTipo.size() == quantiTipi)
            break;
        perTipo.push_back(riassumi(cicli, da, t.cicli));
        da += static_cast<std::size_t>(t.cicli);
    }
    return perTipo;
}

// How many calls of each name a session under strace made.
std::map<std::string, long> perNome(const std::vector<std::vector<chiamata>>& cicli) {
    std::map<std::string, long> quante;
    for (const auto& ciclo : cicli)
        for (const chiamata& c : ciclo)
            ++quante[c.nome];
    return quante;
}

// The keys that paste a word of so many bytes at the menu (where it is
// one key that chooses nothing), or into the first field typed at the
// terminal, with the rest of the record after it; then e.
std::vector<tratto> incollaIn(bool campo, long byte) {
    const std::string incollato = "\x1b[200~" + std::string(static_cast<std::size_t>(byte), 'a') + "\x1b[201~";
    return {{campo ? "1" + incollato + "\rRossi 1\r" : incollato, 1}, {"e", 1}};
}

// The calls that 64 KiB pasted cost at a person's pace, at the menu and at
// a field, beyond a paste of one byte: the difference of two sessions
// under strace, name by name.
std::map<std::string, long> chiamateDiIncolla(const opzioni& o, const cartellaTemporanea& cartella, bool campo) {
    std::map<std::string, long> differenza;
    for (long byte : {byteContati, 1L}) {
        piano p;
        p.alPasso = true;
        p.copione = incollaIn(campo, byte);
        const std::string nome = std::string("strace-paste-") + (campo ? "field-" : "menu-") + std::to_string(byte) + ".txt";
        for (const auto& [chiamata, quante] : perNome(tracciaSessione(o, cartella, p, nome)))
            differenza[chiamata] += byte == 1 ? -quante : quante;
    }
    return differenza;
}

// The descriptors that the cycles' calls work on, and what each is.
void stampaDescrittori(const std::vector<conteggio>& tutti, const std::map<int, std::string>& quali) {
    std::map<int, bool> usati;
    for (const conteggio& c : tutti)
        usati.insert(c.descrittori.begin(), c.descrittori.end());
    const std::map<int, std::string> standard = {
        {0, "standard input (the file of fields)"}, {1, "standard output (the terminal)"}, {2, "standard error"}};
    std::cout << "\nDescriptors: ";
    bool primo = true;
    for (const auto& voce : usati) {
        const auto s = standard.find(voce.first);
        const auto q = quali.find(voce.first);
        std::cout << (primo ? "" : "; ") << voce.first << " "
                  << (q != quali.end() ? q->second : s != standard.end() ? s->second : "?");
        primo = false;
    }
    std::cout << ".\n";
}

// The lists of calls of one kind of cycle, the most frequent first: six
// at most, and how many cycles made the others.
void stampaElenchi(const char* tipo, const char* modo, const conteggio& c) {
    constexpr std::size_t elenchiMostrati = 6;
    std::vector<std::pair<long, std::string>> ordinati;
    for (const auto& [elenco, volte] : c.elenchi)
        ordinati.emplace_back(volte, elenco);
    std::stable_sort(ordinati.begin(), ordinati.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    long altri = 0;
    for (std::size_t i = 0; i < ordinati.size(); ++i) {
        if (i >= elenchiMostrati) {
            altri += ordinati[i].first;
            continue;
        }
        std::cout << "| " << tipo << " | " << modo << " | " << migliaia(ordinati[i].first) << " | "
                  << ordinati[i].second << " |\n";
    }
    if (altri > 0)
        std::cout << "| " << tipo << " | " << modo << " | " << migliaia(altri) << " | "
                  << migliaia(static_cast<long>(ordinati.size() - elenchiMostrati))
                  << " other lists (the trace shows them: --traces) |\n";
}

// System calls per menu cycle, keys typed ahead and at a person's pace,
// call by call; then the reads of a paste.
int chiamate(const opzioni& o) {
    if (o.numeri.size() != 2)
        throw std::invalid_argument("syscalls takes two numbers: cycles typed ahead, cycles at a person's pace");
    const long anticipati = o.numeri[0], alPasso = o.numeri[1];
    cartellaTemporanea cartella("misura");
    scriviCampioni(cartella.file("ingresso"), std::max(anticipati, alPasso));

    std::map<int, std::string> quali;
    const std::vector<conteggio> modi[2] = {chiamatePerTipo(o, cartella, anticipati, false, nullptr),
                                            chiamatePerTipo(o, cartella, alPasso, true, &quali)};
    const char* const nomiModi[2] = {"typed ahead", "at a person's pace"};

    std::cout << "System calls of the program (strace -f), cycle by cycle, standard output on the terminal: "
                 "one session with keys typed ahead, "
              << migliaia(anticipati) << " cycles of each kind, and one at a person's pace, each key typed once "
                 "the frame before it is drawn, " << migliaia(alPasso)
              << " of each. A cycle runs from the call after one menu drawn to the write of the next.\n\n"
              << "| cycle | typed ahead | at a person's pace |\n|---|---:|---:|\n";
    for (std::size_t t = 0; t < quantiTipi; ++t) {
        std::cout << "| " << tipiCiclo[t].nome;
        for (int m = 0; m < 2; ++m) {
            const double cifra = tipiCiclo[t].uno ? static_cast<double>(modi[m][t].chiamate) /
                                                        static_cast<double>(m == 0 ? anticipati : alPasso)
                                                  : perCicloMedio(modi[m][t]);
            std::cout << " | " << fisso(cifra, 3);
        }
        std::cout << " |\n";
    }
    std::cout << "\nThe calls of each cycle, in order (a call, or a group of calls, that repeats: ×N).\n\n"
              << "| cycle | keys | cycles | calls, in order |\n|---|---|---:|---|\n";
    for (std::size_t t = 0; t < quantiTipi; ++t)
        for (int m = 0; m < 2; ++m)
            stampaElenchi(tipiCiclo[t].nome, nomiModi[m], modi[m][t]);
    std::vector<conteggio> tutti = modi[0];
    tutti.insert(tutti.end(), modi[1].begin(), modi[1].end());
    stampaDescrittori(tutti, quali);

    std::cout << "\nA word of " << migliaia(byteContati) << " bytes pasted at a person's pace, at the menu and "
                 "into the first field typed at the terminal: the calls of the session beyond those of the same "
                 "session with one byte pasted.\n\n| where | reads | other calls |\n|---|---:|---|\n";
    long letture[2] = {};
    for (int campo = 0; campo < 2; ++campo) {
        const auto differenza = chiamateDiIncolla(o, cartella, campo == 1);
        std::string altre;
        for (const auto& [nome, quante] : differenza) {
            if (nome == "read")
                letture[campo] = quante;
            else if (quante != 0)
                altre += (altre.empty() ? "" : ", ") + nome + " " + migliaia(quante);
        }
        std::cout << "| " << (campo == 1 ? "field" : "menu") << " | " << migliaia(letture[campo]) << " | "
                  << (altre.empty() ? "none" : altre) << " |\n";
    }

    std::vector<obiettivo> obiettivi;
    for (std::size_t t = 0; t < quantiTipi; ++t) {
        const char* const nomi[2] = {tipiCiclo[t].anticipo, tipiCiclo[t].passo};
        for (int m = 0; m < 2; ++m) {
            if (nomi[m] == nullptr)
                continue;
            const double cifra = perCicloMedio(modi[m][t]);
            obiettivi.push_back({nomi[m],
                                 std::string("system calls per ") + tipiCiclo[t].nome + ", " + nomiModi[m] + " ≤ " +
                                     fisso(massimo(nomi[m]), 0),
                                 fisso(cifra, 3), cifra < massimo(nomi[m]) + margineChiamate});
        }
    }
    // A no-op cycle draws one frame (the menu), a delete cycle two (its
    // message, then the menu).
    double perQuadro = 0;
    for (const auto& modo : modi)
        perQuadro = std::max({perQuadro, static_cast<double>(modo[0].scritture) / static_cast<double>(modo[0].cicli),
                              static_cast<double>(modo[3].scritture) / static_cast<double>(2 * modo[3].cicli)});
    obiettivi.push_back({"writes-per-frame",
                         "writes per frame ≤ " + fisso(massimo("writes-per-frame"), 0) +
                             " (no-op and delete cycles, both ways)",
                         fisso(perQuadro, 3), perQuadro < massimo("writes-per-frame") + margineChiamate});
    for (int campo = 0; campo < 2; ++campo)
        obiettivi.push_back({"paste-reads",
                             "reads for " + migliaia(byteContati) + " bytes pasted at the " +
                                 (campo == 1 ? "field" : "menu") + " ≤ " + fisso(massimo("paste-reads"), 0),
                             migliaia(letture[campo]), static_cast<double>(letture[campo]) <= massimo("paste-reads")});
    return stampaObiettivi(obiettivi) ? 0 : 1;
}

// The time from a paste typed at a person's pace to the frame that
// follows it, and the program's CPU time in it: of the runs asked for,
// the one of least time.
risposta tempoDiIncolla(const opzioni& o, bool campo, long byte) {
    risposta migliore;
    for (int i = 0; i < o.ripetizioni; ++i) {
        piano p;
        p.alPasso = true;
        p.copione = incollaIn(campo, byte);
        const bilancio b = sessioneRiuscita(o, p);
        const std::size_t indice = campo ? 1 : 0;  // at the field, '1' comes first
        if (b.risposte.size() <= indice)
            throw std::runtime_error("the paste's frame was not seen");
        if (i == 0 || b.risposte[indice].secondi < migliore.secondi)
            migliore = b.risposte[indice];
    }
    return migliore;
}

// A word pasted at a person's pace into the first field typed at the
// terminal, the rest of the record typed after it, or pasted at the menu,
// where it is one key that chooses nothing: the time from the paste typed
// to the frame that follows it (the word's echo at the field, the menu
// drawn again at the menu), as the pilot sees it. Up to 1 MiB a paste
// must take no longer than its share of a second a MiB at the field, 0.6
// s at the menu, and a small one no less than the pilot's own look takes;
// 10 MiB at the field no longer than 12 times 1 MiB. Each time is the
// least of --repetitions runs.
int incolla(const opzioni& o) {
    std::cout << "A word pasted at a person's pace into the first field typed at the terminal, the rest of the "
                 "record after it, or pasted at the menu: the time from the paste typed to the frame that follows "
                 "it, drawn, and the program's CPU time (user and system) in that time; of "
              << o.ripetizioni << " run(s), the quickest.\n\n"
              << "| bytes pasted | where | to the frame that follows | the program's CPU in it | bytes per second |\n"
              << "|---:|---|---:|---:|---:|\n";
    struct dove {
        const char* nome;
        bool campo;
        const char* limite;  // per MiB
    };
    const dove posti[] = {{"field", true, "paste-field-per-mib"}, {"menu", false, "paste-menu-per-mib"}};
    std::vector<obiettivo> obiettivi;
    std::map<long, double> alCampo;
    for (long byte : o.numeri) {
        const double quantiMib = static_cast<double>(byte) / mib;
        for (const dove& d : posti) {
            const risposta r = tempoDiIncolla(o, d.campo, byte);
            const double secondi = r.secondi;
            if (d.campo)
                alCampo[byte] = secondi;
            std::cout << "| " << migliaia(byte) << " | " << d.nome << " | " << fisso(secondi, 3) << " s | "
                      << fisso(r.cpu, 3) << " s | " << migliaia(static_cast<long>(static_cast<double>(byte) / secondi))
                      << " |\n";
            if (byte > mib)
                continue;
            const double limite = std::max(massimo(d.limite) * quantiMib, massimo("paste-least"));
            obiettivi.push_back({d.limite,
                                 "a paste of " + migliaia(byte) + " bytes at the " + d.nome + " ≤ " +
                                     fisso(limite, 2) + " s",
                                 fisso(secondi, 3) + " s", secondi <= limite, true});
        }
    }
    if (alCampo.count(mib) > 0 && alCampo.count(10 * mib) > 0) {
        const double rapporto = alCampo[10 * mib] / alCampo[mib];
        obiettivi.push_back({"paste-field-growth",
                             "10 MiB pasted at the field over 1 MiB ≤ " + fisso(massimo("paste-field-growth"), 0) + "×",
                             fisso(rapporto, 2) + "×", rapporto <= massimo("paste-field-growth"), true});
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
        else if (parola == "--traces" && i + 1 < argc)
            o.tracce = argv[++i];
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
        std::cerr << "usage: vembro_measure sessions|syscalls|paste [--program P] [--repetitions R] [--counts-only] "
                     "[--traces DIR] N...\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "vembro_measure: " << e.what() << '\n';
        return 2;
    }
}
