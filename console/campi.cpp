#include "campi.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ostream>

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

bool carattereDiControllo(unsigned char c) {
    return c < 0x20 || c == 0x7f;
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

// Runs of plain bytes go out whole; each control byte becomes ^ and the
// character 64 places away (^@ for NUL, ^[ for Esc, ^? for DEL).
void scriviTesto(std::ostream& uscita, const std::string& testo) {
    const char* inizio = testo.data();
    const char* fine = inizio + testo.size();
    for (const char* p = inizio; p != fine; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!carattereDiControllo(c))
            continue;
        uscita.write(inizio, p - inizio);
        const char caret[] = {'^', static_cast<char>(c ^ 0x40)};
        uscita.write(caret, 2);
        inizio = p + 1;
    }
    uscita.write(inizio, fine - inizio);
}
