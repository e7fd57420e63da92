#include "campi.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <sstream>

namespace {

bool cifra(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Moves p past a run of digits and says how many there were.
int saltaCifre(const char*& p) {
    int quante = 0;
    for (; cifra(*p); ++p)
        ++quante;
    return quante;
}

// True when the word fits the number pattern, to its last character.
bool formaDiNumero(const char* p) {
    if (*p == '+' || *p == '-')
        ++p;
    int cifre = saltaCifre(p);
    if (*p == '.') {
        ++p;
        cifre += saltaCifre(p);
    }
    if (cifre == 0)
        return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (saltaCifre(p) == 0)
            return false;
    }
    return *p == '\0';
}

// How many bytes the valid UTF-8 sequence at p holds (resto bytes are
// left), or 0 when none starts there: a stray continuation byte, a lead
// byte cut short or followed by a wrong byte, an overlong form, a
// surrogate, or a code point beyond U+10FFFF.
std::size_t lunghezzaUtf8(const unsigned char* p, std::size_t resto) {
    const unsigned char primo = p[0];
    // The second byte's range depends on the first; the others are 80-bf.
    unsigned char minimo = 0x80, massimo = 0xbf;
    std::size_t lunghezza;
    if (primo >= 0xc2 && primo <= 0xdf) {
        lunghezza = 2;
    } else if (primo >= 0xe0 && primo <= 0xef) {
        lunghezza = 3;
        minimo = primo == 0xe0 ? 0xa0 : 0x80;
        massimo = primo == 0xed ? 0x9f : 0xbf;
    } else if (primo >= 0xf0 && primo <= 0xf4) {
        lunghezza = 4;
        minimo = primo == 0xf0 ? 0x90 : 0x80;
        massimo = primo == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (resto < lunghezza || p[1] < minimo || p[1] > massimo)
        return 0;
    for (std::size_t i = 2; i < lunghezza; ++i)
        if (p[i] < 0x80 || p[i] > 0xbf)
            return 0;
    return lunghezza;
}

// One character of a name as the screen takes it: how many bytes it
// holds, and the control code it stands for (0x00-0x1f, 0x7f, 0x80-0x9f),
// or none (-1) when it is something to show as it is.
struct carattere {
    std::size_t byte;
    int controllo;
};

// The character at p (resto bytes are left), under the screen's rule.
carattere leggiCarattere(const unsigned char* p, std::size_t resto, controlliC1 regola) {
    const unsigned char c = *p;
    if (c < 0x20 || c == 0x7f)
        return {1, c};
    if (c < 0x80 || regola == controlliC1::nessuno)
        return {1, -1};
    if (regola == controlliC1::utf8) {
        const std::size_t lunghezza = lunghezzaUtf8(p, resto);
        if (lunghezza == 2 && c == 0xc2 && p[1] < 0xa0)
            return {2, p[1]};  // U+0080-U+009F, C2 80 to C2 9F
        if (lunghezza > 0)
            return {lunghezza, -1};
    }
    return {1, c < 0xa0 ? c : -1};
}

// A control code in the notation of cat -v: ^ and the character 64 places
// away (^@ for NUL, ^[ for Esc, ^? for DEL), with M- before it for a C1
// code (M-^[ for 0x9b).
void scriviControllo(std::ostream& uscita, int codice) {
    if (codice >= 0x80)
        uscita.write("M-", 2);
    const char caret[] = {'^', static_cast<char>((codice & 0x7f) ^ 0x40)};
    uscita.write(caret, 2);
}

}  // namespace

// The pattern check comes first: strtod alone would also take "inf",
// "nan", hexadecimal and a word with text after the number.
bool convertiStipendio(const std::string& parola, double& stipendio) {
    if (parola.find('\0') != std::string::npos || !formaDiNumero(parola.c_str()))
        return false;
    errno = 0;
    const double valore = std::strtod(parola.c_str(), nullptr);
    if (errno == ERANGE)
        return false;
    stipendio = valore;
    return true;
}

namespace {

// Runs of plain bytes go out whole; each control code goes out escaped:
// every one, or only the C1 codes (soloC1).
void scriviEscapando(std::ostream& uscita, const std::string& testo, controlliC1 regola, bool soloC1) {
    const auto* inizio = reinterpret_cast<const unsigned char*>(testo.data());
    const auto* fine = inizio + testo.size();
    const auto scriviDa = [&](const unsigned char* da, const unsigned char* a) {
        uscita.write(reinterpret_cast<const char*>(da), a - da);
    };
    const int primoEscapato = soloC1 ? 0x80 : 0;
    for (const unsigned char* p = inizio; p != fine;) {
        if (*p < 0x80 && (soloC1 || (*p >= 0x20 && *p < 0x7f))) {  // the common case, at a plain loop's speed
            ++p;
            continue;
        }
        const carattere letto = leggiCarattere(p, static_cast<std::size_t>(fine - p), regola);
        if (letto.controllo >= primoEscapato) {
            scriviDa(inizio, p);
            scriviControllo(uscita, letto.controllo);
            inizio = p + letto.byte;
        }
        p += letto.byte;
    }
    scriviDa(inizio, fine);
}

}  // namespace

void scriviTesto(std::ostream& uscita, const std::string& testo, controlliC1 regola) {
    scriviEscapando(uscita, testo, regola, false);
}

std::string conC1Escapati(const std::string& testo, controlliC1 regola) {
    std::ostringstream uscita;
    scriviEscapando(uscita, testo, regola, true);
    return uscita.str();
}
