#include "pilota.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/syscall.h>

#include "guida.h"
#include "testi.h"

namespace {

using orologio = std::chrono::steady_clock;

// The terminal the program is told it runs on, and the part of that
// terminal's clear which the program writes once per menu, to its
// terminal: erase the display.
const std::string terminaleDescritto = "TERM=xterm-256color";
const std::string cancella = "\x1b[2J";

// How much of what the terminal showed is kept for a diagnosis.
constexpr size_t codaMassima = 4096;

std::string proc(pid_t pid, const char* voce) {
    return "/proc/" + std::to_string(pid) + "/" + voce;
}

// Reads the number of KiB on the line that starts with the label.
long kibDi(const std::string& percorso, const std::string& etichetta) {
    std::ifstream file(percorso);
    std::string riga;
    while (std::getline(file, riga))
        if (riga.compare(0, etichetta.size(), etichetta) == 0)
            return std::strtol(riga.c_str() + etichetta.size(), nullptr, 10);
    return 0;
}

// CPU time and memory of a process, from /proc: the scheduler's count of
// nanoseconds (finer than the clock ticks of stat), and the resident memory
// from a walk of its pages (the running count of status may lag by a few
// hundred KiB).
rilievo rileva(pid_t pid) {
    rilievo r;
    std::ifstream tempi(proc(pid, "schedstat"));
    double nanosecondi = 0;
    if (tempi >> nanosecondi)
        r.cpu = nanosecondi / 1e9;
    r.residenteKiB = kibDi(proc(pid, "smaps_rollup"), "Rss:");
    return r;
}

double secondiDi(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Walks a script one cycle at a time.
class cursore {
public:
    explicit cursore(const std::vector<tratto>& copione) : copione_(copione) { salta(); }
    bool finito() const { return t_ >= copione_.size(); }
    const std::string& tasti() const { return copione_[t_].tasti; }
    void avanza() {
        if (++ciclo_ >= copione_[t_].cicli) {
            ciclo_ = 0;
            ++t_;
            salta();
        }
    }

private:
    void salta() {
        while (t_ < copione_.size() && copione_[t_].cicli <= 0)
            ++t_;
    }
    const std::vector<tratto>& copione_;
    size_t t_ = 0;
    long ciclo_ = 0;
};

// Counts the clears in what the terminal shows, also when one is split
// between two reads.
class contaCancella {
public:
    long conta(const char* dati, size_t quanti) {
        resto_.append(dati, quanti);
        long trovate = 0;
        for (size_t p = resto_.find(cancella); p != std::string::npos;
             p = resto_.find(cancella, p + cancella.size()))
            ++trovate;
        if (resto_.size() >= cancella.size())
            resto_.erase(0, resto_.size() - (cancella.size() - 1));
        return trovate;
    }

private:
    std::string resto_;
};

// One run: types the script as the program takes it, counts the menus,
// and stops where asked.
class pilotaggio : public guida {
public:
    pilotaggio(const avvio& a, const piano& p, bilancio& b)
        : guida(a, std::chrono::seconds(p.silenzioMassimo)), p_(p), b_(b),
          daBattere_(p.copione), daConfermare_(p.copione) {}

private:
    // Keeps the tail of what the terminal shows, and counts the menus in it.
    void schermo(const char* dati, size_t quanti) override {
        b_.coda.append(dati, quanti);
        if (b_.coda.size() > 2 * codaMassima)
            b_.coda.erase(0, b_.coda.size() - codaMassima);
        for (long nuovi = contatore_.conta(dati, quanti); nuovi > 0; --nuovi)
            contaMenu();
    }

    // A menu on the screen means that every cycle before it is done.
    void contaMenu() {
        if (b_.menuDisegnati++ > 0 && !daConfermare_.finito()) {
            conferma(daConfermare_.tasti().size());
            daConfermare_.avanza();
        }
    }

    bool allaTappa() const { return tappa_ < p_.tappe.size() && battuti_ == p_.tappe[tappa_]; }
    bool menuDi(long ciclo) const { return b_.menuDisegnati > ciclo; }

    // At a stop whose menu is drawn the program shows no more until it has
    // its key: only /proc tells when it waits for it.
    bool inAgguato() const override { return allaTappa() && menuDi(battuti_); }

    // Queues the keys of as many cycles as the window allows, up to the
    // next stop; at a stop, reads the program once it waits for the key.
    void batti() override {
        while (!daBattere_.finito()) {
            if (allaTappa()) {
                if (!menuDi(battuti_) || !inAttesa(pid()))
                    return;
                b_.rilievi.push_back(rileva(pid()));
                ++tappa_;
                continue;
            }
            if (!digita(daBattere_.tasti()))
                return;
            ++battuti_;
            daBattere_.avanza();
        }
    }

    const piano& p_;
    bilancio& b_;
    contaCancella contatore_;
    cursore daBattere_;      // the next cycle to type
    cursore daConfermare_;   // the next cycle not yet seen done
    long battuti_ = 0;       // cycles typed
    size_t tappa_ = 0;       // the next stop
};

}  // namespace

long contaCicli(const std::vector<tratto>& copione) {
    long totale = 0;
    for (const tratto& t : copione)
        totale += t.cicli > 0 ? t.cicli : 0;
    return totale;
}

bilancio pilota(const piano& p) {
    if (contaCicli(p.copione) == 0 || p.comando.empty())
        throw std::invalid_argument("a plan without a command or without keys");

    const auto partenza = orologio::now();
    const cartellaTemporanea casa("pilota");
    avvio a;
    a.comando = p.comando;
    a.ambiente = sovrapponi(ambienteDiProva(casa.percorso()), {terminaleDescritto});
    if (!p.ingresso.empty())
        a.ingresso = flusso::diFile(p.ingresso);
    if (!p.uscita.empty())
        a.uscita = flusso::diFile(p.uscita);
    a.righe = testi::altezzaSchermo;
    a.colonne = testi::larghezzaSchermo;
    bilancio b;
    pilotaggio corsa(a, p, b);
    corsa.esegui();

    rusage uso{};
    b.stato = corsa.concludi(&uso);
    b.bloccato = corsa.bloccato();
    b.secondi = std::chrono::duration<double>(orologio::now() - partenza).count();
    b.cpuUtente = secondiDi(uso.ru_utime);
    b.cpuSistema = secondiDi(uso.ru_stime);
    b.piccoKiB = uso.ru_maxrss;
    if (b.coda.size() > codaMassima)
        b.coda.erase(0, b.coda.size() - codaMassima);
    return b;
}
