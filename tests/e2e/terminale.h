// A real terminal for end-to-end tests: one tmux server on a private
// socket in a private temporary folder, with one pane of the tests' screen
// size that runs the program. Tests type into the pane, read its screen
// and cursor, wait for what they expect, read the exit status and the
// terminal settings, and send signals.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processo.h"
#include "schermata.h"
#include "testi.h"

namespace e2e {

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

// A private tmux server with the program in its only pane.
class terminale {
public:
    // Runs the program in the pane, through a small shell that records the
    // terminal settings before and after it, its process id and its exit
    // status, and keeps the pane (and its last screen) when it ends.
    explicit terminale(const opzioni& scelte = {});

    // Kills the server, waits for the program to be gone, and fails the
    // test for any report a sanitizer left.
    ~terminale();
    terminale(const terminale&) = delete;
    terminale& operator=(const terminale&) = delete;

    // Types text as it is, byte for byte (tmux send-keys -l).
    void digita(const std::string& testo);
    // Presses one key by its tmux name: "1", "Enter", "DC", "F10", "C-c"...
    // Both first wait until the program (or the shell) waits for input
    // with nothing pending; when what is sent wakes the program, they also
    // wait until it has taken it and waits again.
    void premi(const std::string& tasto);
    // Presses keys by their tmux names one after another, pausa apart, in
    // one tmux call that waits for nothing between them: they reach the
    // program as a quick hand or a slow link delivers them. It waits, as
    // premi does, before the first key and after the last.
    void premiDistanti(const std::vector<std::string>& tasti, std::chrono::milliseconds pausa);

    // Types a text too long for one tmux command, as keys typed ahead one
    // after another (through a tmux buffer, with no marks of a paste). It
    // waits as premi does.
    void digitaInBlocco(const std::string& testo);

    // The screen, one string per line, tabs as blanks, and the cursor.
    schermata istantanea();
    // The scrollback, then the screen.
    std::vector<std::string> storia();

    // Waits until the screen shows the text prima, then dopo, written from
    // its top at the window's width (the last lines of them, when they are
    // longer), nothing below, and the cursor just after prima; ms is how
    // long, at most. On a timeout the result shows both screens.
    testing::AssertionResult aspettaSchermo(const std::string& prima, const std::string& dopo = "",
                                            int ms = 5000);

    // The program ended with status atteso and left the terminal settings
    // exactly as they were before it started.
    testing::AssertionResult finitoCon(int atteso);
    // The program's process is gone and its status was atteso, whatever
    // became of the terminal.
    testing::AssertionResult scomparsoCon(int atteso);

    // The terminal settings (stty -g) just before the program.
    std::string sttyPrima() const;
    // The settings of the pane's terminal now, read from outside.
    std::string stty();

    // The program's process id (it waits for the program to say it).
    pid_t pid();
    // Sends a signal to the program only.
    void segnala(int segnale);
    // True when the terminal is in the program's key mode: no line
    // editing, no echo.
    bool inModoTasto();

    // Writes to the pipe on the program's standard input, or closes it.
    void scriviTubo(const std::string& dati);
    void chiudiTubo();

    // Closes the pane, as closing the terminal window does: a hang-up.
    void chiudiFinestra();

    // Gives the window a new width, as dragging its edge does; the program
    // is told by SIGWINCH.
    void ridimensiona(int colonne);

    // Pastes text as a terminal does, between the marks of a bracketed
    // paste when the program has asked for them (tmux paste-buffer -p);
    // each newline goes as a carriage return, as Enter does.
    void incolla(const std::string& testo);

    // True when the pane's keypad sends application sequences (the
    // terminal's keypad transmit mode, smkx).
    bool tastierinoInTrasmissione();

    // A value that tmux keeps for the pane, named by its format:
    // "#{pane_title}" (the title the program's output set), "#{history_size}"
    // (the lines of its scrollback). Without the line end.
    std::string formato(const std::string& nome);

    // What a terminal of the tests' height and of that width shows once
    // these bytes, which a program wrote to its terminal, have reached it
    // from a blank screen: for the tests that read a pseudo-terminal of
    // their own, whose bytes a pane of tmux renders afterwards.
    static schermata mostrato(const std::string& byte, int colonne = testi::larghezzaSchermo);

protected:
    // Only the folder, for a pane that runs something else (see shell.h).
    struct soloCartella {};
    explicit terminale(soloCartella);
    // Starts the private server with its only session, whose pane (of the
    // tests' height and of that width) runs comando with the variables
    // ambiente (NAME=value) added.
    void avvia(const std::vector<std::string>& comando, const std::vector<std::string>& ambiente,
               int colonne = testi::larghezzaSchermo);
    const cartellaTemporanea& cartella() const { return cartella_; }
    // Makes the pipe that the program's standard input comes from, the
    // file "ingresso" of the folder, held open for scriviTubo.
    void apriTubo();

private:
    // The program's exit status, once the recording shell has it; nothing
    // if it does not come in time.
    std::optional<int> aspettaStato();
    avvio comandoTmux(const std::vector<std::string>& argomenti) const;
    std::string tmux(const std::vector<std::string>& argomenti);
    std::string percorsoTty();
    bool leggiPid();
    bool pronto();
    void aspettaPronto();
    void invia(const std::vector<std::string>& comando, bool tastoConNome);

    cartellaTemporanea cartella_{"e2e"};
    int larghezza_ = testi::larghezzaSchermo;
    std::string socket_;
    std::string tty_;
    pid_t pid_ = -1;
    descrittore tubo_;
};

// The screen shows what was expected: the same lines (each at most with
// blanks after it, and only blank lines below them) and the cursor at the
// same place; if not, the result shows both screens.
testing::AssertionResult stessoSchermo(const schermata& attesa, const schermata& vista);

}  // namespace e2e
