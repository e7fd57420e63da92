#include "pilota.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "testi.h"

namespace {

using orologio = std::chrono::steady_clock;

// The terminal the program is told it runs on, and the part of that
// terminal's clear which the program writes once per menu, to its
// terminal: erase the display.
const std::string terminaleDescritto = "TERM=xterm-256color";
const std::string cancella = "\x1b[2J";

// How many typed keys may wait unread in the terminal. Its line discipline
// holds 4 KiB, and while the program is between two key reads (line mode)
// a key that does not fit overwrites the last one.
constexpr long finestra = 1024;

// How much of what the terminal showed is kept for a diagnosis.
constexpr size_t codaMassima = 4096;

[[noreturn]] void errore(const std::string& cosa) {
    throw std::runtime_error(cosa + ": " + std::strerror(errno));
}

std::string proc(pid_t pid, const char* voce) {
    return "/proc/" + std::to_string(pid) + "/" + voce;
}

// True when the process sits in a read system call: at a stop, its key read.
bool inLettura(pid_t pid) {
    std::ifstream chiamata(proc(pid, "syscall"));
    long numero = -1;
    return chiamata >> numero && numero == SYS_read;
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
lettura leggi(pid_t pid) {
    lettura l;
    std::ifstream tempi(proc(pid, "schedstat"));
    double nanosecondi = 0;
    if (tempi >> nanosecondi)
        l.cpu = nanosecondi / 1e9;
    l.residenteKiB = kibDi(proc(pid, "smaps_rollup"), "Rss:");
    return l;
}

double secondiDi(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Walks a script one cycle at a time.
class cursore {
public:
    explicit cursore(const std::vector<giro>& copione) : copione_(copione) { salta(); }
    bool finito() const { return g_ >= copione_.size(); }
    const std::string& tasti() const { return copione_[g_].tasti; }
    void avanza() {
        if (++volta_ >= copione_[g_].volte) {
            volta_ = 0;
            ++g_;
            salta();
        }
    }

private:
    void salta() {
        while (g_ < copione_.size() && copione_[g_].volte <= 0)
            ++g_;
    }
    const std::vector<giro>& copione_;
    size_t g_ = 0;
    long volta_ = 0;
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

// One run: types the script into the terminal as the program takes it,
// counts the menus, stops where asked, and watches for a hang.
class corsa {
public:
    corsa(const piano& p, esito& e, int master, pid_t pid)
        : p_(p), e_(e), master_(master), pid_(pid), daBattere_(p.copione),
          daConfermare_(p.copione), ultimoSegno_(orologio::now()) {}

    // Runs until the program closes the terminal.
    void esegui() {
        for (;;) {
            attendi();
            if (!leggiSchermo())
                return;
            batti();
            scriviPendenti();
            sorveglia();
        }
    }

private:
    // Waits for the terminal to show something or take keys; at a stop
    // whose menu is drawn, only briefly, as the program shows no more
    // until it has its key.
    void attendi() {
        pollfd attesa{master_, POLLIN, 0};
        if (!pendenti_.empty())
            attesa.events |= POLLOUT;
        if (poll(&attesa, 1, allaTappa() && menuDi(battuti_) ? 1 : 200) < 0 && errno != EINTR)
            errore("poll");
        pronto_ = attesa.revents & (POLLIN | POLLHUP | POLLERR);
    }

    // Reads what the terminal shows and counts the menus in it. False once
    // the program is gone.
    bool leggiSchermo() {
        if (!pronto_)
            return true;
        char buffer[65536];
        const ssize_t letti = read(master_, buffer, sizeof buffer);
        if (letti < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        if (letti <= 0)
            return false;  // EIO: no process holds the terminal any more
        const auto n = static_cast<size_t>(letti);
        ultimoSegno_ = orologio::now();
        e_.coda.append(buffer, n);
        if (e_.coda.size() > 2 * codaMassima)
            e_.coda.erase(0, e_.coda.size() - codaMassima);
        for (long nuovi = contatore_.conta(buffer, n); nuovi > 0; --nuovi)
            contaMenu();
        return true;
    }

    // A menu on the screen means that every cycle before it is done.
    void contaMenu() {
        if (e_.menuDisegnati++ > 0 && !daConfermare_.finito()) {
            confermatiByte_ += static_cast<long>(daConfermare_.tasti().size());
            daConfermare_.avanza();
        }
    }

    bool allaTappa() const { return tappa_ < p_.tappe.size() && battuti_ == p_.tappe[tappa_]; }
    bool menuDi(long ciclo) const { return e_.menuDisegnati > ciclo; }

    // Queues the keys of as many cycles as the window allows, up to the
    // next stop; at a stop, reads the program once it waits for the key.
    void batti() {
        while (!daBattere_.finito()) {
            if (allaTappa()) {
                if (!menuDi(battuti_) || !inLettura(pid_))
                    return;
                e_.letture.push_back(leggi(pid_));
                ++tappa_;
                continue;
            }
            const long lunghezza = static_cast<long>(daBattere_.tasti().size());
            if (battutiByte_ + lunghezza > confermatiByte_ + finestra)
                return;
            pendenti_ += daBattere_.tasti();
            battutiByte_ += lunghezza;
            ++battuti_;
            daBattere_.avanza();
        }
    }

    // Hands the terminal as many queued keys as it takes now.
    void scriviPendenti() {
        if (pendenti_.empty())
            return;
        const ssize_t scritti = write(master_, pendenti_.data(), pendenti_.size());
        if (scritti > 0)
            pendenti_.erase(0, static_cast<size_t>(scritti));
    }

    // Kills the program when it has shown nothing for too long.
    void sorveglia() {
        if (!e_.bloccato &&
            orologio::now() - ultimoSegno_ > std::chrono::seconds(p_.silenzioMassimo)) {
            e_.bloccato = true;
            kill(pid_, SIGKILL);
        }
    }

    const piano& p_;
    esito& e_;
    const int master_;
    const pid_t pid_;
    contaCancella contatore_;
    cursore daBattere_;            // the next cycle to type
    cursore daConfermare_;         // the next cycle not yet seen done
    long battuti_ = 0;             // cycles typed
    long battutiByte_ = 0;         // keys typed
    long confermatiByte_ = 0;      // keys that the program has surely taken
    size_t tappa_ = 0;             // the next stop
    std::string pendenti_;         // typed, not yet taken by the terminal
    bool pronto_ = false;          // the terminal has something to read
    orologio::time_point ultimoSegno_;
};

}  // namespace

long cicli(const std::vector<giro>& copione) {
    long totale = 0;
    for (const giro& g : copione)
        totale += g.volte > 0 ? g.volte : 0;
    return totale;
}

esito esegui(const piano& p) {
    if (cicli(p.copione) == 0 || p.comando.empty())
        throw std::invalid_argument("a plan without a command or without keys");

    const auto partenza = orologio::now();
    avvio a;
    a.comando = p.comando;
    a.ambiente = {terminaleDescritto};
    a.ingresso = flusso::diFile(p.ingresso);
    a.uscita = flusso::diFile(p.uscita);
    a.righe = testi::altezzaSchermo;
    a.colonne = testi::larghezzaSchermo;
    processo programma(a);
    esito e;
    corsa(p, e, programma.terminale(), programma.pid()).esegui();
    programma.chiudiTerminale();

    rusage uso{};
    e.stato = programma.attendi(&uso);
    e.secondi = std::chrono::duration<double>(orologio::now() - partenza).count();
    e.cpuUtente = secondiDi(uso.ru_utime);
    e.cpuSistema = secondiDi(uso.ru_stime);
    e.piccoKiB = uso.ru_maxrss;
    if (e.coda.size() > codaMassima)
        e.coda.erase(0, e.coda.size() - codaMassima);
    return e;
}
