// A terminal emulator on Xvfb, driven with xdotool.
#include "finestra.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "programma.h"
#include "schermata.h"
#include "sonda.h"
#include "testi.h"

namespace e2e {

namespace {

// The tools every terminal needs, each with the Debian package that
// brings it.
const std::vector<std::pair<std::string, std::string>> strumenti = {
    {"Xvfb", "xvfb"}, {"xdotool", "xdotool"}, {"xsel", "xsel"}};

// The font of every terminal, from fontconfig (fonts-dejavu-core).
const std::string carattere = "DejaVu Sans Mono";

std::string misura(int colonne, int righe) {
    return std::to_string(colonne) + "x" + std::to_string(righe);
}

// xterm prints its screen as plain text through a shell command, which
// writes the file whole or not at all.
std::vector<std::string> xterm(const cartellaTemporanea& cartella, int colonne, int righe) {
    const std::string file = cartella.file("schermo");
    return {"xterm", "-geometry", misura(colonne, righe), "-tn", "xterm", "-fa", carattere, "-fs", "12",
            "-xrm", "XTerm*printerCommand: cat > '" + file + ".tmp' && mv '" + file + ".tmp' '" + file + "'",
            "-xrm", "XTerm*printAttributes: 0",
            "-xrm", "XTerm*VT100.translations: #override Ctrl Shift <Key>F12: print()",
            "-e"};
}

// Alt sets the eighth bit of the key, as Debian's mlterm does by default;
// no scrollbar, so that its window is all terminal; no double click, so
// that two readings of the screen in a row are two plain drags; a crash is
// a crash, not a new window.
std::vector<std::string> mlterm(const cartellaTemporanea&, int colonne, int righe) {
    return {"mlterm", "--geometry=" + misura(colonne, righe), "--term=mlterm", "--fontsize=16", "--sb=false",
            "--meta=8bit", "--mc=1", "--restart=false", "--logmsg=false", "-e"};
}

// A process of its own (not a window of one already running), on a D-Bus
// session of its own, with its settings in the test's folder: nothing
// around the terminal, and no dialog before a paste of several lines.
std::vector<std::string> xfce4Terminal(const cartellaTemporanea& cartella, int colonne, int righe) {
    const std::string impostazioni = cartella.file("config/xfce4/terminal");
    std::filesystem::create_directories(impostazioni);
    scriviFile(impostazioni + "/terminalrc",
               "[Configuration]\nFontName=" + carattere +
                   " 12\nFontUseSystem=FALSE\nMiscMenubarDefault=FALSE\nMiscToolbarDefault=FALSE\n"
                   "ScrollingBar=TERMINAL_SCROLLBAR_NONE\nMiscShowUnsafePasteDialog=FALSE\n"
                   "MiscConfirmClose=FALSE\nMiscCursorBlinks=FALSE\n");
    return {"dbus-run-session", "--", "xfce4-terminal", "--disable-server", "--geometry=" + misura(colonne, righe),
            "-x"};
}

// True when PATH holds a program of that name.
bool inPath(const std::string& nome) {
    const char* path = std::getenv("PATH");
    std::istringstream cartelle(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string cartella; std::getline(cartelle, cartella, ':');)
        if (access((cartella + "/" + nome).c_str(), X_OK) == 0)
            return true;
    return false;
}

// A line without the blanks at its end.
std::string senzaBianchi(std::string riga) {
    riga.erase(riga.find_last_not_of(' ') + 1);
    return riga;
}

// A line of a terminal's text as the rows of a screen colonne wide, with
// no blanks at their ends: a tab goes on to the next multiple of 8 columns
// (the last column at most), as sulPannello lays it out, and a line longer
// than the screen goes on on the next row (a selection joins the rows of
// a line that the terminal wrapped).
void comeRighe(const std::string& linea, int colonne, std::vector<std::string>& righe) {
    std::string riga;
    int colonna = 0;
    for (char c : linea) {
        const bool seguito = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!seguito && colonna == colonne) {
            righe.push_back(senzaBianchi(riga));
            riga.clear();
            colonna = 0;
        }
        if (c == '\t') {
            const int fino = std::min((colonna / 8 + 1) * 8, colonne - 1);
            riga.append(static_cast<size_t>(std::max(fino - colonna, 0)), ' ');
            colonna = std::max(fino, colonna);
            continue;
        }
        riga += c;
        if (!seguito)
            ++colonna;
    }
    righe.push_back(senzaBianchi(riga));
}

// The value of NAME in the lines NAME=value that a command printed; -1
// when there is none.
int valore(const std::string& righe, const std::string& nome) {
    std::istringstream flusso(righe);
    for (std::string riga; std::getline(flusso, riga);)
        if (riga.rfind(nome + "=", 0) == 0)
            return std::atoi(riga.c_str() + nome.size() + 1);
    return -1;
}

// Ends a process that we started: asked first, killed if it lingers.
void termina(std::optional<processo>& p) {
    if (!p)
        return;
    int stato;
    p->segnala(SIGTERM);
    if (!aspetta(3000, [&] { return p->finito(stato); }))
        p->uccidi();
    p.reset();
}

// Shows a screen for a failure message, with a bar at each end of a line.
std::string mostra(const std::vector<std::string>& righe) {
    std::string testo;
    for (const auto& riga : righe)
        testo += "  |" + riga + "|\n";
    return testo;
}

// Lets the shell at the end of the pipe go on: opened once the shell
// reads it, and closed again.
void apri(const std::string& via) {
    if (!aspetta(5000, [&] { return descrittore(open(via.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)).fd() >= 0; }))
        ADD_FAILURE() << "the terminal's shell never waited at " << via;
}

}  // namespace

