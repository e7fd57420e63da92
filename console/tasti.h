// Keys from the bytes that a terminal sends. A key may take several
// bytes: an escape sequence (an arrow, a function key, Alt with a key, a
// mouse report) or a letter of several bytes in UTF-8. A paste that the
// terminal brackets with its start and end markers is one key as a whole.
// The decoder is fed one byte at a time, and told when no further byte
// came in time; it owns no file and reads nothing itself, so its rules can
// be tried with plain data.
//
// The reader takes every ready key before it feeds anything more: byte(),
// scaduto() and restoDiIncolla() are called only while pronto() is false.
// Then no more than two keys are ever ready at once (see pronti_), and
// reading keys takes no memory.
#pragma once

#include "console.h"

class decodificaTasti {
public:
    // Takes the next byte from the terminal.
    void byte(unsigned char c);

    // Says that no byte came within the wait for the rest of a key: what
    // was taken so far is a key of its own (a lone Esc, a cut sequence).
    // Inside a paste it does nothing: a paste is data, and a slow one
    // still ends only with its end marker.
    void scaduto();

    // A paste began while a field was being typed, and its end marker has
    // not come yet: what is left of it, up to and including its end
    // marker, is one key that chooses nothing. A key half read by then is
    // first a key of its own, as after scaduto().
    void restoDiIncolla();

    // How long the reader may wait for the next byte of a key begun,
    // whose end may never come. After an Esc, which may be a key of its
    // own, or the first bytes of a letter: a short time (readline's
    // keyseq-timeout). Inside a control sequence begun with Esc [ or
    // Esc O, or a mouse report: a longer one, for a slow link. Between
    // keys, and inside a paste, which ends only with its end marker: no
    // limit. When the time is up the reader calls scaduto().
    enum class pazienza { nessuna, breve, lunga };
    pazienza resto() const;

    // True inside a paste: its bytes may be read in bulk.
    bool inIncolla() const { return stato_ == fase::incollato; }

    // True when a whole key is ready.
    bool pronto() const { return quanti_ > 0; }

    // The oldest key ready: a byte for a plain key, tastoSpeciale for any
    // key of several bytes and for a whole paste. Only when pronto().
    int prendi();

private:
    enum class fase {
        inizio,     // between keys
        esc,        // after an Esc
        csi,        // inside Esc [ ... up to its final byte
        ss3,        // after Esc O, one byte to come
        utf8,       // inside a letter of several bytes
        mouse,      // after Esc [ M, the three bytes of a mouse report
        incollato,  // inside a paste, up to its end marker
    };

    // What the parameter bytes of a control sequence have been so far:
    // none, decimal digits alone (their value is numero_), or anything else.
    enum class parametri { nessuno, numero, altri };

    void inizia(unsigned char c);
    void parametro(unsigned char c);
    void finaleCsi(unsigned char c);
    void nelIncollato(unsigned char c);
    void chiudi(int codice);

    fase stato_ = fase::inizio;
    int mancanti_ = 0;  // bytes still due in a UTF-8 letter or a mouse report
    parametri parametri_ = parametri::nessuno;
    int numero_ = 0;
    int marcatore_ = 0;  // bytes of the end marker seen so far inside a paste

    // The keys ready, oldest first, in a ring. One byte ends at most two
    // keys: the one it cuts short and the one it is by itself; scaduto()
    // and restoDiIncolla() end at most one. Since the reader empties the
    // ring before it feeds the decoder again, two places always suffice.
    static constexpr int capienza = 2;
    int pronti_[capienza] = {};
    int primo_ = 0;
    int quanti_ = 0;
};
