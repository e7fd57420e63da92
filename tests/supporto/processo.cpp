#include "processo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

[[noreturn]] void errore(const std::string& cosa, int codice = errno) {
    throw std::runtime_error(cosa + ": " + std::strerror(codice));
}

// Sets the size of the terminal whose master side is given.
void dimensiona(int master, unsigned short righe, unsigned short colonne) {
    winsize dimensioni{};
    dimensioni.ws_row = righe;
    dimensioni.ws_col = colonne;
    if (ioctl(master, TIOCSWINSZ, &dimensioni) < 0)
        errore("TIOCSWINSZ");
}

// Opens a new pseudo-terminal of the given size: the master side, closed
// on exec and never blocking, goes into master; the slave's name comes back.
std::string apriTerminale(descrittore& master, unsigned short righe, unsigned short colonne) {
    master.prendi(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.fd() < 0)
        errore("posix_openpt");
    if (grantpt(master.fd()) < 0 || unlockpt(master.fd()) < 0)
        errore("grantpt");
    const char* nome = ptsname(master.fd());
    if (nome == nullptr)
        errore("ptsname");
    dimensiona(master.fd(), righe, colonne);
    fcntl(master.fd(), F_SETFL, fcntl(master.fd(), F_GETFL) | O_NONBLOCK);
    return nome;
}

std::string nomeVariabile(const std::string& voce) {
    return voce.substr(0, voce.find('='));
}

// Our environment, with the given NAME=value entries in place of our own;
// with solo, those entries alone.
std::vector<std::string> ambienteCon(const std::vector<std::string>& aggiunte, bool solo) {
    std::vector<std::string> nostro;
    for (char** v = environ; !solo && *v != nullptr; ++v)
        nostro.emplace_back(*v);
    return sovrapponi(nostro, aggiunte);
}

// The pointers that exec wants, ending in a null one.
std::vector<char*> puntatori(const std::vector<std::string>& parole) {
    std::vector<char*> p;
    for (const std::string& parola : parole)
        p.push_back(const_cast<char*>(parola.c_str()));
    p.push_back(nullptr);
    return p;
}

// The child's file actions, in order. Descriptor 2 is opened on the
// terminal first, when there is one: the first terminal a new session's
// leader opens becomes its controlling terminal, and it stays so when the
// descriptor is put to other use. Then each stream is put in place.
class azioni {
public:
    azioni() { posix_spawn_file_actions_init(&a_); }
    ~azioni() { posix_spawn_file_actions_destroy(&a_); }
    azioni(const azioni&) = delete;
    azioni& operator=(const azioni&) = delete;
    const posix_spawn_file_actions_t* get() const { return &a_; }

    void prepara(const avvio& a, const std::string& nomeSlave, int tubo) {
        if (a.conTerminale)
            posix_spawn_file_actions_addopen(&a_, 2, nomeSlave.c_str(), O_RDWR, 0);
        metti(0, a.ingresso, O_RDONLY, tubo);
        metti(1, a.uscita, O_WRONLY | O_CREAT | O_TRUNC, tubo);
        if (stessoFile(a.uscita, a.errori))
            posix_spawn_file_actions_adddup2(&a_, 1, 2);
        else
            metti(2, a.errori, O_WRONLY | O_CREAT | O_TRUNC, tubo);
    }

private:
    // Output and errors into one file go through one description, as 2>&1
    // does, so that neither writes over the other.
    static bool stessoFile(const flusso& uno, const flusso& altro) {
        return uno.verso == flusso::file && altro.verso == flusso::file &&
               uno.percorso == altro.percorso;
    }
    void metti(int fd, const flusso& f, int modo, int tubo) {
        if (f.verso == flusso::file)
            posix_spawn_file_actions_addopen(&a_, fd, f.percorso.c_str(), modo, 0644);
        else if (f.verso == flusso::tubo)
            posix_spawn_file_actions_adddup2(&a_, tubo, fd);
        else if (fd != 2)
            posix_spawn_file_actions_adddup2(&a_, 2, fd);
    }
    posix_spawn_file_actions_t a_;
};

