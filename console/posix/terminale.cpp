// The terminal: its settings, who owns it, what it is sent, and giving it
// back. The handlers of signals reach this file only through restituisci,
// which reads what was set before any handler was installed.
#include "terminale.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <term.h>

#include "attesa.h"
#include "orologio.h"

namespace terminale {
namespace {

// How long a way out waits for a terminal that does not read.
constexpr int millisecondiPerUscire = 1000;

// How long the start waits for the terminal to say the meta key's mode:
// a terminal answers at once, one over a network within a round trip,
// and one that never answers keeps the start waiting no longer than this.
constexpr int millisecondiPerRisposte = 200;

// The most keys typed during that wait that are kept for the menu: the
// wait ends once there are so many.
constexpr std::size_t tastiMassimi = 256;

// How many times a job started in the background stops itself to wait
// for the terminal, before it takes the stop for one that can't happen (a
// group that no shell watches any more can't be stopped) and only looks
// again now and then.
constexpr int fermateMassime = 100;

// How often a job that can't be stopped looks again at who owns the
// terminal, while it waits for the foreground.
constexpr int guardaOgni = 1000;

// The terminal's state for the run. The members that handlers read are
// set before any handler is installed, or are of sig_atomic_t.
struct statoTerminale {
    int ingresso = -1;  // for keys and settings; reads never block
    int uscita = -1;    // for the clear and readline's echo
    pid_t gruppo = 0;   // our process group, which never changes
    termios utente{};   // the user's settings
    termios tasto{};    // key mode, derived from them
    bool schermo = false;                 // standard output is the terminal
    volatile sig_atomic_t aperto = 0;     // key mode may be in force
    volatile sig_atomic_t campo = 0;      // a field is being typed
    volatile sig_atomic_t noto = 0;       // who owns the terminal is known:
    volatile sig_atomic_t nostro = 0;     // whether it is ours
    sequenze seq;
    std::string uscitaDalMenu, uscitaDalCampo;  // the modes to turn off
    int modoMeta = 0;          // the private mode that smm sets, if one
    std::string metaNo;        // rmm, to put it back as the user had it
    bool metaChiesto = false;  // the terminal was asked for it
} t;

// ---- Settings ----

// Derives key mode from the user's settings: bytes arrive one at a time,
// unechoed and unedited, and Enter as the carriage return it is; Ctrl+S
// and Ctrl+Q are keys like any other, while Ctrl+C, Ctrl+\ and Ctrl+Z keep
// their meaning.
void derivaModoTasto() {
    t.tasto = t.utente;
    t.tasto.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.tasto.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    t.tasto.c_cc[VMIN] = 1;
    t.tasto.c_cc[VTIME] = 0;
}

// True when two sets of settings agree in all that the terminal acts on.
bool stessoModo(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Blocks every signal while the settings that handlers read change, and
// lets them through again when it goes.
class senzaSegnali {
public:
    senzaSegnali() {
        sigset_t tutti;
        sigfillset(&tutti);
        sigprocmask(SIG_BLOCK, &tutti, &prima_);
    }
    ~senzaSegnali() { sigprocmask(SIG_SETMASK, &prima_, nullptr); }
    senzaSegnali(const senzaSegnali&) = delete;
    senzaSegnali& operator=(const senzaSegnali&) = delete;

private:
    sigset_t prima_;
};

// True when a stop for the terminal would stop us: whoever started us may
// have chosen to ignore it.
bool fermabile() {
    struct sigaction ttou {};
    return sigaction(SIGTTOU, nullptr, &ttou) == 0 && ttou.sa_handler != SIG_IGN;
}

// Asks who owns the terminal now: our process group, or nobody (a
// terminal that has no foreground group, or can't say, is nobody's).
bool chiediSeNostro() {
    const pid_t primoPiano = tcgetpgrp(t.ingresso);
    return primoPiano == t.gruppo || primoPiano <= 0;
}

// A job started in the background waits until the shell gives it the
// terminal: only then are the settings found the user's, and not those
// of the shell's line editor. It waits stopped, as any job that wants the
// terminal is stopped; when whoever started it chose to ignore that stop,
// or the stop can't happen, it looks again now and then.
void attendiPrimoPiano() {
    for (int volte = 0; !nostro(); ++volte) {
        if (volte < fermateMassime && fermabile())
            kill(0, SIGTTOU);
        else
            poll(nullptr, 0, guardaOgni);
        dimentica();
    }
}

// ---- Sequences ----

// A capability of the terminal named by TERM; nothing when it lacks it.
// Its delays ($<50>) are sent as padding only to a terminal that can't
// say stop (no xon) and has a character to pad with (no npc): to the
// others they would be nothing but stray bytes.
std::string capacita(const char* nome) {
    const char* valore = tigetstr(const_cast<char*>(nome));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): tigetstr's (char*)-1 for a name that is no string capability
    if (valore == nullptr || valore == reinterpret_cast<char*>(-1))
        return {};
    static std::string inviata;
    inviata.clear();
    if (tigetflag(const_cast<char*>("xon")) > 0 || tigetflag(const_cast<char*>("npc")) > 0) {
        for (const char* c = valore; *c != '\0'; ++c) {
            const char* fine = c[0] == '$' && c[1] == '<' ? std::strchr(c, '>') : nullptr;
            if (fine != nullptr)
                c = fine;
            else
                inviata.push_back(*c);
        }
    } else {
        tputs(valore, 1, [](int c) -> int {
            inviata.push_back(static_cast<char>(c));
            return c;
        });
    }
    return inviata;
}

// ECMA-48's forms, for a terminal that terminfo lacks.
constexpr const char* csi = "\x1b[";
constexpr const char* incollaEcma = "\x1b[?2004h";
constexpr const char* nonIncollaEcma = "\x1b[?2004l";

// The marks around a paste: the entry's own, or ECMA-48's for a terminal
// whose clear shows that it speaks it.
void leggiIncolla() {
    t.seq.incollaSi = capacita("BE");
    t.seq.incollaNo = capacita("BD");
    if (t.seq.incollaSi.empty() && t.seq.pulisciVista.rfind(csi, 0) == 0) {
        t.seq.incollaSi = incollaEcma;
        t.seq.incollaNo = nonIncollaEcma;
    }
}

// The number of the private mode that a sequence sets (set true) or
// resets: CSI ? N h or CSI ? N l; 0 for any other sequence.
int modoPrivato(const std::string& sequenza, bool set) {
    const std::string inizio = "\x1b[?";
    if (sequenza.size() < inizio.size() + 2 || sequenza.compare(0, inizio.size(), inizio) != 0 ||
        sequenza.back() != (set ? 'h' : 'l'))
        return 0;
    int modo = 0;
    for (std::size_t i = inizio.size(); i + 1 < sequenza.size(); ++i) {
        if (sequenza[i] < '0' || sequenza[i] > '9' || modo > 99999)
            return 0;
        modo = modo * 10 + (sequenza[i] - '0');
    }
    return modo;
}

// The meta key's mode: smm, and rmm when the two set and reset the same
// private mode, the only kind that a terminal can be asked about.
void leggiMeta() {
    t.seq.metaSi = capacita("smm");
    const std::string no = capacita("rmm");
    const int modo = modoPrivato(t.seq.metaSi, true);
    if (modo != 0 && modo == modoPrivato(no, false)) {
        t.modoMeta = modo;
        t.metaNo = no;
    }
}

// The sequences of the terminal named by TERM. The menu's clear also
// erases the scrollback where the terminal can; a redraw's does not.
void leggiSequenze() {
    const char* nome = std::getenv("TERM");
    if (nome == nullptr || *nome == '\0' || std::strcmp(nome, "dumb") == 0)
        return;
    int errore = 0;
    if (setupterm(nullptr, t.ingresso, &errore) != 0) {
        t.seq.pulisciVista = "\x1b[H\x1b[2J";
        t.seq.cancella = t.seq.pulisciVista + "\x1b[3J";
        t.seq.angolo = "\x1b[H";
        t.seq.cancellaRiga = "\x1b[K";
        t.seq.cancellaSotto = "\x1b[J";
        t.seq.incollaSi = incollaEcma;
        t.seq.incollaNo = nonIncollaEcma;
        return;
    }
    t.seq.pulisciVista = capacita("clear");
    t.seq.cancella = t.seq.pulisciVista;
    if (!t.seq.cancella.empty())
        t.seq.cancella += capacita("E3");
    t.seq.angolo = capacita("home");
    t.seq.cancellaRiga = capacita("el");
    t.seq.cancellaSotto = capacita("ed");
    leggiIncolla();
    t.seq.tastierinoSi = capacita("smkx");
    t.seq.tastierinoNo = capacita("rmkx");
    if (tigetflag(const_cast<char*>("km")) > 0)
        leggiMeta();
    del_curterm(cur_term);  // readline loads the description anew for itself
}

// ---- The meta key's mode as the user had it ----

// What a private mode's state is, as DECRQM's reply (DECRPM) says it.
enum statoModo { ignoto = 0, impostato = 1, azzerato = 2 };

// The question, sent before smm in the same write, so that the terminal
// answers for the mode as the user had it: DECRQM for the mode, then DA1,
// which nearly every terminal answers, so that its reply closes the
// replies.
std::string domandaMeta() {
    return "\x1b[?" + std::to_string(t.modoMeta) + "$p\x1b[c";
}

// What a control sequence read during the wait is: the reply to DA1
// (CSI ? ... c), the reply to DECRQM for our mode (CSI ? N ; Ps $ y, its
// state in stato), or something else, a key typed meanwhile.
enum class tipoRisposta { da1, modo, altro };

tipoRisposta tipoDi(const std::string& sequenza, int& stato) {
    if (sequenza.compare(0, 3, "\x1b[?") != 0)
        return tipoRisposta::altro;
    if (sequenza.back() == 'c')
        return tipoRisposta::da1;
    const std::string attesa = "\x1b[?" + std::to_string(t.modoMeta) + ";";
    if (sequenza.size() == attesa.size() + 3 && sequenza.compare(0, attesa.size(), attesa) == 0 &&
        sequenza.compare(sequenza.size() - 2, 2, "$y") == 0) {
        const char ps = sequenza[attesa.size()];
        stato = ps == '1' ? impostato : ps == '2' ? azzerato : ignoto;
        return tipoRisposta::modo;
    }
    return tipoRisposta::altro;
}

// Reads the terminal's replies until the reply to DA1, for at most
// millisecondiPerRisposte. The keys typed meanwhile go back, in their
// order, in front of what comes next; a reply that comes later is read
// at the menu as one key that chooses nothing. Returns the mode's state.
int leggiRisposte() {
    const long long scadenza = orologio::fra(millisecondiPerRisposte);
    std::string tasti;      // keys typed during the wait
    std::string iniziata;   // a control sequence begun
    int stato = ignoto;
    bool finite = false;
    while (!finite && tasti.size() < tastiMassimi && attesa::byteEntro(scadenza)) {
        unsigned char c;
        if (attesa::leggiByte(c, scadenza, false) != attesa::lettura::byte)
            break;
        const char byte = static_cast<char>(c);
        if (byte == '\x1b' || (iniziata.size() == 1 && byte != '[')) {
            tasti += iniziata;  // an Esc, or Alt with a key: no reply
            iniziata.clear();
        }
        if (iniziata.empty() && byte != '\x1b') {
            tasti.push_back(byte);
            continue;
        }
        iniziata.push_back(byte);
        if (iniziata.size() > 1 && (c < 0x20 || c > 0x7e)) {  // no control sequence holds it
            tasti += iniziata;
            iniziata.clear();
        } else if (iniziata.size() > 2 && c >= 0x40) {  // its final byte
            const tipoRisposta tipo = tipoDi(iniziata, stato);
            finite = tipo == tipoRisposta::da1;
            if (tipo == tipoRisposta::altro)
                tasti += iniziata;
            iniziata.clear();
        }
    }
    tasti += iniziata;
    attesa::rimetti(reinterpret_cast<const unsigned char*>(tasti.data()), tasti.size());
    return stato;
}

// Asks the terminal for the meta key's mode, once at the start, and turns
// it on: the way out turns it off again where the user had it off. A
// terminal that does not say keeps it on, as the terminals' own default.
void chiediMetaEAccendi() {
    t.metaChiesto = true;
    if (t.modoMeta == 0) {
        manda(t.seq.incollaSi + t.seq.metaSi);
        return;
    }
    manda(t.seq.incollaSi + domandaMeta() + t.seq.metaSi);
    if (leggiRisposte() == azzerato) {
        const senzaSegnali bloccati;
        t.uscitaDalMenu += t.metaNo;
        t.uscitaDalCampo += t.metaNo;
    }
}

// ---- Writing ----

// Writes bytes to the terminal until scadenza: a terminal that has
// stopped reading must not keep a stop or an end from happening. Every
// call here is safe in a handler.
void mandaEntro(const char* testo, std::size_t quanti, long long scadenza) {
    while (quanti > 0) {
        const ssize_t scritti = write(t.ingresso, testo, quanti);
        if (scritti > 0) {
            testo += scritti;
            quanti -= static_cast<std::size_t>(scritti);
            continue;
        }
        if (scritti < 0 && errno == EINTR)
            continue;
        const int resta = orologio::restano(scadenza);
        if (scritti == 0 || errno != EAGAIN || resta == 0)
            return;
        pollfd attesa{t.ingresso, POLLOUT, 0};
        poll(&attesa, 1, resta);
    }
}

}  // namespace

bool apri(bool schermo) {
    t.gruppo = getpgrp();
    t.ingresso = open("/dev/tty", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    t.uscita = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (t.ingresso < 0 || t.uscita < 0)
        return false;
    attendiPrimoPiano();
    if (tcgetattr(t.ingresso, &t.utente) != 0)
        return false;
    derivaModoTasto();
    t.schermo = schermo;
    leggiSequenze();
    t.uscitaDalMenu = t.seq.incollaNo;
    t.uscitaDalCampo = t.seq.tastierinoNo + t.seq.incollaNo;
    return true;
}

int ingresso() {
    return t.ingresso;
}

int uscita() {
    return t.uscita;
}

const sequenze& sequenza() {
    return t.seq;
}

// Noted as known before it is asked: a continue that comes while it is
// asked forgets it again, and the next look asks anew.
bool nostro() {
    if (t.noto == 0) {
        t.noto = 1;
        t.nostro = chiediSeNostro() ? 1 : 0;
    }
    return t.nostro != 0;
}

void dimentica() {
    t.noto = 0;
}

bool nostroDopoUnRifiuto() {
    dimentica();
    return nostro();
}

// TCSANOW: the keys typed ahead are kept.
void entraInModoTasto() {
    if (!nostro())
        return;
    t.aperto = 1;
    tcsetattr(t.ingresso, TCSANOW, &t.tasto);
    if (t.metaChiesto)
        manda(t.seq.incollaSi + t.seq.metaSi);
    else
        chiediMetaEAccendi();
}

bool riprendi() {
    dimentica();
    if (!nostro())
        return false;
    termios ora;
    if (tcgetattr(t.ingresso, &ora) == 0 && !stessoModo(ora, t.tasto)) {
        const senzaSegnali bloccati;
        t.utente = ora;
        derivaModoTasto();
    }
    entraInModoTasto();
    return true;
}

void inCampo(bool si) {
    t.campo = si ? 1 : 0;
}

void fermaInSfondo() {
    if (fermabile())
        kill(0, SIGTTOU);
}

void manda(const std::string& testo) {
    if (nostro())
        mandaEntro(testo.data(), testo.size(), orologio::fra(millisecondiPerUscire));
}

// Who owns the terminal is asked afresh: a way out may come at any
// moment. With SIGTTOU blocked the settings go back even when the
// terminal has just been taken from us, after a Ctrl+Z.
void restituisci(perche motivo) {
    if (!t.aperto || !(chiediSeNostro() || motivo == perche::ctrlZ))
        return;
    sigset_t soloTtou, prima;
    sigemptyset(&soloTtou);
    sigaddset(&soloTtou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &soloTtou, &prima);
    const long long scadenza = orologio::fra(millisecondiPerUscire);
    if (motivo == perche::fine && t.schermo)
        mandaEntro("\r\n", 2, scadenza);
    const std::string& modi = t.campo ? t.uscitaDalCampo : t.uscitaDalMenu;
    mandaEntro(modi.data(), modi.size(), scadenza);
    tcsetattr(t.ingresso, TCSANOW, &t.utente);
    sigprocmask(SIG_SETMASK, &prima, nullptr);
}

void chiudi() {
    t.aperto = 0;
}

}  // namespace terminale
