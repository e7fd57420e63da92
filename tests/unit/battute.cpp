#include "battute.h"

#include <cstdio>
#include <sstream>

#include "tasti.h"

namespace battute {

namespace {

using byte = std::vector<unsigned char>;

constexpr unsigned char esc = 0x1b;

// Picks one of the values.
unsigned char unoDi(sorgente& s, const std::string& valori) {
    return static_cast<unsigned char>(valori[s.sotto(static_cast<unsigned>(valori.size()))]);
}

// A byte from da to a, both included.
unsigned char traDue(sorgente& s, unsigned da, unsigned a) {
    return static_cast<unsigned char>(da + s.sotto(a - da + 1));
}

void aggiungi(byte& b, const byte& altro) {
    b.insert(b.end(), altro.begin(), altro.end());
}

byte utf8(unsigned punto) {
    if (punto < 0x80)
        return {static_cast<unsigned char>(punto)};
    if (punto < 0x800)
        return {static_cast<unsigned char>(0xc0 | (punto >> 6)), static_cast<unsigned char>(0x80 | (punto & 0x3f))};
    if (punto < 0x10000)
        return {static_cast<unsigned char>(0xe0 | (punto >> 12)),
                static_cast<unsigned char>(0x80 | ((punto >> 6) & 0x3f)),
                static_cast<unsigned char>(0x80 | (punto & 0x3f))};
    return {static_cast<unsigned char>(0xf0 | (punto >> 18)), static_cast<unsigned char>(0x80 | ((punto >> 12) & 0x3f)),
            static_cast<unsigned char>(0x80 | ((punto >> 6) & 0x3f)), static_cast<unsigned char>(0x80 | (punto & 0x3f))};
}

// A letter of the character set, no ASCII and no C1 control: in UTF-8 of
// two, three or four bytes (“ is E2 80 9C, whose last byte is ST as a
// byte of its own), or a byte that is none, alone; in an 8-bit set one
// byte.
byte lettera(sorgente& s, controlliC1 regola) {
    if (regola == controlliC1::byte)
        return {traDue(s, 0xa0, 0xff)};
    if (regola == controlliC1::nessuno)
        return {traDue(s, 0x80, 0xff)};
    switch (s.sotto(6)) {
    case 5:
        return {unoDi(s, "\x80\x85\x9b\x9c\x9d\xa0\xbf\xc0\xc1\xf5\xff")};
    case 0:
        return utf8(0xa0 + s.sotto(0x800 - 0xa0));
    case 1:
        return utf8(0x201c + s.sotto(2));
    case 2: {
        const unsigned punto = 0x800 + s.sotto(0x10000 - 0x800);
        return utf8(punto >= 0xd800 && punto < 0xe000 ? punto - 0x800 : punto);
    }
    case 3:
        return utf8(0x10000 + s.sotto(0x100000));
    default:
        return utf8(0xa0 + s.sotto(0x40));  // Latin-1's letters
    }
}

// A C1 control as the terminal may send it: Esc and its 7-bit form, or
// the control itself, a byte in an 8-bit set, in UTF-8 U+0080-U+009F.
// Where there are no C1 controls, only Esc.
byte controllo(sorgente& s, controlliC1 regola, unsigned char c) {
    const unsigned char sette = static_cast<unsigned char>(c - 0x40);
    if (regola == controlliC1::nessuno || s.sotto(2) == 0)
        return {esc, sette};
    if (regola == controlliC1::utf8)
        return {0xc2, c};
    return {c};
}

// A key typed: a control but Esc, a printable byte, Delete.
unsigned char tastoSemplice(sorgente& s) {
    switch (s.sotto(4)) {
    case 0: {
        const unsigned char c = traDue(s, 0x00, 0x1e);
        return c == esc ? 0x1f : c;
    }
    case 1:
        return 0x7f;
    default:
        return traDue(s, 0x20, 0x7e);
    }
}

// The digits of a number of up to n digits.
std::string numero(sorgente& s, unsigned cifre) {
    std::string testo = std::to_string(s.sotto(10));
    for (unsigned i = 1 + s.sotto(cifre); i > 1; --i)
        testo += static_cast<char>('0' + s.sotto(10));
    return testo;
}

void aggiungi(byte& b, const std::string& testo) {
    b.insert(b.end(), testo.begin(), testo.end());
}

// A control sequence of any parameters, intermediates and final byte,
// but for those that begin a mouse report (CSI M) or a paste (CSI 200 ~),
// and rxvt's $ after a number alone.
byte sequenza(sorgente& s, controlliC1 regola) {
    byte b = controllo(s, regola, 0x9b);
    std::string parametri;
    for (unsigned i = s.sotto(8); i > 0; --i)
        parametri += static_cast<char>(s.sotto(3) == 0 ? traDue(s, 0x30, 0x3f) : traDue(s, '0', '9'));
    std::string intermedi;
    for (unsigned i = s.sotto(4) == 0 ? 1 + s.sotto(2) : 0; i > 0; --i)
        intermedi += static_cast<char>(traDue(s, 0x20, 0x2f));
    unsigned char fine = traDue(s, 0x40, 0x7e);
    const bool soloCifre = !parametri.empty() && parametri.find_first_not_of("0123456789") == std::string::npos;
    if (soloCifre && !intermedi.empty() && intermedi[0] == '$')
        intermedi[0] = '!';
    if (parametri.empty() && intermedi.empty() && fine == 'M')
        fine = 'N';
    if (soloCifre && intermedi.empty() && fine == '~')
        fine = '}';
    aggiungi(b, parametri + intermedi);
    b.push_back(fine);
    return b;
}

// A mouse report: X10 (three bytes of any value, none a lead byte of
// two, which mode 1005 would join to the next), 1005 (three characters
// of one or two bytes, up to 2047), SGR (1006) or pixels (1016), urxvt
// (1015).
byte mouse(sorgente& s, controlliC1 regola, unsigned modo) {
    byte b = controllo(s, regola, 0x9b);
    if (modo == 0 || modo == 1) {
        b.push_back('M');
        for (int i = 0; i < 3; ++i) {
            if (modo == 0) {
                const unsigned char c = traDue(s, 0x20, 0xff);
                b.push_back(c >= 0xc2 && c <= 0xdf ? 0xe0 : c);
            } else {
                aggiungi(b, utf8(32 + s.sotto(s.sotto(2) == 0 ? 96 : 2016)));
            }
        }
        return b;
    }
    const bool sgr = modo == 2;
    const unsigned cifre = s.sotto(2) == 0 ? 5 : 3;
    aggiungi(b, std::string(sgr ? "<" : "") + numero(s, 3) + ";" + numero(s, cifre) + ";" + numero(s, cifre));
    b.push_back(sgr && s.sotto(2) == 0 ? 'm' : 'M');
    return b;
}

// A control string: DCS, SOS, OSC, PM or APC, its data, and ST (for OSC
// BEL too). Its data hold no Esc, CAN, SUB or C1 control, and for OSC no
// BEL: those end it.
byte stringa(sorgente& s, controlliC1 regola) {
    const unsigned char introduttore = unoDi(s, "\x90\x98\x9d\x9e\x9f");
    const bool osc = introduttore == 0x9d;
    byte b = controllo(s, regola, introduttore);
    for (unsigned i = s.sotto(s.sotto(4) == 0 ? 200 : 24); i > 0; --i) {
        if (s.sotto(4) == 0) {
            aggiungi(b, lettera(s, regola));
            continue;
        }
        unsigned char c = s.sotto(6) == 0 ? traDue(s, 0x00, 0x1f) : traDue(s, 0x20, 0x7f);
        if (c == esc || c == 0x18 || c == 0x1a || (osc && c == 0x07))
            c = ';';
        b.push_back(c);
    }
    if (osc && s.sotto(2) == 0)
        b.push_back(0x07);
    else
        aggiungi(b, controllo(s, regola, 0x9c));
    return b;
}

// A paste: its start marker, any bytes, its end marker; the markers with
// any form of CSI. Wherever the bytes hold 201~, it is made 201}, so that
// only the end marker ends the paste.
byte incolla(sorgente& s, controlliC1 regola) {
    byte b = controllo(s, regola, 0x9b);
    aggiungi(b, std::string("200~"));
    byte dentro;
    for (unsigned i = s.sotto(s.sotto(4) == 0 ? 300 : 30); i > 0; --i) {
        switch (s.sotto(4)) {
        case 0:
            dentro.push_back(unoDi(s, std::string("\x1b[201~\x9b\xc2\x80", 9)));
            break;
        case 1:
            dentro.push_back(traDue(s, 0x00, 0xff));
            break;
        default:
            dentro.push_back(traDue(s, 0x20, 0x7e));
            break;
        }
    }
    for (std::size_t i = 0; i + 3 < dentro.size(); ++i)
        if (dentro[i] == '2' && dentro[i + 1] == '0' && dentro[i + 2] == '1' && dentro[i + 3] == '~')
            dentro[i + 3] = '}';
    aggiungi(b, dentro);
    byte fine = controllo(s, regola, 0x9b);
    aggiungi(b, fine);
    aggiungi(b, std::string("201~"));
    return b;
}

enum famiglia {
    tasto,
    escSolo,
    alt,
    carattere,
    csi,
    rxvt,
    ss3,
    mouseX10,
    mouse1005,
    mouseSgr,
    mouseUrxvt,
    controlString,
    paste,
    altEsc,
    escIntermedio,
    famiglie,
};

const char* const nomi[] = {"tasto",     "esc solo",  "alt",        "lettera",     "csi",          "rxvt",
                            "ss3",       "mouse x10", "mouse 1005", "mouse sgr",   "mouse urxvt",  "stringa",
                            "incollato", "alt esc",   "esc intermedio"};
static_assert(sizeof nomi / sizeof nomi[0] == famiglie, "a name for each family");

byte bytePer(sorgente& s, controlliC1 regola, famiglia f) {
    switch (f) {
    case alt: {
        byte b{esc};
        if (s.sotto(3) == 0 && regola != controlliC1::nessuno)
            aggiungi(b, lettera(s, regola));
        else
            b.push_back(unoDi(s, "0123456789;:<=>?`abcdefghijklmnopqrstuvwxyz{|}~\x7f\r\t\x01"));
        return b;
    }
    case carattere:
        return lettera(s, regola);
    case csi:
        return sequenza(s, regola);
    case rxvt: {
        byte b = controllo(s, regola, 0x9b);
        aggiungi(b, numero(s, 2) + "$");
        return b;
    }
    case ss3: {
        byte b = controllo(s, regola, 0x8f);
        b.push_back(traDue(s, 0x20, 0x7e));
        return b;
    }
    case mouseX10:
        return mouse(s, regola, 0);
    case mouse1005:
        return mouse(s, regola, 1);
    case mouseSgr:
        return mouse(s, regola, 2);
    case mouseUrxvt:
        return mouse(s, regola, 3);
    case controlString:
        return stringa(s, regola);
    case paste:
        return incolla(s, regola);
    case altEsc: {
        byte b{esc, esc};
        if (s.sotto(2) == 0)
            aggiungi(b, std::string("[") + numero(s, 2) + "~");
        else
            aggiungi(b, std::string("O") + static_cast<char>(traDue(s, 'A', 'S')));
        return b;
    }
    case escIntermedio: {
        byte b{esc};
        for (unsigned i = 1 + s.sotto(2); i > 0; --i)
            b.push_back(traDue(s, 0x20, 0x2f));
        b.push_back(traDue(s, 0x30, 0x7e));
        return b;
    }
    case tasto:
    case escSolo:
    case famiglie:
        break;
    }
    return {};
}

pezzo estrai(sorgente& s, controlliC1 regola) {
    // Plain keys as often as all the rest.
    const auto f = static_cast<famiglia>(s.sotto(2) == 0 ? 0U : s.sotto(famiglie));
    pezzo p{nomi[f], {}, false, tastoSpeciale};
    if (f == tasto) {
        p.tasto = tastoSemplice(s);
        p.byte = {static_cast<unsigned char>(p.tasto)};
        return p;
    }
    if (f == escSolo) {
        p.byte = {esc};
        p.scade = true;
        p.tasto = esc;
        return p;
    }
    p.byte = bytePer(s, regola, f);
    // Cut short, one time in six: a part of it, at least what tells it
    // from Esc alone or Alt with a key, and the wait for the rest runs out.
    const std::size_t almeno = p.byte[0] == esc ? 2 : 1;
    if (f != alt && p.byte.size() > almeno && s.sotto(6) == 0) {
        p.byte.resize(almeno + s.sotto(static_cast<unsigned>(p.byte.size() - almeno)));
        p.scade = true;
    }
    return p;
}

std::string leggibile(const byte& b) {
    std::string testo;
    char cifre[8];
    for (const unsigned char c : b) {
        if (c > 0x20 && c < 0x7f) {
            testo += static_cast<char>(c);
        } else {
            std::snprintf(cifre, sizeof cifre, "<%02x>", c);
            testo += cifre;
        }
    }
    return testo;
}

}  // namespace

std::vector<pezzo> genera(sorgente& s, controlliC1 regola, std::size_t quanti) {
    std::vector<pezzo> pezzi;
    while (pezzi.size() < quanti && !s.finita())
        pezzi.push_back(estrai(s, regola));
    return pezzi;
}

std::string verifica(const std::vector<pezzo>& pezzi, controlliC1 regola) {
    decodificaTasti decodifica(regola);
    for (std::size_t i = 0; i < pezzi.size(); ++i) {
        const pezzo& p = pezzi[i];
        std::string guasto;
        for (std::size_t j = 0; j < p.byte.size() && guasto.empty(); ++j) {
            decodifica.byte(p.byte[j]);
            const bool ultimo = j + 1 == p.byte.size() && !p.scade;
            if (!ultimo && decodifica.pronto())
                guasto = "a key before its end, at byte " + std::to_string(j);
            else if (!ultimo && decodifica.resto() == decodificaTasti::pazienza::nessuna)
                guasto = "no bound for its next byte, at byte " + std::to_string(j);
        }
        if (guasto.empty() && p.scade)
            decodifica.scaduto();
        if (guasto.empty() && !decodifica.pronto())
            guasto = "no key at its end";
        if (guasto.empty()) {
            const int tasto = decodifica.prendi();
            if (tasto != p.tasto)
                guasto = "key " + std::to_string(tasto) + " for " + std::to_string(p.tasto);
            else if (decodifica.pronto())
                guasto = "more than one key";
            else if (decodifica.resto() != decodificaTasti::pazienza::nessuna)
                guasto = "still waiting once whole";
        }
        if (!guasto.empty()) {
            std::ostringstream resoconto;
            resoconto << guasto << ", in piece " << i << " (" << p.famiglia << (p.scade ? ", cut short" : "")
                      << "): " << leggibile(p.byte) << "\nthe pieces before it, newest first:";
            for (std::size_t k = i; k > 0 && i - k < 8; --k)
                resoconto << "\n  " << pezzi[k - 1].famiglia << (pezzi[k - 1].scade ? " (cut)" : "") << ": "
                          << leggibile(pezzi[k - 1].byte);
            return resoconto.str();
        }
    }
    return "";
}

}  // namespace battute