// A session of its own, no signal blocked, and every signal at its
// default action, whatever we ignore.
class attributi {
public:
    attributi() {
        posix_spawnattr_init(&a_);
        sigset_t insieme;
        sigemptyset(&insieme);
        posix_spawnattr_setsigmask(&a_, &insieme);
        sigfillset(&insieme);
        posix_spawnattr_setsigdefault(&a_, &insieme);
        posix_spawnattr_setflags(&a_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                          POSIX_SPAWN_SETSIGDEF);
    }
    ~attributi() { posix_spawnattr_destroy(&a_); }
    attributi(const attributi&) = delete;
    attributi& operator=(const attributi&) = delete;
    const posix_spawnattr_t* get() const { return &a_; }

private:
    posix_spawnattr_t a_;
};

bool alTerminale(const avvio& a) {
    for (const flusso* f : {&a.ingresso, &a.uscita, &a.errori})
        if (f->verso == flusso::terminale)
            return true;
    return false;
}

}  // namespace

std::vector<std::string> sovrapponi(const std::vector<std::string>& base, const std::vector<std::string>& aggiunte) {
    std::vector<std::string> voci;
    for (const auto* elenco : {&base, &aggiunte})
        for (const std::string& voce : *elenco) {
            voci.erase(std::remove_if(voci.begin(), voci.end(),
                                      [&](const std::string& v) { return nomeVariabile(v) == nomeVariabile(voce); }),
                       voci.end());
            voci.push_back(voce);
        }
    return voci;
}

std::vector<std::string> ambienteDiProva(const std::string& casa) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> ambiente = {
        std::string("PATH=") + (path != nullptr && *path != '\0' ? path : "/usr/bin:/bin"),
        "HOME=" + casa, "LANG=C.UTF-8", "TERM=xterm-256color", "INPUTRC=/dev/null"};
    for (const char* nome : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* valore = std::getenv(nome))
            ambiente.push_back(std::string(nome) + "=" + valore);
    return ambiente;
}

// g++'s AddressSanitizer, a library of its own, wants to be loaded first,
// and would end the program otherwise; clang's is in the program itself.
std::vector<std::string> variabiliGuasti(const std::vector<std::string>& ambiente, const std::string& piano) {
    std::string asan = "ASAN_OPTIONS=";
    for (const std::string& voce : ambiente)
        if (nomeVariabile(voce) == "ASAN_OPTIONS" && voce.size() > asan.size())
            asan = voce + ":";
    return {std::string("LD_PRELOAD=") + VEMBRO_FAULTS_LIBRARY, "VEMBRO_FAULTS=" + piano,
            asan + "verify_asan_link_order=0"};
}

void descrittore::prendi(int fd) {
    chiudi();
    fd_ = fd;
}

void descrittore::chiudi() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

