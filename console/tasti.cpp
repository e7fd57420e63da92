#include "tasti.h"

namespace {

constexpr unsigned char esc = 0x1b;

// The marker with which the terminal ends a paste; the one that starts it
// is the control sequence Esc [ 200 ~.
constexpr unsigned char fineIncolla[] = {esc, '[', '2', '0', '1', '~'};
constexpr int lunghezzaFineIncolla = sizeof fineIncolla;
constexpr int inizioIncolla = 200;

// Past this value a parameter is no number that any rule looks for; the
// cap keeps a long run of digits from overflowing.
constexpr int numeroMassimo = 10000;

// How many bytes follow Esc [ M in a mouse report: the button and the
// column and row, each one byte of any value.
constexpr int byteDelMouse = 3;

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

bool finale(unsigned char c) {
    return c >= 0x40 && c <= 0x7e;
}

bool cifra(unsigned char c) {
    return c >= '0' && c <= '9';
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
            parametri_ = parametri::nessuno;
            numero_ = 0;
        } else if (c == 'O') {
            stato_ = fase::ss3;
        } else if (seguitiDa(c) > 0) {  // Alt with a letter of several bytes:
            inizia(c);                  // the letter ends the key
        } else {                        // Alt with a key
            chiudi(tastoSpeciale);
        }
        return;
    case fase::csi:
        // rxvt ends its keys with Shift in a $ after a number (Esc [ 7 $):
        // there it is the last byte, not an intermediate one.
        if (c == '$' && parametri_ == parametri::numero)
            chiudi(tastoSpeciale);
        else if (internoCsi(c))
            parametro(c);
        else
            finaleCsi(c);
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
    case fase::mouse:
        if (--mancanti_ == 0)
            chiudi(tastoSpeciale);
        return;
    case fase::incollato:
        nelIncollato(c);
        return;
    }
}

void decodificaTasti::scaduto() {
    if (stato_ == fase::esc)
        chiudi(esc);
    else if (stato_ != fase::inizio && stato_ != fase::incollato)
        chiudi(tastoSpeciale);
}

void decodificaTasti::restoDiIncolla() {
    if (stato_ == fase::incollato)
        return;
    scaduto();
    stato_ = fase::incollato;
    marcatore_ = 0;
}

decodificaTasti::pazienza decodificaTasti::resto() const {
    switch (stato_) {
    case fase::esc:
    case fase::utf8:
        return pazienza::breve;
    case fase::csi:
    case fase::ss3:
    case fase::mouse:
        return pazienza::lunga;
    case fase::inizio:
    case fase::incollato:
        break;
    }
    return pazienza::nessuna;
}

int decodificaTasti::prendi() {
    const int codice = pronti_[primo_];
    primo_ = (primo_ + 1) % capienza;
    --quanti_;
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

// A parameter or intermediate byte of a control sequence: notes whether
// the sequence so far is a plain number, and which.
void decodificaTasti::parametro(unsigned char c) {
    if (!cifra(c)) {
        parametri_ = parametri::altri;
    } else if (parametri_ != parametri::altri) {
        parametri_ = parametri::numero;
        const int valore = numero_ * 10 + (c - '0');
        numero_ = valore < numeroMassimo ? valore : numeroMassimo;
    }
}

// The byte that ends a control sequence, or cuts it short. Esc [ M with
// no parameter begins a mouse report, whose three bytes belong to it
// whatever they are; Esc [ 200 ~ begins a paste. A byte that is not a
// final one begins the next key.
void decodificaTasti::finaleCsi(unsigned char c) {
    if (c == 'M' && parametri_ == parametri::nessuno) {
        stato_ = fase::mouse;
        mancanti_ = byteDelMouse;
    } else if (c == '~' && parametri_ == parametri::numero && numero_ == inizioIncolla) {
        stato_ = fase::incollato;
        marcatore_ = 0;
    } else {
        chiudi(tastoSpeciale);
        if (!finale(c))
            inizia(c);
    }
}

// A byte of a paste: all of it is data, and only the whole end marker
// ends it, as one key. An Esc that cuts a marker short may begin another.
void decodificaTasti::nelIncollato(unsigned char c) {
    if (c == fineIncolla[marcatore_]) {
        if (++marcatore_ == lunghezzaFineIncolla)
            chiudi(tastoSpeciale);
    } else {
        marcatore_ = c == esc ? 1 : 0;
    }
}

void decodificaTasti::chiudi(int codice) {
    pronti_[(primo_ + quanti_) % capienza] = codice;
    ++quanti_;
    stato_ = fase::inizio;
    mancanti_ = 0;
}
