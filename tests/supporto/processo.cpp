#include "processo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

[[noreturn]] void errore(const std::string& cosa, int codice = errno) {
    throw std::runtime_error(cosa + ": " + std::strerror(codice));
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
    winsize dimensioni{};
    dimensioni.ws_row = righe;
    dimensioni.ws_col = colonne;
    ioctl(master.fd(), TIOCSWINSZ, &dimensioni);
    fcntl(master.fd(), F_SETFL, fcntl(master.fd(), F_GETFL) | O_NONBLOCK);
    return nome;
}

std::string nomeVariabile(const std::string& voce) {
    return voce.substr(0, voce.find('='));
}

// Our environment, with the given NAME=value entries in place of our own.
std::vector<std::string> ambienteCon(const std::vector<std::string>& aggiunte) {
    std::vector<std::string> voci;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string voce = *v;
        bool sostituita = false;
        for (const std::string& a : aggiunte)
            sostituita = sostituita || nomeVariabile(a) == nomeVariabile(voce);
        if (!sostituita)
            voci.push_back(voce);
    }
    voci.insert(voci.end(), aggiunte.begin(), aggiunte.end());
    return voci;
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
// terminal first: the first terminal a new session's leader opens becomes
// its controlling terminal, and it stays so when the descriptor is put to
// other use. Then each stream is put in place.
class azioni {
public:
    azioni() { posix_spawn_file_actions_init(&a_); }
    ~azioni() { posix_spawn_file_actions_destroy(&a_); }
    azioni(const azioni&) = delete;
    azioni& operator=(const azioni&) = delete;
    const posix_spawn_file_actions_t* get() const { return &a_; }

    void prepara(const avvio& a, const std::string& terminale, int tubo) {
        posix_spawn_file_actions_addopen(&a_, 2, terminale.c_str(), O_RDWR, 0);
        metti(0, a.ingresso, O_RDONLY, tubo);
        metti(1, a.uscita, O_WRONLY | O_CREAT | O_TRUNC, tubo);
        metti(2, a.errori, O_WRONLY | O_CREAT | O_TRUNC, tubo);
    }

private:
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
    const std::string terminale = apriTerminale(master_, a.righe, a.colonne);
    if (!alTerminale(a)) {
        slave_.prendi(open(terminale.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (slave_.fd() < 0)
            errore(terminale);
    }
    descrittore scrittura;
    if (a.uscita.verso == flusso::tubo || a.errori.verso == flusso::tubo) {
        int estremi[2];
        if (pipe2(estremi, O_CLOEXEC) < 0)
            errore("pipe2");
        tubo_.prendi(estremi[0]);
        scrittura.prendi(estremi[1]);
        fcntl(tubo_.fd(), F_SETFL, fcntl(tubo_.fd(), F_GETFL) | O_NONBLOCK);
    }

    azioni file;
    file.prepara(a, terminale, scrittura.fd());
    const attributi attr;
    const std::vector<std::string> ambiente = ambienteCon(a.ambiente);
    const std::vector<char*> argv = puntatori(a.comando), envp = puntatori(ambiente);
    const int esito = posix_spawnp(&pid_, argv[0], file.get(), attr.get(), argv.data(), envp.data());
    if (esito != 0)
        errore("cannot start " + a.comando.front(), esito);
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

bool processo::finito(int& stato) {
    if (atteso_)
        throw std::logic_error("the program was already waited for");
    int grezzo = 0;
    const pid_t fatto = waitpid(pid_, &grezzo, WNOHANG);
    if (fatto < 0 && errno != EINTR)
        errore("waitpid");
    if (fatto != pid_)
        return false;
    atteso_ = true;
    stato = statoDi(grezzo);
    return true;
}

std::string leggiFile(const std::string& percorso) {
    std::ifstream file(percorso, std::ios::binary);
    std::ostringstream testo;
    testo << file.rdbuf();
    return testo.str();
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
