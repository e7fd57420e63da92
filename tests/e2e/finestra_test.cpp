// The program in xterm, a terminal emulator of its own, for what tmux
// can't stand for: the keys that xterm sends for Home and Delete, its
// paste of the primary selection, and the resize of its window.
#include <cstdlib>
#include <string>

#include "finestra.h"
#include "programma.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

// CI installs the tools (.ci/pacchetti.sh); a developer's machine may lack
// them, and then the tests say what to install.
class Xterm : public testing::Test {
protected:
    void SetUp() override {
        if (sottoValgrind())
            GTEST_SKIP() << "not one of the runs under valgrind";
        const std::string mancanti = finestra::strumentiMancanti();
        const char* ci = std::getenv("CI");
        if (!mancanti.empty() && ci != nullptr && *ci != '\0')
            FAIL() << "CI lacks " << mancanti;
        if (!mancanti.empty())
            GTEST_SKIP() << "needs " << mancanti;
    }
};

const int larghezza = larghezzaSchermo;

// Leaves the listing with a key, then the program with e: status 1, and
// the terminal's settings as they were.
void lasciaLElencoEdEsci(finestra& x) {
    x.premi("x");
    x.premi("e");
    EXPECT_TRUE(x.finitoCon(1));
}

// Home and Delete as xterm sends them edit a field; a lone Esc at the menu
// chooses nothing once the wait for the rest of a key is over.
TEST_F(Xterm, TastiVeriAlCampoEAlMenu) {
    finestra x;
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.premi("1");
    x.digita("XAnna Neri 1");
    x.premi("Home");
    x.premi("Delete");
    ASSERT_TRUE(x.aspettaSchermo(menu(0) + promptNome + "Anna Neri 1", larghezza));
    x.premi("Return");
    ASSERT_TRUE(x.aspettaSchermo(menu(1), larghezza));
    x.premi("Escape");
    ASSERT_TRUE(x.aspettaSchermo(menu(1), larghezza));
    x.premi("2");
    ASSERT_TRUE(x.aspettaSchermo(menu(1) + elenco({{"Anna", "Neri", "1"}}), larghezza));
    lasciaLElencoEdEsci(x);
}

// xterm's paste of the primary selection: at the menu one key that
// chooses nothing, though it holds a 1 and an e; at a field, each line
// fills a field.
TEST_F(Xterm, IncollatoAlMenuEAUnCampo) {
    finestra x;
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.incolla("Marco Rossetti 1800\ne");
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.premi("1");
    x.incolla("Marco\nRossetti\n1800\n");
    ASSERT_TRUE(x.aspettaSchermo(menu(1), larghezza));
    x.premi("2");
    ASSERT_TRUE(x.aspettaSchermo(menu(1) + elenco({{"Marco", "Rossetti", "1800"}}), larghezza));
    lasciaLElencoEdEsci(x);
}

// A window made narrower than a listed name, then wide again: each time
// the program draws the screen anew for the new width, the name wrapped
// at the narrow edge and whole again at the wide one (xterm itself only
// cuts lines short, and does not join them again).
TEST_F(Xterm, RidimensionataRidisegna) {
    const std::string nome(60, 'n');
    const std::string schermata = menu(1) + elenco({{nome, "Neri", "1"}});
    finestra x;
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.premi("1");
    x.digita(nome + " Neri 1");
    x.premi("Return");
    x.premi("2");
    ASSERT_TRUE(x.aspettaSchermo(schermata, larghezza));
    x.ridimensiona(40, altezzaSchermo);
    ASSERT_TRUE(x.aspettaSchermo(schermata, 40));
    x.ridimensiona(larghezza, altezzaSchermo);
    ASSERT_TRUE(x.aspettaSchermo(schermata, larghezza));
    lasciaLElencoEdEsci(x);
}

}  // namespace
