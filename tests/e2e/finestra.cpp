// xterm on Xvfb, driven with xdotool.
#include "finestra.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "programma.h"
#include "schermata.h"
#include "sonda.h"
#include "testi.h"

namespace e2e {

namespace {

// The tools, each with the Debian package that brings it.
const std::vector<std::pair<std::string, std::string>> strumenti = {
    {"Xvfb", "xvfb"}, {"xterm", "xterm"}, {"xdotool", "xdotool"}, {"xsel", "xsel"}};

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

}  // namespace

std::string finestra::strumentiMancanti() {
    std::string mancanti;
    for (const auto& [programma, pacchetto] : strumenti)
        if (!inPath(programma))
            mancanti += (mancanti.empty() ? "" : ", ") + programma + " (package " + pacchetto + ")";
    return mancanti;
}

// The display number comes from Xvfb itself (-displayfd), on the pipe:
// a free one, whichever tests run at once.
finestra::finestra(const std::string& preambolo) {
    avvio x;
    x.comando = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"};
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

    // xterm prints its screen as plain text through a shell command, which
    // writes the file whole or not at all.
    const std::string file = cartella_.file("schermo");
    std::vector<std::string> comando = {
        "xterm", "-geometry", std::to_string(testi::larghezzaSchermo) + "x" + std::to_string(testi::altezzaSchermo),
        "-xrm", "XTerm*printerCommand: cat > '" + file + ".tmp' && mv '" + file + ".tmp' '" + file + "'",
        "-xrm", "XTerm*printAttributes: 0",
        "-xrm", "XTerm*VT100.translations: #override Ctrl Shift <Key>F12: print()",
        "-e", "sh", "-c", shellDiRegistro, "sh", cartella_.percorso(), "no",
        "echo \"$WINDOWID\" > finestra; tty > tty; " + preambolo};
    for (auto& parola : comandoProgramma())
        comando.push_back(parola);
    avvio a = comandoX(comando);
    a.uscita = a.errori = flusso::diFile(cartella_.file("xterm.txt"));
    xterm_.emplace(a);

    const auto intero = [&](const char* nome) { return finisceCon(leggiFile(cartella_.file(nome)), "\n"); };
    if (!aspetta(10000, [&] { return intero("pid") && intero("finestra") && intero("tty"); })) {
        ADD_FAILURE() << "xterm did not start the program: " << leggiFile(cartella_.file("xterm.txt"));
        return;
    }
    pid_ = std::atoi(leggiFile(cartella_.file("pid")).c_str());
    finestra_ = senzaACapo(leggiFile(cartella_.file("finestra")));
    tty_ = senzaACapo(leggiFile(cartella_.file("tty")));
    // With no window manager, the keyboard goes where the test says.
    xdotool({"windowfocus", "--sync", finestra_});
    // Nothing may be typed before the program waits for its first key:
    // the terminal would echo it.
    aspetta(5000, [&] { return sonda::inModoTasto(tty_) && pronto(); });
}

finestra::~finestra() {
    termina(xterm_);
    termina(xvfb_);
    if (pid_ > 0 && !aspetta(5000, [&] { return !sonda::vivo(pid_); })) {
        ADD_FAILURE() << "the program was still running after its window was gone";
        kill(pid_, SIGKILL);
    }
    controllaRapporti(cartella_);
}

// A command for our display, in the program's environment, with nothing
// on its standard input.
avvio finestra::comandoX(const std::vector<std::string>& comando) const {
    avvio a;
    a.comando = comando;
    a.ambiente = ambienteProgramma(cartella_);
    a.ambiente.push_back("DISPLAY=" + display_);
    a.soloAmbiente = true;
    a.conTerminale = false;
    a.ingresso = flusso::diFile("/dev/null");
    a.uscita = a.errori = flusso::diFile("/dev/null");
    return a;
}

void finestra::xdotool(const std::vector<std::string>& argomenti) {
    std::vector<std::string> comando = {"xdotool"};
    comando.insert(comando.end(), argomenti.begin(), argomenti.end());
    const int stato = eseguiComando(comandoX(comando), nullptr, tempo(10000));
    EXPECT_EQ(stato, 0) << "xdotool " << argomenti.front();
}

bool finestra::pronto() const {
    return sonda::pronto(tty_, pid_);
}

// xterm hands the keys on a moment after xdotool returns: until the
// program has woken for them, it only seems ready.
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
// ends.
void finestra::incolla(const std::string& testo) {
    scriviFile(cartella_.file("selezione"), testo);
    avvio a = comandoX({"xsel", "--primary", "--input"});
    a.ingresso = flusso::diFile(cartella_.file("selezione"));
    EXPECT_EQ(eseguiComando(a, nullptr, tempo(10000)), 0) << "xsel";
    premi("shift+Insert");
}

void finestra::ridimensiona(int colonne, int righe) {
    xdotool({"windowsize", "--usehints", finestra_, std::to_string(colonne), std::to_string(righe)});
    const auto misura = [&] {
        const descrittore terminale(open(tty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        winsize w{};
        return terminale.fd() >= 0 && ioctl(terminale.fd(), TIOCGWINSZ, &w) == 0 && w.ws_col == colonne &&
               w.ws_row == righe;
    };
    EXPECT_TRUE(aspetta(5000, misura)) << "the terminal never got " << colonne << "x" << righe;
    aspetta(3000, [&] { return pronto(); });
}

// The file goes before each print, so that only a new one is read.
std::vector<std::string> finestra::schermo() {
    const std::string file = cartella_.file("schermo");
    unlink(file.c_str());
    xdotool({"key", "--clearmodifiers", "ctrl+shift+F12"});
    std::optional<std::string> testo;
    aspetta(5000, [&] { return (testo = leggiSeEsiste(file)).has_value(); });
    std::vector<std::string> righe;
    std::istringstream flusso(testo.value_or(""));
    for (std::string riga; std::getline(flusso, riga);)
        righe.push_back(senzaBianchi(riga));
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
    if (aspetta(5000, [&] { return pronto() && (viste = schermo()) == attese; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen did not show (with nothing below):\n"
                                       << mostra(attese) << "it shows:\n" << mostra(viste);
}

testing::AssertionResult finestra::finitoCon(int atteso) {
    return e2e::finitoCon(cartella_, atteso);
}

}  // namespace e2e
