// The screen: standard output through a buffer of our own, so that a
// frame (the clear, the menu and its prompt; a message and the key it
// waits for) goes out in one write when the program is about to wait. All
// that goes out is also noted, within bounds: the tail of the frame since
// the last clear, to draw the last screenful again after a stop or a new
// window size, and the line on which the cursor stands (readline's
// prompt).
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace schermo {

// Sets up standard output's buffer, which lives until the process ends.
// sulTerminale says whether standard output is the terminal.
std::streambuf* apri(bool sulTerminale);

// True when standard output is the terminal.
bool sulTerminale();

// Starts a frame with the terminal's clear: in the same write as what
// follows when standard output is the terminal, else straight to the
// terminal.
void nuovoQuadro();

// Writes out what waits in the buffer.
void invia();

// Notes text that reached the screen by another way (a field's line,
// echoed by readline).
void annota(std::string_view testo);

// The line on which the cursor stands, as written.
const std::string& riga();

// Clears the terminal and draws the frame's last screenful again, laid
// out at the given size. Only when standard output is the terminal.
void ridisegna(int righe, int colonne);

// Writes all of a buffer to a descriptor, going on after a signal and
// waiting while the descriptor can't take more for now. False when it
// can't take it at all (a full disk, a terminal gone): the rest is
// dropped, and the next write tries again afresh.
bool scrivi(int fd, const char* dati, std::size_t quanti);

// True once a write to standard output has failed: the run ends with
// status 2, and the failure was said on standard error.
bool errore();

}  // namespace schermo
