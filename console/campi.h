// How the fields of a record are read from a word and shown on screen.
#pragma once

#include <iosfwd>
#include <string>

// True when the whole word is a salary: an optional sign, digits with at
// most one point and at least one digit, an optional exponent (e or E, an
// optional sign, digits), and a value that a double holds without overflow
// or underflow. Then the value goes into stipendio; otherwise it is untouched.
bool convertiStipendio(const std::string& parola, double& stipendio);

// Writes a name as typed, but with control bytes in caret notation (^[ for
// Esc, ^@ for NUL, ^? for DEL), so that no stored byte can drive the terminal.
void scriviTesto(std::ostream& uscita, const std::string& testo);
