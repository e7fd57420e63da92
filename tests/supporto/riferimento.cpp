#include "riferimento.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <locale.h>

namespace {

// The number pattern as a table: an optional sign, digits with at most one
// point and at least one digit, then optionally e or E, an optional sign
// and at least one digit. -1 is the dead state.
enum classe { segno, cifra, punto, marca, altro, classi };
enum stato {
    inizio, dopoSegno, interi, soloPunto, decimali,
    marcaEsponente, segnoEsponente, cifreEsponente, stati
};

constexpr int transizioni[stati][classi] = {
    // segno          cifra           punto      marca           altro
    {dopoSegno,      interi,         soloPunto, -1,             -1},  // inizio
    {-1,             interi,         soloPunto, -1,             -1},  // dopoSegno
    {-1,             interi,         decimali,  marcaEsponente, -1},  // interi
    {-1,             decimali,       -1,        -1,             -1},  // soloPunto
    {-1,             decimali,       -1,        marcaEsponente, -1},  // decimali
    {segnoEsponente, cifreEsponente, -1,        -1,             -1},  // marcaEsponente
    {-1,             cifreEsponente, -1,        -1,             -1},  // segnoEsponente
    {-1,             cifreEsponente, -1,        -1,             -1},  // cifreEsponente
};

constexpr bool accetta[stati] = {false, false, true, false, true, false, false, true};

classe classeDi(char c) {
    switch (c) {
    case '+': case '-': return segno;
    case '.': return punto;
    case 'e': case 'E': return marca;
    default: return c >= '0' && c <= '9' ? cifra : altro;
    }
}

// A word of the pattern as digits and a power of ten: the value's
// magnitude is cifre * 10^scala, with no leading or trailing zero left in
// cifre (empty for zero).
struct decimale {
    std::string cifre;
    long scala = 0;
};

// Exponents this far out already put any value beyond the double range.
constexpr long esponenteMassimo = 1000000000;

// Runs the automaton over the word and, when it accepts, fills numero.
bool leggiNumero(const std::string& parola, decimale& numero) {
    int corrente = inizio;
    long decimaliLetti = 0, esponente = 0;
    bool esponenteNegativo = false;
    for (const char c : parola) {
        const classe k = classeDi(c);
        const int prossimo = transizioni[corrente][k];
        if (prossimo < 0)
            return false;
        if (k == cifra && (prossimo == interi || prossimo == decimali)) {
            numero.cifre += c;
            if (prossimo == decimali)
                ++decimaliLetti;
        } else if (k == cifra) {
            esponente = std::min(esponente * 10 + (c - '0'), esponenteMassimo);
        } else if (k == segno && prossimo == segnoEsponente) {
            esponenteNegativo = c == '-';
        }
        corrente = prossimo;
    }
    if (!accetta[corrente])
        return false;
    const auto primaUtile = numero.cifre.find_first_not_of('0');
    if (primaUtile == std::string::npos) {
        numero.cifre.clear();
        return true;
    }
    const auto ultimaUtile = numero.cifre.find_last_not_of('0');
    const auto zeriInCoda = static_cast<long>(numero.cifre.size() - 1 - ultimaUtile);
    numero.cifre = numero.cifre.substr(primaUtile, ultimaUtile + 1 - primaUtile);
    numero.scala = (esponenteNegativo ? -esponente : esponente) - decimaliLetti + zeriInCoda;
    return true;
}

// A natural number in base 2^32, least significant limb first: just what
// the exact comparisons at the bottom of the double range need.
using naturale = std::vector<std::uint32_t>;

// n = n * fattore + addendo.
void moltiplica(naturale& n, std::uint32_t fattore, std::uint32_t addendo = 0) {
    std::uint64_t riporto = addendo;
    for (auto& cella : n) {
        const std::uint64_t prodotto = std::uint64_t{cella} * fattore + riporto;
        cella = static_cast<std::uint32_t>(prodotto);
        riporto = prodotto >> 32;
    }
    if (riporto != 0)
        n.push_back(static_cast<std::uint32_t>(riporto));
}

void perPotenzaDiDieci(naturale& n, long k) {
    for (; k >= 9; k -= 9)
        moltiplica(n, 1000000000);
    for (; k > 0; --k)
        moltiplica(n, 10);
}

void perPotenzaDiDue(naturale& n, long k) {
    for (; k >= 16; k -= 16)
        moltiplica(n, 1u << 16);
    if (k > 0)
        moltiplica(n, 1u << k);
}

naturale daCifre(const std::string& cifre) {
    naturale n;
    for (const char c : cifre)
        moltiplica(n, 10, static_cast<std::uint32_t>(c - '0'));
    return n;
}

naturale daIntero(std::uint64_t v) {
    naturale n;
    for (; v != 0; v >>= 32)
        n.push_back(static_cast<std::uint32_t>(v));
    return n;
}

// Negative, zero or positive as a is below, equal to or above b.
int confronta(naturale a, naturale b) {
    while (!a.empty() && a.back() == 0)
        a.pop_back();
    while (!b.empty() && b.back() == 0)
        b.pop_back();
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (auto i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Compares the word's magnitude with mantissa * 2^potenza, exactly. Only
// called for values near the bottom of the double range, where the powers
// stay small.
int confrontaConBinario(const decimale& numero, std::uint64_t mantissa, long potenza) {
    if (std::labs(numero.scala) > 100000)
        std::abort();  // strtod put a value far from here at the bottom of the range
    naturale sinistra = daCifre(numero.cifre);
    naturale destra = daIntero(mantissa);
    if (numero.scala >= 0)
        perPotenzaDiDieci(sinistra, numero.scala);
    else
        perPotenzaDiDieci(destra, -numero.scala);
    if (potenza >= 0)
        perPotenzaDiDue(destra, potenza);
    else
        perPotenzaDiDue(sinistra, -potenza);
    return confronta(sinistra, destra);
}

// True when rounding the word's value gives r without underflow. The
// rounding itself is strtod's; this only asks whether the result is tiny
// and inexact.
bool senzaUnderflow(const decimale& numero, double r) {
    const double modulo = std::fabs(r);
    if (numero.cifre.empty() || modulo > DBL_MIN)
        return true;
    if (modulo == DBL_MIN)  // tiny unless it rounds up to DBL_MIN with unbounded exponent
        return confrontaConBinario(numero, (std::uint64_t{1} << 54) - 1, -1076) >= 0;
    if (modulo == 0.0)
        return false;  // a non-zero value lost altogether
    const auto passi = static_cast<std::uint64_t>(std::ldexp(modulo, 1074));
    return confrontaConBinario(numero, passi, -1074) == 0;  // a subnormal, exact or not
}

}  // namespace

bool stipendioAtteso(const std::string& parola, double& valore) {
    decimale numero;
    if (!leggiNumero(parola, numero))
        return false;
    static const locale_t localeC = newlocale(LC_ALL_MASK, "C", nullptr);
    const double r = strtod_l(parola.c_str(), nullptr, localeC);
    if (!std::isfinite(r) || !senzaUnderflow(numero, r))
        return false;
    valore = r;
    return true;
}
