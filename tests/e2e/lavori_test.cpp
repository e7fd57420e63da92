// What a session table cannot hold: the program with no terminal at all,
// and the program stopped and resumed under an interactive shell.
#include <signal.h>

#include <string>

#include "sessioni.h"

using namespace e2e;

namespace {

// With no controlling terminal there is nowhere to read keys from: the
// program says so on standard error and ends with 2, whatever its
// standard input holds.
TEST(SenzaTerminale, LoDiceEdEsceConDue) {
    Cartella cartella;
    const esito risultato = eseguiSenzaTerminale(cartella, "1\nMario Rossi 3\ne\n");
    EXPECT_EQ(risultato.stato, 2);
    EXPECT_EQ(risultato.errori, "vembro: nessun terminale da cui leggere i tasti\n");
    EXPECT_EQ(risultato.uscita, "");
}

// Waits until the last line with text on the screen ends with the
// shell's prompt (the program's last line has no line end); on a timeout the result shows the screen.
testing::AssertionResult promptDellaShell(Terminale& terminale) {
    std::vector<std::string> righe;
    const auto alPrompt = [&] {
        righe = terminale.schermo();
        for (auto riga = righe.rbegin(); riga != righe.rend(); ++riga)
            if (!riga->empty())
                return riga->size() >= 2 && riga->compare(riga->size() - 2, 2, "$ ") == 0;
        return false;
    };
    if (aspetta(5000, alPrompt))
        return testing::AssertionSuccess();
    auto risultato = testing::AssertionFailure() << "no shell prompt; the screen shows:\n";
    for (const auto& riga : righe)
        risultato << "|" << riga << "|\n";
    return risultato;
}

// Ctrl+Z, then fg: stopped, the program gives the terminal back as it
// found it; resumed, it goes on waiting for its key, unechoed, and the
// menu works. Run as a job of its own, and inside a script, where the
// script's shell stops at once and the interactive shell takes the
// terminal back before the program has restored it.
class ControlloDeiLavori : public testing::TestWithParam<bool> {};

TEST_P(ControlloDeiLavori, CtrlZPoiFg) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    const bool dentroScript = GetParam();
    Terminale terminale(Terminale::conShell{});
    ASSERT_TRUE(promptDellaShell(terminale));
    terminale.lanciaDaShell(dentroScript);
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(0), true));
    terminale.premi("1");
    terminale.digita("Anna Neri 1");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(1), true));

    // At the menu, then at the wait after the listing; a few rounds, since
    // inside a script who gets to the terminal first is a race.
    for (int giro = 0; giro < 10; ++giro) {
        const bool inElenco = giro % 2 == 1;
        SCOPED_TRACE(inElenco ? "stopped while waiting after the listing" : "stopped at the menu");
        SCOPED_TRACE("round " + std::to_string(giro / 2));
        if (inElenco) {
            terminale.premi("2");
            ASSERT_TRUE(terminale.aspettaRighe(0, menu(1) + elenco({{"Anna", "Neri", "1"}}), true));
        }
        terminale.premi("C-z");
        ASSERT_TRUE(promptDellaShell(terminale));
        EXPECT_EQ(terminale.stty(), terminale.sttyPrima()) << "the terminal while the program is stopped";
        terminale.digita("fg");
        terminale.premi("Enter");
        EXPECT_TRUE(aspetta(3000, [&] { return terminale.inModoTasto(); }))
            << "after fg the program waits for its key with echo and line editing off";
        // The screen is drawn again as it was before the stop.
        ASSERT_TRUE(terminale.aspettaRighe(
            0, inElenco ? menu(1) + elenco({{"Anna", "Neri", "1"}}) : menu(1), true));
        terminale.premi("4");
        ASSERT_TRUE(terminale.aspettaRighe(0, menu(1), true));
    }
    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(1) + elenco({{"Anna", "Neri", "1"}}), true));
    terminale.premi("x");
    terminale.premi("e");
    if (!dentroScript) {
        ASSERT_TRUE(promptDellaShell(terminale));
        terminale.registraDaShell();
    }
    EXPECT_EQ(terminale.aspettaStato(), 1);
    EXPECT_FALSE(terminale.sttyPrima().empty());
    EXPECT_EQ(terminale.sttyDopo(), terminale.sttyPrima());
}

// Starts the program as a job of the interactive shell and waits for its
// first menu.
void lanciaComeLavoro(Terminale& terminale) {
    ASSERT_TRUE(promptDellaShell(terminale));
    terminale.lanciaDaShell();
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(0), true));
}

// Back at the shell's prompt with the program stopped; fg gives the
// program its key mode again. A stop the program saw coming (Ctrl+Z) left
// the terminal as the user had it.
void fermoPoiFg(Terminale& terminale, bool avvisato = true) {
    ASSERT_TRUE(promptDellaShell(terminale));
    if (avvisato) {
        EXPECT_EQ(terminale.stty(), terminale.sttyPrima()) << "the terminal while the program is stopped";
    }
    terminale.digita("fg");
    terminale.premi("Enter");
    EXPECT_TRUE(aspetta(3000, [&] { return terminale.inModoTasto(); }))
        << "after fg the program reads with echo and line editing off";
}

// Leaves the program with e and checks its status and the terminal.
void esceDalLavoro(Terminale& terminale, int n) {
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(n), true));
    terminale.premi("e");
    ASSERT_TRUE(promptDellaShell(terminale));
    terminale.registraDaShell();
    EXPECT_EQ(terminale.aspettaStato(), 1);
    EXPECT_EQ(terminale.sttyDopo(), terminale.sttyPrima());
}

// Ctrl+Z halfway through a field: what was typed is kept, and after fg
// the prompt's line is drawn again and editing goes on from there.
TEST(ControlloDeiLavori, CtrlZAMetaCampo) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    Terminale terminale(Terminale::conShell{});
    lanciaComeLavoro(terminale);
    terminale.premi("1");
    terminale.digita("Mar");
    terminale.premi("C-z");
    fermoPoiFg(terminale);
    ASSERT_TRUE(aspetta(5000, [&] {
        const auto righe = terminale.schermo();
        const auto cursore = terminale.cursore();
        return cursore.y >= 0 && righe[static_cast<size_t>(cursore.y)] == espandi("\tinserisci il nome : Mar");
    })) << "the field's line is not drawn again under the cursor";
    terminale.digita("io");
    terminale.premi("Enter");
    terminale.digita("Rossi 5");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(1), true));
    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(1) + elenco({{"Mario", "Rossi", "5"}}), true));
    terminale.premi("x");
    esceDalLavoro(terminale, 1);
}

// A stop that can't be caught (SIGSTOP) leaves the terminal in key mode,
// unless the shell puts its own settings back; after fg the program takes
// up key mode again (a key is not echoed) and draws its menu again.
TEST(ControlloDeiLavori, SigstopDaFuoriPoiFg) {
    Terminale terminale(Terminale::conShell{});
    lanciaComeLavoro(terminale);
    terminale.segnala(SIGSTOP);
    fermoPoiFg(terminale, false);
    ASSERT_TRUE(terminale.aspettaRighe(0, menu(0), true));
    terminale.premi("4");
    esceDalLavoro(terminale, 0);
}

std::string nomeDelModo(const testing::TestParamInfo<bool>& modo) {
    return modo.param ? "DentroUnoScript" : "ComeLavoro";
}

INSTANTIATE_TEST_SUITE_P(Shell, ControlloDeiLavori, testing::Values(false, true), nomeDelModo);

}  // namespace
