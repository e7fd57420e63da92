// Starting a program in a session of its own: the way a user at a terminal
// meets it, with a new pseudo-terminal as its controlling terminal, or with
// no terminal at all; each standard stream on that terminal, on a file or
// on a pipe to us; faults planted at chosen calls, or none. Also reading whole descriptors and files, and a
// temporary folder for the files of a run.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

// A file descriptor that closes itself.
class descrittore {
public:
    explicit descrittore(int fd = -1) : fd_(fd) {}
    descrittore(const descrittore&) = delete;
    descrittore& operator=(const descrittore&) = delete;
    ~descrittore() { chiudi(); }
    int fd() const { return fd_; }
    void prendi(int fd);
    void chiudi();

private:
    int fd_;
};

// Where one standard stream of the program goes: the terminal, a file (read
// for standard input, written afresh for the others; output and errors may
// share one), or a pipe whose other end we read (output and errors only;
// both may share it).
struct flusso {
    enum tipo { terminale, file, tubo };
    tipo verso = terminale;
    std::string percorso;  // the file, for verso == file

    static flusso diFile(const std::string& percorso) { return {file, percorso}; }
    static flusso diTubo() { return {tubo, ""}; }
};

// What to start and how.
struct avvio {
    std::vector<std::string> comando;   // the program (looked up in our PATH) and its arguments
    // NAME=value: the program's whole environment. A name given twice
    // takes the later value.
    std::vector<std::string> ambiente;
    // false: ambiente is set over our own environment, which is passed on.
    // A test wants none of it: what the runner has set (TERM, INPUTRC,
    // LANG, HOME...) would change what the program does.
    bool soloAmbiente = true;
    bool conTerminale = true;           // false: no terminal at all, and no stream on one
    flusso ingresso, uscita, errori;
    // The program's end of the pipe never blocks either, as when a pipe is
    // shared with a program that made it so: a write to it may fail with
    // EAGAIN while we do not read.
    bool tuboNonBloccante = false;
    // Our end of the pipe is closed before the program starts, as when the
    // program that read it has ended: a write to it meets no reader.
    bool tuboSenzaLettore = false;
    unsigned short righe = 24, colonne = 80;
    // Faults planted in the program at chosen calls, as guasti.c reads a
    // plan ("write:1@1+=max:7"): it then runs with that library preloaded.
    // Empty: none.
    std::string guasti;
};

// The whole environment of a program that a test starts, as
// tests/README.md says it: nothing of ours but PATH and the sanitizers'
// options. Its home is casa, a folder of the test's own (no ~/.inputrc, no
// ~/.terminfo); its locale is C.UTF-8, which every system has, with no
// LC_* beside it; readline reads no settings file (INPUTRC=/dev/null, so
// not /etc/inputrc either); its terminal is xterm-256color, from the
// system's terminfo, and no TERMINFO or TERMINFO_DIRS points elsewhere.
std::vector<std::string> ambienteDiProva(const std::string& casa);

// The NAME=value entries of base, with those of aggiunte in their place
// or after them; of a name given twice, the later value.
std::vector<std::string> sovrapponi(const std::vector<std::string>& base, const std::vector<std::string>& aggiunte);

// The variables (NAME=value) that plant the faults of piano in a program
// whose environment is otherwise ambiente: the library preloaded, the
// plan, and AddressSanitizer told that a library before its own is meant.
std::vector<std::string> variabiliGuasti(const std::vector<std::string>& ambiente, const std::string& piano);

// A program started on a new pseudo-terminal (or with none). Only the
// program holds the terminal's slave side: when it ends, reading the
// master side fails.
class processo {
public:
    explicit processo(const avvio& a);
    ~processo();  // a program still running is killed and waited for
    processo(const processo&) = delete;
    processo& operator=(const processo&) = delete;

    pid_t pid() const { return pid_; }
    // The terminal's master side, which never blocks; -1 with no terminal.
    int master() const { return master_.fd(); }
    // Our end of the pipe, which never blocks; -1 when no stream goes there.
    int tubo() const { return tubo_.fd(); }
    void uccidi();
    // Sends a signal to the program's process group, which the program
    // leads, as the terminal's keys (Ctrl+C, Ctrl+Z) do.
    void segnala(int segnale);
    // Gives the terminal a new size; the kernel then sends SIGWINCH to the
    // program, whose terminal it is.
    void ridimensiona(unsigned short righe, unsigned short colonne);
    // Waits for the end: the exit status, or 128 + the signal that ended it.
    int attendi(rusage* uso = nullptr);
    // The same without waiting: false while the program runs.
    bool finito(int& stato, rusage* uso = nullptr);

private:
    descrittore master_;
    descrittore slave_;  // ours, only when no stream is on the terminal
    descrittore tubo_;
    pid_t pid_ = -1;
    bool atteso_ = false;
};

// Runs a command with no terminal to its end and gives its exit status (or
// 128 + the signal that ended it, or -1 if it could not start). What it
// writes to the pipe goes into *letto. One still running after limite is
// killed.
int eseguiComando(const avvio& a, std::string* letto = nullptr,
                  std::chrono::milliseconds limite = std::chrono::seconds(30));

// True when the process sleeps waiting for input with no time limit: in a
// read, or in a poll that has none (and so does not wait for the rest of
// a key begun).
bool inAttesa(pid_t pid);

// Reads a whole file; nothing when it cannot be read (a file in /proc
// vanishes with its process).
std::optional<std::string> leggiSeEsiste(const std::string& percorso);

// Reads a whole file; empty when there is none.
std::string leggiFile(const std::string& percorso);

// Writes a whole file afresh.
void scriviFile(const std::string& percorso, const std::string& testo);

// A folder of our own for a session's input and output files, named after
// what it is for and removed with everything in it at the end. A program
// built with the sanitizers can be told to leave its reports there.
class cartellaTemporanea {
public:
    explicit cartellaTemporanea(const std::string& scopo);
    ~cartellaTemporanea();
    cartellaTemporanea(const cartellaTemporanea&) = delete;
    cartellaTemporanea& operator=(const cartellaTemporanea&) = delete;

    std::string percorso() const { return percorso_.string(); }
    // The path of a file in the folder.
    std::string file(const std::string& nome) const;

    // The variables (NAME=value) that send a sanitizer's reports into the
    // folder, over the options we were given.
    std::vector<std::string> ambienteSanitizer() const;
    // The reports found there, each headed by its file's name.
    std::vector<std::string> rapportiSanitizer() const;

private:
    std::filesystem::path percorso_;
};
