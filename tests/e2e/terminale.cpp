// A real terminal for end-to-end tests, driven through tmux.
#include "terminale.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "programma.h"
#include "sonda.h"
#include "testi.h"

namespace e2e {

namespace {

// The name by which tmux commands find the only pane (-t): that of its
// tmux session, the only one on the private server.
const std::string pannello = "v";

// Splits captured screen text into its lines.
std::vector<std::string> inRighe(const std::string& testo) {
    std::vector<std::string> risultato;
    std::istringstream flusso(testo);
    for (std::string riga; std::getline(flusso, riga);)
        risultato.push_back(riga);
    return risultato;
}

// A screen line reads the line wanted, blanks included, and at most
// blanks after it: cells that the program erased (a line editor's redraw
// does) show as blanks but were never written with text.
bool stessaRiga(const std::string& voluta, const std::string& vista) {
    return vista.compare(0, voluta.size(), voluta) == 0 &&
           vista.find_first_not_of(' ', voluta.size()) == std::string::npos;
}

// Shows a screen for a failure message, one numbered line each, with a
// bar at each end so that trailing blanks can be seen; the empty lines at
// the end are left out.
std::string mostra(std::vector<std::string> linee) {
    while (!linee.empty() && linee.back().empty())
        linee.pop_back();
    std::ostringstream testo;
    for (size_t i = 0; i < linee.size(); ++i)
        testo << "  " << (i < 10 ? " " : "") << i << " |" << linee[i] << "|\n";
    return testo.str();
}

}  // namespace

terminale::terminale(soloCartella) {}

terminale::terminale(const opzioni& scelte) {
    if (scelte.da == ingresso::file) {
        scriviFile(cartella_.file("ingresso"), scelte.contenuto);
    } else if (scelte.da == ingresso::tubo) {
        apriTubo();
    }
    std::vector<std::string> comando = {"sh", "-c", shellDiRegistro, "sh", cartella_.percorso(),
                                        scelte.ignoraHup ? "si" : "no", scelte.preambolo};
    for (auto& parola : comandoProgramma())
        comando.push_back(parola);
    avvia(comando, {});
    // Nothing may be typed before the program waits for its first key:
    // the terminal would echo it.
    pid();
    aspettaPronto();
}

// Waits for the program to be gone (killing it if it lingers) and for the
// recording shell's last write; the folder goes after.
terminale::~terminale() {
    tmux({"kill-server"});
    tubo_.chiudi();
    if (leggiPid()) {
        if (!aspetta(5000, [&] { return !sonda::vivo(pid_); })) {
            ADD_FAILURE() << "the program was still running after its terminal was gone";
            kill(pid_, SIGKILL);
        }
        aspetta(2000, [&] { return leggiSeEsiste(cartella_.file("stato")).has_value(); });
    }
    controllaRapporti(cartella_);
}

// The options come first, in the same call, so that they hold before the
// pane's command can end: no status line, a long scrollback, and a pane
// that stays, with its last screen, when its command ends. The pane's
// TERM is named too, not left to the default that a build of tmux picks.
void terminale::avvia(const std::vector<std::string>& comando, const std::vector<std::string>& ambiente,
                      int colonne) {
    socket_ = cartella_.file("tmux.sock");
    std::vector<std::string> argomenti = {
        "set-option", "-g", "default-terminal", "tmux-256color", ";",
        "set-option", "-g", "status", "off", ";",
        "set-option", "-g", "history-limit", "20000", ";",
        "set-option", "-wg", "remain-on-exit", "on", ";",
        "set-option", "-wg", "remain-on-exit-format", "", ";",
        "new-session", "-d", "-s", pannello, "-x", std::to_string(colonne),
        "-y", std::to_string(testi::altezzaSchermo), "-c", cartella_.percorso()};
    for (const auto& voce : ambiente)
        argomenti.insert(argomenti.end(), {"-e", voce});
    argomenti.push_back("--");
    argomenti.insert(argomenti.end(), comando.begin(), comando.end());
    avvio a = comandoTmux(argomenti);
    // Into a file, not a pipe: the server it leaves behind must hold
    // nothing of ours open.
    a.uscita = a.errori = flusso::diFile(cartella_.file("tmux-avvio.txt"));
    const int stato = eseguiComando(a, nullptr, tempo(10000));
    if (stato != 0)
        ADD_FAILURE() << "tmux did not start (status " << stato
                      << "): " << leggiFile(cartella_.file("tmux-avvio.txt"));
}

// A tmux command against our server, with no configuration file, in the
// program's environment (the server passes it on to the pane), and
// nothing on its standard input.
avvio terminale::comandoTmux(const std::vector<std::string>& argomenti) const {
    avvio a;
    a.comando = {"tmux", "-f", "/dev/null", "-S", socket_};
    a.comando.insert(a.comando.end(), argomenti.begin(), argomenti.end());
    a.ambiente = ambienteProgramma(cartella_);
    a.ingresso = flusso::diFile("/dev/null");
    return a;
}

// Runs one tmux command against our server and returns what it printed.
std::string terminale::tmux(const std::vector<std::string>& argomenti) {
    avvio a = comandoTmux(argomenti);
    a.uscita = a.errori = flusso::diTubo();
    std::string uscita;
    eseguiComando(a, &uscita, tempo(10000));
    return uscita;
}

void terminale::digita(const std::string& testo) {
    invia({"send-keys", "-t", pannello, "-l", "--", testo}, false);
}

void terminale::premi(const std::string& tasto) {
    invia({"send-keys", "-t", pannello, tasto}, true);
}

// A buffer pasted without -p has no marks around it, and a paste of no
// marks is keys typed.
void terminale::digitaInBlocco(const std::string& testo) {
    scriviFile(cartella_.file("tasti"), testo);
    invia({"load-buffer", "-b", "tasti", cartella_.file("tasti"), ";", "paste-buffer", "-d", "-b", "tasti", "-t",
           pannello},
          false);
}

// tmux runs its commands in turn, and a run-shell holds the next one back
// until its command has ended, while the keys already sent go out.
void terminale::premiDistanti(const std::vector<std::string>& tasti, std::chrono::milliseconds pausa) {
    const std::string dorme = "sleep " + std::to_string(std::chrono::duration<double>(pausa).count());
    std::vector<std::string> comando;
    for (const auto& tasto : tasti) {
        if (!comando.empty())
            comando.insert(comando.end(), {";", "run-shell", dorme, ";"});
        comando.insert(comando.end(), {"send-keys", "-t", pannello, tasto});
    }
    aspettaPronto();
    tmux(comando);
    aspettaPronto();
}

// Sends keys once the terminal's reader is ready for them. tmux delivers
// keys a little after send-keys returns, and what is typed next must not
// arrive while the program is still busy with these keys: in key mode the
// terminal does not echo, and the program may not yet have written the
// prompt that should come before the echo. So, when the keys will wake
// the waiting program (any key in key mode; a named key such as Enter,
// Ctrl+D or Ctrl+C otherwise), this also waits until the program has
// woken and gone back to waiting.
void terminale::invia(const std::vector<std::string>& comando, bool tastoConNome) {
    aspettaPronto();
    const bool inAttesa = sonda::statoProcesso(pid_, 0).value_or("") == "S";
    const bool risveglia = inAttesa && (tastoConNome || inModoTasto());
    const long prima = risveglia ? sonda::sonni(pid_) : -1;
    tmux(comando);
    if (risveglia)
        aspetta(1000, [&] { return sonda::sonni(pid_) != prima || !sonda::vivo(pid_); });
    aspettaPronto();
}

// One tmux call for both, so that they are of the same moment: the
// cursor's line first, then the screen's.
schermata terminale::istantanea() {
    std::istringstream testo(tmux({"display-message", "-p", "-t", pannello, "#{cursor_x} #{cursor_y}",
                                   ";", "capture-pane", "-p", "-N", "-t", pannello}));
    schermata vista{{}, {-1, -1}};
    std::string riga;
    if (std::getline(testo, riga))
        std::istringstream(riga) >> vista.cursore.x >> vista.cursore.y;
    while (std::getline(testo, riga))
        vista.righe.push_back(riga);
    return vista;
}

std::vector<std::string> terminale::storia() {
    return inRighe(tmux({"capture-pane", "-p", "-N", "-t", pannello, "-S", "-"}));
}

// A match counts only when the program has taken all that was typed and
// waits (so the key just sent cannot still change the screen), and the
// screen still matches on a second look.
testing::AssertionResult terminale::aspettaSchermo(const std::string& prima, const std::string& dopo, int ms) {
    const schermata attesa = sulPannello(prima, dopo, larghezza_);
    schermata vista;
    const auto uguali = [&] {
        vista = istantanea();
        return static_cast<bool>(stessoSchermo(attesa, vista));
    };
    if (aspetta(ms, [&] { return uguali() && pronto() && uguali(); }))
        return testing::AssertionSuccess();
    return stessoSchermo(attesa, vista);
}

testing::AssertionResult stessoSchermo(const schermata& attesa, const schermata& vista) {
    std::vector<std::string> viste = vista.righe;
    viste.resize(std::max(viste.size(), attesa.righe.size()));
    const bool righeUguali =
        std::equal(attesa.righe.begin(), attesa.righe.end(), viste.begin(), stessaRiga) &&
        std::all_of(viste.begin() + static_cast<long>(attesa.righe.size()), viste.end(),
                    [](const std::string& riga) { return stessaRiga("", riga); });
    if (righeUguali && vista.cursore == attesa.cursore)
        return testing::AssertionSuccess();
    auto errore = testing::AssertionFailure();
    if (!righeUguali)
        errore << "the screen did not show (with nothing below):\n"
               << mostra(attesa.righe) << "it shows:\n" << mostra(vista.righe);
    if (!(vista.cursore == attesa.cursore))
        errore << "the cursor is at x " << vista.cursore.x << " y " << vista.cursore.y << ", not at x "
               << attesa.cursore.x << " y " << attesa.cursore.y << "\n";
    return errore;
}

testing::AssertionResult terminale::finitoCon(int atteso) {
    return e2e::finitoCon(cartella_, atteso);
}

testing::AssertionResult terminale::scomparsoCon(int atteso) {
    if (!aspetta(5000, [&] { return !sonda::vivo(pid()); }))
        return testing::AssertionFailure() << "the program's process is still there, after "
                                           << sonda::tempoProcessore(pid_)
                                           << " ticks of processor time";
    const auto stato = aspettaStato();
    if (!stato)
        return testing::AssertionFailure() << "the program's status was not recorded";
    if (*stato != atteso)
        return testing::AssertionFailure() << "exit status " << *stato << ", not " << atteso;
    return testing::AssertionSuccess();
}

std::optional<int> terminale::aspettaStato() {
    return statoRegistrato(cartella_);
}

std::string terminale::sttyPrima() const {
    return senzaACapo(leggiFile(cartella_.file("stty-prima")));
}

std::string terminale::stty() {
    avvio a;
    a.comando = {"stty", "-g", "-F", percorsoTty()};
    a.ingresso = flusso::diFile("/dev/null");
    a.uscita = a.errori = flusso::diTubo();
    std::string uscita;
    eseguiComando(a, &uscita, tempo(5000));
    return senzaACapo(uscita);
}

// The pane's terminal device, asked of tmux once.
std::string terminale::percorsoTty() {
    if (tty_.empty())
        tty_ = senzaACapo(tmux({"display-message", "-p", "-t", pannello, "#{pane_tty}"}));
    return tty_;
}

pid_t terminale::pid() {
    aspetta(5000, [&] { return leggiPid(); });
    return pid_;
}

// Takes the program's process id from its file once it is whole (ended
// by its line end); says whether it is known.
bool terminale::leggiPid() {
    if (pid_ > 0)
        return true;
    const std::string testo = leggiFile(cartella_.file("pid"));
    if (!testo.empty() && testo.back() == '\n')
        pid_ = std::atoi(testo.c_str());
    return pid_ > 0;
}

void terminale::segnala(int segnale) {
    if (pid() > 0)
        kill(pid_, segnale);
}

void terminale::incolla(const std::string& testo) {
    invia({"set-buffer", "-b", "incollato", "--", testo, ";", "paste-buffer", "-p", "-d", "-b", "incollato",
           "-t", pannello},
          false);
}

// A pane whose command sends the bytes to its terminal as they are (no
// newline made a carriage return and newline), then a title: tmux reads a
// pane's output in order, so once the title is there, all is on the
// screen. The command then sleeps until the server goes: tmux may drop
// what a command that has ended wrote last. What comes before the
// program's last clear can't show: only the rest is sent.
schermata terminale::mostrato(const std::string& byte, int colonne) {
    const size_t ridisegnato = byte.rfind(ridisegno), pulito = byte.rfind(pulisci);
    const size_t ultima = ridisegnato == std::string::npos ? pulito
                          : pulito == std::string::npos    ? ridisegnato
                                                           : std::max(ridisegnato, pulito);
    terminale vetrina{soloCartella{}};
    scriviFile(vetrina.cartella_.file("byte"), byte.substr(ultima == std::string::npos ? 0 : ultima));
    vetrina.avvia({"sh", "-c", R"(stty -opost; cat "$0"; printf '\033]2;%s\033\\' fatto; exec sleep 600)",
                   vetrina.cartella_.file("byte")},
                  {}, colonne);
    const bool visto = aspetta(10000, [&] {
        return vetrina.tmux({"display-message", "-p", "-t", pannello, "#{pane_title}"}) == "fatto\n";
    });
    EXPECT_TRUE(visto) << "tmux did not show the bytes in time";
    return vetrina.istantanea();
}

bool terminale::tastierinoInTrasmissione() {
    return tmux({"display-message", "-p", "-t", pannello, "#{keypad_cursor_flag}"}) == "1\n";
}

std::string terminale::formato(const std::string& nome) {
    return senzaACapo(tmux({"display-message", "-p", "-t", pannello, nome}));
}

void terminale::ridimensiona(int colonne) {
    larghezza_ = colonne;
    tmux({"resize-window", "-t", pannello, "-x", std::to_string(colonne), "-y",
          std::to_string(testi::altezzaSchermo)});
}

bool terminale::inModoTasto() {
    return sonda::inModoTasto(percorsoTty());
}

// Before the program has said its process id, only the terminal's queue
// can tell.
bool terminale::pronto() {
    leggiPid();
    return sonda::pronto(percorsoTty(), pid_);
}

// Waits (a while at most) until the terminal's reader is ready for more,
// so that what is typed next is not echoed by a terminal in the wrong mode
// or taken as the tail of an escape sequence.
void terminale::aspettaPronto() {
    const auto scadenza = std::chrono::steady_clock::now() + tempo(3000);
    while (!pronto() && std::chrono::steady_clock::now() < scadenza)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Held open for writing (and reading, so that opening it does not wait
// for the other end) until chiudiTubo.
void terminale::apriTubo() {
    mkfifo(cartella_.file("ingresso").c_str(), 0600);
    tubo_.prendi(open(cartella_.file("ingresso").c_str(), O_RDWR | O_CLOEXEC));
}

void terminale::scriviTubo(const std::string& dati) {
    size_t fatti = 0;
    while (tubo_.fd() >= 0 && fatti < dati.size()) {
        const ssize_t scritti = write(tubo_.fd(), dati.data() + fatti, dati.size() - fatti);
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0)
            return;
        fatti += static_cast<size_t>(scritti);
    }
}

void terminale::chiudiTubo() {
    tubo_.chiudi();
}

void terminale::chiudiFinestra() {
    tmux({"kill-pane", "-t", pannello});
}

}  // namespace e2e
