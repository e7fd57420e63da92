// The screen drawn again after a resize or a continue shows what the user
// saw: bytes typed in a field come back in their escaped form, never as
// the sequences they spell; a field's question is drawn once at any width;
// and the terminal's scrollback outlives the redraw, which adds nothing
// to it.
#include <string>
#include <tuple>
#include <vector>

#include "programma.h"
#include "shell.h"
#include "terminale.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

// ---- Control bytes typed in a field ----

// A title sequence typed at the name's field with Ctrl+V before each of
// its control bytes (Esc ] 2 ; T Bel): readline shows it escaped, and the
// redraw after a resize, when the line is done or still being typed, shows
// it so too, and leaves the pane's title alone.
struct titoloDigitato {
    const char* nome;
    bool dopoInvio;  // the resize comes after Enter, or while still typing
};

void PrintTo(const titoloDigitato& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

class TitoloDigitato : public testing::TestWithParam<titoloDigitato> {};

TEST_P(TitoloDigitato, RestaTestoDopoIlRidimensionamento) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    constexpr int stretta = 60;
    const std::string mostrato = "^[]2;T^G";
    terminale t;
    const std::string titolo = t.formato("#{pane_title}");
    t.premi("1");
    t.premi("C-v");
    t.premi("Escape");
    t.digita("]2;T");
    t.premi("C-v");
    t.premi("C-g");
    ASSERT_TRUE(t.aspettaSchermo(menu(0) + promptNome + mostrato));
    std::string quadro = menu(0) + promptNome + mostrato;
    if (GetParam().dopoInvio) {
        t.premi("Enter");
        quadro += "\n" + promptCognome;
        ASSERT_TRUE(t.aspettaSchermo(quadro));
    }
    t.ridimensiona(stretta);
    EXPECT_TRUE(t.aspettaSchermo(quadro)) << "after the resize";
    EXPECT_EQ(t.formato("#{pane_title}"), titolo) << "the redraw sent the typed sequence to the terminal";
    if (!GetParam().dopoInvio)
        t.premi("Enter");
    t.digita("Rossi 5");
    t.premi("Enter");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    t.premi("e");
    EXPECT_TRUE(t.finitoCon(1));
    EXPECT_EQ(t.formato("#{pane_title}"), titolo);
}

std::string nomeDelTitolo(const testing::TestParamInfo<titoloDigitato>& caso) {
    return caso.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Ridisegno, TitoloDigitato,
                         testing::Values(titoloDigitato{"RigaFinita", true}, titoloDigitato{"RigaInCorso", false}),
                         nomeDelTitolo);

// ---- A field's question at any width ----

// What readline shows of the name's field, begun at the menu, at a width:
// the rows above it as the terminal lays them out, then the question, its
// tab as blanks, and the letters after it, wrapped where the window ends.
// readline takes a window of one column for one of 80 (its least width),
// where the terminal wraps each letter and the cursor stays after the
// last; at any other width, when the field fills its last row to the end,
// readline wraps it itself and the cursor goes to the next row.
schermata campoMostrato(const std::string& lettere, int colonne) {
    const std::size_t aCapo = promptNome.rfind('\n') + 1;
    const std::string domanda = domandaSulTerminale(promptNome.substr(aCapo));
    const std::string campo = domanda + lettere;
    std::string testo = menu(0) + promptNome.substr(0, aCapo) + campo;
    if (colonne > 1 && campo.size() % static_cast<std::size_t>(colonne) == 0)
        testo += '\n';
    return sulPannello(testo, "", colonne);
}

// The screen shows the field as readline shows it at that width, with the
// rows above it that fit: the same rows from the top down to the cursor's,
// blank below. Up to two rows below the field may be left free (at one
// column the program keeps more room for the field than readline takes).
testing::AssertionResult campoComeReadline(terminale& t, const std::string& lettere, int colonne) {
    constexpr int libereAlPiu = 2;
    const schermata modello = campoMostrato(lettere, colonne);
    schermata attesa, vista;
    const auto uguali = [&] {
        vista = t.istantanea();
        attesa = modello;
        const int libere = modello.cursore.y - vista.cursore.y;
        if (libere > 0 && libere <= libereAlPiu) {
            attesa.righe.erase(attesa.righe.begin(), attesa.righe.begin() + libere);
            attesa.cursore.y -= libere;
        }
        return static_cast<bool>(stessoSchermo(attesa, vista));
    };
    if (aspetta(5000, uguali))
        return testing::AssertionSuccess();
    return stessoSchermo(attesa, vista) << "at " << colonne << " columns";
}

// The window made so wide, either at the menu, so that the field begins
// at that width, or once the field was begun at 80 columns with some
// letters typed: the question once, the letters after it, nothing left
// over; typing goes on after the letters, and the record holds them all.
class DomandaAOgniLarghezza : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(DomandaAOgniLarghezza, UnaVoltaSola) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const auto [colonne, dalMenu] = GetParam();
    terminale t;
    if (dalMenu) {
        t.ridimensiona(colonne);
        ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    }
    t.premi("1");
    t.digita("abcd");
    if (!dalMenu) {
        ASSERT_TRUE(t.aspettaSchermo(menu(0) + promptNome + "abcd"));
        t.ridimensiona(colonne);
    }
    ASSERT_TRUE(campoComeReadline(t, "abcd", colonne)) << (dalMenu ? "typed" : "after the resize");
    t.digita("ef");
    ASSERT_TRUE(campoComeReadline(t, "abcdef", colonne)) << "typing on";
    t.ridimensiona(larghezzaSchermo);
    t.premi("Enter");
    t.digita("Rossi 5");
    t.premi("Enter");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    t.premi("2");
    ASSERT_TRUE(t.aspettaSchermo(menu(1) + elenco({{"abcdef", "Rossi", "5"}})));
    t.premi("x");
    t.premi("e");
    EXPECT_TRUE(t.finitoCon(1));
}

