// How the fields of a record are read from a word and shown on screen.
#pragma once

#include <iosfwd>
#include <string>

#include "console.h"

// True when the whole word is a salary: an optional sign, digits with at
// most one point and at least one digit, an optional exponent (e or E, an
// optional sign, digits), and a value that a double holds without overflow
// or underflow. Then the value goes into stipendio; otherwise it is untouched.
bool convertiStipendio(const std::string& parola, double& stipendio);

// Writes a name as typed, but with every control code the screen could act
// on escaped, so that no stored byte can drive the terminal: C0 codes and
// DEL in caret notation (^[ for Esc, ^@ for NUL, ^? for DEL), and the C1
// codes that the screen's rule names in the notation of cat -v, M- and the
// caret form of the code less 0x80 (M-^[ for 0x9b, M-^@ for 0x80). With
// the UTF-8 rule a C1 code is a character U+0080-U+009F, or a byte
// 0x80-0x9f that is part of no valid UTF-8 sequence; every valid letter
// shows as it is, and so does any other byte from 0xa0 up.
void scriviTesto(std::ostream& uscita, const std::string& testo, controlliC1 regola);

// The text with only its C1 codes escaped, as scriviTesto escapes them,
// and every other byte as it is: for a line editor that shows C0 codes in
// caret notation itself, and would send the C1 codes raw.
std::string conC1Escapati(const std::string& testo, controlliC1 regola);