const std::vector<emulatore>& emulatori() {
    static const std::vector<emulatore> tabella = {
        {"xterm", {{"xterm", "xterm"}}, xterm, "XTerm", "xterm", lettura::stampa},
        {"mlterm", {{"mlterm", "mlterm"}}, mlterm, "mlterm", "mlterm", lettura::selezione},
        {"xfce4_terminal",
         {{"xfce4-terminal", "xfce4-terminal"}, {"dbus-run-session", "dbus-daemon"}},
         xfce4Terminal,
         "Xfce4-terminal",
         "xterm-256color",
         lettura::selezione},
    };
    return tabella;
}

void PrintTo(const emulatore& e, std::ostream* flusso) {
    *flusso << e.nome;
}

std::string finestra::strumentiMancanti(const emulatore& e) {
    std::string mancanti;
    auto tutti = strumenti;
    tutti.insert(tutti.end(), e.strumenti.begin(), e.strumenti.end());
    for (const auto& [programma, pacchetto] : tutti)
        if (!inPath(programma))
            mancanti += (mancanti.empty() ? "" : ", ") + programma + " (package " + pacchetto + ")";
    return mancanti;
}

// The display number comes from Xvfb itself (-displayfd), on the pipe:
// a free one, whichever tests run at once. Its screen holds a window made
// large enough for a click at row 69.
finestra::finestra(const emulatore& e, const std::string& preambolo, const std::string& tastoProvato)
    : emulatore_(e), tastoProvato_(tastoProvato) {
    avvio x;
    x.comando = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1600x1200x24"};
    x.conTerminale = false;
    x.ingresso = flusso::diFile("/dev/null");
    x.uscita = flusso::diTubo();
    x.errori = flusso::diFile(cartella_.file("xvfb.txt"));
    xvfb_.emplace(x);
    std::string numero;
    if (!leggiFinche(xvfb_->tubo(), numero, [&] { return finisceCon(numero, "\n"); }, 10000)) {
        ADD_FAILURE() << "Xvfb gave no display: " << leggiFile(cartella_.file("xvfb.txt"));
        return;
    }
    display_ = ":" + senzaACapo(numero);

    // readline reads the tests' inputrc alone, and the desktop's folders
    // are the test's.
    scriviFile(cartella_.file("inputrc"), "# the tests' own: readline's defaults\n");
    mkdir(cartella_.file("runtime").c_str(), 0700);

    // The terminal runs a shell that says where it is, then waits at a pipe
    // until the test has found the window, by when the terminal has set up
    // its side of the device (VTE sets IUTF8 a moment after the shell
    // starts), and only then runs the recording shell, which takes the
    // terminal's settings before the program. A key tried with cat -v is
    // typed before the program starts, and again at the recording shell's
    // exit, once the program has ended and its status is recorded.
    mkfifo(cartella_.file("via").c_str(), 0600);
    const std::string dove =
        "cd \"$1\"; echo \"$WINDOWID\" > finestra; echo \"$TERM\" > term; tty > tty; read via < via; "
        "exec sh -c \"$0\" sh \"$@\"";
    std::string prima;
    if (!tastoProvato_.empty())
        prima =
            "cat -v > provato-prima.tmp && mv provato-prima.tmp provato-prima; "
            "trap 'cat -v > provato-dopo.tmp && mv provato-dopo.tmp provato-dopo' EXIT; ";
    std::vector<std::string> comando = e.comando(cartella_, testi::larghezzaSchermo, testi::altezzaSchermo);
    for (const std::string& parola : {std::string("sh"), std::string("-c"), dove, std::string(shellDiRegistro),
                                      cartella_.percorso(), std::string("no"), prima + preambolo})
        comando.push_back(parola);
    for (auto& parola : comandoProgramma())
        comando.push_back(parola);
    avvio a = comandoX(comando);
    a.uscita = a.errori = flusso::diFile(cartella_.file("terminale.txt"));
    terminale_.emplace(a);

    const auto intero = [&](const char* nome) { return finisceCon(leggiFile(cartella_.file(nome)), "\n"); };
    if (!aspetta(15000, [&] { return intero("finestra") && intero("term") && intero("tty"); })) {
        ADD_FAILURE() << e.nome << " did not start: " << leggiFile(cartella_.file("terminale.txt"));
        return;
    }
    finestra_ = senzaACapo(leggiFile(cartella_.file("finestra")));
    tty_ = senzaACapo(leggiFile(cartella_.file("tty")));
    const std::string term = senzaACapo(leggiFile(cartella_.file("term")));
    EXPECT_EQ(term, e.term) << "the TERM that " << e.nome << " gives";
    const std::string trovate = xdotool({"search", "--sync", "--onlyvisible", "--class", "^" + e.classe + "$"});
    cornice_ = trovate.substr(0, trovate.find('\n'));
    // With no window manager, the keyboard goes where the test says.
    xdotool({"windowfocus", "--sync", finestra_});
    apri(cartella_.file("via"));
    if (!tastoProvato_.empty())
        provaTasto("provato-prima");

    if (!aspetta(10000, [&] { return intero("pid"); })) {
        ADD_FAILURE() << e.nome << " did not start the program: " << leggiFile(cartella_.file("terminale.txt"));
        return;
    }
    pid_ = std::atoi(leggiFile(cartella_.file("pid")).c_str());
    // Nothing may be typed before the program waits for its first key:
    // the terminal would echo it.
    aspetta(5000, [&] { return sonda::inModoTasto(tty_) && pronto(); });
}

