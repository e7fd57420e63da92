// The console on a POSIX terminal.
//
// Keys come from the controlling terminal, not from standard input, so the
// fields typed for a record are never taken for keys and a redirected
// standard input leaves the menu working. From the moment the console is
// opened, the terminal rests in key mode: no line editing, no echo, no
// flow control, one byte at a time. The user's own settings come back when
// the program ends, however it ends: at exit, and in the handler of every
// signal that ends or stops it. Fields typed at the terminal are read with
// GNU Readline, one line at a time and one byte at a time, so whatever is
// typed after a line's Enter stays in the terminal for the next key.
#include "console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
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

// ---- Terminal modes ----

int tty = -1;                        // the terminal, open for the whole run
termios modoUtente;                  // the user's settings
termios modoTasto;                   // ours, derived from them
volatile sig_atomic_t aperta = 0;    // 1 while modoTasto may be in force
volatile sig_atomic_t daRidisegnare = 0;  // 1 after a stop, until the screen is drawn again

// Puts settings in force at once: TCSANOW keeps the keys typed ahead.
void applica(const termios& modo) {
    tcsetattr(tty, TCSANOW, &modo);
}

// Derives key mode from the user's settings: bytes arrive one at a time,
// unechoed and unedited; Ctrl+S and Ctrl+Q are keys like any other, while
// Ctrl+C, Ctrl+\ and Ctrl+Z keep their meaning.
void preparaModoTasto() {
    modoTasto = modoUtente;
    modoTasto.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modoTasto.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modoTasto.c_cc[VMIN] = 1;
    modoTasto.c_cc[VTIME] = 0;
}

// True when two sets of settings agree in all that the terminal acts on.
bool stessoModo(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Gives the user's settings back for good.
void ripristina() {
    if (!aperta)
        return;
    aperta = 0;
    applica(modoUtente);
}

// ---- Signals ----
// The handlers touch only the terminal's settings and flags of sig_atomic_t;
// every call they make is safe in a handler.

// The signals whose default action ends the process.
constexpr int segnaliFinali[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGILL,  SIGABRT, SIGTRAP, SIGSYS};

// The set that holds one signal alone, to block or unblock it.
sigset_t soltanto(int segnale) {
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, segnale);
    return insieme;
}

// Gives the user's settings back from a handler. A shell that ran us from
// a script may have stopped or died first and taken the terminal back;
// with SIGTTOU blocked the change still goes through, instead of stopping
// us with the terminal left in key mode.
void ripristinaDaGestore() {
    if (!aperta)
        return;
    const sigset_t soloTtou = soltanto(SIGTTOU);
    sigset_t prima;
    sigprocmask(SIG_BLOCK, &soloTtou, &prima);
    applica(modoUtente);
    sigprocmask(SIG_SETMASK, &prima, nullptr);
}

// Back in the foreground after a stop: the settings found now are the
// user's (the shell may have changed them, or put its own back), unless
// they are still ours; key mode is derived from them again, and the screen,
// where the shell has written meanwhile, is to be drawn again. In the
// background the terminal is not ours to set.
void riprendiTerminale() {
    termios ora;
    if (!aperta || tcgetpgrp(tty) != getpgrp() || tcgetattr(tty, &ora) != 0)
        return;
    if (!stessoModo(ora, modoTasto)) {
        modoUtente = ora;
        preparaModoTasto();
        applica(modoTasto);
    }
    daRidisegnare = 1;
}

// A signal that ends the program: give the terminal back, then let the
// signal do what it does by default, so that the exit status and any core
// dump are what they would have been. The signal is blocked while we are
// here, so it acts as soon as the handler returns.
extern "C" void suSegnaleFinale(int segnale) {
    ripristinaDaGestore();
    signal(segnale, SIG_DFL);
    raise(segnale);
}

struct sigaction suTstp;  // our Ctrl+Z handler, to arm it again after the stop

// Ctrl+Z: give the terminal back and stop. After fg, take up key mode
// again from the settings the shell hands back.
extern "C" void suSospensione(int) {
    const int errnoSalvato = errno;
    ripristinaDaGestore();

    const sigset_t soloTstp = soltanto(SIGTSTP);
    signal(SIGTSTP, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &soloTstp, nullptr);
    raise(SIGTSTP);  // the process stops here until it is continued
    sigprocmask(SIG_BLOCK, &soloTstp, nullptr);
    sigaction(SIGTSTP, &suTstp, nullptr);

    riprendiTerminale();
    errno = errnoSalvato;
}

// SIGCONT after a stop that could not be caught (SIGSTOP): the shell may
// have put line mode back meanwhile.
extern "C" void suContinua(int) {
    const int errnoSalvato = errno;
    riprendiTerminale();
    errno = errnoSalvato;
}

