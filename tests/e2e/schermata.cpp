// The lines and the cursor that a text leaves on the pane.
#include "schermata.h"

#include <algorithm>

namespace e2e {

namespace {

// True for the bytes that go on a character of several bytes.
bool continua(char c) {
    // In UTF-8 these bytes have 10 as their top two bits: of è, C3 A8, only A8 passes.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

schermata sulPannello(const std::string& prima, const std::string& dopo, int larghezza) {
    const std::string testo = prima + dopo;
    schermata risultato{{""}, {0, 0}};
    int colonna = 0;
    for (size_t i = 0; i <= testo.size(); ++i) {
        // Taken before the byte at i is placed; the loop runs one step past the end so that an
        // empty dopo still sets the cursor.
        if (i == prima.size())
            risultato.cursore = {colonna, static_cast<int>(risultato.righe.size()) - 1};
        if (i == testo.size())
            break;
        const char c = testo[i];
        if (c == '\n') {
            risultato.righe.emplace_back();
            colonna = 0;
        } else if (c == '\t') {
            // From column 10 to 16; from 75 of 80 to 79, not 80. On a full line, colonna 80, the
            // max keeps the difference from going negative.
            const int fermata = std::max(colonna, std::min(colonna / 8 * 8 + 8, larghezza - 1));
            risultato.righe.back().append(static_cast<size_t>(fermata - colonna), ' ');
            colonna = fermata;
        } else {
            // Wrapping waits for the next character, so a line that exactly fills the pane adds no
            // empty one, and a character's later bytes stay with its first.
            if (!continua(c) && colonna == larghezza) {
                risultato.righe.emplace_back();
                colonna = 0;
            }
            risultato.righe.back().push_back(c);
            colonna += continua(c) ? 0 : 1;
        }
    }
    const size_t tenute = static_cast<size_t>(testi::altezzaSchermo);
    if (risultato.righe.size() > tenute) {
        const size_t via = risultato.righe.size() - tenute;
        risultato.righe.erase(risultato.righe.begin(), risultato.righe.begin() + static_cast<long>(via));
        // Keeps y counted from the first line that remains.
        risultato.cursore.y -= static_cast<int>(via);
    }
    return risultato;
}

}  // namespace e2e
