// The tests' own opinion on salary words, independent of the program's
// code: the number pattern as an automaton, the value from strtod in the C
// locale, and range limits decided with exact arithmetic instead of errno.
// The fuzz target holds the program's rule to it word by word, and the
// session player's model takes its verdicts from it.
#pragma once

#include <string>

// True when the whole word fits the number pattern and its value converts
// to a finite double without underflow (IEEE 754: a tiny result, tininess
// detected after rounding as x86 does, that is also inexact). Then the
// value goes into valore; otherwise it is untouched.
bool stipendioAtteso(const std::string& parola, double& valore);
