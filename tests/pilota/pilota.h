// The pilot: runs the program as a user at a terminal would, on a
// pseudo-terminal of its own (the tests' terminal size), which is its
// controlling terminal, with its keys typed ahead into that terminal, or
// typed at a person's pace, each once the frame before it is drawn; the
// fields of the records coming from a file on standard input, or from the
// terminal, and standard output going to a file or to the terminal. It
// stops where asked to read the program's CPU time and memory, and times
// the whole run and, at a person's pace, each key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A stretch of the script: the keys of one menu cycle, typed for so many
// cycles in a row. A cycle runs from one drawing of the menu to the next:
// {"1", n} adds n records, {"2x", 1} lists them and answers the wait for a
// key, {"3x", n} deletes n.
struct tratto {
    std::string tasti;
    long cicli;
};

// What to run and what to type.
struct piano {
    std::vector<std::string> comando;  // a prefix such as strace, then the program
    std::string ingresso;              // file for standard input; empty: the terminal
    std::string uscita;                // file for standard output; empty: the terminal
    std::vector<tratto> copione;       // the last cycle ends the program ({"e", 1})
    std::vector<long> tappe;           // cycles (from 0, ascending) to stop before
    int silenzioMassimo = 60;          // seconds without progress that mean a hang
    // Keys at a person's pace: each key is typed once the frame that the
    // key before it brought is drawn (see pilota). false: typed ahead.
    bool alPasso = false;
};

// The program as it waits for the key of a cycle, at a stop.
struct rilievo {
    double cpu = 0;          // seconds of CPU spent so far, user and system
    long residenteKiB = 0;   // resident memory now, page by page
};

// A key typed at a person's pace, until its frame was drawn: the wall
// time, and the program's CPU time (user and system) in it.
struct risposta {
    double secondi = 0;
    double cpu = 0;
};

// What the run cost and how it ended.
struct bilancio {
    int stato = -1;                 // exit status, or 128 + the signal that ended it
    bool bloccato = false;          // no progress for silenzioMassimo: killed
    double cpuUtente = 0;           // seconds of CPU in user mode
    double cpuSistema = 0;          // seconds of CPU in the kernel
    long piccoKiB = 0;              // peak resident memory
    long menuDisegnati = 0;         // how many times the screen was cleared
    double secondi = 0;             // wall-clock time of the run
    std::vector<rilievo> rilievi;   // one for each stop
    // At a person's pace, for each key but the last: from its typing to
    // its frame drawn.
    std::vector<risposta> risposte;
    std::string coda;               // the last bytes the terminal showed
};

// Runs the plan to its end and waits for the program. Keys typed ahead are
// typed only as fast as the program takes them (the terminal's input queue
// is small). At a person's pace, a key is typed once the program has read
// every byte typed before it, sleeps in its wait for the next key, and
// all that it wrote has been read: at two looks in a row, a millisecond or
// more apart, with nothing shown between them. (Under a prefix such as
// strace, the program is the one process that the prefix started.) At a
// stop the pilot types nothing more until the program has drawn the
// cycle's menu and sits in its key read, then reads its CPU time and
// memory from /proc and goes on. A stop needs the program itself to be the
// process started, with no prefix.
bilancio pilota(const piano& p);

// How many menu cycles the script holds.
long contaCicli(const std::vector<tratto>& copione);

// How many bytes the key that starts at da takes, as a person types it at
// once: a paste, from its start mark to its end mark; a control sequence
// (Esc [ to its final byte), Esc O and a byte, or Esc and a byte (Alt); a
// letter of several bytes in UTF-8; else one byte.
std::size_t lunghezzaTasto(const std::string& tasti, std::size_t da);
