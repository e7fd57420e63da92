#include "pilota.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using orologio = std::chrono::steady_clock;

// What the program writes to its terminal to clear it: once per menu.
const std::string cancella = "\x1b[H\x1b[2J\x1b[3J";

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
// nanoseconds (finer than the clock ticks of stat), the resident memory
// from a walk of its pages (the running count of status may lag by a few
// hundred KiB), and the peak so far.
lettura leggi(pid_t pid, long ciclo) {
    lettura l;
    l.ciclo = ciclo;
    std::ifstream tempi(proc(pid, "schedstat"));
    double nanosecondi = 0;
    if (tempi >> nanosecondi)
        l.cpu = nanosecondi / 1e9;
    l.residenteKiB = kibDi(proc(pid, "smaps_rollup"), "Rss:");
    l.piccoKiB = kibDi(proc(pid, "status"), "VmHWM:");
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

// Opens a new pseudo-terminal: the master side for us, the slave side for
// the program, both closed on exec.
void apriTerminale(int& master, int& slave) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0)
        errore("posix_openpt");
    const char* nome = ptsname(master);
    if (nome == nullptr)
        errore("ptsname");
    slave = open(nome, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        errore(nome);
    winsize dimensioni{};
    dimensioni.ws_row = 24;
    dimensioni.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &dimensioni);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

// In the child: a session of its own with the terminal as its controlling
// terminal, the three standard streams in place, then the program.
[[noreturn]] void avviaFiglio(int slave, int ingresso, int uscita, char* const argv[]) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(ingresso, 0);
    dup2(uscita, 1);
    dup2(slave, 2);
    execvp(argv[0], argv);
    static const char messaggio[] = "pilota: exec non riuscito\n";
    (void)!write(2, messaggio, sizeof messaggio - 1);
    _exit(127);
}

}  // namespace

long cicli(const std::vector<giro>& copione) {
    long totale = 0;
    for (const giro& g : copione)
        totale += g.volte > 0 ? g.volte : 0;
    return totale;
}

esito esegui(const sessione& s) {
    const long totale = cicli(s.copione);
    if (totale == 0 || s.comando.empty())
        throw std::invalid_argument("sessione senza comando o senza tasti");

    int master, slave;
    apriTerminale(master, slave);
    const int ingresso = open(s.ingresso.c_str(), O_RDONLY | O_CLOEXEC);
    if (ingresso < 0)
        errore(s.ingresso);
    const int uscita = s.uscita.empty()
        ? slave
        : open(s.uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (uscita < 0)
        errore(s.uscita);

    std::vector<char*> argv;
    for (const std::string& parola : s.comando)
        argv.push_back(const_cast<char*>(parola.c_str()));
    argv.push_back(nullptr);

    const auto partenza = orologio::now();
    const pid_t pid = fork();
    if (pid < 0)
        errore("fork");
    if (pid == 0)
        avviaFiglio(slave, ingresso, uscita, argv.data());
    // Only the program holds the slave side now: when it ends, reading the
    // master side fails, and that is how we know.
    close(slave);
    close(ingresso);
    if (uscita != slave)
        close(uscita);

    esito e;
    contaCancella contatore;
    cursore daBattere(s.copione);     // the next cycle to type
    cursore daConfermare(s.copione);  // the next cycle not yet seen done
    long battuti = 0;                 // cycles typed
    long battutiByte = 0, confermatiByte = 0;
    size_t tappa = 0;                 // the next stop
    std::string pendenti;             // typed, not yet taken by the terminal
    auto ultimoSegno = orologio::now();
    char buffer[65536];

    for (;;) {
        // At a stop whose menu is drawn, look again soon: the program draws
        // no more until it has its key.
        const bool allaTappa = tappa < s.tappe.size() && battuti == s.tappe[tappa] &&
                               e.menuDisegnati > battuti;
        pollfd attesa{master, POLLIN, 0};
        if (!pendenti.empty())
            attesa.events |= POLLOUT;
        if (poll(&attesa, 1, allaTappa ? 1 : 200) < 0 && errno != EINTR)
            errore("poll");

        if (attesa.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t letti = read(master, buffer, sizeof buffer);
            if (letti <= 0 && !(letti < 0 && (errno == EAGAIN || errno == EINTR)))
                break;  // EIO: the program is gone
            if (letti > 0) {
                const auto n = static_cast<size_t>(letti);
                ultimoSegno = orologio::now();
                e.coda.append(buffer, n);
                if (e.coda.size() > 2 * codaMassima)
                    e.coda.erase(0, e.coda.size() - codaMassima);
                const long nuovi = contatore.conta(buffer, n);
                for (long i = 0; i < nuovi; ++i, ++e.menuDisegnati) {
                    if (e.menuDisegnati > 0 && !daConfermare.finito()) {
                        confermatiByte += static_cast<long>(daConfermare.tasti().size());
                        daConfermare.avanza();
                    }
                }
            }
        }

        // Type what the window allows, up to the next stop.
        while (!daBattere.finito()) {
            if (tappa < s.tappe.size() && battuti == s.tappe[tappa]) {
                if (e.menuDisegnati <= battuti || !inLettura(pid))
                    break;
                e.letture.push_back(leggi(pid, battuti));
                ++tappa;
                continue;
            }
            const long lunghezza = static_cast<long>(daBattere.tasti().size());
            if (battutiByte + lunghezza > confermatiByte + finestra)
                break;
            pendenti += daBattere.tasti();
            battutiByte += lunghezza;
            ++battuti;
            daBattere.avanza();
        }
        if (!pendenti.empty()) {
            const ssize_t scritti = write(master, pendenti.data(), pendenti.size());
            if (scritti > 0)
                pendenti.erase(0, static_cast<size_t>(scritti));
        }

        if (!e.bloccato && orologio::now() - ultimoSegno > std::chrono::seconds(s.silenzioMassimo)) {
            e.bloccato = true;
            kill(pid, SIGKILL);
        }
    }
    close(master);

    int stato = 0;
    rusage uso{};
    while (wait4(pid, &stato, 0, &uso) < 0)
        if (errno != EINTR)
            errore("wait4");
    e.secondi = std::chrono::duration<double>(orologio::now() - partenza).count();
    e.stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
    e.cpuUtente = secondiDi(uso.ru_utime);
    e.cpuSistema = secondiDi(uso.ru_stime);
    e.piccoKiB = uso.ru_maxrss;
    if (e.coda.size() > codaMassima)
        e.coda.erase(0, e.coda.size() - codaMassima);
    return e;
}
