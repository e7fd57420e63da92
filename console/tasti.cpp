#include "tasti.h"

namespace {

constexpr unsigned char esc = 0x1b;
constexpr unsigned char bel = 0x07;
// CAN and SUB cancel any sequence under way, as the VT500 parser has it.
constexpr unsigned char can = 0x18;
constexpr unsigned char sub = 0x1a;

// The C1 controls that begin something longer; the 7-bit form of each is
// Esc and the byte 0x40 below it (Esc [ for CSI, Esc P for DCS...).
constexpr unsigned char ss3 = 0x8f;
constexpr unsigned char dcs = 0x90;
constexpr unsigned char sos = 0x98;
constexpr unsigned char csi = 0x9b;
constexpr unsigned char st = 0x9c;
constexpr unsigned char osc = 0x9d;
constexpr unsigned char pm = 0x9e;
constexpr unsigned char apc = 0x9f;

// The marker with which the terminal ends a paste; the one that starts it
// is the control sequence CSI 200 ~. Its CSI may also be the C1 control.
constexpr unsigned char fineIncolla[] = {esc, '[', '2', '0', '1', '~'};
constexpr int lunghezzaFineIncolla = sizeof fineIncolla;
constexpr int dopoIlCsi = 2;  // where the marker stands after a CSI of one character
constexpr int inizioIncolla = 200;

// Past this value a parameter is no number that any rule looks for; the
// cap keeps a long run of digits from overflowing.
constexpr int numeroMassimo = 10000;

// How many characters follow Esc [ M in a mouse report: the button and the
// column and row, each one byte of any value (X10), or one character of
// one or two bytes in UTF-8 (xterm's mode 1005).
constexpr int caratteriDelMouse = 3;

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

bool c1(unsigned char c) {
    return c >= 0x80 && c <= 0x9f;
}

// Intermediate bytes of an escape or control sequence.
bool intermedio(unsigned char c) {
    return c >= 0x20 && c <= 0x2f;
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
        dopoEsc(c);
        return;
    case fase::escEsc:
        dopoDueEsc(c);
        return;
    case fase::escIntermedio:
        nellEscIntermedio(c);
        return;
    case fase::csi:
        nellaCsi(c);
        return;
    case fase::ss3:
        nellSs3(c);
        return;
    case fase::lettera:
        nellaLettera(c);
        return;
    case fase::mouse:
        nelMouse(c);
        return;
    case fase::stringa:
        nellaStringa(c);
        return;
    case fase::stringaEsc:
        nellaStringaDopoEsc(c);
        return;
    case fase::incollato:
        nelIncollato(c);
        return;
    }
}

void decodificaTasti::scaduto() {
    if (stato_ == fase::esc)
        chiudi(esc);
    else if (stato_ != fase::inizio)
        chiudi(tastoSpeciale);
}

void decodificaTasti::restoDiIncolla() {
    if (stato_ == fase::incollato)
        return;
    scaduto();
    stato_ = fase::incollato;
    marcatore_ = 0;
    precedente_ = 0;
}

