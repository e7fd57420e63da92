#include "generatore.h"

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "modello.h"

namespace {

// Texts to draw from.
using mazzo = std::vector<std::string>;

// Chance from a seed. Only the engine's own output is used (no standard
// distribution), so a seed gives the same session with any library.
class dado {
public:
    explicit dado(std::uint64_t seme) : motore_(seme) {}
    std::size_t numero(std::size_t n) { return static_cast<std::size_t>(motore_() % n); }
    std::size_t tra(std::size_t da, std::size_t a) { return da + numero(a - da + 1); }
    bool caso(std::size_t percento) { return numero(100) < percento; }
    const std::string& uno(const mazzo& scelte) { return scelte[numero(scelte.size())]; }

private:
    std::mt19937_64 motore_;
};

// Keys that choose nothing. Ctrl+C, Ctrl+\ and Ctrl+Z are left out: they
// are signals, not keys.
const mazzo semplici = {"0", "4", "5", "6", "7", "8", "9", "a", "b", "x", "q", "z", "E", "A",
                        "Q", "X", "!", "?", "-", ".", "[", "O", " ", "\r", "\n", "\t"};
const mazzo controlli = {"\x01", "\x02", "\x04", "\x7f", "\x08", "\x13", "\x11", "\x15",
                         "\x17", "\x0c", "\x1d", std::string(1, '\0')};
const mazzo speciali = {"\x1b[A",   "\x1b[B",   "\x1b[C",    "\x1b[D",    "\x1b[H",   "\x1b[F",
                        "\x1bOP",   "\x1bOQ",   "\x1bOR",    "\x1bOS",    "\x1bOA",   "\x1bOH",
                        "\x1b[15~", "\x1b[17~", "\x1b[21~",  "\x1b[24~",  "\x1b[2~",  "\x1b[3~",
                        "\x1b[5~",  "\x1b[6~",  "\x1b[1;5A", "\x1b[1;2D", "\x1b[3;5~", "\x1b[Z"};
const mazzo lettere = {"\xc3\xa8", "\xc3\xa9", "\xc3\x9f", "\xc4\x9b", "\xc4\x80", "\xc3\xb1",
                       "\xe2\x82\xac", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xc2\xa0"};
const mazzo altPiu = {"a", "e", "1", "2", "3", "x", "E", "0", "\r", "\x7f", "\x1b", "\xc3\xa8"};
// The same in an 8-bit set, where each letter is one byte; the draws are
// the same as in UTF-8.
const mazzo lettereOttoBit = {"\xe8", "\xe9", "\xdf", "\xec", "\xc0", "\xf1", "\xa4", "\xd6", "\xfc", "\xa0"};
const mazzo altPiuOttoBit = {"a", "e", "1", "2", "3", "x", "E", "0", "\r", "\x7f", "\x1b", "\xe8"};

// A byte that begins no key of several bytes and is no ASCII: a key alone.
// In UTF-8 a stray byte 0x80-0x9f is one; in an 8-bit set, where those
// bytes are C1 controls, only one that begins no sequence is.
std::string byteInvalido(dado& d, bool utf8) {
    static const mazzo scelte = {"\x80", "\x9b", "\xa0", "\xbf", "\xc0", "\xc1", "\xf5", "\xfe", "\xff"};
    static const mazzo ottoBit = {"\x80", "\x85", "\xa0", "\xbf", "\xc0", "\xc1", "\xf5", "\xfe", "\xff"};
    return d.uno(utf8 ? scelte : ottoBit);
}

// A key that chooses nothing; a lone Esc only when allowed.
std::string tastoNulla(dado& d, bool escSolo, bool utf8) {
    const std::size_t tipo = d.numero(100);
    if (tipo < 40)
        return d.uno(semplici);
    if (tipo < 50)
        return d.uno(controlli);
    if (tipo < 72)
        return d.uno(speciali);
    if (tipo < 82)
        return "\x1b" + d.uno(utf8 ? altPiu : altPiuOttoBit);
    if (tipo < 94)
        return d.uno(utf8 ? lettere : lettereOttoBit);
    if (tipo < 99 || !escSolo)
        return byteInvalido(d, utf8);
    return "\x1b";
}

// How likely each menu key is: a session grows its list for a while, then
// shrinks it, so that it meets both full and empty lists.
struct pesi {
    std::size_t aggiungi, visualizza, elimina;
};

std::string tastoMenu(dado& d, const pesi& p, bool utf8) {
    const std::size_t tiro = d.numero(100);
    if (tiro < p.aggiungi)
        return {tastoAggiungi};
    if (tiro < p.aggiungi + p.visualizza)
        return {tastoVisualizza};
    if (tiro < p.aggiungi + p.visualizza + p.elimina)
        return {tastoElimina};
    return tastoNulla(d, d.caso(2), utf8);
}

// Any key at all ends a wait: the menu's keys too.
std::string tastoAttesa(dado& d, bool utf8) {
    static const mazzo menu = {{tastoAggiungi}, {tastoVisualizza}, {tastoElimina}, {tastoEsci}};
    if (d.caso(25))
        return d.uno(menu);
    return tastoNulla(d, d.caso(5), utf8);
}

// The parts one after the other. The parts of a braced list are worked out
// in order, left to right, where those of a + are not: with several draws
// in one expression, the session would depend on the compiler.
std::string unisci(std::initializer_list<std::string> parti) {
    std::string testo;
    for (const std::string& parte : parti)
        testo += parte;
    return testo;
}

// So many draws from scelte, one after the other.
std::string ripeti(dado& d, const mazzo& scelte, std::size_t volte) {
    std::string testo;
    for (std::size_t i = 0; i < volte; ++i)
        testo += d.uno(scelte);
    return testo;
}

// A byte that belongs to a word: anything but a blank.
char byteDiParola(dado& d) {
    for (;;) {
        const auto c = static_cast<unsigned char>(d.numero(256));
        if (!spazio(c))
            return static_cast<char>(c);
    }
}

const mazzo ascii = {"a", "b", "c", "d", "i", "l", "m", "n", "o", "r", "s", "t", "u", "M", "R",
                     "B", "Z", "0", "7", "_", "'", "-", ".", ","};

// A first name or a surname: mostly plain, then every kind of byte a name
// may hold.
std::string nome(dado& d) {
    static const mazzo c0 = {std::string(1, '\0'), "\x01", "\x07", "\x08", "\x0e", "\x1b",
                             "\x1f", "\x7f"};
    static const mazzo c1 = {"\x80", "\x85", "\x9b", "\x9d", "\x9f"};
    static const mazzo c1Utf8 = {"\xc2\x80", "\xc2\x85", "\xc2\x9b", "\xc2\x9d", "\xc2\x9f"};
    static const mazzo latino = {"\xa0", "\xe8", "\xe9", "\xff", "\xc3", "\xe2", "\xf0", "\xb5"};
    static const mazzo sequenze = {"\x1b[31m", "\x1b]0;titolo\x07", "\x9b" "7m", "\xc2\x9b" "7m",
                                   "\x1b[2J", "\x1bP", "\x9d" "0;x\x9c"};
    const std::size_t tipo = d.numero(20);
    const std::string testa = ripeti(d, ascii, d.tra(0, 4));
    const std::string coda = ripeti(d, ascii, d.tra(0, 4));
    switch (tipo) {
    case 10:
        return testa + ripeti(d, c0, d.tra(1, 3)) + coda;
    case 11:
        return testa + ripeti(d, c1, d.tra(1, 3)) + coda;
    case 12:
        return testa + ripeti(d, c1Utf8, d.tra(1, 3)) + coda;
    case 13:
    case 14:
        return testa + ripeti(d, lettere, d.tra(1, 4)) + coda;
    case 15:
        return testa + ripeti(d, latino, d.tra(1, 3)) + coda;
    case 16: {
        const std::size_t lunghezza = d.caso(10) ? d.tra(20000, 70000) : d.tra(100, 5000);
        std::string lunga = testa + ripeti(d, ascii, lunghezza);
        if (d.caso(30)) {
            const std::size_t dove = d.numero(lunga.size());
            lunga.insert(dove, d.uno(c1Utf8));
        }
        return lunga;
    }
    case 17: {
        std::string casuale;
        for (std::size_t n = d.tra(1, 12); n > 0; --n)
            casuale += byteDiParola(d);
        return casuale;
    }
    case 18:
        return testa + d.uno(sequenze) + coda;
    default:
        return "x" + testa + ripeti(d, ascii, d.tra(0, 8));
    }
}

// A salary that must be taken, in one of the forms a number may be typed.
std::string stipendioBuono(dado& d) {
    static const mazzo forme = {"0",        "-0",      "+0",        "0.0",       "5.",      ".5",
                                "-.25",     "12.5",    "1500",      "1500.50",   "-3",      "+7",
                                "007",      "1.5e3",   "2E-3",      "1e+06",     "1e6",     "7e0",
                                "-4.2e-5",  "123456789", "1e300",   "-1.7976931348623157e308",
                                "0.0001234", "1e-300", "1e-5",      "3.14159265358979",
                                "0000000000000012.5000000000", "999999", "999999.5", "1234567",
                                "2.2250738585072014e-308", "100000", "0.0001", "0.00001"};
    if (d.caso(50))
        return d.uno(forme);
    std::string cifre = std::to_string(d.numero(100000));
    if (d.caso(40))
        cifre += "." + std::to_string(d.numero(1000));
    if (d.caso(15))
        cifre += unisci({"e", d.caso(50) ? "-" : "", std::to_string(d.numero(12))});
    return (d.caso(10) ? "-" : "") + cifre;
}

// A salary word that must be refused: a comma, text, no digits, a value
// out of range, characters that only look like digits.
std::string stipendioCattivo(dado& d) {
    static const mazzo forme = {"12,5",   "1.500,00", "abc",    "1e999",   "-1e999",   "1e-400",
                                "12abc",  "1.2.3",    "--5",    "+",       "-",        ".",
                                "e5",     "1e",       "1e+",    "inf",     "nan",      "0x10",
                                "1,500.00", "\xd9\xa1\xd9\xa2", "12\x01", "1\xc2\x9b" "2",
                                "5\xe2\x82\xac", "1_000", "\x1b[2J", "++1",  "1e5.5",  "12euro",
                                "\x9b" "31m", "1\x80" "2"};
    if (d.caso(20))
        return nome(d);
    return d.uno(forme);
}

// What stands between two words.
std::string separatore(dado& d) {
    static const mazzo scelte = {" ", " ", " ", " ", "\t", "  ", " \t ", "\v", "\f", "\r", " \r "};
    return d.uno(scelte);
}

// One line of the fields file, or a few lines that hold one record.
std::string riga(dado& d) {
    const std::size_t tipo = d.numero(100);
    const std::string s = separatore(d);
    if (tipo < 50) {
        std::string testo = unisci({nome(d), s, nome(d), separatore(d), stipendioBuono(d)});
        if (d.caso(10))
            testo += unisci({separatore(d), nome(d)});
        return testo + "\n";
    }
    if (tipo < 60)
        return unisci({d.caso(50) ? " " : "", nome(d), "\n", nome(d), "\n\n", stipendioBuono(d), "\n"});
    if (tipo < 75) {
        std::string testo = unisci({nome(d), s, nome(d), s, stipendioCattivo(d)});
        if (d.caso(60))
            testo += unisci({s, nome(d), s, stipendioBuono(d)});
        return testo + "\n";
    }
    if (tipo < 80)
        return d.caso(50) ? "\n" : " \t \n";
    if (tipo < 85)
        return unisci({nome(d), s, nome(d), s, stipendioBuono(d), s, nome(d), s, nome(d), s,
                       stipendioBuono(d), "\n"});
    if (tipo < 90)
        return unisci({nome(d), s, nome(d), s, stipendioBuono(d), "\r\n"});
    return unisci({nome(d), "\n", nome(d), " ", stipendioCattivo(d), "\n"});
}

// How the fields file ends: whole, or before a record is whole, or with a
// last word right at the end.
std::string fine(dado& d) {
    switch (d.numero(10)) {
    case 0:
        return unisci({nome(d), " ", nome(d), " ", stipendioBuono(d)});
    case 1:
        return nome(d);
    case 2:
        return unisci({nome(d), "\n", nome(d), "\n"});
    case 3:
        return unisci({nome(d), " ", nome(d), " ", stipendioCattivo(d)});
    case 4:
        return " \n\t";
    default:
        return "";
    }
}

std::string campi(dado& d, std::size_t righe) {
    std::string testo;
    for (std::size_t i = 0; i < righe; ++i)
        testo += riga(d);
    return testo + fine(d);
}

}  // namespace

partita genera(std::uint64_t seme) {
    dado d(seme);
    partita p;
    p.utf8 = !d.caso(25);
    // One session in ten fills a long list: more cycles, a line of fields
    // for each, and adding outweighs deleting for longer.
    const bool lunga = d.caso(10);
    const std::size_t lunghezza = lunga ? d.tra(600, 1500) : d.tra(30, 600);
    p.campi = campi(d, lunga ? lunghezza : d.numero(lunghezza / 2 + 1));

    const pesi cresce = lunga ? pesi{60, 8, 4} : pesi{35, 12, 10}, cala{12, 12, 35};
    const std::size_t svolta = lunga ? 1 : 3;  // chance in 100 that a cycle turns the trend
    modello m(p.campi, p.utf8);
    bool crescendo = true;
    for (std::size_t i = 0; i < lunghezza; ++i) {
        if (d.caso(svolta))
            crescendo = !crescendo;
        ciclo c;
        c.tasto = tastoMenu(d, crescendo ? cresce : cala, p.utf8);
        bool attende = false;
        m.ciclo(c.tasto, attende);
        if (attende)
            c.attesa = tastoAttesa(d, p.utf8);
        p.cicli.push_back(c);
    }
    p.cicli.push_back({std::string(1, tastoEsci), ""});
    return p;
}
