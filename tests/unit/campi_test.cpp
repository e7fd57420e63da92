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
template <class Riga>
std::string nomeRiga(const ::testing::TestParamInfo<Riga>& info) {
    std::string nome = std::to_string(info.index) + "_";
    for (char c : info.param.parola)
        if (std::isalnum(static_cast<unsigned char>(c)))
            nome += c;
    return nome;
}

// --- convertiStipendio ---

struct Stipendio {
    std::string parola;
    bool accettata;
    double valore;  // only for an accepted word
};

void PrintTo(const Stipendio& s, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(s.parola);
}

Stipendio accetta(std::string parola, double valore) {
    return {std::move(parola), true, valore};
}

Stipendio rifiuta(std::string parola) {
    return {std::move(parola), false, 0};
}

class ConvertiStipendio : public ::testing::TestWithParam<Stipendio> {};

// An accepted word gives exactly its value, sign of zero included; a
// rejected one leaves the target as it was.
TEST_P(ConvertiStipendio, AccettaSoloUnaParolaTuttaNumero) {
    const Stipendio& caso = GetParam();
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
    nomeRiga<Stipendio>);

// --- scriviTesto ---

struct Testo {
    std::string parola;
    std::string mostrato;
};

void PrintTo(const Testo& t, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(t.parola);
}

class ScriviTesto : public ::testing::TestWithParam<Testo> {};

TEST_P(ScriviTesto, MostraIByteDiControlloConIlCaret) {
    std::ostringstream uscita;
    scriviTesto(uscita, GetParam().parola);
    EXPECT_EQ(uscita.str(), GetParam().mostrato);
}

INSTANTIATE_TEST_SUITE_P(
    Parole, ScriviTesto,
    ::testing::Values(
        Testo{"", ""},
        Testo{"Mario", "Mario"},
        Testo{"O'Brien-Smith_2!", "O'Brien-Smith_2!"},
        Testo{"\x1b", "^["},
        Testo{"\0"s, "^@"},
        Testo{"\x07", "^G"},
        Testo{"\t", "^I"},
        Testo{"\n", "^J"},
        Testo{"\r", "^M"},
        Testo{"\x01", "^A"},
        Testo{"\x1f", "^_"},
        Testo{"\x7f", "^?"},
        Testo{" ~", " ~"},
        // Bytes from 0x80 up pass untouched: UTF-8 and Latin-1 letters alike.
        Testo{"Niccol\xc3\xb2", "Niccol\xc3\xb2"},
        Testo{"\xe0", "\xe0"},
        Testo{"\x80\x9b\xff", "\x80\x9b\xff"},
        // Runs of plain bytes between control bytes.
        Testo{"\x1b[31mRosso\x1b[0m", "^[[31mRosso^[[0m"},
        Testo{"\x1b\x1b", "^[^["},
        Testo{"a\0b\x07" "c\x7f"s, "a^@b^Gc^?"},
        Testo{"\x1b" "Niccol\xc3\xb2\x07", "^[Niccol\xc3\xb2^G"}),
    nomeRiga<Testo>);

}  // namespace
