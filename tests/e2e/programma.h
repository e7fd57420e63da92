// How the program under test is run, and how long a test waits for it.
// One setting chooses it: VEMBRO_RUN_UNDER, the command that the program runs
// under (such as "valgrind --log-file=..."), empty or unset for none.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processo.h"

namespace e2e {

// The words that start the program: those of VEMBRO_RUN_UNDER, then the path
// of the program built with the tests.
std::vector<std::string> comandoProgramma();

// The whole environment the program runs in: the tests' own
// (ambienteDiProva), with the folder as home and a sanitizer's reports
// into the folder.
std::vector<std::string> ambienteProgramma(const cartellaTemporanea& cartella);

// The program started as the tests start it: its command, and that
// environment with nothing else of ours.
avvio avvioProgramma(const cartellaTemporanea& cartella);

// What the program sends before each frame in the terminal that the tests
// name (xterm-256color): the clear and the erase of the scrollback.
extern const std::string pulisci;

// What it sends before it draws the screen again after a new size or a
// continue: the window emptied with no clear, which several terminals
// would keep in their scrollback (the first row erased from the corner,
// then the rest from the second row down, and the cursor back at the
// corner).
extern const std::string ridisegno;

// A text as a terminal shows it: each newline as carriage return and
// newline.
std::string sulTerminale(const std::string& testo);

// A field's question as the terminal gets it: the line breaks before it
// from the program, the question itself drawn by readline, which sends
// each tab as blanks up to the next multiple of eight columns.
std::string domandaSulTerminale(const std::string& domanda);

// Fails the test for each sanitizer report the program left in the folder.
void controllaRapporti(const cartellaTemporanea& cartella);

// True when the program runs under valgrind, which cannot stop a program
// that stops itself (a stop signal it raises is not carried out).
bool sottoValgrind();

// True when the tests, and the program with them, were built with
// AddressSanitizer.
bool conSanitizer();

// A wait of ms milliseconds, as long as the program needs: ten times as
// long under valgrind, three times with AddressSanitizer.
std::chrono::milliseconds tempo(int ms);

// Polls condizione (every 25 ms) until it holds or tempo(ms) has passed;
// says whether it held.
bool aspetta(int ms, const std::function<bool()>& condizione);

// For the tests that drive the program on a pseudo-terminal of their own:
// reads all that a descriptor that never blocks holds now, into dove; and
// reads so, waiting for more, until condizione holds or tempo(ms) has
// passed, saying whether it held.
void leggiOra(int fd, std::string& dove);
bool leggiFinche(int fd, std::string& dove, const std::function<bool()>& condizione, int ms);

// True when testo ends with fine.
bool finisceCon(const std::string& testo, const std::string& fine);

// The text without the line ends at its end.
std::string senzaACapo(std::string testo);

// How many times testo holds parte.
size_t occorrenze(const std::string& testo, const std::string& parte);

// A program (the one under test, or a shell) on a pseudo-terminal of its
// own, of the tests' size: keys are written to the terminal, and all that
// comes back is kept.
class pseudoTerminale {
public:
    explicit pseudoTerminale(avvio a);

    pid_t pid() const { return programma_.pid(); }
    int master() const { return programma_.master(); }

    // Writes the bytes to the terminal, all at once.
    void scrivi(const std::string& testo);

    // All that came back since the start.
    const std::string& arrivato() const { return arrivato_; }

    // Reads what comes back until condizione holds for it, or tempo(ms)
    // passes; says whether it held.
    bool leggiFinche(const std::function<bool(const std::string&)>& condizione, int ms);

    // Reads what comes back until so much has come since the start, and
    // not a byte more, or tempo(ms) passes; says whether it came. What the
    // program writes after it waits in the terminal.
    bool leggiFinoA(size_t quanti, int ms);

    // Gives the terminal a new size; the program learns it by SIGWINCH.
    void ridimensiona(unsigned short righe, unsigned short colonne) { programma_.ridimensiona(righe, colonne); }

    // True when the program has taken all that was written to the
    // terminal and waits for more with no time limit (see sonda::pronto).
    bool pronto() const;

    // Writes the bytes, then reads what comes back until the program has
    // woken for them and is ready again, or tempo(ms) passes; says whether
    // it is. The terminal hands the bytes on a moment after the write:
    // until the program wakes, it only seems ready.
    bool batti(const std::string& testo, int ms);

    // Reads what comes back until the program ends: its exit status, or
    // nothing when it still runs after tempo(ms).
    std::optional<int> leggiFinoAllaFine(int ms);

private:
    processo programma_;
    std::string tty_;  // the terminal's device
    std::string arrivato_;
};

// The recording shell: sh -c with it runs the program with words folder,
// "si" or "no" for ignoring hang-ups, a preamble, then the program's
// words. It records in the folder the terminal settings before and after
// the program (stty-prima, stty-dopo), the program's process id (pid) and
// its exit status (stato), written last and whole. It survives Ctrl+C,
// Ctrl+\ and a hang-up itself, so that it can record them; so a closed
// terminal reaches the program as the end of its terminal, not as SIGHUP.
// With "si" it ignores hang-ups, and the program inherits that, as under
// nohup. The preamble is shell text run just before the program starts (a
// limit, a variable, a redirection), in the folder.
extern const char* const shellDiRegistro;

// The exit status that the recording shell wrote in the folder, once it
// is there; nothing if it does not come in time.
std::optional<int> statoRegistrato(const cartellaTemporanea& cartella);

// The recording shell says that the program ended with status atteso and
// left the terminal settings exactly as they were before it started.
testing::AssertionResult finitoCon(const cartellaTemporanea& cartella, int atteso);

}  // namespace e2e
