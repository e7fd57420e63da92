// Random sessions of what a terminal sends, for the key decoder's property
// test and its fuzz target: keys typed, interleaved with every family of
// sequence (control and escape sequences, SS3, control strings, mouse
// reports in each encoding, pastes, letters, Alt with a key), each with
// random parameters and lengths, some of them cut short and left to their
// time. The property: each piece is one key, a plain key the byte typed
// and any other a key that chooses nothing, ready just after its last
// byte; while a piece is under way the decoder has a bound for the next
// byte, and once it is whole, none.
#pragma once

#include <string>
#include <vector>

#include "console.h"

namespace battute {

// Where the random choices come from: a seeded generator, or the fuzzer's
// bytes.
class sorgente {
public:
    virtual ~sorgente() = default;
    // A number below n (n > 0).
    virtual unsigned sotto(unsigned n) = 0;
    // True once it has no more to give: no further piece is begun.
    virtual bool finita() const = 0;
};

// One thing typed or sent, as the decoder must read it.
struct pezzo {
    const char* famiglia;
    std::vector<unsigned char> byte;
    bool scade = false;  // cut short: the wait for its next byte runs out after it
    int tasto = 0;       // the key it is: the byte typed, or tastoSpeciale
};

// Pieces drawn from s until it is used up or there are quanti, for a
// terminal whose C1 controls are as regola says.
std::vector<pezzo> genera(sorgente& s, controlliC1 regola, std::size_t quanti);

// Feeds the pieces to a decoder one byte at a time, calling scaduto()
// where a piece is cut short and nowhere else (every other silence is
// shorter than its bound), and checks the property: empty when it holds,
// or else what went wrong, first, with the pieces up to there.
std::string verifica(const std::vector<pezzo>& pezzi, controlliC1 regola);

}  // namespace battute