// When no stream is on the terminal, the program holds it only once it
// has opened it itself (by /dev/tty): we keep the slave side open for the
// whole run, or the terminal would hang up before that.
processo::processo(const avvio& a) {
    if (a.comando.empty())
        throw std::invalid_argument("nothing to start");
    if (a.ingresso.verso == flusso::tubo)
        throw std::invalid_argument("standard input comes from the terminal or a file");
    if (!a.conTerminale && alTerminale(a))
        throw std::invalid_argument("a stream on the terminal of a program without one");
    const std::string nomeSlave = a.conTerminale ? apriTerminale(master_, a.righe, a.colonne) : "";
    if (a.conTerminale && !alTerminale(a)) {
        slave_.prendi(open(nomeSlave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (slave_.fd() < 0)
            errore(nomeSlave);
    }
    descrittore scrittura;
    if (a.uscita.verso == flusso::tubo || a.errori.verso == flusso::tubo) {
        int estremi[2];
        if (pipe2(estremi, O_CLOEXEC) < 0)
            errore("pipe2");
        tubo_.prendi(estremi[0]);
        scrittura.prendi(estremi[1]);
        fcntl(tubo_.fd(), F_SETFL, fcntl(tubo_.fd(), F_GETFL) | O_NONBLOCK);
        if (a.tuboNonBloccante)
            fcntl(scrittura.fd(), F_SETFL, fcntl(scrittura.fd(), F_GETFL) | O_NONBLOCK);
        if (a.tuboSenzaLettore)
            tubo_.chiudi();
    }

    azioni file;
    file.prepara(a, nomeSlave, scrittura.fd());
    const attributi attr;
    std::vector<std::string> ambiente = ambienteCon(a.ambiente, a.soloAmbiente);
    if (!a.guasti.empty())
        ambiente = sovrapponi(ambiente, variabiliGuasti(ambiente, a.guasti));
    const std::vector<char*> argv = puntatori(a.comando), envp = puntatori(ambiente);
    const int codice = posix_spawnp(&pid_, argv[0], file.get(), attr.get(), argv.data(), envp.data());
    if (codice != 0)
        errore("cannot start " + a.comando.front(), codice);
}

processo::~processo() {
    if (!atteso_ && pid_ > 0) {
        uccidi();
        attendi();
    }
}

void processo::uccidi() {
    if (!atteso_ && pid_ > 0)
        kill(pid_, SIGKILL);
}

void processo::segnala(int segnale) {
    if (!atteso_ && pid_ > 0)
        kill(-pid_, segnale);
}

void processo::ridimensiona(unsigned short righe, unsigned short colonne) {
    if (master_.fd() < 0)
        throw std::logic_error("the program has no terminal to resize");
    dimensiona(master_.fd(), righe, colonne);
}

namespace {

int statoDi(int stato) {
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
}

}  // namespace

int processo::attendi(rusage* uso) {
    int stato = 0;
    rusage ignorato{};
    while (wait4(pid_, &stato, 0, uso != nullptr ? uso : &ignorato) < 0)
        if (errno != EINTR)
            errore("wait4");
    atteso_ = true;
    return statoDi(stato);
}

bool processo::finito(int& stato, rusage* uso) {
    if (atteso_)
        throw std::logic_error("the program was already waited for");
    int grezzo = 0;
    rusage ignorato{};
    const pid_t fatto = wait4(pid_, &grezzo, WNOHANG, uso != nullptr ? uso : &ignorato);
    if (fatto < 0 && errno != EINTR)
        errore("wait4");
    if (fatto != pid_)
        return false;
    atteso_ = true;
    stato = statoDi(grezzo);
    return true;
}

namespace {

// Reads a descriptor to its end, waiting for one that does not block, but
// not past scadenza; false when the deadline came first.
bool leggiTutto(int fd, std::string& dati, std::chrono::steady_clock::time_point scadenza) {
    char blocco[65536];
    for (;;) {
        const ssize_t letti = read(fd, blocco, sizeof blocco);
        if (letti > 0) {
            dati.append(blocco, static_cast<size_t>(letti));
            continue;
        }
        if (letti == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return true;  // an error ends the reading as the end does
        const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
            scadenza - std::chrono::steady_clock::now());
        if (resto.count() <= 0)
            return false;
        pollfd attesa = {fd, POLLIN, 0};
        poll(&attesa, 1, static_cast<int>(std::min<long long>(resto.count(), 1000)));
    }
}

}  // namespace

int eseguiComando(const avvio& a, std::string* letto, std::chrono::milliseconds limite) {
    avvio senza = a;
    senza.conTerminale = false;
    const auto scadenza = std::chrono::steady_clock::now() + limite;
    try {
        processo comando(senza);
        std::string dati;
        if (comando.tubo() >= 0 && !leggiTutto(comando.tubo(), dati, scadenza))
            comando.uccidi();
        if (letto != nullptr)
            *letto = dati;
        int stato = -1;
        while (!comando.finito(stato)) {
            if (std::chrono::steady_clock::now() > scadenza) {
                comando.uccidi();
                return comando.attendi();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return stato;
    } catch (const std::runtime_error&) {
        return -1;
    }
}

std::optional<std::string> leggiSeEsiste(const std::string& percorso) {
    const descrittore file(open(percorso.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0)
        return std::nullopt;
    std::string dati;
    for (;;) {
        char blocco[65536];
        const ssize_t letti = read(file.fd(), blocco, sizeof blocco);
        if (letti == 0)
            return dati;
        if (letti < 0 && errno != EINTR)
            return std::nullopt;
        if (letti > 0)
            dati.append(blocco, static_cast<size_t>(letti));
    }
}

std::string leggiFile(const std::string& percorso) {
    return leggiSeEsiste(percorso).value_or("");
}

void scriviFile(const std::string& percorso, const std::string& testo) {
    std::ofstream file(percorso, std::ios::binary | std::ios::trunc);
    file << testo;
    if (!file.flush())
        throw std::runtime_error("cannot write " + percorso);
}

cartellaTemporanea::cartellaTemporanea(const std::string& scopo) {
    namespace fs = std::filesystem;
    std::string modello = (fs::temp_directory_path() / ("vembro-" + scopo + "-XXXXXX")).string();
    if (mkdtemp(modello.data()) == nullptr)
        errore("mkdtemp");
    percorso_ = modello;
}

cartellaTemporanea::~cartellaTemporanea() {
    std::error_code ignora;
    std::filesystem::remove_all(percorso_, ignora);
}

std::string cartellaTemporanea::file(const std::string& nome) const {
    return (percorso_ / nome).string();
}

namespace {

// Our value of a variable, with more options after it.
std::string opzioniCon(const char* nome, const std::string& aggiunte) {
    const char* nostre = std::getenv(nome);
    const std::string prima = nostre != nullptr && *nostre != '\0' ? std::string(nostre) + ":" : "";
    return std::string(nome) + "=" + prima + aggiunte;
}

}  // namespace

// Each sanitizer writes to its own file named "sanitizer.PID".
std::vector<std::string> cartellaTemporanea::ambienteSanitizer() const {
    const std::string registro = "log_path=" + file("sanitizer");
    return {opzioniCon("ASAN_OPTIONS", registro),
            opzioniCon("UBSAN_OPTIONS", "print_stacktrace=1:" + registro)};
}

std::vector<std::string> cartellaTemporanea::rapportiSanitizer() const {
    std::vector<std::string> rapporti;
    std::error_code errore;
    for (const auto& voce : std::filesystem::directory_iterator(percorso_, errore)) {
        const std::string nome = voce.path().filename().string();
        if (nome.rfind("sanitizer", 0) == 0)
            rapporti.push_back(nome + ":\n" + leggiFile(voce.path().string()));
    }
    return rapporti;
}

// /proc/PID/syscall gives the call's number and its arguments in
// hexadecimal; "running" for a process that is not in a call, which a
// read of the number would take for 0, read's own.
bool inAttesa(pid_t pid) {
    std::istringstream chiamata(leggiSeEsiste("/proc/" + std::to_string(pid) + "/syscall").value_or(""));
    long numero = -1;
    std::string argomenti[3];
    if (!(chiamata >> numero >> argomenti[0] >> argomenti[1] >> argomenti[2]))
        return false;
    const unsigned long limite = std::strtoul(argomenti[2].c_str(), nullptr, 16);
    if (numero == SYS_read)
        return true;
#ifdef SYS_poll
    if (numero == SYS_poll)
        return static_cast<int>(limite) == -1;
#endif
    return numero == SYS_ppoll && limite == 0;  // no timespec: no limit
}
