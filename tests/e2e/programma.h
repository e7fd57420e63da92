// How the program under test is run, and how long a test waits for it.
// One setting chooses it: VEMBRO_RUN_UNDER, the command that the program runs
// under (such as "valgrind --log-file=..."), empty or unset for none.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "processo.h"

namespace e2e {

// The words that start the program: those of VEMBRO_RUN_UNDER, then the path
// of the program built with the tests.
std::vector<std::string> comandoProgramma();

// The whole environment the program runs in: nothing of ours but PATH; a
// UTF-8 locale, an xterm, the folder as home, and a sanitizer's reports
// into the folder.
std::vector<std::string> ambienteProgramma(const cartellaTemporanea& cartella);

// The program started as the tests start it: its command, and that
// environment with nothing else of ours.
avvio avvioProgramma(const cartellaTemporanea& cartella);

// A text as a terminal shows it: each newline as carriage return and
// newline.
std::string sulTerminale(const std::string& testo);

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

// What the program sends for xterm-256color before each frame: the clear
// and the erase of the scrollback.
extern const std::string pulisci;

// True when testo ends with fine.
bool finisceCon(const std::string& testo, const std::string& fine);

// How many times testo holds parte.
size_t occorrenze(const std::string& testo, const std::string& parte);

}  // namespace e2e
