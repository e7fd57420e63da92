// A second, independent opinion on salary words for the fuzz target: the
// number pattern as an automaton, the value from strtod in the C locale,
// and range limits decided with exact arithmetic instead of errno.
#pragma once

#include <string>

// True when the whole word fits the number pattern and its value converts
// to a finite double without underflow (IEEE 754: a tiny result, tininess
// detected after rounding as x86 does, that is also inexact). Then the
// value goes into valore; otherwise it is untouched.
bool stipendioAtteso(const std::string& parola, double& valore);
