// The program in a real X terminal emulator, for what tmux can't show:
// the keys, pastes and resizes that a terminal of its own sends. The
// terminal runs on a private Xvfb display, with the program under the
// recording shell (programma.h); xdotool types into it as a person at its
// keyboard would. Which terminal is a row of a small table (emulatori):
// how it starts, the TERM it sets and how its screen is read. xterm
// prints its screen as text into a file of the test's folder on a key of
// its own (Ctrl+Shift+F12), which reaches no program; the others are read
// from their selection: the whole window dragged over with the mouse, as a
// person selects it, and the primary selection read with xsel.
#pragma once

#include <sys/types.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "processo.h"

namespace e2e {

// How the test reads a terminal's screen.
enum class lettura {
    stampa,     // xterm's print of its screen into a file
    selezione,  // the window selected with a mouse drag, read from the primary selection
};

// A terminal emulator the tests run the program in.
struct emulatore {
    std::string nome;  // in the tests' names
    // The programs it needs beside Xvfb, xdotool and xsel, each with the
    // Debian package that brings it.
    std::vector<std::pair<std::string, std::string>> strumenti;
    // Its command line up to the command it runs, for a window colonne x
    // righe (in cells); it may write its settings into the test's folder,
    // which is its home, and xterm prints its screen to the file schermo
    // there.
    std::vector<std::string> (*comando)(const cartellaTemporanea& cartella, int colonne, int righe);
    std::string classe;  // its main window's X class
    std::string term;    // the TERM it gives the program
    lettura schermo;
};

// xterm, mlterm and xfce4-terminal (VTE).
const std::vector<emulatore>& emulatori();

// A terminal in a test's report: its name.
void PrintTo(const emulatore& e, std::ostream* flusso);

class finestra {
public:
    // The tools that the terminal needs and this machine lacks, by name;
    // empty when all are there.
    static std::string strumentiMancanti(const emulatore& e);

    // Starts the display and the terminal (of the tests' size) with the
    // program in it, after the shell text preambolo, and waits for its
    // first wait for a key. With tastoProvato (an X key name, "alt+e"),
    // that key, then Return and Ctrl+D, are first typed in the same
    // terminal to cat -v, before the program starts; provaDopo types them
    // there again once it has ended.
    explicit finestra(const emulatore& e, const std::string& preambolo = "", const std::string& tastoProvato = "");

    // Closes the terminal and the display, waits for the program to be
    // gone, and fails the test for any report a sanitizer left.
    ~finestra();
    finestra(const finestra&) = delete;
    finestra& operator=(const finestra&) = delete;

    // Presses a key by its X name ("1", "Return", "Home", "Delete",
    // "Escape", "alt+3", "shift+Insert"), or types text, as xdotool does.
    // Both wait until the program has taken all that was typed before;
    // then until it has woken for these keys and waits again.
    void premi(const std::string& tasto);
    void digita(const std::string& testo);

    // Pastes text as the terminal pastes the primary selection
    // (Shift+Insert): between the marks of a bracketed paste when the
    // program has asked for them, each newline as a carriage return.
    void incolla(const std::string& testo);

    // Gives the window a new size in rows and columns, as dragging its
    // edge does, and waits until its terminal has it.
    void ridimensiona(int colonne, int righe);

    // Clicks the first mouse button in the cell at colonna and riga
    // (counted from 1), as a person clicks there; waits as premi does.
    // What the terminal makes of it (a selection, or a report to the
    // program when a program turned the mouse on) is its own.
    void clicca(int colonna, int riga);

    // Waits until the terminal's screen shows the text, as the program
    // writes it from the top of a clear screen on a window colonne wide,
    // with nothing below. On a timeout the result shows both screens.
    testing::AssertionResult aspettaSchermo(const std::string& testo, int colonne);

    // The program ended with status atteso and left the terminal settings
    // exactly as they were before it started.
    testing::AssertionResult finitoCon(int atteso);

    // What cat -v showed for tastoProvato before the program started, and
    // what it shows for it typed again now that the program has ended.
    std::string provatoPrima() const;
    std::string provaDopo();

private:
    avvio comandoX(const std::vector<std::string>& comando) const;
    std::string xdotool(const std::vector<std::string>& argomenti);
    void invia(const std::vector<std::string>& argomenti);
    std::string provaTasto(const std::string& file);
    std::vector<std::string> schermo(int colonne);
    std::string stampato();
    std::string selezionato();
    bool pronto() const;

    const emulatore& emulatore_;
    std::string tastoProvato_;
    cartellaTemporanea cartella_{"x11"};
    std::optional<processo> xvfb_;
    std::optional<processo> terminale_;
    std::string display_;
    std::string finestra_;  // the terminal's window id, as WINDOWID says
    std::string cornice_;   // its main window's, which a resize sizes
    std::string tty_;       // its terminal's device
    pid_t pid_ = -1;        // the program's
};

}  // namespace e2e
