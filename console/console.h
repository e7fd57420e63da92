// The console beneath the dialogue: clearing the screen and reading single
// keys. Each platform has a file of its own that implements it.
#pragma once

// The code of a special key (an arrow, a function key, Alt with a key):
// the console delivers it as one key that matches no menu choice.
constexpr int tastoSpeciale = 0x100;

// Opens the keyboard; ends the program when there is no terminal.
void apriConsole();

// Empties the screen and puts the cursor at its top-left corner.
void pulisciSchermo();

// Waits for one key and returns its code: no echo, no Enter needed.
// Ends the program when the terminal is gone.
int leggiTasto();

// Says that there is no terminal to read keys from and ends the program.
[[noreturn]] void nessunTerminale();
