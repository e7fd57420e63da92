// The sample records that the benchmarks and the stress run type in:
// names of 15 bytes (the longest a string keeps inside itself, with no
// allocation of its own) and salaries whose listed text is the typed text.
#pragma once

#include <string>

// First name, surname and salary (as typed and as listed) of record i.
std::string nomeCampione(long i);
std::string cognomeCampione(long i);
std::string stipendioCampione(long i);

// Writes the fields of records 0 to n-1, one record a line, to a file.
void scriviCampioni(const std::string& percorso, long n);
