// Plays a session with the real program: on a pseudo-terminal of its own,
// fields from a file on standard input, standard output on a pipe to us,
// standard error in a file. Keys are typed ahead as the program takes
// them; what it writes is handed on one frame at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "partita.h"

// How a run went.
struct svolgimento {
    std::size_t quadri = 0;  // frames handed on
    std::size_t battuti = 0; // cycles whose keys were typed
    int stato = -1;          // exit status, or 128 + the signal that ended it
    bool bloccato = false;   // nothing new for too long: killed
    bool fermato = false;    // stopped when a frame was not the one expected
    std::size_t fermate = 0;            // stops and continues from outside along the way
    std::size_t ridimensionamenti = 0;  // new sizes of the window along the way
    std::string errori;      // what the program wrote to standard error
};

// Takes frame number indice: what the program wrote from one drawing of the
// menu up to the next (without the clear of the screen, when that comes on
// standard output), or up to its end. False stops the run.
using osservatore = std::function<bool(std::size_t indice, const std::string& quadro)>;

// Plays p with the program, with the faults of the plan guasti planted in
// it (none when empty).
svolgimento gioca(const partita& p, const std::string& programma, const std::string& guasti,
                  const osservatore& visto);