finestra::~finestra() {
    termina(terminale_);
    termina(xvfb_);
    if (pid_ > 0 && !aspetta(5000, [&] { return !sonda::vivo(pid_); })) {
        ADD_FAILURE() << "the program was still running after its window was gone";
        kill(pid_, SIGKILL);
    }
    controllaRapporti(cartella_);
}

// A command for our display, in the program's environment with the
// locale, the inputrc and the desktop's folders of the test, with nothing
// on its standard input.
avvio finestra::comandoX(const std::vector<std::string>& comando) const {
    avvio a;
    a.comando = comando;
    a.ambiente = ambienteProgramma(cartella_);
    for (const std::string& voce :
         {"DISPLAY=" + display_, std::string("LC_ALL=C.UTF-8"), "INPUTRC=" + cartella_.file("inputrc"),
          "XDG_CONFIG_HOME=" + cartella_.file("config"), "XDG_CACHE_HOME=" + cartella_.file("cache"),
          "XDG_DATA_HOME=" + cartella_.file("data"), "XDG_RUNTIME_DIR=" + cartella_.file("runtime"),
          std::string("NO_AT_BRIDGE=1")})
        a.ambiente.push_back(voce);
    a.soloAmbiente = true;
    a.conTerminale = false;
    a.ingresso = flusso::diFile("/dev/null");
    a.uscita = flusso::diTubo();
    a.errori = flusso::diFile("/dev/null");
    return a;
}

