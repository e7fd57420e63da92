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

// Writes out what waits in the buffer. While standard output is the
// terminal and the terminal is another job's, it is only noted: the
// screen is drawn again once the terminal is ours.
void invia();

// Takes back the line on which the cursor stands, when none of it has
// gone out yet, so that a line editor draws it itself: true, and the line
// in riga. False, with the line left to go out, otherwise.
bool ritiraRiga(std::string& riga);

// Puts what a line editor draws (its echo, its moves) in the buffer, to
// go out in the same write as the frame around it, without noting it: the
// field is noted as it stays on the screen, once it ends.
void passa(const char* dati, std::size_t quanti);

// Notes text that reached the screen by another way (a field's line,
// shown by readline), as the screen shows it.
void annota(std::string_view testo);

// The line on which the cursor stands, as written.
const std::string& riga();

// The window's size, or the classic 24 by 80 when the terminal can't say.
// It is asked again only after dimenticaMisura.
void misura(int& righe, int& colonne);

// The window may have a new size: the next misura asks. Safe in a handler.
void dimenticaMisura();

// Empties the terminal's window with no clear, which would add the
// window to the scrollback of several terminals, and draws the frame's
// last screenful again, laid out at the window's size, leaving
// riservate rows below the cursor's for a field that its editor draws
// from there. Only when standard output is the terminal and the terminal
// is ours.
void ridisegna(int riservate);

// Writes all of a buffer to a descriptor, going on after a signal and
// waiting while the descriptor can't take more for now. False when it
// can't take it at all (a full disk, a terminal gone): the rest is
// dropped, and the next write tries again afresh.
bool scrivi(int fd, const char* dati, std::size_t quanti);

// True once a write to standard output has failed: the run ends with
// status 2, and the failure was said on standard error.
bool errore();

// At the end of the run: the shell's prompt starts on a line of its own,
// also when standard output goes through another program to the screen;
// and a write error said during the run is said again where a clear may
// have wiped it, on standard error that is a terminal.
void chiudi();

}  // namespace schermo