// Installs a handler, unless whoever started us chose to ignore the
// signal. With riavvia, a read that the signal interrupts carries on by
// itself; without, it fails with EINTR, so that the reader can draw the
// screen again after a stop.
struct sigaction gestisci(int segnale, void (*gestore)(int), bool riavvia) {
    struct sigaction azione {};
    sigaction(segnale, nullptr, &azione);
    if (azione.sa_handler == SIG_IGN)
        return azione;
    azione = {};
    azione.sa_handler = gestore;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = riavvia ? SA_RESTART : 0;
    sigaction(segnale, &azione, nullptr);
    return azione;
}

void installaGestori() {
    for (int segnale : segnaliFinali)
        gestisci(segnale, suSegnaleFinale, true);
    suTstp = gestisci(SIGTSTP, suSospensione, false);
    gestisci(SIGCONT, suContinua, false);
}

// ---- Reading and writing the terminal ----

enum class lettura { byte, ripresa, fine };

// Reads one byte from the terminal, again when a signal interrupts. Says
// ripresa when the program was stopped and continued meanwhile, and fine
// at end of file (a hang-up) or on an error that won't pass.
lettura leggiByte(unsigned char& byte) {
    for (;;) {
        const ssize_t letti = read(tty, &byte, 1);
        if (letti == 1)
            return lettura::byte;
        if (letti < 0 && errno == EINTR) {
            if (daRidisegnare) {
                daRidisegnare = 0;
                return lettura::ripresa;
            }
            continue;
        }
        return lettura::fine;
    }
}

// True when another byte is there, or arrives within attesaSeguito.
bool arrivaAltro() {
    pollfd attesa{tty, POLLIN, 0};
    for (;;) {
        const int pronti = poll(&attesa, 1, attesaSeguito);
        if (pronti < 0 && errno == EINTR)
            continue;
        return pronti > 0;
    }
}

// Writes all of a buffer to a descriptor, again when a signal interrupts;
// false when it can't.
bool scriviTutto(int fd, const char* dati, size_t quanti) {
    while (quanti > 0) {
        const ssize_t scritti = write(fd, dati, quanti);
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0)
            return false;
        dati += scritti;
        quanti -= static_cast<size_t>(scritti);
    }
    return true;
}

void scriviTutto(int fd, const std::string& testo) {
    scriviTutto(fd, testo.data(), testo.size());
}

// ---- What the screen shows ----

// Standard output, through a buffer of our own that writes to its
// descriptor: all that goes out is also noted, so that what the screen
// shows since the last clear (while that stays short enough to draw again)
// and the line on which the cursor stands (readline's prompt) are known.
class registroSchermo : public std::streambuf {
public:
    registroSchermo() { setp(buffer_, buffer_ + sizeof buffer_); }

    // The screen has just been cleared.
    void nuovoQuadro() {
        quadro_.clear();
        intero_ = true;
        riga_.clear();
    }

    // Notes text on its way to the screen, or that reached it by another
    // way (readline's echo).
    void annota(const char* testo, size_t quanti) {
        if (intero_ && quadro_.size() + quanti <= quadroMassimo)
            quadro_.append(testo, quanti);
        else
            intero_ = false;
        const std::string_view scritto(testo, quanti);
        const size_t ultimoACapo = scritto.rfind('\n');
        if (ultimoACapo != std::string_view::npos)
            riga_ = scritto.substr(ultimoACapo + 1);
        else if (riga_.size() + quanti <= rigaMassima)
            riga_ += scritto;
    }

    // All the screen shows since the last clear, when it was kept whole.
    const std::string* quadro() const { return intero_ ? &quadro_ : nullptr; }
    const std::string& riga() const { return riga_; }

protected:
    int_type overflow(int_type c) override {
        if (!svuota())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return svuota() ? 0 : -1; }

private:
    static constexpr size_t quadroMassimo = 64 * 1024;
    static constexpr size_t rigaMassima = 4096;

    // Notes and writes what the buffer holds, and empties it.
    bool svuota() {
        const auto quanti = static_cast<size_t>(pptr() - pbase());
        annota(pbase(), quanti);
        const bool scritto = scriviTutto(STDOUT_FILENO, pbase(), quanti);
        setp(buffer_, buffer_ + sizeof buffer_);
        return scritto;
    }

    char buffer_[BUFSIZ];
    std::string quadro_;
    bool intero_ = true;
    std::string riga_;
};

registroSchermo* registro = nullptr;
bool uscitaSulloSchermo = false;  // standard output is a terminal
std::string cancella;             // the terminal's clear, with its padding

// The bytes that clear the screen of the terminal named by TERM, and erase
// its scrollback where it can, from the terminfo database; nothing for a
// terminal that can't clear (TERM=dumb) or that the database does not know.
std::string sequenzaCancella() {
    int errore = 0;
    if (setupterm(nullptr, tty, &errore) != 0)
        return "";
    static std::string uscita;
    uscita.clear();
    const auto aggiungi = [](int c) -> int {
        uscita.push_back(static_cast<char>(c));
        return c;
    };
    for (const char* nome : {"clear", "E3"}) {
        const char* valore = tigetstr(const_cast<char*>(nome));
        if (valore != nullptr && valore != reinterpret_cast<char*>(-1))
            tputs(valore, 1, aggiungi);
    }
    del_curterm(cur_term);  // readline loads the description anew for itself
    return uscita;
}