decodificaTasti::pazienza decodificaTasti::resto() const {
    switch (stato_) {
    case fase::esc:
    case fase::escEsc:
    case fase::escIntermedio:
    case fase::lettera:
        return pazienza::breve;
    case fase::csi:
    case fase::ss3:
    case fase::mouse:
        return pazienza::lunga;
    case fase::stringa:
        return vuota_ ? pazienza::inizioStringa : pazienza::stringa;
    case fase::stringaEsc:
    case fase::incollato:
        return pazienza::stringa;
    case fase::inizio:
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

// The first byte of a key: an ASCII byte is its own key, an Esc or a UTF-8
// lead byte wait for more, a C1 control acts as one, and any other byte
// is a letter that chooses nothing.
void decodificaTasti::inizia(unsigned char c) {
    if (c == esc) {
        stato_ = fase::esc;
    } else if (c < 0x80) {
        chiudi(c);
    } else if (controlloGrezzo(c)) {
        controllo(c);
    } else if (regola_ == controlliC1::utf8 && seguitiDa(c) > 0) {
        stato_ = fase::lettera;
        mancanti_ = seguitiDa(c);
        c2_ = c == 0xc2;
    } else {
        chiudi(tastoSpeciale);
    }
}

// True when c, a byte of its own, is a C1 control: in an 8-bit set. In
// UTF-8 a stray byte 0x80-0x9f is no letter and no control: a key alone.
bool decodificaTasti::controlloGrezzo(unsigned char c) const {
    return c1(c) && regola_ == controlliC1::byte;
}

// A C1 control, in whichever form it came: CSI, SS3 and the introducers of
// control strings begin what they introduce; any other (a stray ST among
// them) is a key that chooses nothing.
void decodificaTasti::controllo(unsigned char c) {
    switch (c) {
    case csi:
        stato_ = fase::csi;
        parametri_ = parametri::nessuno;
        numero_ = 0;
        return;
    case ss3:
        stato_ = fase::ss3;
        return;
    case dcs:
    case sos:
    case osc:
    case pm:
    case apc:
        stato_ = fase::stringa;
        osc_ = c == osc;
        vuota_ = true;
        mancanti_ = 0;
        c2_ = false;
        return;
    default:
        chiudi(tastoSpeciale);
        return;
    }
}

// Ends the key under way, cut short, and begins the next one with c.
void decodificaTasti::interrompi(unsigned char c) {
    chiudi(tastoSpeciale);
    inizia(c);
}

// After an Esc: Esc and a byte 0x40-0x5f is the 7-bit form of a C1
// control (Esc [ is CSI); intermediate bytes begin an escape sequence;
// any other byte is Alt with a key, and with a letter of several bytes the
// letter ends the key.
void decodificaTasti::dopoEsc(unsigned char c) {
    if (c == esc)
        stato_ = fase::escEsc;
    else if (intermedio(c))
        stato_ = fase::escIntermedio;
    else if (c >= 0x40 && c <= 0x5f)
        controllo(static_cast<unsigned char>(c + 0x40));
    else if (c < 0x80)
        chiudi(tastoSpeciale);
    else
        inizia(c);
}

// After Esc Esc: Alt with Esc, unless a [ or an O follows, for Alt with a
// key that sends a control sequence or SS3 (rxvt's Alt+Delete is
// Esc Esc [ 3 ~). Any other byte begins the next key.
void decodificaTasti::dopoDueEsc(unsigned char c) {
    if (c == '[' || c == 'O')
        controllo(static_cast<unsigned char>(c + 0x40));
    else
        interrompi(c);
}

// An escape sequence with intermediate bytes (Esc ( B chooses a character
// set) ends with a byte 0x30-0x7e. Alt with Space is Esc and Space: the key
// typed after it within the wait after an Esc is its last byte.
void decodificaTasti::nellEscIntermedio(unsigned char c) {
    if (intermedio(c))
        return;
    if (c >= 0x30 && c <= 0x7e)
        chiudi(tastoSpeciale);
    else
        interrompi(c);
}

void decodificaTasti::nellaCsi(unsigned char c) {
    // rxvt ends its keys with Shift in a $ after a number (Esc [ 7 $):
    // there it is the last byte, not an intermediate one.
    if (c == '$' && parametri_ == parametri::numero)
        chiudi(tastoSpeciale);
    else if (internoCsi(c))
        parametro(c);
    else if (finale(c))
        finaleCsi(c);
    else
        interrompi(c);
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

// The final byte of a control sequence. CSI M with no parameter begins a
// mouse report, whose three characters belong to it whatever they are;
// CSI 200 ~ begins a paste.
void decodificaTasti::finaleCsi(unsigned char c) {
    if (c == 'M' && parametri_ == parametri::nessuno) {
        stato_ = fase::mouse;
        caratteri_ = caratteriDelMouse;
        guida_ = false;
    } else if (c == '~' && parametri_ == parametri::numero && numero_ == inizioIncolla) {
        stato_ = fase::incollato;
        marcatore_ = 0;
        precedente_ = 0;
    } else {
        chiudi(tastoSpeciale);
    }
}

// SS3 takes one printable byte: Esc O P is F1.
void decodificaTasti::nellSs3(unsigned char c) {
    if (c >= 0x20 && c <= 0x7e)
        chiudi(tastoSpeciale);
    else
        interrompi(c);
}

// A continuation byte of a letter; in UTF-8, 0xc2 and a byte 0x80-0x9f is
// the C1 control U+0080-U+009F.
void decodificaTasti::nellaLettera(unsigned char c) {
    if (!continuazione(c)) {
        interrompi(c);
    } else if (c2_ && c1(c)) {
        stato_ = fase::inizio;
        controllo(c);
    } else if (--mancanti_ == 0) {
        chiudi(tastoSpeciale);
    }
}

// A byte of a mouse report. Each character is one byte of any value, but a
// lead byte 0xc2-0xdf and a continuation byte are one character of two
// bytes (a coordinate past 95 in mode 1005); a lead byte that no
// continuation follows was a character of one byte, and the byte after it
// is the next character, or, past the third, the next key.
void decodificaTasti::nelMouse(unsigned char c) {
    if (guida_) {
        guida_ = false;
        const bool unito = continuazione(c);
        if (--caratteri_ == 0) {
            if (unito)
                chiudi(tastoSpeciale);
            else
                interrompi(c);
            return;
        }
        if (unito)
            return;
    }
    if (seguitiDa(c) == 1)
        guida_ = true;
    else if (--caratteri_ == 0)
        chiudi(tastoSpeciale);
}

// A byte of a control string: its data, up to ST (Esc \, or the C1
// control), or for OSC up to BEL as well. An Esc waits to see whether a
// backslash follows. CAN, SUB and any other C1 control cut it short, as they abort
// it on a terminal, and begin the next key. In UTF-8 the string's letters
// are followed through, so that the last byte of a letter is never taken
// for a C1 control.
void decodificaTasti::nellaStringa(unsigned char c) {
    vuota_ = false;
    if (mancanti_ > 0) {
        const bool seguito = continuazione(c);
        const bool controlloUtf8 = seguito && c2_ && c1(c);
        c2_ = false;
        if (seguito && !controlloUtf8) {
            --mancanti_;
            return;
        }
        mancanti_ = 0;
        if (controlloUtf8) {
            inStringa(c);
            return;
        }
    }
    if (c == esc) {
        stato_ = fase::stringaEsc;
    } else if (c == bel && osc_) {
        chiudi(tastoSpeciale);
    } else if (c == can || c == sub) {
        interrompi(c);
    } else if (controlloGrezzo(c)) {
        inStringa(c);
    } else if (regola_ == controlliC1::utf8 && seguitiDa(c) > 0) {
        mancanti_ = seguitiDa(c);
        c2_ = c == 0xc2;
    }
}

// A C1 control inside a control string: ST ends it; any other ends it cut
// short and acts itself.
void decodificaTasti::inStringa(unsigned char c) {
    chiudi(tastoSpeciale);
    if (c != st)
        controllo(c);
}

// Esc \ is ST. An Esc and any other byte end the string cut short, and are
// read as they are after an Esc.
void decodificaTasti::nellaStringaDopoEsc(unsigned char c) {
    chiudi(tastoSpeciale);
    if (c != '\\') {
        stato_ = fase::esc;
        dopoEsc(c);
    }
}

// A byte of a paste: all of it is data, and only the whole end marker
// ends it, as one key. An Esc, or a CSI of one character, that cuts a
// marker short may begin another.
void decodificaTasti::nelIncollato(unsigned char c) {
    const unsigned char prima = precedente_;
    precedente_ = c;
    if (c == fineIncolla[marcatore_]) {
        if (++marcatore_ == lunghezzaFineIncolla)
            chiudi(tastoSpeciale);
        return;
    }
    // In UTF-8, CSI is 0xc2 0x9b; after any other byte 0x9b continues a
    // letter, or is a stray byte.
    const bool csiDiUnCarattere =
        c == csi && (regola_ == controlliC1::byte || (regola_ == controlliC1::utf8 && prima == 0xc2));
    if (c == esc)
        marcatore_ = 1;
    else
        marcatore_ = csiDiUnCarattere ? dopoIlCsi : 0;
}

void decodificaTasti::chiudi(int codice) {
    pronti_[(primo_ + quanti_) % capienza] = codice;
    ++quanti_;
    stato_ = fase::inizio;
    mancanti_ = 0;
    c2_ = false;
}

int attesaDelResto(decodificaTasti::pazienza p, int seguito) {
    const int sequenza = seguito < 0 ? -1 : (seguito > attesaSequenza ? seguito : attesaSequenza);
    switch (p) {
    case decodificaTasti::pazienza::breve:
        return seguito < 0 ? -1 : seguito;
    case decodificaTasti::pazienza::lunga:
        return sequenza;
    case decodificaTasti::pazienza::inizioStringa:
        return sequenza < 0 || sequenza > silenzioDiStringa ? silenzioDiStringa : sequenza;
    case decodificaTasti::pazienza::stringa:
        return silenzioDiStringa;
    case decodificaTasti::pazienza::nessuna:
        break;
    }
    return -1;
}
