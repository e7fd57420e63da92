// A real terminal for end-to-end tests, driven through tmux.
#include "terminale.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#ifndef VEMBRO_PROGRAMMA
#error "VEMBRO_PROGRAMMA must name the program under test"
#endif

namespace e2e {

namespace {

// How often a wait looks again: each tmux call costs about 17 ms.
constexpr auto passoAttesa = std::chrono::milliseconds(25);

// The session's name on its private server.
const std::string sessione = "v";

// The shell that runs the program in the pane. It records the terminal
// settings before and after, the program's process id (the inner shell
// writes its own, then becomes the program) and the exit status, written
// last and whole. It survives Ctrl+C, Ctrl+\ and a hang-up itself, so that
// it can record them; so a closed terminal reaches the program as the end
// of its terminal, not as SIGHUP. With "si" as its second word it ignores
// hang-ups, and the program inherits that, as under nohup. Its third word
// is shell text run just before the program starts (a limit, a variable, a
// redirection), in the folder.
const char* const avvio = R"(d=$1 ignora=$2 preambolo=$3; shift 3
trap : INT QUIT HUP
if [ "$ignora" = si ]; then trap '' HUP; fi
stty -g < /dev/tty > "$d/stty-prima" 2>/dev/null
if [ -e "$d/ingresso" ]; then exec < "$d/ingresso"; fi
eval "$preambolo"
sh -c 'echo $$ > "$0/pid"; exec "$@"' "$d" "$@"
s=$?
stty -g < /dev/tty > "$d/stty-dopo" 2>/dev/null
echo $s > "$d/stato.tmp" && mv "$d/stato.tmp" "$d/stato")";

// The lines that the test types into the interactive shell: fixed text,
// all data comes from the shell's positional parameters.
const char* const shellPrepara = R"(D=$1; shift; stty -g > "$D/stty-prima")";
const char* const shellLancia = R"(sh -c 'echo $$ > "$0/pid"; exec "$@"' "$D" "$@")";
const char* const shellScript = R"(D=$1; shift; sh -c "$VEMBRO_E2E_AVVIO" sh "$D" no "" "$@")";
const char* const shellRegistra =
    R"(echo $? > "$D/stato.tmp"; stty -g > "$D/stty-dopo"; mv "$D/stato.tmp" "$D/stato")";

// A variable of ours, or an empty string.
std::string variabile(const char* nome) {
    const char* valore = std::getenv(nome);
    return valore ? valore : "";
}

// The environment for tmux and all it runs: nothing inherited but PATH.
std::vector<std::string> ambienteNuovo(const std::string& casa) {
    std::string path = variabile("PATH");
    if (path.empty())
        path = "/usr/bin:/bin";
    return {"PATH=" + path, "HOME=" + casa, "LANG=C.UTF-8", "TERM=xterm-256color"};
}

// Pointers into strings, ending with a null, as exec wants them.
std::vector<char*> vettoreC(const std::vector<std::string>& parole) {
    std::vector<char*> puntatori;
    for (const auto& parola : parole)
        puntatori.push_back(const_cast<char*>(parola.c_str()));
    puntatori.push_back(nullptr);
    return puntatori;
}

// Splits on blanks.
std::vector<std::string> parole(const std::string& testo) {
    std::istringstream flusso(testo);
    return {std::istream_iterator<std::string>(flusso), std::istream_iterator<std::string>()};
}

// Reads a descriptor to its end.
std::string leggiTutto(int fd) {
    std::string dati;
    char blocco[65536];
    for (;;) {
        const ssize_t letti = read(fd, blocco, sizeof blocco);
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti <= 0)
            return dati;
        dati.append(blocco, static_cast<size_t>(letti));
    }
}

// The whole of a file, or nothing if it cannot be read (a file in /proc
// may vanish halfway, with its process).
std::optional<std::string> leggiFile(const std::string& percorso) {
    const int fd = open(percorso.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string dati;
    char blocco[65536];
    ssize_t letti;
    while ((letti = read(fd, blocco, sizeof blocco)) > 0 || (letti < 0 && errno == EINTR))
        if (letti > 0)
            dati.append(blocco, static_cast<size_t>(letti));
    close(fd);
    if (letti < 0)
        return std::nullopt;
    return dati;
}

// A file of the program's directory in /proc.
std::optional<std::string> leggiProc(pid_t pid, const char* nome) {
    return leggiFile("/proc/" + std::to_string(pid) + "/" + nome);
}

// Writes all of a buffer, again after a signal.
void scriviTutto(int fd, const std::string& dati) {
    size_t fatti = 0;
    while (fatti < dati.size()) {
        const ssize_t scritti = write(fd, dati.data() + fatti, dati.size() - fatti);
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0)
            return;
        fatti += static_cast<size_t>(scritti);
    }
}

