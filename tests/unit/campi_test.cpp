// How a salary word becomes a number, and how a name is shown.
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "campi.h"

namespace {

using namespace std::string_literals;

// A test name made of the row's index and the letters and digits of its text.
template <class riga>
std::string nomeRiga(const ::testing::TestParamInfo<riga>& info) {
    std::string nome = std::to_string(info.index) + "_";
    for (char c : info.param.parola)
        if (std::isalnum(static_cast<unsigned char>(c)))
            nome += c;
    return nome;
}

// --- convertiStipendio ---

struct parolaStipendio {
    std::string parola;
    bool accettata;
    double valore;  // only for an accepted word
};

void PrintTo(const parolaStipendio& s, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(s.parola);
}

parolaStipendio accetta(std::string parola, double valore) {
    return {std::move(parola), true, valore};
}

parolaStipendio rifiuta(std::string parola) {
    return {std::move(parola), false, 0};
}

class ConvertiStipendio : public ::testing::TestWithParam<parolaStipendio> {};

// An accepted word gives exactly its value, sign of zero included; a
// rejected one leaves the target as it was.
TEST_P(ConvertiStipendio, AccettaSoloUnaParolaTuttaNumero) {
    const parolaStipendio& caso = GetParam();
    const double prima = -4242.125;
    double stipendio = prima;
    const bool accettata = convertiStipendio(caso.parola, stipendio);
    EXPECT_EQ(accettata, caso.accettata);
    if (caso.accettata) {
        EXPECT_EQ(stipendio, caso.valore);
        EXPECT_EQ(std::signbit(stipendio), std::signbit(caso.valore));
    } else {
        EXPECT_EQ(stipendio, prima);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parole, ConvertiStipendio,
    ::testing::Values(
        // Numbers as people type them.
        accetta("950", 950), accetta("12.5", 12.5), accetta(".5", 0.5), accetta("5.", 5),
        accetta("-3", -3), accetta("+7", 7), accetta("1.5e3", 1500), accetta("1E+2", 100),
        accetta("2e-3", 0.002), accetta("0", 0), accetta("-0", -0.0),
        accetta("007", 7),
        // The edges of what a double holds.
        accetta("1.7976931348623157e308", 1.7976931348623157e308),
        accetta("2.2250738585072014e-308", 2.2250738585072014e-308),
        accetta("1.7976931348623158e308", 1.7976931348623157e308),
        accetta("0e-99999", 0), accetta("-0.000e400", -0.0),
        rifiuta("1.8e308"), rifiuta("1e999"), rifiuta("-1e999"), rifiuta("1e-400"),
        rifiuta("1.7976931348623159e308"), rifiuta("2.2250738585072011e-308"),
        rifiuta("4.9406564584124654e-324"), rifiuta("1e-310"),
        // A comma, thousands, text after or instead of the number.
        rifiuta("12,5"), rifiuta("1,5"), rifiuta("1.500,00"), rifiuta("12abc"),
        rifiuta("abc"), rifiuta("12euro"),
        // Pieces of a number.
        rifiuta(""), rifiuta("."), rifiuta("-"), rifiuta("+"), rifiuta("e5"), rifiuta(".e5"),
        rifiuta("1e"), rifiuta("12e"), rifiuta("1e+"), rifiuta("1e-"),
        rifiuta("1..2"), rifiuta("1.2.3"), rifiuta("--1"), rifiuta("+-1"), rifiuta("1e5.0"),
        // What strtod alone would take.
        rifiuta("inf"), rifiuta("nan"), rifiuta("infinity"), rifiuta("0x10"),
        // Blanks and a NUL inside the word.
        rifiuta("1 2"), rifiuta(" 1"), rifiuta("1 "), rifiuta("1\n"), rifiuta("1\0"s),
        rifiuta("1\0" "5"s)),
    nomeRiga<parolaStipendio>);

// --- scriviTesto ---

// A name and how it shows under each rule for C1 controls.
struct nomeMostrato {
    std::string parola;
    std::string utf8, byte, nessuno;
};

void PrintTo(const nomeMostrato& t, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(t.parola);
}

// A name that shows the same under every rule.
nomeMostrato ovunque(std::string parola, std::string mostrato) {
    return {std::move(parola), mostrato, mostrato, mostrato};
}

class ScriviTesto : public ::testing::TestWithParam<nomeMostrato> {};

// Under each rule, every code the screen could act on is escaped and all
// else shows as it is.
TEST_P(ScriviTesto, EscapaIControlliCheLoSchermoEseguirebbe) {
    const struct {
        controlliC1 regola;
        const std::string& mostrato;
    } regole[] = {{controlliC1::utf8, GetParam().utf8},
                  {controlliC1::byte, GetParam().byte},
                  {controlliC1::nessuno, GetParam().nessuno}};
    for (const auto& caso : regole) {
        std::ostringstream uscita;
        scriviTesto(uscita, GetParam().parola, caso.regola);
        EXPECT_EQ(uscita.str(), caso.mostrato) << "rule " << static_cast<int>(caso.regola);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parole, ScriviTesto,
    ::testing::Values(
        ovunque("", ""),
        ovunque("Mario", "Mario"),
        ovunque("O'Brien-Smith_2!", "O'Brien-Smith_2!"),
        ovunque(" ~", " ~"),
        // C0 codes and DEL in caret notation, under every rule.
        ovunque("\x1b", "^["),
        ovunque("\0"s, "^@"),
        ovunque("\x07", "^G"),
        ovunque("\t", "^I"),
        ovunque("\n", "^J"),
        ovunque("\r", "^M"),
        ovunque("\x01", "^A"),
        ovunque("\x1f", "^_"),
        ovunque("\x7f", "^?"),
        // Letters whose bytes are all 0xa0 or more, UTF-8 and Latin-1 alike.
        ovunque("Niccol\xc3\xb2", "Niccol\xc3\xb2"),
        ovunque("\xe0", "\xe0"),
        ovunque("\xff\xfe", "\xff\xfe"),
        ovunque("\xc2\xa0", "\xc2\xa0"),
        // UTF-8 letters with a byte 0x80-0x9f: e with caron, A with macron,
        // the euro sign, an emoji. Only a screen of single bytes would act
        // on that byte.
        nomeMostrato{"\xc4\x9b", "\xc4\x9b", "\xc4M-^[", "\xc4\x9b"},
        nomeMostrato{"\xc4\x80", "\xc4\x80", "\xc4M-^@", "\xc4\x80"},
        nomeMostrato{"\xe2\x82\xac", "\xe2\x82\xac", "\xe2M-^B\xac", "\xe2\x82\xac"},
        nomeMostrato{"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\xf0M-^_M-^XM-^@", "\xf0\x9f\x98\x80"},
        // The characters U+0080-U+009F: U+009B is CSI, U+009D starts a
        // title.
        nomeMostrato{"\xc2\x9b" "7m", "M-^[7m", "\xc2M-^[7m", "\xc2\x9b" "7m"},
        nomeMostrato{"\xc2\x80\xc2\x9d\xc2\x9f", "M-^@M-^]M-^_", "\xc2M-^@\xc2M-^]\xc2M-^_",
              "\xc2\x80\xc2\x9d\xc2\x9f"},
        // Stray bytes 0x80-0x9f, alone and after a whole letter.
        nomeMostrato{"\x9b" "7m", "M-^[7m", "M-^[7m", "\x9b" "7m"},
        nomeMostrato{"\x80\x9f", "M-^@M-^_", "M-^@M-^_", "\x80\x9f"},
        nomeMostrato{"\xc3\xa8\x9b", "\xc3\xa8M-^[", "\xc3\xa8M-^[", "\xc3\xa8\x9b"},
        // Sequences cut short: the lead byte shows as it is, a byte
        // 0x80-0x9f that would have followed it is a stray one.
        nomeMostrato{"\xc4", "\xc4", "\xc4", "\xc4"},
        nomeMostrato{"\xc2", "\xc2", "\xc2", "\xc2"},
        nomeMostrato{"\xe2\x9b", "\xe2M-^[", "\xe2M-^[", "\xe2\x9b"},
        nomeMostrato{"\xf0\x9f\x98" "a", "\xf0M-^_M-^Xa", "\xf0M-^_M-^Xa", "\xf0\x9f\x98" "a"},
        nomeMostrato{"\xc4\x1b", "\xc4^[", "\xc4^[", "\xc4^["},
        // Overlong forms, a surrogate, a code point beyond U+10FFFF: no
        // sequence, so their bytes 0x80-0x9f are stray ones.
        nomeMostrato{"\xc0\x9b", "\xc0M-^[", "\xc0M-^[", "\xc0\x9b"},
        nomeMostrato{"\xe0\x80\x9b", "\xe0M-^@M-^[", "\xe0M-^@M-^[", "\xe0\x80\x9b"},
        nomeMostrato{"\xed\xa0\x80", "\xed\xa0M-^@", "\xed\xa0M-^@", "\xed\xa0\x80"},
        nomeMostrato{"\xf4\x90\x80\x80", "\xf4M-^PM-^@M-^@", "\xf4M-^PM-^@M-^@", "\xf4\x90\x80\x80"},
        // Runs of plain bytes between control codes.
        ovunque("\x1b[31mRosso\x1b[0m", "^[[31mRosso^[[0m"),
        ovunque("\x1b\x1b", "^[^["),
        ovunque("a\0b\x07" "c\x7f"s, "a^@b^Gc^?"),
        nomeMostrato{"\x1b" "Niccol\xc3\xb2\x07\xc2\x9b" "x\x9b", "^[Niccol\xc3\xb2^GM-^[xM-^[",
              "^[Niccol\xc3\xb2^G\xc2M-^[xM-^[", "^[Niccol\xc3\xb2^G\xc2\x9b" "x\x9b"}),
    nomeRiga<nomeMostrato>);

}  // namespace
