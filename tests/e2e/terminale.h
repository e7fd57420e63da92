// A real terminal for end-to-end tests: one tmux server on a private
// socket in a private temporary folder, with one 80x40 pane that runs the
// program. Tests type into the pane, read its screen and cursor, wait for
// what they expect, read the exit status and the terminal settings, and
// send signals.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

// The pane's size.
constexpr int larghezza = 80;
constexpr int altezza = 40;

// A wait of ms milliseconds, times VEMBRO_E2E_TIMEOUT_SCALE.
std::chrono::milliseconds tempo(int ms);

// Polls condizione (every 25 ms) until it holds or tempo(ms) has passed;
// says whether it held.
bool aspetta(int ms, const std::function<bool()>& condizione);

// A line as the screen shows it: each tab becomes blanks up to the next
// multiple of 8 columns.
std::string espandi(const std::string& riga);

// The words that start the program: VEMBRO_E2E_WRAPPER, then the program's
// path (VEMBRO_E2E_PROGRAMMA, or the one built with the tests).
std::vector<std::string> comandoProgramma();

// True when the wrapper is valgrind, which cannot stop a program that
// stops itself (a stop signal it raises is not carried out).
bool sottoValgrind();

// A private temporary folder. When it goes, any sanitizer log in it makes
// the test fail, and the folder is removed with all it holds.
class Cartella {
public:
    Cartella();
    ~Cartella();
    Cartella(const Cartella&) = delete;
    Cartella& operator=(const Cartella&) = delete;

    const std::string& percorso() const { return percorso_; }
    std::string file(const std::string& nome) const { return percorso_ + "/" + nome; }

    // Writes a file in the folder, bytes as given.
    void scrivi(const std::string& nome, const std::string& contenuto) const;

    // The whole of a file in the folder, or nothing if there is none.
    std::optional<std::string> leggi(const std::string& nome) const;

    // The variables that send sanitizer reports into this folder.
    std::vector<std::string> ambienteSanitizer() const;

    // Fails the test for each sanitizer log in the folder.
    void controllaSanitizer() const;

private:
    std::string percorso_;
};

// Where the program's standard input comes from.
enum class ingresso {
    terminale,  // the pane, like the keys
    file,       // a file holding opzioni::contenuto
    tubo,       // a pipe that the test writes with scriviTubo
};

struct opzioni {
    ingresso da = ingresso::terminale;
    std::string contenuto;   // the file's bytes, for ingresso::file
    bool ignoraHup = false;  // start the program with SIGHUP ignored
    // Shell text run just before the program, in the test's folder: a
    // limit ("ulimit -v 400000"), a variable ("export TERM=dumb"), a
    // redirection of the program's output ("exec >uscita").
    std::string preambolo;
};

struct posizione {
    int x;
    int y;
    bool operator==(const posizione& altra) const { return x == altra.x && y == altra.y; }
};

// One tmux session with the program in its only pane.
class Terminale {
public:
    // Runs the program in the pane, through a small shell that records the
    // terminal settings before and after it, its process id and its exit
    // status, and keeps the pane (and its last screen) when it ends.
    explicit Terminale(const opzioni& scelte = {});

    // Runs an interactive shell (with job control) in the pane instead; its
    // positional parameters are the folder and the program's words, so the
    // test types only fixed command lines (see lanciaDaShell).
    struct conShell {};
    explicit Terminale(conShell);

    ~Terminale();
    Terminale(const Terminale&) = delete;
    Terminale& operator=(const Terminale&) = delete;

    // Under the interactive shell: saves the terminal settings, then runs
    // the program as a job of its own (or, dentroScript, inside the same
    // recording shell that the other constructor uses, as a script would).
    void lanciaDaShell(bool dentroScript = false);
    // Under the interactive shell, after the program has ended: records
    // its exit status and the terminal settings.
    void registraDaShell();

    // Types text as it is, byte for byte (tmux send-keys -l).
    void digita(const std::string& testo);
    // Presses one key by its tmux name: "1", "Enter", "DC", "F10", "C-c"...
    // Both first wait until the program (or the shell) waits for input
    // with nothing pending; when what is sent wakes the program, they also
    // wait until it has taken it and waits again.
    void premi(const std::string& tasto);

    // The screen, one string per line (40 of them), tabs as blanks; with
    // storia, the scrollback above it too.
    std::vector<std::string> schermo(bool storia = false);
    posizione cursore();

    // Waits until the screen lines from prima on read attese (each expanded
    // with espandi); with restoVuoto, every other line below must be empty
    // too. On a timeout the result shows both screens.
    testing::AssertionResult aspettaRighe(size_t prima, const std::vector<std::string>& attese,
                                          bool restoVuoto);
    testing::AssertionResult aspettaCursore(posizione attesa);

    // The program's exit status, once the recording shell has it; nothing
    // if it does not come in time.
    std::optional<int> aspettaStato();
    // The terminal settings (stty -g) just before and just after the program.
    std::string sttyPrima() const;
    std::string sttyDopo() const;
    // The settings of the pane's terminal now, read from outside.
    std::string stty();

    // The program's process id (it waits for the program to say it).
    pid_t pid();
    // True while the program's process exists and is not a zombie.
    bool vivo();
    // Sends a signal to the program only.
    void segnala(int segnale);
    // Waits until the program is gone; false if it is still there in time.
    bool aspettaFine();
    // Processor time (user + system, in clock ticks) the program has used.
    long tempoProcessore();

    // True when the terminal is in the program's key mode: no line
    // editing, no echo.
    bool inModoTasto();

    // Writes to the pipe on the program's standard input, or closes it.
    void scriviTubo(const std::string& dati);
    void chiudiTubo();

    // Closes the pane, as closing the terminal window does: a hang-up.
    void chiudiFinestra();

    const Cartella& cartella() const { return cartella_; }

private:
    void avviaServer(const std::vector<std::string>& comando,
                     const std::vector<std::string>& ambiente);
    std::string tmux(const std::vector<std::string>& argomenti);
    std::string percorsoTty();
    bool leggiPid();
    void invia(const std::vector<std::string>& comando, bool tastoConNome);
    long sonni();
    bool pronto();
    void aspettaPronto();
    std::optional<std::string> statoProcesso(int campo);

    Cartella cartella_;
    std::string socket_;
    std::string tty_;
    pid_t pid_ = -1;
    int tubo_ = -1;
};

// What a run of the program outside any terminal gave.
struct esito {
    int stato = -1;      // exit status, or 128 + signal
    std::string uscita;  // standard output
    std::string errori;  // standard error
};

// Runs the program in a session of its own with no controlling terminal,
// standard input from dati and the outputs into pipes.
esito eseguiSenzaTerminale(const Cartella& cartella, const std::string& dati);

}  // namespace e2e
