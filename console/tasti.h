// Keys from the bytes that a terminal sends. A key may take several
// bytes: an escape sequence (an arrow, a function key, Alt with a key) or
// a letter of several bytes in UTF-8. The decoder is fed one byte at a
// time, and told when no further byte came in time; it owns no file and
// reads nothing itself, so its rules can be tried with plain data.
#pragma once

#include <deque>

#include "console.h"

class decodificaTasti {
public:
    // Takes the next byte from the terminal.
    void byte(unsigned char c);

    // Says that no byte came within the wait for the rest of a key: what
    // was taken so far is a key of its own (a lone Esc, a cut sequence).
    void scaduto();

    // True while a key has begun and its end has not come yet: the reader
    // waits only a short time for the next byte.
    bool aMeta() const { return stato_ != fase::inizio; }

    // True when a whole key is ready.
    bool pronto() const { return !pronti_.empty(); }

    // The oldest key ready: a byte for a plain key, tastoSpeciale for any
    // key of several bytes. Only when pronto().
    int prendi();

private:
    enum class fase {
        inizio,  // between keys
        esc,     // after an Esc
        csi,     // inside Esc [ ... up to its final byte
        ss3,     // after Esc O, one byte to come
        utf8,    // inside a letter of several bytes
    };

    void inizia(unsigned char c);
    void chiudi(int codice);

    fase stato_ = fase::inizio;
    int mancanti_ = 0;      // continuation bytes still due in a UTF-8 letter
    std::deque<int> pronti_;
};
