#include "pilota.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// CPU time of a process, user and system, from /proc: the scheduler's
// count of nanoseconds (finer than the clock ticks of stat).
double cpuDi(pid_t pid) {
    std::ifstream tempi(proc(pid, "schedstat"));
    double nanosecondi = 0;
    return tempi >> nanosecondi ? nanosecondi / 1e9 : 0;
}

// CPU time and memory of a process: the resident memory from a walk of
// its pages (the running count of status may lag by a few hundred KiB).
rilievo rileva(pid_t pid) {
    rilievo r;
    r.cpu = cpuDi(pid);
    r.residenteKiB = kibDi(proc(pid, "smaps_rollup"), "Rss:");
    return r;
}

// How many bytes a process has read so far, from /proc: what its reads
// returned, from any file.
long long bytesLetti(pid_t pid) {
    std::ifstream io(proc(pid, "io"));
    std::string voce;
    long long numero = 0;
    while (io >> voce >> numero)
        if (voce == "rchar:")
            return numero;
    return -1;
}

// The parent of a process, from its stat: the field after the state, past
// the name in brackets, which may hold anything.
pid_t genitoreDi(const std::string& stat) {
    const std::size_t fine = stat.rfind(')');
    if (fine == std::string::npos)
        return -1;
    std::istringstream campi(stat.substr(fine + 1));
    std::string stato;
    pid_t genitore = -1;
    campi >> stato >> genitore;
    return genitore;
}

