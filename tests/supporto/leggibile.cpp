/*
 * Builds the quoted text byte by byte: one helper appends each byte, escaped where needed, first
 * for the start and then, when the text is too long, for the end.
 */
#include "leggibile.h"

#include <cstdio>

namespace {

void aggiungi(std::string& risultato, unsigned char c) {
    if (c == '\n')
        risultato += "\\n";
    else if (c == '\t')
        risultato += "\\t";
    else if (c == '\r')
        risultato += "\\r";
    else if (c == '\\' || c == '"')
        risultato += std::string("\\") + static_cast<char>(c);
    else if (c >= 0x20 && c < 0x7f)
        risultato += static_cast<char>(c);
    else {
        // An unsigned char needs at most two hex digits, so four characters and the terminator
        // fit.
        char esadecimale[8];
        std::snprintf(esadecimale, sizeof esadecimale, "\\x%02x", c);
        risultato += esadecimale;
    }
}

}  // namespace

// Three quarters of what is kept come from the start.
std::string leggibile(const std::string& testo, std::size_t massimo) {
    std::string risultato = "\"";
    // The limit counts bytes before escaping, so the result can be longer than massimo.
    const std::size_t taglio = testo.size() > massimo ? massimo * 3 / 4 : testo.size();
    for (std::size_t i = 0; i < taglio; ++i)
        aggiungi(risultato, static_cast<unsigned char>(testo[i]));
    if (taglio < testo.size()) {
        // Of 1000 bytes with a limit of 400, taglio is 300 and coda 100, and 600 are reported as
        // left out.
        const std::size_t coda = massimo - taglio;
        risultato += "\"... " + std::to_string(testo.size() - taglio - coda) + " bytes ...\"";
        for (std::size_t i = testo.size() - coda; i < testo.size(); ++i)
            aggiungi(risultato, static_cast<unsigned char>(testo[i]));
    }
    return risultato + "\"";
}
