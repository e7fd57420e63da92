// The handlers of signals. Each touches only flags of sig_atomic_t, the
// pipe and, through terminale::restituisci, the terminal; every call they
// make is safe in a handler.
#include "segnali.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "schermo.h"
#include "terminale.h"

namespace segnali {
namespace {

volatile sig_atomic_t ripreso = 0;
volatile sig_atomic_t ridimensionato = 0;
int tubo[2] = {-1, -1};  // handlers write to [1], the wait watches [0]

// The stack on which the handlers run: the program's own may be the one
// that overflowed.
alignas(16) char pilaDiRiserva[64 * 1024];

// Notes an event and wakes the wait. The pipe never blocks; when it is
// full, a byte is already there to wake the wait.
void nota(volatile sig_atomic_t& evento) {
    const int errnoSalvato = errno;
    evento = 1;
    const char uno = 1;
    const ssize_t scritto = write(tubo[1], &uno, 1);
    static_cast<void>(scritto);
    errno = errnoSalvato;
}

// A signal that ends the program: give the terminal back, then let the
// signal do what it does by default, so that the exit status and any core
// dump are what they would have been. The signal is blocked while we are
// here, so it acts as soon as the handler returns.
extern "C" void suFine(int segnale) {
    terminale::restituisci(terminale::perche::fine);
    // Neither call can fail for a signal that took our handler, and a
    // handler would have no one to tell.
    static_cast<void>(signal(segnale, SIG_DFL));
    static_cast<void>(raise(segnale));
}

struct sigaction suTstp;  // our Ctrl+Z handler, to arm it again after the stop

// Ctrl+Z, or a stop sent from outside: give the terminal back and stop.
// Once continued, the wait takes the terminal again and draws the screen.
extern "C" void suSospensione(int, siginfo_t* come, void*) {
    const int errnoSalvato = errno;
    const bool dalTerminale = come != nullptr && come->si_code == SI_KERNEL;
    terminale::restituisci(dalTerminale ? terminale::perche::ctrlZ : terminale::perche::fermata);
    sigset_t soloTstp;
    sigemptyset(&soloTstp);
    sigaddset(&soloTstp, SIGTSTP);
    static_cast<void>(signal(SIGTSTP, SIG_DFL));  // as in suFine: it can't fail
    sigprocmask(SIG_UNBLOCK, &soloTstp, nullptr);
    static_cast<void>(raise(SIGTSTP));  // the process stops here until it is continued
    // raise comes back once the process is continued; cppcheck takes it to never return.
    // cppcheck-suppress unreachableCode
    sigprocmask(SIG_BLOCK, &soloTstp, nullptr);
    sigaction(SIGTSTP, &suTstp, nullptr);
    errno = errnoSalvato;
    terminale::dimentica();
    schermo::dimenticaMisura();
    nota(ripreso);
}

// SIGCONT, also after a stop that could not be caught (SIGSTOP): the job
// may be in the background now, or in the foreground again.
extern "C" void suContinua(int) {
    terminale::dimentica();
    schermo::dimenticaMisura();
    nota(ripreso);
}

extern "C" void suRidimensiona(int) {
    schermo::dimenticaMisura();
    nota(ridimensionato);
}

// True for the signals whose default action ends the process and that
// can be caught: all but those that stop, continue or are ignored.
bool finale(int segnale) {
    switch (segnale) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGWINCH:
    case SIGURG:
        return false;
    default:
        return true;
    }
}

// Installs a handler on the stack of its own, unless whoever started us
// chose to ignore the signal; returns what the signal does now. No call is
// restarted after it: a wait that a signal interrupts returns, so that the
// event is seen at once.
struct sigaction arma(int segnale, struct sigaction azione) {
    struct sigaction prima {};
    if (sigaction(segnale, nullptr, &prima) != 0 || prima.sa_handler == SIG_IGN)
        return prima;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags |= SA_ONSTACK;
    sigaction(segnale, &azione, nullptr);
    return azione;
}

struct sigaction gestisci(int segnale, void (*gestore)(int)) {
    struct sigaction azione {};
    azione.sa_handler = gestore;
    return arma(segnale, azione);
}

// For a handler that wants to know who sent the signal.
struct sigaction gestisci(int segnale, void (*gestore)(int, siginfo_t*, void*)) {
    struct sigaction azione {};
    azione.sa_sigaction = gestore;
    azione.sa_flags = SA_SIGINFO;
    return arma(segnale, azione);
}

// The pipe: neither end blocks, neither passes to another program.
bool apriTubo() {
    if (pipe(tubo) != 0)
        return false;
    for (int fd : tubo) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

}  // namespace

// Every signal from 1 up, the real-time ones included; those the system
// keeps for itself refuse the handler, and stay as they are.
bool installa() {
    if (!apriTubo())
        return false;
    stack_t riserva{};
    riserva.ss_sp = pilaDiRiserva;
    riserva.ss_size = sizeof pilaDiRiserva;
    sigaltstack(&riserva, nullptr);
    for (int segnale = 1; segnale < NSIG; ++segnale)
        if (finale(segnale))
            gestisci(segnale, suFine);
    suTstp = gestisci(SIGTSTP, suSospensione);
    gestisci(SIGCONT, suContinua);
    gestisci(SIGWINCH, suRidimensiona);
    return true;
}

int avvisi() {
    return tubo[0];
}

eventi prendi() {
    eventi e;
    if (ripreso) {
        ripreso = 0;
        e.ripreso = true;
    }
    if (ridimensionato) {
        ridimensionato = 0;
        e.ridimensionato = true;
    }
    return e;
}

void riporta(const eventi& e) {
    if (e.ripreso)
        nota(ripreso);
    if (e.ridimensionato)
        nota(ridimensionato);
}

void svuotaAvvisi() {
    char scarto[64];
    while (read(tubo[0], scarto, sizeof scarto) > 0) {
    }
}

}  // namespace segnali