std::string finestra::xdotool(const std::vector<std::string>& argomenti) {
    std::vector<std::string> comando = {"xdotool"};
    comando.insert(comando.end(), argomenti.begin(), argomenti.end());
    std::string uscita;
    const int stato = eseguiComando(comandoX(comando), &uscita, tempo(10000));
    EXPECT_EQ(stato, 0) << "xdotool " << argomenti.front();
    return uscita;
}

bool finestra::pronto() const {
    return sonda::pronto(tty_, pid_);
}

// The terminal hands the keys on a moment after xdotool returns: until
// the program has woken for them, it only seems ready.
void finestra::invia(const std::vector<std::string>& argomenti) {
    aspetta(3000, [&] { return pronto(); });
    const long prima = sonda::sonni(pid_);
    xdotool(argomenti);
    aspetta(3000, [&] { return sonda::sonni(pid_) != prima || !sonda::vivo(pid_); });
    aspetta(3000, [&] { return pronto(); });
}

void finestra::premi(const std::string& tasto) {
    invia({"key", "--clearmodifiers", tasto});
}

void finestra::digita(const std::string& testo) {
    invia({"type", "--delay", "5", "--", testo});
}

// xsel keeps the selection, from a process of its own, until the display
// ends or the terminal takes it.
void finestra::incolla(const std::string& testo) {
    scriviFile(cartella_.file("selezione"), testo);
    avvio a = comandoX({"xsel", "--primary", "--input"});
    a.ingresso = flusso::diFile(cartella_.file("selezione"));
    a.uscita = flusso::diFile("/dev/null");
    EXPECT_EQ(eseguiComando(a, nullptr, tempo(10000)), 0) << "xsel";
    premi("shift+Insert");
}