// As wide as one column; narrower than the question, which then takes
// more rows; one column less than it, as wide as it, one more; and wide
// enough for the question and the letters on one row.
INSTANTIATE_TEST_SUITE_P(Ridisegno, DomandaAOgniLarghezza,
                         testing::Combine(testing::Values(1, 12, 20, 27, 28, 29, 33), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& caso) {
                             return "Colonne" + std::to_string(std::get<0>(caso.param)) +
                                    (std::get<1>(caso.param) ? "DalMenu" : "NelCampo");
                         });

// The field begun at 80 columns, stopped with Ctrl+Z, the window made as
// wide as the question at bash's prompt, then fg: the same.
TEST(Ridisegno, DomandaUnaVoltaDopoFgLargaQuantoLei) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    constexpr int colonne = 28;
    shell terminale(shell::quale::bash);
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.premi("1");
    terminale.digita("abcd");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0) + promptNome + "abcd"));
    terminale.premi("C-z");
    ASSERT_TRUE(terminale.aspettaPrompt());
    terminale.ridimensiona(colonne);
    terminale.digita("fg");
    terminale.premi("Enter");
    ASSERT_TRUE(campoComeReadline(terminale, "abcd", colonne)) << "after fg";
    terminale.digita("ef");
    ASSERT_TRUE(campoComeReadline(terminale, "abcdef", colonne)) << "typing on after fg";
    terminale.premi("Enter");
    terminale.digita("Rossi 5");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1)));
    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1) + elenco({{"abcdef", "Rossi", "5"}})));
    terminale.premi("x");
    EXPECT_TRUE(terminale.esceConE(1));
}

// ---- The scrollback ----

// A listing of 1,200 records, far taller than the window, then a resize
// while the listing waits for its key: the redraw clears the window, not
// the scrollback, which keeps at least the lines it had.
TEST(Ridisegno, IlRidimensionamentoTieneLaStoria) {
    if (sottoValgrind())
        GTEST_SKIP() << "long listings: not one of the runs under valgrind";
    constexpr int quanti = 1200, stretta = 60;
    const int lungo = 30000;  // ms: 1,200 menus drawn and a long listing
    std::string campi;
    std::vector<voce> voci;
    for (int i = 0; i < quanti; ++i) {
        const voce v{"Nome" + std::to_string(i), "Cognome" + std::to_string(i), std::to_string(i)};
        campi += v.nome + " " + v.cognome + " " + v.stipendio + "\n";
        voci.insert(voci.begin(), v);
    }
    opzioni scelte;
    scelte.da = ingresso::file;
    scelte.contenuto = campi;
    terminale t(scelte);
    t.digitaInBlocco(std::string(quanti, '1'));
    ASSERT_TRUE(t.aspettaSchermo(menu(quanti), "", lungo));
    t.premi("2");
    const std::string quadro = menu(quanti) + elenco(voci);
    ASSERT_TRUE(t.aspettaSchermo(quadro, "", lungo));
    const int prima = std::stoi(t.formato("#{history_size}"));
    ASSERT_GT(prima, quanti) << "the listing left no scrollback";
    t.ridimensiona(stretta);
    ASSERT_TRUE(t.aspettaSchermo(quadro, "", lungo)) << "after the resize";
    EXPECT_GE(std::stoi(t.formato("#{history_size}")), prima) << "the redraw erased the scrollback";
    t.premi("x");
    ASSERT_TRUE(t.aspettaSchermo(menu(quanti)));
    t.premi("e");
    EXPECT_TRUE(t.finitoCon(1));
}

// Five resizes of the width alone, at the menu or at a field, in tmux,
// which keeps a window cleared from its top-left corner in its scrollback
// (scroll-on-clear): the screen shows the menu, or the field with what
// was typed, after each, and the scrollback holds no more lines than
// before them.
class RidimensionamentiSenzaStoria : public testing::TestWithParam<bool> {};

TEST_P(RidimensionamentiSenzaStoria, LaStoriaNonCresce) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const bool inCampo = GetParam();
    terminale t;
    ASSERT_EQ(t.formato("#{scroll-on-clear}"), "1") << "tmux keeps no cleared window: nothing to test";
    std::string quadro = menu(0);
    ASSERT_TRUE(t.aspettaSchermo(quadro));
    if (inCampo) {
        t.premi("1");
        t.digita("Anna");
        quadro += promptNome + "Anna";
        ASSERT_TRUE(t.aspettaSchermo(quadro));
    }
    const std::string prima = t.formato("#{history_size}");
    for (const int colonne : {70, 64, 78, 66, larghezzaSchermo}) {
        t.ridimensiona(colonne);
        ASSERT_TRUE(t.aspettaSchermo(quadro)) << "at " << colonne << " columns";
    }
    EXPECT_EQ(t.formato("#{history_size}"), prima) << "the redraws added to the scrollback";
    if (inCampo) {
        t.premi("Enter");
        t.digita("Neri 1");
        t.premi("Enter");
        ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    }
    t.premi("e");
    EXPECT_TRUE(t.finitoCon(1));
}

INSTANTIATE_TEST_SUITE_P(Ridisegno, RidimensionamentiSenzaStoria, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& caso) {
                             return std::string(caso.param ? "NelCampo" : "AlMenu");
                         });

}  // namespace
