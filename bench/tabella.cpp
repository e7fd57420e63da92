#include "tabella.h"

#include <iostream>
#include <sstream>

std::string migliaia(long n) {
    std::string cifre = std::to_string(n);
    for (int i = static_cast<int>(cifre.size()) - 3; i > 0; i -= 3)
        cifre.insert(static_cast<size_t>(i), ",");
    return cifre;
}

std::string fisso(double valore, int decimali) {
    std::ostringstream testo;
    testo.setf(std::ios::fixed);
    testo.precision(decimali);
    testo << valore;
    return testo.str();
}

bool stampaObiettivi(const std::vector<obiettivo>& obiettivi, bool conTempi) {
    bool tuttiRispettati = true;
    std::cout << "\n| target | figure | verdict |\n|---|---:|---|\n";
    for (const obiettivo& o : obiettivi) {
        const bool giudicato = conTempi || !o.tempo;
        std::cout << "| " << o.cosa << " | " << o.cifra << " | "
                  << (o.rispettato ? "met" : giudicato ? "**missed**" : "missed (a time: not judged)") << " |\n";
        tuttiRispettati = tuttiRispettati && (o.rispettato || !giudicato);
    }
    return tuttiRispettati;
}
