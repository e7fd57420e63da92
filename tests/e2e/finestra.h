// The program in a real X terminal emulator, for what tmux can't show:
// the keys, pastes and resizes that a terminal of its own sends. xterm
// runs on a private Xvfb display, with the program under the recording
// shell (programma.h); xdotool types into it as a person at its keyboard
// would, and xterm itself prints its screen, as text, into a file of the
// test's folder on a key of its own (Ctrl+Shift+F12), which reaches no
// program.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "processo.h"

namespace e2e {

class finestra {
public:
    // The tools that the window needs and this machine lacks, by name;
    // empty when all are there.
    static std::string strumentiMancanti();

    // Starts the display and xterm (of the tests' size) with the program
    // in it, after the shell text preambolo, and waits for its first wait
    // for a key.
    explicit finestra(const std::string& preambolo = "");

    // Closes xterm and the display, waits for the program to be gone, and
    // fails the test for any report a sanitizer left.
    ~finestra();
    finestra(const finestra&) = delete;
    finestra& operator=(const finestra&) = delete;

    // Presses a key by its X name ("1", "Return", "Home", "Delete",
    // "Escape", "shift+Insert"), or types text, as xdotool does. Both wait
    // until the program has taken all that was typed before; then until it
    // has woken for these keys and waits again.
    void premi(const std::string& tasto);
    void digita(const std::string& testo);

    // Pastes text as xterm pastes the primary selection (Shift+Insert):
    // between the marks of a bracketed paste when the program has asked
    // for them, each newline as a carriage return.
    void incolla(const std::string& testo);

    // Gives the window a new size in rows and columns, as dragging its
    // edge does, and waits until its terminal has it.
    void ridimensiona(int colonne, int righe);

    // Waits until xterm's screen shows the text, as the program writes it
    // from the top of a clear screen on a window colonne wide, with nothing
    // below. On a timeout the result shows both screens.
    testing::AssertionResult aspettaSchermo(const std::string& testo, int colonne);

    // The program ended with status atteso and left the terminal settings
    // exactly as they were before it started.
    testing::AssertionResult finitoCon(int atteso);

private:
    avvio comandoX(const std::vector<std::string>& comando) const;
    void xdotool(const std::vector<std::string>& argomenti);
    void invia(const std::vector<std::string>& argomenti);
    std::vector<std::string> schermo();
    bool pronto() const;

    cartellaTemporanea cartella_{"x11"};
    std::optional<processo> xvfb_;
    std::optional<processo> xterm_;
    std::string display_;
    std::string finestra_;  // xterm's window id
    std::string tty_;       // its terminal's device
    pid_t pid_ = -1;        // the program's
};

}  // namespace e2e