// After a stop: the screen again as it was, when that is short enough to
// have been kept.
void ridisegnaQuadro() {
    const std::string* quadro = registro->quadro();
    if (!uscitaSulloSchermo || quadro == nullptr)
        return;
    scriviTutto(tty, cancella);
    scriviTutto(STDOUT_FILENO, *quadro);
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

// readline reads each byte through here, from the terminal: after a stop
// it draws the line being edited again, and a hang-up ends the input.
extern "C" int leggiPerReadline(FILE*) {
    for (;;) {
        unsigned char byte;
        switch (leggiByte(byte)) {
        case lettura::byte:
            return byte;
        case lettura::ripresa:
            rl_forced_update_display();
            continue;
        case lettura::fine:
            return EOF;
        }
    }
}

// The terminal stays in key mode while readline edits: readline is only
// told to echo what is typed, as it would from line mode. So it changes
// no mode of the terminal (meta key, keypad, bracketed paste) either.
extern "C" void preparaRiga(int) {
    rl_tty_set_echoing(1);
    rl_reset_screen_size();
}

extern "C" void lasciaRiga() {}

// No completion of any kind: a Tab is a character like any other.
extern "C" char* nessunCompletamento(const char*, int) {
    return nullptr;
}

// Standard input when it is the terminal: each line comes from readline
// and is handed on with its newline, so the reads of words and numbers
// work on it as on any stream. Ctrl+D on an empty line is the end of input.
class righeDaReadline : public std::streambuf {
protected:
    int_type underflow() override {
        const std::string prompt = uscitaSulloSchermo ? comeSulloSchermo(registro->riga()) : "";
        rl_already_prompted = 1;
        char* letta = readline(prompt.c_str());
        if (letta == nullptr)
            return traits_type::eof();
        riga_.assign(letta);
        std::free(letta);
        if (!riga_.empty())
            add_history(riga_.c_str());
        riga_.push_back('\n');
        registro->annota(riga_.data(), riga_.size());
        setg(riga_.data(), riga_.data(), riga_.data() + riga_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string riga_;
};

// Sets readline up once: it reads from and echoes to the terminal (also
// when standard output goes elsewhere), handles no signal of its own, and
// keeps the lines typed in memory for Up and Down, never in a file. The
// user's ~/.inputrc is read first; then the settings that would change
// the terminal's modes or complete file names are turned off.
void preparaReadline() {
    rl_readline_name = "vembro";
    rl_instream = fdopen(dup(tty), "r");
    rl_outstream = fdopen(dup(tty), "w");
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_change_environment = 0;
    rl_getc_function = leggiPerReadline;
    rl_prep_term_function = preparaRiga;
    rl_deprep_term_function = lasciaRiga;
    rl_completion_entry_function = nessunCompletamento;
    rl_inhibit_completion = 1;
    rl_initialize();
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_variable_bind("enable-keypad", "off");
    rl_variable_bind("enable-meta-key", "off");
    rl_bind_key('\t', rl_insert);
    using_history();
}

// True when standard input is the terminal that the keys come from: only
// the controlling terminal has a foreground process group to tell.
bool ingressoEIlTerminale() {
    return tcgetpgrp(STDIN_FILENO) != -1;
}

// ---- Start ----

// Gives /dev/null to any of the three standard descriptors that is
// closed, so that no file opened later takes its number and receives what
// was meant for it.
void occupaDescrittoriChiusi() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
}

}  // namespace

void apriConsole() {
    occupaDescrittoriChiusi();
    std::setlocale(LC_CTYPE, "");  // letters of several bytes; numbers stay "C"
    tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0 || tcgetattr(tty, &modoUtente) != 0)
        nessunTerminale();
    preparaModoTasto();
    installaGestori();
    aperta = 1;
    applica(modoTasto);
    std::atexit(ripristina);

    cancella = sequenzaCancella();
    uscitaSulloSchermo = isatty(STDOUT_FILENO) == 1;
    static registroSchermo schermo;
    registro = &schermo;
    std::cout.rdbuf(registro);
    if (ingressoEIlTerminale()) {
        preparaReadline();
        static righeDaReadline righe;
        std::cin.rdbuf(&righe);
    }
}

void pulisciSchermo() {
    std::cout.flush();
    scriviTutto(tty, cancella);
    registro->nuovoQuadro();
}

// Bytes go to the decoder until it has a whole key. After a stop the
// screen is drawn again and the wait goes on.
int leggiTasto() {
    static decodificaTasti tasti;
    std::cout.flush();
    while (!tasti.pronto()) {
        if (tasti.aMeta() && !arrivaAltro()) {
            tasti.scaduto();
            continue;
        }
        unsigned char byte;
        switch (leggiByte(byte)) {
        case lettura::byte:
            tasti.byte(byte);
            break;
        case lettura::ripresa:
            ridisegnaQuadro();
            break;
        case lettura::fine:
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
