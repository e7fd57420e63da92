// The program as a job of an interactive shell (with job control) in the
// pane, for the tests of Ctrl+Z, fg and stops from outside. The shell's
// positional parameters are the folder and the program's words, so the
// test types only fixed command lines.
#pragma once

#include <string>

#include "terminale.h"

namespace e2e {

class shell : public terminale {
public:
    // The interactive shell: sh, or bash, whose line editor puts settings
    // of its own on the terminal at each prompt.
    enum class quale { sh, bash };
    // With campi, the program's standard input is a file that holds them.
    explicit shell(quale interprete = quale::sh, const std::string& campi = "");

    // Waits until the last line with text on the screen ends with the
    // shell's prompt (the program's last line has no line end).
    testing::AssertionResult aspettaPrompt();

    // Saves the terminal settings, then runs the program as a job of its
    // own (or, dentroScript, inside the recording shell that a plain
    // terminale uses, as a script would). Again and again, while the jobs
    // before are stopped, if need be; its process id stays the first one's.
    void lancia(bool dentroScript = false);

    // Before the program runs: its standard input is a pipe, which the
    // test writes with scriviTubo.
    void campiDaTubo() { apriTubo(); }

    // Saves the terminal settings, then runs the program with its standard
    // output through cat to the terminal: one job, as vembro | cat makes.
    void lanciaInTubo();

    // Saves the terminal settings, then runs the program in the background
    // with SIGTTOU ignored, as (trap '' TTOU; exec vembro) & does: a stop
    // for the terminal can't stop it.
    void lanciaInSfondoSenzaTtou();

    // Saves the terminal settings, then runs the program and, once it has
    // ended, cat -v, which shows every byte that reaches it: one job, as
    // sh -c 'vembro; cat -v' makes.
    void lanciaPoiCat();

    // After the program has ended: records its exit status and the
    // terminal settings, as the recording shell does.
    void registra();

    // At the shell's prompt: runs the program (see lancia), and waits for
    // its first menu.
    testing::AssertionResult lanciaAlMenu(bool dentroScript = false);
    // At the program's menu with n records: e, and the program ended with
    // 1 and left the terminal as it found it (recorded by the shell, unless
    // the program ran inside a script, whose shell records them itself).
    testing::AssertionResult esceConE(int n, bool dentroScript = false);

private:
    // Saves the terminal settings, where registra compares them.
    void salvaImpostazioni();

    bool preparata_ = false;  // the shell took the folder from its parameters
};

}  // namespace e2e
