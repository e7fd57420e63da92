// The console on a POSIX terminal.
//
// Keys come from the controlling terminal, not from standard input, so the
// fields typed for a record are never taken for keys and a redirected
// standard input leaves the menu working. Line editing and echo are turned
// off for one key read at a time, with TCSANOW so that keys typed ahead
// are kept, and turned back on at once. If a signal ends or stops the
// program during a key read, the terminal is restored first.
#include "console.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr unsigned char esc = 0x1b;

// How long the rest of an escape sequence may take to arrive, in
// milliseconds; an Esc with nothing behind it by then is a key of its own.
constexpr int attesaSequenza = 50;

int tty = -1;                       // the terminal, open for the whole run
termios modoNormale;                // the user's settings
termios modoTasto;                  // the same without line editing and echo
volatile sig_atomic_t inTasto = 0;  // 1 while modoTasto may be in force
struct sigaction suTstp;            // our Ctrl+Z handler, to arm it again

// Read and set the terminal's settings, the new ones in force at once
// (TCSANOW: keys typed ahead are kept). On Linux these are the kernel's own
// requests, one system call each, where glibc's tcsetattr reads the
// settings back before and after setting them; its termios begins with the
// kernel's fields, in the kernel's order, and that is all the kernel reads.
#ifdef __linux__
bool leggiModo(termios& modo) {
    modo = termios{};
    return ioctl(tty, TCGETS, &modo) == 0;
}

void applicaModo(const termios& modo) {
    ioctl(tty, TCSETS, &modo);
}
#else
bool leggiModo(termios& modo) {
    return tcgetattr(tty, &modo) == 0;
}

void applicaModo(const termios& modo) {
    tcsetattr(tty, TCSANOW, &modo);
}
#endif

// Derives the key mode from the user's settings: bytes arrive one at a
// time and unechoed; Ctrl+C and Ctrl+Z keep their meaning.
void preparaModoTasto() {
    modoTasto = modoNormale;
    modoTasto.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modoTasto.c_cc[VMIN] = 1;
    modoTasto.c_cc[VTIME] = 0;
}

// The flag goes up before the switch and down after the switch back, so a
// signal in between restores the terminal at worst once too often.
void entraModoTasto() {
    inTasto = 1;
    applicaModo(modoTasto);
}

void esciModoTasto() {
    applicaModo(modoNormale);
    inTasto = 0;
}

// The set that holds one signal alone, to block or unblock it.
sigset_t soltanto(int segnale) {
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, segnale);
    return insieme;
}

// Gives the user's settings back from a signal handler. A shell that ran
// us from a script may have stopped or died first and taken the terminal
// back; with SIGTTOU blocked the change still goes through, instead of
// stopping us with the terminal left in key mode.
void ripristinaDaGestore() {
    const sigset_t soloTtou = soltanto(SIGTTOU);
    sigset_t prima;
    sigprocmask(SIG_BLOCK, &soloTtou, &prima);
    applicaModo(modoNormale);
    sigprocmask(SIG_SETMASK, &prima, nullptr);
}

// Ctrl+C, a hang-up, a kill: give the terminal back, then let the signal
// do what it does by default. It is blocked while we are here, so it ends
// the process as soon as this handler returns.
extern "C" void suSegnaleFinale(int segnale) {
    if (inTasto)
        ripristinaDaGestore();
    signal(segnale, SIG_DFL);
    raise(segnale);
}

// Ctrl+Z: give the terminal back and stop. After fg, take the settings
// afresh (the shell may have changed them) and go on waiting for the key.
extern "C" void suSospensione(int) {
    const int errnoSalvato = errno;
    const bool eraInTasto = inTasto;
    if (eraInTasto)
        ripristinaDaGestore();

    const sigset_t soloTstp = soltanto(SIGTSTP);
    signal(SIGTSTP, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &soloTstp, nullptr);
    raise(SIGTSTP);  // the process stops here until it is continued
    sigprocmask(SIG_BLOCK, &soloTstp, nullptr);
    sigaction(SIGTSTP, &suTstp, nullptr);

    if (leggiModo(modoNormale))
        preparaModoTasto();
    if (eraInTasto)
        applicaModo(modoTasto);
    errno = errnoSalvato;
}

// Installs a handler, unless whoever started us chose to ignore the signal.
// Reads of standard input carry on across it.
void gestisci(int segnale, void (*gestore)(int)) {
    struct sigaction prima;
    sigaction(segnale, nullptr, &prima);
    if (prima.sa_handler == SIG_IGN)
        return;
    struct sigaction azione {};
    azione.sa_handler = gestore;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = SA_RESTART;
    sigaction(segnale, &azione, nullptr);
    if (segnale == SIGTSTP)
        suTstp = azione;
}

// Reads one byte from the terminal, again when a signal interrupts.
// False at end of file (a hang-up) or on an error that won't pass.
bool leggiByte(unsigned char& byte) {
    for (;;) {
        const ssize_t letti = read(tty, &byte, 1);
        if (letti == 1)
            return true;
        if (letti < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// True when another byte is there, or arrives within attesaSequenza.
bool arrivaAltro() {
    pollfd attesa{tty, POLLIN, 0};
    for (;;) {
        const int pronti = poll(&attesa, 1, attesaSequenza);
        if (pronti < 0 && errno == EINTR)
            continue;
        return pronti > 0;
    }
}

// Takes the rest of an escape sequence whose Esc has been read: CSI
// (Esc [, parameters, a final byte), SS3 (Esc O and one byte) or Esc and
// one byte (Alt with a key). False when the terminal is gone.
bool saltaSequenza() {
    unsigned char byte;
    if (!leggiByte(byte))
        return false;
    if (byte == 'O')
        return !arrivaAltro() || leggiByte(byte);
    if (byte != '[')
        return true;
    do {  // parameter and intermediate bytes run up to the final byte
        if (!arrivaAltro())
            return true;
        if (!leggiByte(byte))
            return false;
    } while (byte >= 0x20 && byte <= 0x3f);
    return true;
}

// Reads one key's code, or -1 when the terminal is gone.
int leggiCodice() {
    unsigned char byte;
    if (!leggiByte(byte))
        return -1;
    if (byte != esc || !arrivaAltro())
        return byte;
    return saltaSequenza() ? tastoSpeciale : -1;
}

// Writes all of a buffer to the terminal, again when a signal interrupts.
void scriviTerminale(const char* dati, size_t quanti) {
    while (quanti > 0) {
        const ssize_t scritti = write(tty, dati, quanti);
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0)
            return;
        dati += scritti;
        quanti -= static_cast<size_t>(scritti);
    }
}

}  // namespace

void apriConsole() {
    tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0 || !leggiModo(modoNormale))
        nessunTerminale();
    preparaModoTasto();
    for (int segnale : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        gestisci(segnale, suSegnaleFinale);
    gestisci(SIGTSTP, suSospensione);
}

// Home, erase the display, erase the scrollback.
void pulisciSchermo() {
    static const char cancella[] = "\x1b[H\x1b[2J\x1b[3J";
    std::cout.flush();
    scriviTerminale(cancella, sizeof cancella - 1);
}

int leggiTasto() {
    std::cout.flush();
    entraModoTasto();
    const int codice = leggiCodice();
    esciModoTasto();
    if (codice < 0)
        nessunTerminale();
    return codice;
}

bool ingressoDaTerminale() {
    return isatty(STDIN_FILENO) == 1;
}

// Follows the character set of the user's locale (LC_CTYPE).
controlliC1 controlliDelloSchermo() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? controlliC1::utf8 : controlliC1::byte;
}
