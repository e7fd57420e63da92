// Keys from the bytes that a terminal sends. The bytes follow the grammar
// of DEC's VT500-series parser (vt100.net, "A parser for DEC's
// ANSI-compatible video terminals"): an escape sequence, a control
// sequence (CSI), a control string (DCS, OSC, SOS, PM, APC) up to its
// String Terminator, each begun with Esc or with its C1 control. On top of
// it, what xterm sends that breaks the grammar: a mouse report of Esc [ M
// and three characters, and a paste that the terminal brackets with its
// start and end markers. A letter of several bytes in UTF-8 is one key.
//
// Each whole sequence, string, report, letter or paste is one key that
// chooses nothing (tastoSpeciale): a reply to a query that another program
// sent, or a report of a mouse that another program turned on, acts on
// nothing. Only a byte below 0x80 typed outside any sequence is a key of
// its own, and a lone Esc once no more came in time.
//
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
    // Which bytes from 0x80 up are C1 controls, as the locale's character
    // set has them (controlliDelloSchermo()): the characters U+0080-U+009F
    // in UTF-8, the bytes 0x80-0x9f in an 8-bit set, or none. In UTF-8 a
    // terminal sends its C1 controls as characters; a stray byte 0x80-0x9f
    // there is neither a letter nor a control but a key alone, so that
    // nothing typed after it is lost.
    explicit decodificaTasti(controlliC1 regola = controlliC1::utf8) : regola_(regola) {}

    // Takes the next byte from the terminal.
    void byte(unsigned char c);

    // Says that no byte came within the wait that resto() names: what was
    // taken so far is a key of its own (a lone Esc, a cut sequence, a
    // control string or a paste whose end never came).
    void scaduto();

    // A paste began while a field was being typed, and its end marker has
    // not come yet: what is left of it, up to and including its end
    // marker, is one key that chooses nothing. A key half read by then is
    // first a key of its own, as after scaduto().
    void restoDiIncolla();

    // How long the reader may wait for the next byte of a key begun, whose
    // end may never come. When the time is up the reader calls scaduto().
    enum class pazienza {
        // Between keys: no limit.
        nessuna,
        // After an Esc, which may be a key of its own, inside an escape
        // sequence, or within a letter: a short time (readline's
        // keyseq-timeout).
        breve,
        // Inside a control sequence or a mouse report, or after Esc O: a
        // longer one, for a slow link.
        lunga,
        // Just after a control string's introducer, before the first byte
        // of the string: no longer than lunga, so that Alt with P, X, ],
        // ^ or _ typed alone holds the next keys no longer than Alt with
        // [ does; nor longer than stringa.
        inizioStringa,
        // Inside a control string or a paste, which a terminal sends in
        // one go: a silence of a couple of seconds, whatever the user's
        // settings, since a string's end is no key that anyone types.
        stringa,
    };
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
        inizio,         // ground: between keys
        esc,            // after an Esc
        escEsc,         // after Esc Esc: Alt with Esc, or with a key sent as Esc [ or Esc O
        escIntermedio,  // after Esc and intermediate bytes (0x20-0x2f), up to the final one
        csi,            // inside a control sequence, up to its final byte
        ss3,            // after Esc O (SS3), one byte to come
        lettera,        // inside a letter of several bytes
        mouse,          // after Esc [ M, the three characters of a mouse report
        stringa,        // inside a control string, up to its String Terminator
        stringaEsc,     // after an Esc inside a control string: ST if a \ follows
        incollato,      // inside a paste, up to its end marker
    };

    // What the parameter bytes of a control sequence have been so far:
    // none, decimal digits alone (their value is numero_), or anything else.
    enum class parametri { nessuno, numero, altri };

    void inizia(unsigned char c);
    void controllo(unsigned char c);
    void interrompi(unsigned char c);
    void dopoEsc(unsigned char c);
    void dopoDueEsc(unsigned char c);
    void nellEscIntermedio(unsigned char c);
    void nellaCsi(unsigned char c);
    void parametro(unsigned char c);
    void finaleCsi(unsigned char c);
    void nellSs3(unsigned char c);
    void nellaLettera(unsigned char c);
    void nelMouse(unsigned char c);
    void nellaStringa(unsigned char c);
    void inStringa(unsigned char c);
    void nellaStringaDopoEsc(unsigned char c);
    void nelIncollato(unsigned char c);
    bool controlloGrezzo(unsigned char c) const;
    void chiudi(int codice);

    controlliC1 regola_;
    fase stato_ = fase::inizio;

    // Inside a letter, or a letter inside a control string: how many
    // continuation bytes are still due, and whether its lead was 0xc2, so
    // that a second byte 0x80-0x9f makes it a C1 control (in UTF-8).
    int mancanti_ = 0;
    bool c2_ = false;

    // Inside a mouse report: how many characters are still due, and
    // whether the last byte was a lead byte 0xc2-0xdf, which a
    // continuation byte would join as one character (xterm's UTF-8
    // coordinates, mode 1005).
    int caratteri_ = 0;
    bool guida_ = false;

    // Inside a control string: whether it is OSC, which BEL ends too, and
    // whether no byte of it has come yet.
    bool osc_ = false;
    bool vuota_ = false;

    parametri parametri_ = parametri::nessuno;
    int numero_ = 0;

    // Inside a paste: the bytes of the end marker seen so far, and the
    // byte before, which tells a C1 CSI in UTF-8 (0xc2 0x9b) from a
    // continuation byte.
    int marcatore_ = 0;
    unsigned char precedente_ = 0;

    // The keys ready, oldest first, in a ring. One byte ends at most two
    // keys: the one it cuts short and the one it is by itself; scaduto()
    // and restoDiIncolla() end at most one. Since the reader empties the
    // ring before it feeds the decoder again, two places always suffice.
    static constexpr int capienza = 2;
    int pronti_[capienza] = {};
    int primo_ = 0;
    int quanti_ = 0;
};

// The waits, in milliseconds. Inside a control sequence or a mouse report:
// a second, or readline's wait for the rest of a key if longer. Inside a
// control string or a paste: two seconds of silence.
constexpr int attesaSequenza = 1000;
constexpr int silenzioDiStringa = 2000;

// How long the reader waits for the next byte at pazienza p, in
// milliseconds, given readline's wait for the rest of a key (seguito, as
// keyseq-timeout sets it; -1 for its 0, no limit): -1 for no limit. With
// no limit from readline, only control strings and pastes are bounded.
int attesaDelResto(decodificaTasti::pazienza p, int seguito);
