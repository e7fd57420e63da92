// How the benchmark writes its figures: numbers for people to read, and
// the Markdown table of its targets, each with its figure and verdict.
#pragma once

#include <string>
#include <vector>

// 1234567 as 1,234,567.
std::string migliaia(long n);

// A number with so many decimals.
std::string fisso(double valore, int decimali);

// A target, by its name in obiettivi.h, the figure measured against it,
// and whether it was met. A time (or a ratio of times) follows the
// machine's speed and load; a count (system calls, writes, bytes) does
// not.
struct obiettivo {
    std::string nome;
    std::string cosa;
    std::string cifra;
    bool rispettato;
    bool tempo = false;
};

// Prints the table "target | figure | verdict", after a blank line; true
// when every target judged was met. With conTempi false the targets that
// are times are reported and not judged; so are, always, the targets
// whose names the environment variable VEMBRO_BENCH_REPORTED lists
// (separated by blanks or commas): targets that the program is known not
// to meet yet.
bool stampaObiettivi(const std::vector<obiettivo>& obiettivi, bool conTempi = true);