// The exit status of a child, or 128 + the signal that ended it.
int statoDi(int stato) {
    if (WIFEXITED(stato))
        return WEXITSTATUS(stato);
    if (WIFSIGNALED(stato))
        return 128 + WTERMSIG(stato);
    return -1;
}

// Runs a command from its words (no shell), standard input from
// /dev/null, and returns its exit status. Standard output goes into
// *uscita, or to the file fileUscita when that is given (for a command
// that leaves a daemon behind, which would hold a pipe open).
int esegui(const std::vector<std::string>& argomenti, const std::vector<std::string>& ambiente,
           std::string* uscita, const std::string& fileUscita = "") {
    int tubo[2] = {-1, -1};
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
    if (!fileUscita.empty()) {
        posix_spawn_file_actions_addopen(&azioni, 1, fileUscita.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    } else if (uscita != nullptr && pipe2(tubo, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&azioni, tubo[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&azioni, 1, 2);

    auto argv = vettoreC(argomenti);
    auto envp = vettoreC(ambiente);
    pid_t figlio = -1;
    const int errore = posix_spawnp(&figlio, argv[0], &azioni, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&azioni);
    if (tubo[1] >= 0)
        close(tubo[1]);
    if (tubo[0] >= 0) {
        if (errore == 0)
            *uscita = leggiTutto(tubo[0]);
        close(tubo[0]);
    }
    if (errore != 0)
        return -1;
    int stato = 0;
    while (waitpid(figlio, &stato, 0) < 0 && errno == EINTR) {
    }
    return statoDi(stato);
}

// Drops the line ends at the end of a text.
std::string senzaACapo(std::string testo) {
    while (!testo.empty() && (testo.back() == '\n' || testo.back() == '\r'))
        testo.pop_back();
    return testo;
}

// Splits captured screen text into its lines.
std::vector<std::string> inRighe(const std::string& testo) {
    std::vector<std::string> risultato;
    std::istringstream flusso(testo);
    for (std::string riga; std::getline(flusso, riga);)
        risultato.push_back(riga);
    return risultato;
}

// Shows a screen for a failure message, one numbered line each, with a
// bar at the end of each line so that trailing blanks can be seen.
std::string mostra(const std::vector<std::string>& linee, size_t prima) {
    std::ostringstream testo;
    for (size_t i = 0; i < linee.size(); ++i)
        testo << "  " << (prima + i < 10 ? " " : "") << prima + i << " |" << linee[i] << "|\n";
    return testo.str();
}

// Drops the empty lines at the end of a screen, for shorter messages.
// A screen line reads the line wanted, blanks included, and at most
// blanks after it: cells that the program erased (a line editor's redraw
// does) show as blanks but were never written with text.
bool stessaRiga(const std::string& voluta, const std::string& vista) {
    return vista.compare(0, voluta.size(), voluta) == 0 &&
           vista.find_first_not_of(' ', voluta.size()) == std::string::npos;
}

std::vector<std::string> senzaCoda(std::vector<std::string> linee) {
    while (!linee.empty() && linee.back().empty())
        linee.pop_back();
    return linee;
}

}  // namespace

std::chrono::milliseconds tempo(int ms) {
    static const double scala = [] {
        const std::string testo = variabile("VEMBRO_E2E_TIMEOUT_SCALE");
        const double valore = testo.empty() ? 1.0 : std::atof(testo.c_str());
        return valore > 0 ? valore : 1.0;
    }();
    return std::chrono::milliseconds(static_cast<long long>(ms * scala));
}

bool aspetta(int ms, const std::function<bool()>& condizione) {
    const auto scadenza = std::chrono::steady_clock::now() + tempo(ms);
    for (;;) {
        if (condizione())
            return true;
        if (std::chrono::steady_clock::now() > scadenza)
            return false;
        std::this_thread::sleep_for(passoAttesa);
    }
}

std::string espandi(const std::string& riga) {
    std::string risultato;
    for (char c : riga) {
        if (c == '\t')
            risultato.append(8 - risultato.size() % 8, ' ');
        else
            risultato += c;
    }
    return risultato;
}

std::vector<std::string> comandoProgramma() {
    std::vector<std::string> comando = parole(variabile("VEMBRO_E2E_WRAPPER"));
    const std::string programma = variabile("VEMBRO_E2E_PROGRAMMA");
    comando.push_back(programma.empty() ? VEMBRO_PROGRAMMA : programma);
    return comando;
}

bool sottoValgrind() {
    for (const auto& parola : parole(variabile("VEMBRO_E2E_WRAPPER")))
        if (std::filesystem::path(parola).filename() == "valgrind")
            return true;
    return false;
}

// ---- Cartella ----

Cartella::Cartella() {
    std::string modello = (std::filesystem::temp_directory_path() / "vembro-e2e-XXXXXX").string();
    if (mkdtemp(modello.data()) == nullptr)
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    percorso_ = modello;
}

Cartella::~Cartella() {
    controllaSanitizer();
    std::error_code ignorato;
    std::filesystem::remove_all(percorso_, ignorato);
}

void Cartella::scrivi(const std::string& nome, const std::string& contenuto) const {
    std::ofstream(file(nome), std::ios::binary) << contenuto;
}

std::optional<std::string> Cartella::leggi(const std::string& nome) const {
    return leggiFile(file(nome));
}

std::vector<std::string> Cartella::ambienteSanitizer() const {
    const std::string log = "log_path=" + file("sanitizer");
    std::string asan = variabile("ASAN_OPTIONS");
    std::string ubsan = variabile("UBSAN_OPTIONS");
    asan += (asan.empty() ? "" : ":") + log;
    ubsan += (ubsan.empty() ? "" : ":") + std::string("print_stacktrace=1:") + log;
    return {"ASAN_OPTIONS=" + asan, "UBSAN_OPTIONS=" + ubsan};
}

void Cartella::controllaSanitizer() const {
    std::error_code errore;
    for (const auto& voce : std::filesystem::directory_iterator(percorso_, errore)) {
        const std::string nome = voce.path().filename().string();
        if (nome.rfind("sanitizer", 0) == 0)
            ADD_FAILURE() << "sanitizer report " << nome << ":\n" << leggi(nome).value_or("");
    }
}

// ---- Terminale ----

Terminale::Terminale(const opzioni& scelte) {
    if (scelte.da == ingresso::file) {
        cartella_.scrivi("ingresso", scelte.contenuto);
    } else if (scelte.da == ingresso::tubo) {
        // Held open for writing (and reading, so that opening it does not
        // wait for the other end) until chiudiTubo.
        mkfifo(cartella_.file("ingresso").c_str(), 0600);
        tubo_ = open(cartella_.file("ingresso").c_str(), O_RDWR | O_CLOEXEC);
    }
    std::vector<std::string> comando = {"sh", "-c", avvio, "sh", cartella_.percorso(),
                                        scelte.ignoraHup ? "si" : "no", scelte.preambolo};
    for (auto& parola : comandoProgramma())
        comando.push_back(parola);
    avviaServer(comando, {});
    // Nothing may be typed before the program waits for its first key:
    // the terminal would echo it.
    pid();
    aspettaPronto();
}

Terminale::Terminale(conShell) {
    std::vector<std::string> comando = {"sh", "-i", "-s", "--", cartella_.percorso()};
    for (auto& parola : comandoProgramma())
        comando.push_back(parola);
    avviaServer(comando, {"PS1=$ ", std::string("VEMBRO_E2E_AVVIO=") + avvio});
}

// Kills our own server, waits for the program to be gone (killing it if
// it lingers) and for the recording shell's last write, and leaves the
// folder to check and remove.
Terminale::~Terminale() {
    tmux({"kill-server"});
    if (tubo_ >= 0)
        close(tubo_);
    if (!leggiPid())
        return;
    if (!aspettaFine()) {
        ADD_FAILURE() << "the program was still running after its terminal was gone";
        kill(pid_, SIGKILL);
    }
    aspetta(2000, [&] { return cartella_.leggi("stato").has_value(); });
}

// Starts the private server with its only session, whose pane runs
// comando. The options come first, in the same call, so that they hold
// before the pane's command can end: no status line, a long scrollback,
// and a pane that stays, with its last screen, when its command ends.
void Terminale::avviaServer(const std::vector<std::string>& comando,
                            const std::vector<std::string>& ambiente) {
    socket_ = cartella_.file("tmux.sock");
    std::vector<std::string> argomenti = {
        "tmux", "-f", "/dev/null", "-S", socket_,
        "set-option", "-g", "status", "off", ";",
        "set-option", "-g", "history-limit", "20000", ";",
        "set-option", "-wg", "remain-on-exit", "on", ";",
        "set-option", "-wg", "remain-on-exit-format", "", ";",
        "new-session", "-d", "-s", sessione, "-x", std::to_string(larghezza),
        "-y", std::to_string(altezza), "-c", cartella_.percorso()};
    for (const auto& voce : cartella_.ambienteSanitizer())
        argomenti.insert(argomenti.end(), {"-e", voce});
    for (const auto& voce : ambiente)
        argomenti.insert(argomenti.end(), {"-e", voce});
    argomenti.push_back("--");
    argomenti.insert(argomenti.end(), comando.begin(), comando.end());
    const int stato = esegui(argomenti, ambienteNuovo(cartella_.percorso()), nullptr,
                             cartella_.file("tmux-avvio.txt"));
    if (stato != 0)
        ADD_FAILURE() << "tmux did not start (status " << stato << "): "
                      << cartella_.leggi("tmux-avvio.txt").value_or("");
}

// Runs one tmux command against our server and returns what it printed.
std::string Terminale::tmux(const std::vector<std::string>& argomenti) {
    std::vector<std::string> tutti = {"tmux", "-f", "/dev/null", "-S", socket_};
    tutti.insert(tutti.end(), argomenti.begin(), argomenti.end());
    std::string uscita;
    esegui(tutti, ambienteNuovo(cartella_.percorso()), &uscita);
    return uscita;
}

void Terminale::lanciaDaShell(bool dentroScript) {
    if (dentroScript) {
        digita(shellScript);
        premi("Enter");
        return;
    }
    digita(shellPrepara);
    premi("Enter");
    digita(shellLancia);
    premi("Enter");
}

void Terminale::registraDaShell() {
    digita(shellRegistra);
    premi("Enter");
}

void Terminale::digita(const std::string& testo) {
    invia({"send-keys", "-t", sessione, "-l", "--", testo}, false);
}

void Terminale::premi(const std::string& tasto) {
    invia({"send-keys", "-t", sessione, tasto}, true);
}

// Sends keys once the terminal's reader is ready for them. tmux delivers
// keys a little after send-keys returns, and what is typed next must not
// arrive while the program is still busy with these keys: in key mode the
// terminal does not echo, and the program may not yet have written the
// prompt that should come before the echo. So, when the keys will wake
// the waiting program (any key in key mode; a named key such as Enter,
// Ctrl+D or Ctrl+C otherwise), this also waits until the program has
// woken and gone back to waiting.
void Terminale::invia(const std::vector<std::string>& comando, bool tastoConNome) {
    aspettaPronto();
    const bool inAttesa = statoProcesso(0).value_or("") == "S";
    const bool risveglia = inAttesa && (tastoConNome || inModoTasto());
    const long prima = risveglia ? sonni() : -1;
    tmux(comando);
    if (risveglia)
        aspetta(1000, [&] { return sonni() != prima || !vivo(); });
    aspettaPronto();
}

std::vector<std::string> Terminale::schermo(bool storia) {
    std::vector<std::string> argomenti = {"capture-pane", "-p", "-N", "-t", sessione};
    if (storia)
        argomenti.insert(argomenti.end(), {"-S", "-"});
    return inRighe(tmux(argomenti));
}

posizione Terminale::cursore() {
    std::istringstream testo(tmux({"display-message", "-p", "-t", sessione, "#{cursor_x} #{cursor_y}"}));
    posizione dove{-1, -1};
    testo >> dove.x >> dove.y;
    return dove;
}

// A match counts only when the program has taken all that was typed and
// waits (so the key just sent cannot still change the screen), and the
// screen still matches on a second look.
testing::AssertionResult Terminale::aspettaRighe(size_t prima, const std::vector<std::string>& attese,
                                                 bool restoVuoto) {
    std::vector<std::string> volute;
    for (const auto& riga : attese)
        volute.push_back(espandi(riga));
    const auto corrisponde = [&](std::vector<std::string>& viste) {
        viste.resize(std::max(viste.size(), prima + volute.size()));
        bool uguali = std::equal(volute.begin(), volute.end(), viste.begin() + static_cast<long>(prima),
                                 stessaRiga);
        if (restoVuoto)
            for (size_t i = prima + volute.size(); i < viste.size(); ++i)
                uguali = uguali && stessaRiga("", viste[i]);
        return uguali;
    };
    std::vector<std::string> viste;
    const bool visto = aspetta(5000, [&] {
        viste = schermo();
        if (!pronto() || !corrisponde(viste))
            return false;
        viste = schermo();
        return corrisponde(viste);
    });
    if (visto)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the screen did not show, from line " << prima << (restoVuoto ? " (and nothing below)" : "")
           << ":\n" << mostra(volute, prima) << "it shows:\n" << mostra(senzaCoda(viste), 0);
}

testing::AssertionResult Terminale::aspettaCursore(posizione attesa) {
    posizione vista{-1, -1};
    if (aspetta(5000, [&] { return (vista = cursore()) == attesa; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the cursor is at x " << vista.x << " y " << vista.y
                                       << ", not at x " << attesa.x << " y " << attesa.y;
}

std::optional<int> Terminale::aspettaStato() {
    std::optional<std::string> testo;
    if (!aspetta(5000, [&] { return (testo = cartella_.leggi("stato")).has_value(); }))
        return std::nullopt;
    return std::atoi(testo->c_str());
}

std::string Terminale::sttyPrima() const {
    return senzaACapo(cartella_.leggi("stty-prima").value_or(""));
}

std::string Terminale::sttyDopo() const {
    return senzaACapo(cartella_.leggi("stty-dopo").value_or(""));
}

std::string Terminale::stty() {
    std::string uscita;
    esegui({"stty", "-g", "-F", percorsoTty()}, ambienteNuovo(cartella_.percorso()), &uscita);
    return senzaACapo(uscita);
}

// The pane's terminal device, asked of tmux once.
std::string Terminale::percorsoTty() {
    if (tty_.empty())
        tty_ = senzaACapo(tmux({"display-message", "-p", "-t", sessione, "#{pane_tty}"}));
    return tty_;
}

pid_t Terminale::pid() {
    aspetta(5000, [&] { return leggiPid(); });
    return pid_;
}

// Takes the program's process id from its file once it is whole (ended
// by its line end); says whether it is known.
bool Terminale::leggiPid() {
    if (pid_ > 0)
        return true;
    const auto testo = cartella_.leggi("pid");
    if (testo && !testo->empty() && testo->back() == '\n')
        pid_ = std::atoi(testo->c_str());
    return pid_ > 0;
}

// A field of the program's /proc/PID/stat, counted from the state (0)
// after the command's name; nothing when the process is gone.
std::optional<std::string> Terminale::statoProcesso(int campo) {
    if (pid_ <= 0)
        return std::nullopt;
    const auto testo = leggiProc(pid_, "stat");
    const size_t fineNome = testo ? testo->rfind(')') : std::string::npos;
    if (fineNome == std::string::npos)
        return std::nullopt;
    std::istringstream campi(testo->substr(fineNome + 1));
    std::string valore;
    for (int i = 0; i <= campo; ++i)
        campi >> valore;
    return valore;
}

bool Terminale::vivo() {
    const auto stato = statoProcesso(0);
    return stato && *stato != "Z" && *stato != "X";
}

void Terminale::segnala(int segnale) {
    if (pid() > 0)
        kill(pid_, segnale);
}

bool Terminale::aspettaFine() {
    return aspetta(5000, [&] { return !vivo(); });
}

// How many times the program has gone to sleep of its own accord (in a
// read, a poll, a stop): it grows each time a key wakes it.
long Terminale::sonni() {
    if (pid_ <= 0)
        return -1;
    const auto testo = leggiProc(pid_, "status");
    const std::string chiave = "\nvoluntary_ctxt_switches:";
    const size_t dove = testo ? testo->find(chiave) : std::string::npos;
    if (dove == std::string::npos)
        return -1;
    return std::atol(testo->c_str() + dove + chiave.size());
}

long Terminale::tempoProcessore() {
    return std::atol(statoProcesso(11).value_or("0").c_str()) +
           std::atol(statoProcesso(12).value_or("0").c_str());
}

bool Terminale::inModoTasto() {
    const int fd = open(percorsoTty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios modo{};
    const bool letto = tcgetattr(fd, &modo) == 0;
    close(fd);
    return letto && (modo.c_lflag & (ICANON | ECHO)) == 0;
}

// True when whatever reads the terminal has taken all that was typed and
// waits for more: no input pending, and the program (when it is known)
// either asleep in a read, stopped, or gone. A program asleep in poll is
// still inside a key, deciding whether an Esc stands alone.
bool Terminale::pronto() {
    const int fd = open(percorsoTty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        int inAttesa = 0;
        const bool letto = ioctl(fd, FIONREAD, &inAttesa) == 0;
        close(fd);
        if (letto && inAttesa > 0)
            return false;
    }
    if (!leggiPid())
        return true;
    const auto stato = statoProcesso(0);
    if (!stato || *stato == "Z" || *stato == "X" || *stato == "T" || *stato == "t")
        return true;
    if (*stato != "S")
        return false;
    const std::string dove = leggiProc(pid_, "wchan").value_or("");
    return dove.find("poll") == std::string::npos && dove.find("select") == std::string::npos;
}

// Waits (a while at most) until the terminal's reader is ready for more,
// so that what is typed next is not echoed by a terminal in the wrong mode
// or taken as the tail of an escape sequence.
void Terminale::aspettaPronto() {
    const auto scadenza = std::chrono::steady_clock::now() + tempo(3000);
    while (!pronto() && std::chrono::steady_clock::now() < scadenza)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void Terminale::scriviTubo(const std::string& dati) {
    if (tubo_ >= 0)
        scriviTutto(tubo_, dati);
}

void Terminale::chiudiTubo() {
    if (tubo_ >= 0)
        close(tubo_);
    tubo_ = -1;
}

void Terminale::chiudiFinestra() {
    tmux({"kill-pane", "-t", sessione});
}

// ---- Without a terminal ----

esito eseguiSenzaTerminale(const Cartella& cartella, const std::string& dati) {
    std::vector<std::string> argomenti = comandoProgramma();
    std::vector<std::string> ambiente = ambienteNuovo(cartella.percorso());
    for (const auto& voce : cartella.ambienteSanitizer())
        ambiente.push_back(voce);
    auto argv = vettoreC(argomenti);
    auto envp = vettoreC(ambiente);

    int dentro[2], fuori[2], errori[2];
    if (pipe2(dentro, O_CLOEXEC) != 0 || pipe2(fuori, O_CLOEXEC) != 0 || pipe2(errori, O_CLOEXEC) != 0)
        return {};
    const pid_t figlio = fork();
    if (figlio < 0) {
        for (int fd : {dentro[0], dentro[1], fuori[0], fuori[1], errori[0], errori[1]})
            close(fd);
        return {};
    }
    if (figlio == 0) {
        // Only calls that are safe after fork, up to exec.
        setsid();
        dup2(dentro[0], 0);
        dup2(fuori[1], 1);
        dup2(errori[1], 2);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(dentro[0]);
    close(fuori[1]);
    close(errori[1]);
    scriviTutto(dentro[1], dati);
    close(dentro[1]);

    // Both outputs at once, with a deadline, in case the program waits.
    esito risultato;
    pollfd canali[2] = {{fuori[0], POLLIN, 0}, {errori[0], POLLIN, 0}};
    std::string* destinazioni[2] = {&risultato.uscita, &risultato.errori};
    const auto scadenza = std::chrono::steady_clock::now() + tempo(5000);
    int aperti = 2;
    while (aperti > 0 && std::chrono::steady_clock::now() < scadenza) {
        if (poll(canali, 2, 50) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (canali[i].fd < 0 || canali[i].revents == 0)
                continue;
            char blocco[4096];
            const ssize_t letti = read(canali[i].fd, blocco, sizeof blocco);
            if (letti > 0) {
                destinazioni[i]->append(blocco, static_cast<size_t>(letti));
            } else {
                close(canali[i].fd);
                canali[i].fd = -1;
                --aperti;
            }
        }
    }
    if (aperti > 0)
        kill(figlio, SIGKILL);
    for (auto& canale : canali)
        if (canale.fd >= 0)
            close(canale.fd);
    int stato = 0;
    while (waitpid(figlio, &stato, 0) < 0 && errno == EINTR) {
    }
    risultato.stato = statoDi(stato);
    return risultato;
}

}  // namespace e2e
