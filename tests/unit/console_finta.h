// A console for the unit tests. Keys come from a queue that the test fills;
// every clear and every key read is noted together with how much standard
// output had received by then, so a test can tell whether the screen was
// cleared before the text and the key awaited after it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <vector>

#include "console.h"

enum class azione { pulisci, tasto };

// One thing the console did, and the length of standard output at that moment.
struct evento {
    azione cosa;
    std::size_t posizione;
};

bool operator==(const evento& a, const evento& b);
void PrintTo(const evento& e, std::ostream* uscita);

// Forgets the queued keys and the events noted so far, and makes standard
// input a terminal and the screen a UTF-8 one again.
void azzeraConsole();

// Puts codes in the queue; each leggiTasto takes the first one.
void accodaTasti(std::initializer_list<int> codici);

// How many queued keys no one has read yet.
std::size_t tastiInCoda();

// What the console did since the last azzeraConsole, in order.
const std::vector<evento>& eventiConsole();

// Whether standard input is to pass for a terminal (true until changed),
// and which C1 controls the screen is to act on (UTF-8's until changed).
void fingiIngresso(bool terminale);
void fingiControlliC1(controlliC1 regola);