// The one process that a prefix (strace, say) started: its child; -1 while
// it has none.
pid_t figlioDi(pid_t pid) {
    std::error_code errore;
    for (const auto& voce : std::filesystem::directory_iterator("/proc", errore)) {
        const std::string nome = voce.path().filename().string();
        if (nome.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto stat = leggiSeEsiste(voce.path().string() + "/stat");
        if (stat && genitoreDi(*stat) == pid)
            return static_cast<pid_t>(std::stol(nome));
    }
    return -1;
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

// One run: types the script as the program takes it, or at a person's
// pace, counts the menus, and stops where asked.
class pilotaggio : public guida {
public:
    // Keys typed ahead are typed as the program starts, as a user types
    // while it loads: the program finds its first key there already, as
    // it finds every later one.
    pilotaggio(const avvio& a, const piano& p, bilancio& b)
        : guida(a, std::chrono::seconds(p.silenzioMassimo)), p_(p), b_(b),
          daBattere_(p.copione), daConfermare_(p.copione) {
        if (!p.alPasso)
            batti();
    }

private:
    // Keeps the tail of what the terminal shows, and counts the menus in it.
    void schermo(const char* dati, size_t quanti) override {
        vistoFermo_ = false;
        b_.coda.append(dati, quanti);
        if (b_.coda.size() > 2 * codaMassima)
            b_.coda.erase(0, b_.coda.size() - codaMassima);
        for (long nuovi = contatore_.conta(dati, quanti); nuovi > 0; --nuovi)
            contaMenu();
    }

    // A menu on the screen means that every cycle before it is done. At a
    // person's pace each key is taken as its frame is drawn.
    void contaMenu() {
        if (b_.menuDisegnati++ > 0 && !daConfermare_.finito() && !p_.alPasso) {
            conferma(daConfermare_.tasti().size());
            daConfermare_.avanza();
        }
    }

    bool allaTappa() const { return tappa_ < p_.tappe.size() && battuti_ == p_.tappe[tappa_]; }
    bool menuDi(long ciclo) const { return b_.menuDisegnati > ciclo; }

    // At a stop whose menu is drawn the program shows no more until it has
    // its key: only /proc tells when it waits for it. The same holds for
    // each frame at a person's pace.
    bool inAgguato() const override { return p_.alPasso || (allaTappa() && menuDi(battuti_)); }

    // The program itself: the process started, or the one its prefix
    // started, once there is one.
    pid_t programma() {
        if (programma_ <= 0)
            programma_ = p_.comando.size() == 1 ? pid() : figlioDi(pid());
        return programma_;
    }

    // True when the frame that the last key brought is drawn (or the
    // first menu, before any key): the program has read every byte typed,
    // sleeps in its wait for the next key, and nothing came to the screen
    // since the look before, which saw the same. What it wrote before it
    // slept is read by then: the look before came a round earlier, a
    // millisecond at least.
    bool quadroDisegnato() {
        const pid_t chi = b_.menuDisegnati > 0 ? programma() : -1;
        const bool fermo = chi > 0 && !inCoda() && bytesLetti(chi) >= attesi_ && inAttesa(chi);
        const bool disegnato = fermo && vistoFermo_;
        vistoFermo_ = fermo;
        return disegnato;
    }

    // Types the next key once the frame of the key before it is drawn, and
    // notes how long that frame took; at a stop, reads the program first.
    void battiAlPasso() {
        if (!quadroDisegnato())
            return;
        const auto adesso = orologio::now();
        if (tastoInVolo_ > 0) {
            b_.risposte.push_back({std::chrono::duration<double>(adesso - battuto_).count(),
                                   cpuDi(programma()) - cpuBattuto_});
            conferma(tastoInVolo_);
            tastoInVolo_ = 0;
        }
        if (daBattere_.finito())
            return;
        if (posizione_ == 0 && allaTappa()) {
            b_.rilievi.push_back(rileva(pid()));
            ++tappa_;
        }
        const std::string& tasti = daBattere_.tasti();
        const std::size_t quanti = lunghezzaTasto(tasti, posizione_);
        if (!digita(tasti.substr(posizione_, quanti)))
            return;
        battuto_ = adesso;
        cpuBattuto_ = cpuDi(programma());
        tastoInVolo_ = quanti;
        attesi_ = bytesLetti(programma()) + static_cast<long long>(quanti);
        vistoFermo_ = false;
        posizione_ += quanti;
        if (posizione_ >= tasti.size()) {
            posizione_ = 0;
            ++battuti_;
            daBattere_.avanza();
        }
    }

    // Queues the keys of as many cycles as the window allows, up to the
    // next stop; at a stop, reads the program once it waits for the key.
    // At a person's pace, one key at a time.
    void batti() override {
        if (p_.alPasso) {
            battiAlPasso();
            return;
        }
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
    // At a person's pace:
    pid_t programma_ = -1;
    std::size_t posizione_ = 0;    // where the next key starts in its cycle's keys
    std::size_t tastoInVolo_ = 0;  // bytes of the key whose frame is awaited
    long long attesi_ = 0;         // bytes the program will have read by then
    bool vistoFermo_ = false;      // the last look saw it so, and nothing came since
    orologio::time_point battuto_; // when that key was typed
    double cpuBattuto_ = 0;        // and the program's CPU time then
};

}  // namespace

long contaCicli(const std::vector<tratto>& copione) {
    long totale = 0;
    for (const tratto& t : copione)
        totale += t.cicli > 0 ? t.cicli : 0;
    return totale;
}

std::size_t lunghezzaTasto(const std::string& tasti, std::size_t da) {
    static const std::string inizioIncolla = "\x1b[200~", fineIncolla = "\x1b[201~";
    const std::size_t resto = tasti.size() - da;
    if (tasti.compare(da, inizioIncolla.size(), inizioIncolla) == 0) {
        const std::size_t fine = tasti.find(fineIncolla, da + inizioIncolla.size());
        return fine == std::string::npos ? resto : fine + fineIncolla.size() - da;
    }
    const auto c = static_cast<unsigned char>(tasti[da]);
    if (c == 0x1b && resto >= 3 && tasti[da + 1] == '[') {
        std::size_t fine = da + 2;
        while (fine < tasti.size() && (tasti[fine] < 0x40 || tasti[fine] > 0x7e))
            ++fine;
        return std::min(fine + 1, tasti.size()) - da;
    }
    if (c == 0x1b && resto >= 3 && tasti[da + 1] == 'O')
        return 3;
    if (c == 0x1b)
        return std::min<std::size_t>(2, resto);
    const std::size_t lettera = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    return std::min(lettera, resto);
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
