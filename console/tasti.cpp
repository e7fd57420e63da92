#include "tasti.h"

namespace {

constexpr unsigned char esc = 0x1b;

// How many continuation bytes follow a UTF-8 lead byte; 0 for a byte that
// leads nothing (ASCII, a stray continuation byte, a byte never used).
int seguitiDa(unsigned char c) {
    if (c >= 0xc2 && c <= 0xdf)
        return 1;
    if (c >= 0xe0 && c <= 0xef)
        return 2;
    if (c >= 0xf0 && c <= 0xf4)
        return 3;
    return 0;
}

bool continuazione(unsigned char c) {
    return c >= 0x80 && c <= 0xbf;
}

// Parameter and intermediate bytes of a control sequence; a final byte
// ends it.
bool internoCsi(unsigned char c) {
    return c >= 0x20 && c <= 0x3f;
}

bool finaleCsi(unsigned char c) {
    return c >= 0x40 && c <= 0x7e;
}

}  // namespace

// A byte that fits no rule of the key it arrives in ends that key, cut
// short, and then begins the next key itself: nothing typed is lost.
void decodificaTasti::byte(unsigned char c) {
    switch (stato_) {
    case fase::inizio:
        inizia(c);
        return;
    case fase::esc:
        if (c == '[') {
            stato_ = fase::csi;
        } else if (c == 'O') {
            stato_ = fase::ss3;
        } else if (seguitiDa(c) > 0) {  // Alt with a letter of several bytes:
            inizia(c);                  // the letter ends the key
        } else {                        // Alt with a key
            chiudi(tastoSpeciale);
        }
        return;
    case fase::csi:
        if (internoCsi(c))
            return;
        chiudi(tastoSpeciale);
        if (!finaleCsi(c))
            inizia(c);
        return;
    case fase::ss3:
        chiudi(tastoSpeciale);
        if (c < 0x20 || c > 0x7e)
            inizia(c);
        return;
    case fase::utf8:
        if (continuazione(c)) {
            if (--mancanti_ == 0)
                chiudi(tastoSpeciale);
            return;
        }
        chiudi(tastoSpeciale);
        inizia(c);
        return;
    }
}

void decodificaTasti::scaduto() {
    if (stato_ == fase::esc)
        chiudi(esc);
    else if (stato_ != fase::inizio)
        chiudi(tastoSpeciale);
}

int decodificaTasti::prendi() {
    const int codice = pronti_.front();
    pronti_.pop_front();
    return codice;
}

// The first byte of a key: an Esc or a UTF-8 lead byte wait for more, an
// ASCII byte is its own key, and any other byte is a key that chooses
// nothing.
void decodificaTasti::inizia(unsigned char c) {
    if (c == esc) {
        stato_ = fase::esc;
    } else if (seguitiDa(c) > 0) {
        stato_ = fase::utf8;
        mancanti_ = seguitiDa(c);
    } else {
        chiudi(c < 0x80 ? c : tastoSpeciale);
    }
}

void decodificaTasti::chiudi(int codice) {
    pronti_.push_back(codice);
    stato_ = fase::inizio;
    mancanti_ = 0;
}
