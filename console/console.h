// The console beneath the dialogue: clearing the screen and reading single
// keys. Each platform has a file of its own that implements it.
#pragma once

// The code of a special key (an arrow, a function key, Alt with a key):
// the console delivers it as one key that matches no menu choice.
constexpr int tastoSpeciale = 0x100;

// Opens the console for the whole run, or ends the program when there is
// no terminal. It puts the terminal in key mode, to be given back at every
// way out (exit, a signal that ends or stops the program); installs the
// handlers for those signals, for the continue after a stop and for a new
// window size; and gives std::cout and std::cin buffers of its own, which
// live until the process ends: standard output goes out whole at each
// wait, and fields typed at the terminal are edited with a line editor.
void apriConsole();

// Closes the console at the end of a run: what the screen owes goes out
// and the terminal goes back to the user. Returns the exit status: stato,
// or 2 when standard output could not be written during the run.
int chiudiConsole(int stato);

// Empties the screen and puts the cursor at its top-left corner.
void pulisciSchermo();

// Waits for one key and returns its code: no echo, no Enter needed.
// Ends the program when the terminal is gone.
int leggiTasto();

// True when standard input is a terminal (any terminal): the fields are
// typed by a person who sees each prompt and can be asked again.
bool ingressoDaTerminale();

// Which bytes from 0x80 up the screen may act on as C1 control codes, so
// that a name must show them escaped: none (on a console whose code pages
// use them for letters), every byte 0x80-0x9f (an 8-bit character set), or
// the characters U+0080-U+009F and any stray byte 0x80-0x9f (UTF-8).
enum class controlliC1 { nessuno, byte, utf8 };
controlliC1 controlliDelloSchermo();

// Says that there is no terminal to read keys from and ends the program.
[[noreturn]] void nessunTerminale();
