// Signals turned into events. The handlers only note what happened and
// write a byte to a pipe that the wait watches; the wait alone acts on it.
// The signals that end the program give the terminal back first, on a
// stack of their own, so that even a stack overflow leaves the terminal
// as the user had it.
#pragma once

namespace segnali {

// What happened since the last look.
struct eventi {
    bool ripreso = false;        // continued after a stop
    bool ridimensionato = false; // the window changed size
};

// Installs the handlers, and the pipe they report on. False when the pipe
// can't be made.
bool installa();

// The end of the pipe to watch: readable when an event is waiting.
int avvisi();

// Takes the events that happened. The pipe is emptied apart, when the
// wait finds it readable: an event that comes in between leaves its byte
// there, and the wait wakes at once to take it.
eventi prendi();
void svuotaAvvisi();

// Puts back events taken by a wait that could not act on them, for the
// next look: the loop that waits acts on them there.
void riporta(const eventi& e);

}  // namespace segnali
