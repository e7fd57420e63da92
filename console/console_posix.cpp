// The console on a POSIX terminal.
//
// Keys come from the controlling terminal, not from standard input, so the
// fields typed for a record are never taken for keys and a redirected
// standard input leaves the menu working. From the moment the console is
// opened, the terminal rests in key mode: no line editing, no echo, no
// flow control, one byte at a time. The user's own settings come back when
// the program ends or stops, however it does, but only while the terminal
// is ours: never while another job of the shell has it.
//
// The program waits in one place, aspetta, for the terminal (or standard
// input) and for the events that signal handlers report through a pipe:
// a continue after a stop and a change of the window's size. There the
// screen is drawn again. Fields typed at the terminal are read with GNU
// Readline through its callback interface, fed one byte at a time from
// that same wait, so that whatever is typed after a line's Enter stays for
// the next key.
#include "console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>
#include <term.h>

#include "tasti.h"

namespace {

// How long the rest of a key of several bytes may take to arrive, in
// milliseconds; an Esc with nothing behind it by then is a key of its own.
constexpr int attesaSeguito = 50;

// How many lines typed at the fields Up and Down can recall.
constexpr int righeRicordate = 500;

class registroSchermo;

// ---- The console's state ----
// Everything the console keeps for the run. The members that signal
// handlers read or set are of sig_atomic_t or are set before any handler
// is installed.

int tty = -1;                  // the terminal, for keys and settings; reads never block
int ttyScrittura = -1;         // the terminal again, for the clear and readline's echo
termios modoUtente;            // the user's settings
termios modoTasto;             // ours, derived from them
volatile sig_atomic_t aperta = 0;          // 1 while modoTasto may be in force
volatile sig_atomic_t ripreso = 0;         // continued after a stop: draw the screen again
volatile sig_atomic_t ridimensionato = 0;  // the window changed size
int avvisi[2] = {-1, -1};      // the pipe on which handlers report those two

bool uscitaSulloSchermo = false;  // standard output is the terminal
registroSchermo* registro = nullptr;
decodificaTasti tasti;
volatile sig_atomic_t inCampo = 0;  // readline is editing a field
bool incollaInCampo = false;        // a paste began at a field and has not ended
int byteDelCampo = EOF;             // the byte the field's loop read for readline

// The line readline hands over when Enter ends it, or none at Ctrl+D on
// an empty line; finita says that it came.
struct rigaLetta {
    bool finita = false;
    char* testo = nullptr;
} rigaDelCampo;

// What the terminal is sent, from the terminfo database: its clear; the
// marks around a paste, turned on for the whole run; the keypad's and
// the meta key's modes, which readline's settings may want at a field;
// and all that is to be turned off again on the way out, from the menu
// or from a field. Written once, before any handler can read them.
struct sequenze {
    std::string cancella;
    std::string incollaSi, incollaNo;
    std::string tastierinoSi, tastierinoNo;
    std::string metaSi, metaNo;
    std::string uscita, uscitaDalCampo;
} sequenza;

// ---- Terminal modes ----

// Puts settings in force at once: TCSANOW keeps the keys typed ahead.
void applica(const termios& modo) {
    tcsetattr(tty, TCSANOW, &modo);
}

// Derives key mode from the user's settings: bytes arrive one at a time,
// unechoed and unedited, and Enter as the carriage return it is; Ctrl+S
// and Ctrl+Q are keys like any other, while Ctrl+C, Ctrl+\ and Ctrl+Z keep
// their meaning.
void preparaModoTasto() {
    modoTasto = modoUtente;
    modoTasto.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modoTasto.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    modoTasto.c_cc[VMIN] = 1;
    modoTasto.c_cc[VTIME] = 0;
}

// True when two sets of settings agree in all that the terminal acts on.
bool stessoModo(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// True when the terminal is ours to set: our process group is in the
// foreground, or no group is (the shell that ran us has gone). While
// another job has it, its settings are that job's.
bool terminaleNostro() {
    const pid_t primoPiano = tcgetpgrp(tty);
    return primoPiano == getpgrp() || primoPiano <= 0;
}

// The set that holds one signal alone, to block or unblock it.
sigset_t soltanto(int segnale) {
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, segnale);
    return insieme;
}

// True when the settings in force are still our key mode: nobody has put
// settings of their own since.
bool ancoraInModoTasto() {
    termios ora;
    return tcgetattr(tty, &ora) == 0 && stessoModo(ora, modoTasto);
}

// Writes a sequence to the terminal; safe in a handler. It never waits:
// a terminal whose reader has stopped reading must not keep a stop or an
// end from happening, so there the sequence is dropped.
void manda(const std::string& testo) {
    const ssize_t scritto = write(tty, testo.data(), testo.size());
    static_cast<void>(scritto);
}

// Gives the user's settings back, and turns off the modes we turned on,
// when the terminal is ours; safe in a handler. The shell may have taken
// the terminal back first, when the shell of a script that ran us stopped
// or died before us: then the settings go back only if that shell left our
// key mode in force, since one that puts settings of its own (its line
// editor's) must keep them.
// With SIGTTOU blocked the change goes through from the background too,
// instead of stopping us with the terminal left in key mode.
void restituisciTerminale() {
    if (!aperta || !(terminaleNostro() || ancoraInModoTasto()))
        return;
    const sigset_t soloTtou = soltanto(SIGTTOU);
    sigset_t prima;
    sigprocmask(SIG_BLOCK, &soloTtou, &prima);
    manda(inCampo ? sequenza.uscitaDalCampo : sequenza.uscita);
    applica(modoUtente);
    sigprocmask(SIG_SETMASK, &prima, nullptr);
}

// ---- Signals ----
// The handlers touch only the terminal's settings, flags of sig_atomic_t
// and the pipe; every call they make is safe in a handler.

// Tells the wait that something happened. The pipe never blocks; when it
// is full, a byte is already there to wake the wait.
void avvisa(volatile sig_atomic_t& evento) {
    evento = 1;
    const char uno = 1;
    const ssize_t scritto = write(avvisi[1], &uno, 1);
    static_cast<void>(scritto);
}

// A signal that ends the program: give the terminal back, then let the
// signal do what it does by default, so that the exit status and any core
// dump are what they would have been. The signal is blocked while we are
// here, so it acts as soon as the handler returns.
extern "C" void suSegnaleFinale(int segnale) {
    restituisciTerminale();
    signal(segnale, SIG_DFL);
    raise(segnale);
}

struct sigaction suTstp;  // our Ctrl+Z handler, to arm it again after the stop

// Ctrl+Z: give the terminal back and stop. Once continued, the wait takes
// up key mode again and draws the screen.
extern "C" void suSospensione(int) {
    const int errnoSalvato = errno;
    restituisciTerminale();

    const sigset_t soloTstp = soltanto(SIGTSTP);
    signal(SIGTSTP, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &soloTstp, nullptr);
    raise(SIGTSTP);  // the process stops here until it is continued
    sigprocmask(SIG_BLOCK, &soloTstp, nullptr);
    sigaction(SIGTSTP, &suTstp, nullptr);

    avvisa(ripreso);
    errno = errnoSalvato;
}

// SIGCONT, also after a stop that could not be caught (SIGSTOP).
extern "C" void suContinua(int) {
    const int errnoSalvato = errno;
    avvisa(ripreso);
    errno = errnoSalvato;
}

extern "C" void suRidimensiona(int) {
    const int errnoSalvato = errno;
    avvisa(ridimensionato);
    errno = errnoSalvato;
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

// Installs a handler, unless whoever started us chose to ignore the
// signal. No call is restarted after it: a wait or a write that a stop
// interrupts returns, so that the screen can be drawn again at once.
struct sigaction gestisci(int segnale, void (*gestore)(int)) {
    struct sigaction azione {};
    if (sigaction(segnale, nullptr, &azione) != 0 || azione.sa_handler == SIG_IGN)
        return azione;
    azione = {};
    azione.sa_handler = gestore;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = 0;
    sigaction(segnale, &azione, nullptr);
    return azione;
}

// Every signal from 1 up, the real-time ones included; those the system
// keeps for itself refuse the handler, and stay as they are.
void installaGestori() {
    for (int segnale = 1; segnale < NSIG; ++segnale)
        if (finale(segnale))
            gestisci(segnale, suSegnaleFinale);
    suTstp = gestisci(SIGTSTP, suSospensione);
    gestisci(SIGCONT, suContinua);
    gestisci(SIGWINCH, suRidimensiona);
}

// The pipe on which the handlers report: neither end blocks, neither
// passes to another program.
void apriAvvisi() {
    if (pipe(avvisi) != 0)
        nessunTerminale();
    for (int fd : avvisi) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
}

// ---- Writing ----

// How a write ended.
enum class scrittura { fatta, ridisegnato };

bool gestisciEventi();

// Writes all of a buffer to a descriptor. A signal that interrupts it is
// seen to at once: after a stop the screen is drawn again whole, and the
// rest of the buffer, which that drawing held, is not written. When the
// descriptor can't take more for now, it waits until it can; when it
// can't take it at all (a full disk, a terminal gone), the rest is
// dropped, and the next write tries again afresh.
scrittura scriviTutto(int fd, const char* dati, size_t quanti) {
    while (quanti > 0) {
        const ssize_t scritti = write(fd, dati, quanti);
        if (scritti > 0) {
            dati += scritti;
            quanti -= static_cast<size_t>(scritti);
        } else if (scritti < 0 && errno == EAGAIN) {
            pollfd attesa{fd, POLLOUT, 0};
            poll(&attesa, 1, -1);
        } else if (!(scritti < 0 && errno == EINTR)) {
            return scrittura::fatta;
        }
        if ((ripreso || ridimensionato) && gestisciEventi())
            return scrittura::ridisegnato;
    }
    return scrittura::fatta;
}

scrittura scriviTutto(int fd, std::string_view testo) {
    return scriviTutto(fd, testo.data(), testo.size());
}

// ---- What the screen shows ----

// Standard output, through a buffer of our own that writes to its
// descriptor when the program is about to wait, so that a frame (the
// clear, the menu and its prompt; a message and the key it waits for)
// goes out in one write. A flush of the stream only says that the text
// must be seen before the next wait, and the wait sees to it. All that
// goes out is also noted: what the screen shows since the last clear
// (while that stays short enough to draw again) and the line on which the
// cursor stands (readline's prompt). The notes have their room from the
// start, so that keeping them never needs memory later.
class registroSchermo : public std::streambuf {
public:
    registroSchermo() {
        quadro_.reserve(quadroMassimo);
        riga_.reserve(rigaMassima);
        setp(buffer_, buffer_ + sizeof buffer_);
        annotato_ = buffer_;
    }

    // Clears the screen, when standard output is the terminal, in the
    // same write as what follows; the frame starts after the clear.
    void nuovoQuadro(std::string_view pulizia) {
        annotaFinQui();
        sputn(pulizia.data(), static_cast<std::streamsize>(pulizia.size()));
        annotato_ = pptr();
        quadro_.clear();
        intero_ = true;
        scarta_ = false;
        riga_.clear();
    }

    // Notes text that reached the screen by another way (readline's echo).
    void annota(std::string_view testo) {
        if (intero_ && quadro_.size() + testo.size() <= quadroMassimo)
            quadro_.append(testo);
        else
            intero_ = false;
        const size_t ultimoACapo = testo.rfind('\n');
        if (ultimoACapo != std::string_view::npos)
            riga_.assign(testo.substr(ultimoACapo + 1).substr(0, rigaMassima));
        else if (riga_.size() + testo.size() <= rigaMassima)
            riga_.append(testo);
    }

    // Writes out what waits in the buffer.
    void invia() { svuota(); }

    // All the screen shows since the last clear, when it was kept whole.
    const std::string* quadro() const { return intero_ ? &quadro_ : nullptr; }
    const std::string& riga() const { return riga_; }

    // After a stop that cut a frame short which was not kept, the rest of
    // it goes nowhere until the next clear: the screen never shows a tail
    // without its start.
    void scartaFinoAlProssimoQuadro() { scarta_ = true; }

protected:
    int_type overflow(int_type c) override {
        svuota();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return 0; }

private:
    static constexpr size_t quadroMassimo = 64 * 1024;
    static constexpr size_t rigaMassima = 4096;

    void annotaFinQui() {
        annota(std::string_view(annotato_, static_cast<size_t>(pptr() - annotato_)));
        annotato_ = pptr();
    }

    // Notes and writes what the buffer holds, and empties it.
    void svuota() {
        annotaFinQui();
        const auto quanti = static_cast<size_t>(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        annotato_ = buffer_;
        if (!scarta_)
            scriviTutto(STDOUT_FILENO, buffer_, quanti);
    }

    char buffer_[BUFSIZ];
    char* annotato_;  // what the buffer holds before here is noted already
    std::string quadro_;
    bool intero_ = true;
    bool scarta_ = false;
    std::string riga_;
};

// A capability of the terminal named by TERM, with its padding; nothing
// when the terminal lacks it.
std::string capacita(const char* nome) {
    static std::string uscita;
    uscita.clear();
    const char* valore = tigetstr(const_cast<char*>(nome));
    if (valore != nullptr && valore != reinterpret_cast<char*>(-1))
        tputs(valore, 1, [](int c) -> int {
            uscita.push_back(static_cast<char>(c));
            return c;
        });
    return uscita;
}

// The sequences, from the terminfo database: the clear also erases the
// scrollback where the terminal can. A terminal that the database does
// not know, or that can't clear (TERM=dumb), is sent nothing at all.
void preparaSequenze() {
    int errore = 0;
    if (setupterm(nullptr, tty, &errore) != 0)
        return;
    sequenza.cancella = capacita("clear");
    if (!sequenza.cancella.empty()) {
        sequenza.cancella += capacita("E3");
        sequenza.incollaSi = "\x1b[?2004h";
        sequenza.incollaNo = "\x1b[?2004l";
        sequenza.tastierinoSi = capacita("smkx");
        sequenza.tastierinoNo = capacita("rmkx");
        if (tigetflag(const_cast<char*>("km")) > 0) {
            sequenza.metaSi = capacita("smm");
            sequenza.metaNo = capacita("rmm");
        }
    }
    // On the way out, the modes we turned on are turned off.
    sequenza.uscita = sequenza.incollaNo;
    sequenza.uscitaDalCampo = sequenza.tastierinoNo + sequenza.metaNo + sequenza.incollaNo;
    del_curterm(cur_term);  // readline loads the description anew for itself
}

// True when a variable of readline's is on, in the user's settings.
bool acceso(const char* variabile) {
    const char* valore = rl_variable_value(variabile);
    return valore != nullptr && std::strcmp(valore, "on") == 0;
}

// The keypad's and the meta key's modes at a field, when the user's
// readline settings ask for them (enable-keypad, enable-meta-key), as
// readline itself would send them.
void mandaModiDelCampo() {
    manda((acceso("enable-keypad") ? sequenza.tastierinoSi : "") +
          (acceso("enable-meta-key") ? sequenza.metaSi : ""));
}

// Draws the screen again as it was since the last clear, when standard
// output is the terminal. A frame too long to have been kept is not
// drawn again: the screen is left clear. The field being typed, if any, is
// drawn again after it, in place. True when standard output was drawn
// again: what was on its way there is then not to be written.
bool ridisegnaSchermo() {
    if (uscitaSulloSchermo) {
        const std::string* quadro = registro->quadro();
        if (quadro == nullptr)
            registro->scartaFinoAlProssimoQuadro();
        // A stop while this is written has drawn it all again already.
        if (scriviTutto(STDOUT_FILENO, sequenza.cancella) == scrittura::ridisegnato || quadro == nullptr ||
            scriviTutto(STDOUT_FILENO, *quadro) == scrittura::ridisegnato)
            return true;
    }
    if (inCampo) {
        scriviTutto(ttyScrittura, "\r");
        rl_forced_update_display();
    }
    return uscitaSulloSchermo;
}

// ---- Events ----

// Back after a stop: when the terminal is ours again, the settings found
// now are the user's (the shell may have changed them, or put its own
// back), unless they are still ours; key mode is derived from them again,
// and the screen, where the shell has written meanwhile, is drawn again.
// In the background nothing is touched: fg sends another continue.
bool riprendi() {
    termios ora;
    if (!terminaleNostro() || tcgetattr(tty, &ora) != 0)
        return false;
    if (!stessoModo(ora, modoTasto)) {
        modoUtente = ora;
        preparaModoTasto();
        applica(modoTasto);
    }
    manda(sequenza.incollaSi);
    if (inCampo)
        mandaModiDelCampo();
    return ridisegnaSchermo();
}

// The window has a new size: readline takes it, and the screen is drawn
// again at it.
bool ridimensiona() {
    if (inCampo)
        rl_reset_screen_size();
    return terminaleNostro() && ridisegnaSchermo();
}

// Sees to the events the handlers reported; true when the screen was
// drawn again.
bool gestisciEventi() {
    char scarto[64];
    while (read(avvisi[0], scarto, sizeof scarto) > 0) {
    }
    bool ridisegnato = false;
    if (ripreso) {
        ripreso = 0;
        ridimensionato = 0;  // the drawing after a stop takes the new size too
        ridisegnato = riprendi();
    }
    if (ridimensionato) {
        ridimensionato = 0;
        ridisegnato = ridimensiona() || ridisegnato;
    }
    return ridisegnato;
}

// ---- Waiting ----

// The milliseconds since inizio, on the clock that never goes back.
long millisecondiDa(const timespec& inizio) {
    timespec ora;
    clock_gettime(CLOCK_MONOTONIC, &ora);
    return (ora.tv_sec - inizio.tv_sec) * 1000 + (ora.tv_nsec - inizio.tv_nsec) / 1000000;
}

// How a wait ended.
enum class risveglio { pronto, scaduto };

// The one place where the program waits: until fd has something to read,
// or limite milliseconds have passed (-1: no limit). What waits to be
// written goes out first. The events that the handlers report are seen
// to here, before the wait and while it lasts; none can slip in between
// the check and the wait, since each handler also writes to a pipe that
// the same poll watches.
risveglio aspetta(int fd, int limite) {
    registro->invia();
    timespec inizio;
    clock_gettime(CLOCK_MONOTONIC, &inizio);
    for (;;) {
        gestisciEventi();
        int resta = -1;
        if (limite >= 0) {
            resta = static_cast<int>(limite - millisecondiDa(inizio));
            if (resta < 0)
                resta = 0;
        }
        pollfd attese[] = {{fd, POLLIN, 0}, {avvisi[0], POLLIN, 0}};
        const int pronti = poll(attese, 2, resta);
        if (pronti == 0)
            return risveglio::scaduto;
        if (pronti > 0 && attese[0].revents != 0)
            return risveglio::pronto;
    }
}

// How a read from the terminal ended.
enum class lettura { byte, scaduta, chiusa };

// Reads the next byte from the terminal, waiting for it at most limite
// milliseconds (-1: no limit). A byte already there is read at once,
// with no wait; says chiusa at end of file (a hang-up) or on an error
// that won't pass.
lettura leggiByte(unsigned char& byte, int limite) {
    for (;;) {
        if (ripreso || ridimensionato)
            gestisciEventi();
        const ssize_t letti = read(tty, &byte, 1);
        if (letti == 1)
            return lettura::byte;
        if (letti == 0 || (errno != EAGAIN && errno != EINTR))
            return lettura::chiusa;
        if (errno == EAGAIN && aspetta(tty, limite) == risveglio::scaduto)
            return lettura::scaduta;
    }
}

// ---- Fields typed at the terminal ----

// A line's prompt as the screen shows it: tabs become blanks up to the
// next multiple of 8 columns, so that readline knows where the cursor is.
std::string comeSulloSchermo(const std::string& riga) {
    std::string vista;
    for (char c : riga) {
        if (c == '\t')
            vista.append(8 - vista.size() % 8, ' ');
        else
            vista.push_back(c);
    }
    return vista;
}

// readline takes each byte through here: the one the field's loop read,
// or, when it wants another within the same key, the next one as it comes.
extern "C" int leggiPerReadline(FILE*) {
    if (byteDelCampo != EOF) {
        const int byte = byteDelCampo;
        byteDelCampo = EOF;
        return byte;
    }
    unsigned char byte;
    return leggiByte(byte, -1) == lettura::byte ? byte : EOF;
}

// True when a byte is there for readline, without waiting.
extern "C" int byteInArrivo() {
    pollfd attesa{tty, POLLIN, 0};
    return byteDelCampo != EOF || poll(&attesa, 1, 0) > 0;
}

// The terminal stays in key mode while readline edits: readline is only
// told to echo what is typed, as it would from line mode, and to put the
// modes that the user's settings ask for at a field.
extern "C" void preparaRiga(int) {
    rl_tty_set_echoing(1);
    rl_reset_screen_size();
    mandaModiDelCampo();
}

extern "C" void lasciaRiga() {
    manda(sequenza.tastierinoNo + sequenza.metaNo);
}

// The marks around a paste, at a field: the pasted text is typed text, so
// that each pasted line fills a field, and the marks themselves go
// nowhere. What is left of a paste when the fields are read is dropped
// at the menu.
extern "C" int inizioIncolla(int, int) {
    incollaInCampo = true;
    return 0;
}

extern "C" int fineIncolla(int, int) {
    incollaInCampo = false;
    return 0;
}

// No completion of any kind: a Tab is a character like any other.
extern "C" char* nessunCompletamento(const char*, int) {
    return nullptr;
}

// readline's handler for a whole line: the line is kept, and the handler
// goes, so that readline shows no prompt of its own for another line.
extern "C" void suRiga(char* testo) {
    rigaDelCampo = {true, testo};
    rl_callback_handler_remove();
}

// Reads one line at the terminal: the field's loop waits for each byte
// and hands it to readline, until readline has the whole line. False at
// Ctrl+D on an empty line, or when the terminal is gone.
bool leggiRiga(const std::string& prompt, std::string& riga) {
    rigaDelCampo = {};
    rl_already_prompted = 1;
    rl_callback_handler_install(prompt.c_str(), suRiga);
    inCampo = 1;
    while (!rigaDelCampo.finita) {
        unsigned char byte;
        if (leggiByte(byte, -1) != lettura::byte) {
            rl_callback_handler_remove();
            break;
        }
        byteDelCampo = byte;
        rl_callback_read_char();
    }
    inCampo = 0;
    if (rigaDelCampo.testo == nullptr)
        return false;
    riga.assign(rigaDelCampo.testo);
    std::free(rigaDelCampo.testo);
    return true;
}

// Standard input when it is the terminal: each line comes from readline
// and is handed on with its newline, so the reads of words and numbers
// work on it as on any stream. Ctrl+D on an empty line is the end of input.
class righeDaReadline : public std::streambuf {
protected:
    int_type underflow() override {
        registro->invia();
        const std::string prompt = uscitaSulloSchermo ? comeSulloSchermo(registro->riga()) : "";
        if (!leggiRiga(prompt, riga_))
            return traits_type::eof();
        if (!riga_.empty())
            add_history(riga_.c_str());
        riga_.push_back('\n');
        registro->annota(riga_);
        setg(riga_.data(), riga_.data(), riga_.data() + riga_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string riga_;
};

// Standard input from a file or a pipe, read a buffer at a time. A read
// that would wait for a slow pipe first shows what the screen still owes,
// the question included, and waits with the terminal's events seen to.
// A read error is thrown as a failure of the stream, not taken for its end.
class righeDaFile : public std::streambuf {
public:
    righeDaFile() {
        struct stat come {};
        regolare_ = fstat(STDIN_FILENO, &come) == 0 && S_ISREG(come.st_mode);
    }

protected:
    int_type underflow() override {
        for (;;) {
            if (!regolare_ && !pronto())
                aspetta(STDIN_FILENO, -1);
            const ssize_t letti = read(STDIN_FILENO, buffer_, sizeof buffer_);
            if (letti > 0) {
                setg(buffer_, buffer_, buffer_ + letti);
                return traits_type::to_int_type(*gptr());
            }
            if (letti == 0)
                return traits_type::eof();
            if (errno != EINTR && errno != EAGAIN)
                throw std::ios_base::failure("lettura dei dati in ingresso",
                                             std::error_code(errno, std::generic_category()));
        }
    }

private:
    // True when a read would not wait.
    static bool pronto() {
        pollfd attesa{STDIN_FILENO, POLLIN, 0};
        return poll(&attesa, 1, 0) > 0;
    }

    char buffer_[BUFSIZ];
    bool regolare_ = false;
};

// Sets readline up once: it reads from and echoes to the terminal (also
// when standard output goes elsewhere), handles no signal of its own, and
// keeps the last lines typed in memory for Up and Down, never in a file.
// The user's ~/.inputrc is read first; then come the settings that must
// hold whatever it says: every byte kept as typed, in any locale; no
// completion; the marks of a paste, which are ours.
void preparaReadline() {
    rl_readline_name = "vembro";
    rl_instream = fdopen(dup(tty), "r");
    rl_outstream = fdopen(dup(ttyScrittura), "w");
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_change_environment = 0;
    rl_getc_function = leggiPerReadline;
    rl_input_available_hook = byteInArrivo;
    rl_prep_term_function = preparaRiga;
    rl_deprep_term_function = lasciaRiga;
    rl_completion_entry_function = nessunCompletamento;
    rl_inhibit_completion = 1;
    rl_initialize();
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_variable_bind("convert-meta", "off");
    rl_variable_bind("input-meta", "on");
    rl_variable_bind("output-meta", "on");
    rl_bind_key('\t', rl_insert);
    rl_bind_keyseq("\x1b[200~", inizioIncolla);
    rl_bind_keyseq("\x1b[201~", fineIncolla);
    using_history();
    stifle_history(righeRicordate);
}

// True when standard input is the terminal that the keys come from: only
// the controlling terminal has a foreground process group to tell.
bool ingressoEIlTerminaleDeiTasti() {
    return tcgetpgrp(STDIN_FILENO) != -1;
}

// ---- Start and end ----

// Gives /dev/null to any of the three standard descriptors that is
// closed, so that no file opened later takes its number and receives what
// was meant for it.
void occupaDescrittoriChiusi() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
}

// At exit: what the screen still owes goes out, then the terminal goes
// back to the user's settings; only then is it no longer ours to restore.
void allUscita() {
    registro->invia();
    restituisciTerminale();
    aperta = 0;
}

}  // namespace

void apriConsole() {
    occupaDescrittoriChiusi();
    std::setlocale(LC_CTYPE, "");  // letters of several bytes; numbers stay "C"
    tty = open("/dev/tty", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ttyScrittura = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (tty < 0 || ttyScrittura < 0 || tcgetattr(tty, &modoUtente) != 0)
        nessunTerminale();
    apriAvvisi();

    // The buffers of standard input and output are never destroyed: the
    // streams use them up to their last flush, after every other end.
    uscitaSulloSchermo = isatty(STDOUT_FILENO) == 1;
    preparaSequenze();
    registro = new registroSchermo;
    std::cout.rdbuf(registro);
    if (ingressoEIlTerminaleDeiTasti()) {
        preparaReadline();
        std::cin.rdbuf(new righeDaReadline);
    } else {
        std::cin.rdbuf(new righeDaFile);
    }

    preparaModoTasto();
    installaGestori();
    aperta = 1;
    applica(modoTasto);
    manda(sequenza.incollaSi);
    std::atexit(allUscita);
}

// Standard output is the terminal: the clear goes out with the frame it
// starts. Otherwise it goes to the terminal by itself.
void pulisciSchermo() {
    if (uscitaSulloSchermo) {
        registro->nuovoQuadro(sequenza.cancella);
    } else {
        registro->invia();
        scriviTutto(ttyScrittura, sequenza.cancella);
        registro->nuovoQuadro("");
    }
}

// Bytes go to the decoder until it has a whole key; a key begun waits only
// a short time for the rest of it.
int leggiTasto() {
    registro->invia();
    if (incollaInCampo) {
        incollaInCampo = false;
        tasti.restoDiIncolla();
    }
    while (!tasti.pronto()) {
        unsigned char byte;
        switch (leggiByte(byte, tasti.aMeta() ? attesaSeguito : -1)) {
        case lettura::byte:
            tasti.byte(byte);
            break;
        case lettura::scaduta:
            tasti.scaduto();
            break;
        case lettura::chiusa:
            nessunTerminale();
        }
    }
    return tasti.prendi();
}

// Asked once: what standard input is does not change during the run.
bool ingressoDaTerminale() {
    static const bool terminale = isatty(STDIN_FILENO) == 1;
    return terminale;
}

// Follows the character set of the user's locale (LC_CTYPE).
controlliC1 controlliDelloSchermo() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? controlliC1::utf8 : controlliC1::byte;
}
