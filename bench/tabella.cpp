/*
 * Turns figures into text and prints the target table row by row, folding the verdicts into one
 * result that a miss spoils only when its target is judged.
 */
#include "tabella.h"

#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>

namespace {

// The names in VEMBRO_BENCH_REPORTED.
std::set<std::string> soloRiportati() {
    // getenv gives null for an unset variable, which becomes an empty text and so an empty set.
    const char* elenco = std::getenv("VEMBRO_BENCH_REPORTED");
    std::string testo = elenco != nullptr ? elenco : "";
    // With the commas made blanks, >> splits on either, and a run such as ", " yields no empty
    // name.
    for (char& c : testo)
        if (c == ',')
            c = ' ';
    std::istringstream parole(testo);
    std::set<std::string> nomi;
    for (std::string nome; parole >> nome;)
        nomi.insert(nome);
    return nomi;
}

}  // namespace

std::string migliaia(long n) {
    std::string cifre = std::to_string(n < 0 ? -n : n);
    // Going from the right, an insertion shifts no position still to come: 1234567 gets commas at
    // 4, then at 1. Stopping at 0 keeps 123 from becoming ,123.
    for (int i = static_cast<int>(cifre.size()) - 3; i > 0; i -= 3)
        cifre.insert(static_cast<size_t>(i), ",");
    return (n < 0 ? "-" : "") + cifre;
}

std::string fisso(double valore, int decimali) {
    std::ostringstream testo;
    testo.setf(std::ios::fixed);
    testo.precision(decimali);
    testo << valore;
    return testo.str();
}

bool stampaObiettivi(const std::vector<obiettivo>& obiettivi, bool conTempi) {
    const std::set<std::string> riportati = soloRiportati();
    bool tuttiRispettati = true;
    std::cout << "\n| target | figure | verdict |\n|---|---:|---|\n";
    for (const obiettivo& o : obiettivi) {
        const bool riportato = riportati.count(o.nome) > 0;
        const bool giudicato = (conTempi || !o.tempo) && !riportato;
        std::cout << "| `" << o.nome << "` " << o.cosa << " | " << o.cifra << " | "
                  << (o.rispettato ? "met"
                      : giudicato  ? "**missed**"
                      : riportato  ? "missed (reported, not judged: VEMBRO_BENCH_REPORTED)"
                                   : "missed (a time: not judged)")
                  << " |\n";
        tuttiRispettati = tuttiRispettati && (o.rispettato || !giudicato);
    }
    return tuttiRispettati;
}
