/*
 * Builds numbered sample records, each fixed by its index alone, and writes them to a file one a
 * line: name, surname, salary.
 */
#include "campione.h"

#include <cstdio>
#include <stdexcept>

namespace {

std::string formato(const char* modello, long valore) {
    char testo[32];
    std::snprintf(testo, sizeof testo, modello, valore);
    return testo;
}

}  // namespace

std::string nomeCampione(long i) {
    return formato("nome%011ld", i);
}

std::string cognomeCampione(long i) {
    // The remainder keeps eight digits, so surnames stay 15 bytes long; 100000000 gives
    // cognome00000000 again.
    return formato("cognome%08ld", i % 100000000);
}

// Six significant digits at most, so the listing shows them as typed.
std::string stipendioCampione(long i) {
    static const char* const decimali[] = {"", ".5", ".25", ".75"};
    // For example, 5 gives 805.5 and 8999 gives 9799.75.
    return formato("%ld", 800 + i % 9000) + decimali[i % 4];
}

void scriviCampioni(const std::string& percorso, long n) {
    std::FILE* file = std::fopen(percorso.c_str(), "w");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + percorso);
    for (long i = 0; i < n; ++i)
        std::fprintf(file, "%s %s %s\n", nomeCampione(i).c_str(), cognomeCampione(i).c_str(),
                     stipendioCampione(i).c_str());
    // Closing flushes buffered text, so a full disk may show only here.
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + percorso);
}
