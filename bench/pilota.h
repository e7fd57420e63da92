// A pilot that runs the program as a user at a terminal would: on a
// pseudo-terminal of its own, which is its controlling terminal, with its
// keys typed ahead into that terminal, the fields of the records coming
// from a file on standard input and standard output going to a file.
#pragma once

#include <string>
#include <vector>

// The keys of one menu cycle, typed a number of times in a row. A cycle
// runs from one drawing of the menu to the next: {"1", n} adds n records,
// {"2x", 1} lists them and answers the wait for a key, {"3x", n} deletes n.
struct giro {
    std::string tasti;
    long volte;
};

// What to run and what to type.
struct sessione {
    std::vector<std::string> comando;  // a prefix such as strace, then the program
    std::string ingresso;              // file for standard input
    std::string uscita;                // file for standard output; empty: the terminal
    std::vector<giro> copione;         // the last cycle ends the program ({"e", 1})
    int silenzioMassimo = 60;          // seconds without progress that mean a hang
};

// What came of it.
struct esito {
    int stato = -1;                 // exit status, or 128 + the signal that ended it
    bool bloccato = false;          // no progress for silenzioMassimo: killed
    double cpuUtente = 0;           // seconds of CPU in user mode
    double cpuSistema = 0;          // seconds of CPU in the kernel
    long piccoKiB = 0;              // peak resident memory
    long residenteInizioKiB = 0;    // resident memory at the first menu
    long residenteFineKiB = 0;      // resident memory at the last menu
    long menuDisegnati = 0;         // how many times the screen was cleared
    double secondi = 0;             // wall-clock time of the run
    std::string coda;               // the last bytes the terminal showed

    double cpu() const { return cpuUtente + cpuSistema; }
};

// Runs one session to its end and waits for the program. Keys are typed
// only as fast as the program takes them (the terminal's input queue is
// small), none before the first menu is on the screen, and the last cycle
// only once every other one is done, so that the two memory readings fall
// on an idle program.
esito esegui(const sessione& s);

// How many menu cycles the script holds.
long cicli(const std::vector<giro>& copione);
