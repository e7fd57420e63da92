// The fields typed at the terminal: GNU Readline through its callback
// interface, driven from the field's own loop, which waits for each byte
// typed and acts on what the wait reports: a byte goes to readline, a new
// window size or a continue draws the screen and the field again. Whatever
// is typed after a line's Enter stays for the next key.
#pragma once

#include <streambuf>

namespace campo {

// Sets readline up once: the user's ~/.inputrc first, then the settings
// that must hold whatever it says.
void prepara();

// Standard input's buffer when standard input is the terminal: each line
// comes from readline, with its newline, so that the reads of words and
// numbers work on it as on any stream. Ctrl+D on an empty line is the end
// of input.
std::streambuf* righe();

// How long the rest of a key may take to arrive, in milliseconds, as
// readline waits for it (keyseq-timeout); -1 for no limit.
int attesaSeguito();

// True once, after a paste that began at a field and did not end there:
// its rest is to be dropped at the menu.
bool prendiIncollaAperto();

}  // namespace campo