namespace {

// The terminal's size as the program learns it: rows and columns, 0 and
// 0 when the terminal is gone.
winsize dimensioni(const std::string& tty) {
    const descrittore terminale(open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    winsize w{};
    if (terminale.fd() < 0 || ioctl(terminale.fd(), TIOCGWINSZ, &w) != 0)
        return winsize{};
    return w;
}

}  // namespace

void finestra::ridimensiona(int colonne, int righe) {
    xdotool({"windowsize", "--usehints", cornice_, std::to_string(colonne), std::to_string(righe)});
    const auto misura = [&] {
        const winsize w = dimensioni(tty_);
        return w.ws_col == colonne && w.ws_row == righe;
    };
    EXPECT_TRUE(aspetta(5000, misura)) << "the terminal never got " << colonne << "x" << righe;
    aspetta(3000, [&] { return pronto(); });
}

// The middle of the cell, from the window's size in pixels and the
// terminal's in cells; a border around the cells moves it by a pixel or
// two, well within a cell.
void finestra::clicca(int colonna, int riga) {
    const std::string misure = xdotool({"getwindowgeometry", "--shell", finestra_});
    const winsize w = dimensioni(tty_);
    const auto mezzo = [](int pixel, int cella, int celle) { return std::to_string(pixel * (2 * cella - 1) / (2 * celle)); };
    invia({"mousemove", "--window", finestra_, mezzo(valore(misure, "WIDTH"), colonna, w.ws_col),
           mezzo(valore(misure, "HEIGHT"), riga, w.ws_row), "click", "1"});
}

// cat -v reads the line in the terminal's own line editing: the key, its
// end and the end of input may all come before cat does. It writes the
// file whole when it has read them.
std::string finestra::provaTasto(const std::string& file) {
    xdotool({"key", "--clearmodifiers", tastoProvato_, "Return", "ctrl+d"});
    std::optional<std::string> visto;
    if (!aspetta(5000, [&] { return (visto = leggiSeEsiste(cartella_.file(file))).has_value(); }))
        ADD_FAILURE() << "cat -v did not show " << tastoProvato_ << " (" << file << ")";
    return senzaACapo(visto.value_or(""));
}

std::string finestra::provatoPrima() const {
    return senzaACapo(leggiFile(cartella_.file("provato-prima")));
}

std::string finestra::provaDopo() {
    return provaTasto("provato-dopo");
}

// The file goes before each print, so that only a new one is read.
std::string finestra::stampato() {
    const std::string file = cartella_.file("schermo");
    unlink(file.c_str());
    xdotool({"key", "--clearmodifiers", "ctrl+shift+F12"});
    std::optional<std::string> testo;
    aspetta(5000, [&] { return (testo = leggiSeEsiste(file)).has_value(); });
    return testo.value_or("");
}

// The mouse goes down in the first cell, moves a little within it (mlterm
// starts a selection where the pointer first moves), then to the last
// cell, inside the window (VTE ends a selection only there), and goes up:
// the terminal selects its whole screen and owns the primary selection,
// which was emptied before, so that an old one is never read. The program
// asks for no mouse reports: the button is the terminal's alone.
std::string finestra::selezionato() {
    EXPECT_EQ(eseguiComando(comandoX({"xsel", "--primary", "--clear"}), nullptr, tempo(10000)), 0) << "xsel";
    const std::string misure = xdotool({"getwindowgeometry", "--shell", finestra_});
    const std::string x = std::to_string(valore(misure, "WIDTH") - 2), y = std::to_string(valore(misure, "HEIGHT") - 2);
    xdotool({"mousemove", "--window", finestra_, "2", "2", "mousedown", "1", "sleep", "0.02",
             "mousemove", "--window", finestra_, "3", "3", "sleep", "0.02",
             "mousemove", "--window", finestra_, x, y, "sleep", "0.02", "mouseup", "1"});
    std::string testo;
    eseguiComando(comandoX({"xsel", "--primary", "--output"}), &testo, tempo(10000));
    return testo;
}

// A selection holds every row of the screen, one line each (a line that
// the terminal wrapped, one for all its rows), between newlines; but
// mlterm's leaves out the first when it is empty: the rows that are
// missing are empty ones at the top.
std::vector<std::string> finestra::schermo(int colonne) {
    const std::string testo = emulatore_.schermo == lettura::stampa ? stampato() : selezionato();
    std::vector<std::string> righe;
    for (size_t da = 0; da <= testo.size();) {
        const size_t fine = std::min(testo.find('\n', da), testo.size());
        comeRighe(testo.substr(da, fine - da), colonne, righe);
        da = fine + 1;
    }
    const size_t altezza = dimensioni(tty_).ws_row;
    if (emulatore_.schermo == lettura::selezione && righe.size() < altezza)
        righe.insert(righe.begin(), altezza - righe.size(), "");
    while (!righe.empty() && righe.back().empty())
        righe.pop_back();
    return righe;
}

testing::AssertionResult finestra::aspettaSchermo(const std::string& testo, int colonne) {
    std::vector<std::string> attese = sulPannello(testo, "", colonne).righe;
    for (auto& riga : attese)
        riga = senzaBianchi(riga);
    while (!attese.empty() && attese.back().empty())
        attese.pop_back();
    std::vector<std::string> viste;
    if (aspetta(5000, [&] { return pronto() && (viste = schermo(colonne)) == attese; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen of " << emulatore_.nome
                                       << " did not show (with nothing below):\n"
                                       << mostra(attese) << "it shows:\n" << mostra(viste);
}

testing::AssertionResult finestra::finitoCon(int atteso) {
    return e2e::finitoCon(cartella_, atteso);
}

}  // namespace e2e
