// The program as a job of an interactive shell: stopped with Ctrl+Z or
// from outside, and resumed with fg.
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "programma.h"
#include "shell.h"
#include "sonda.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

const std::vector<voce> soloAnna = {{"Anna", "Neri", "1"}};

// Back at the shell's prompt with the program stopped; fg gives the
// program its key mode again. A stop the program saw coming (Ctrl+Z) left
// the terminal as the user had it. One it could not see (SIGSTOP) left
// key mode in force, where Enter is a carriage return that sh does not
// take for the end of a line: there the line ends with Ctrl+J, as at any
// shell that a program left in its own mode.
void fermoPoiFg(shell& terminale, bool avvisato = true) {
    ASSERT_TRUE(terminale.aspettaPrompt());
    if (avvisato) {
        EXPECT_EQ(terminale.stty(), terminale.sttyPrima()) << "the terminal while the program is stopped";
    }
    terminale.digita("fg");
    terminale.premi(avvisato ? "Enter" : "C-j");
    EXPECT_TRUE(aspetta(3000, [&] { return terminale.inModoTasto(); }))
        << "after fg the program waits for its key with echo and line editing off";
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
    shell terminale;
    ASSERT_TRUE(terminale.lanciaAlMenu(dentroScript));
    terminale.premi("1");
    terminale.digita("Anna Neri 1");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1)));

    // At the menu, then at the wait after the listing; a few rounds, since
    // inside a script who gets to the terminal first is a race.
    for (int giro = 0; giro < 10; ++giro) {
        const bool inElenco = giro % 2 == 1;
        SCOPED_TRACE(inElenco ? "stopped while waiting after the listing" : "stopped at the menu");
        SCOPED_TRACE("round " + std::to_string(giro / 2));
        const std::string prima = inElenco ? menu(1) + elenco(soloAnna) : menu(1);
        if (inElenco) {
            terminale.premi("2");
            ASSERT_TRUE(terminale.aspettaSchermo(prima));
        }
        terminale.premi("C-z");
        ASSERT_NO_FATAL_FAILURE(fermoPoiFg(terminale));
        // The screen is drawn again as it was before the stop.
        ASSERT_TRUE(terminale.aspettaSchermo(prima));
        terminale.premi("4");
        ASSERT_TRUE(terminale.aspettaSchermo(menu(1)));
    }
    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1) + elenco(soloAnna)));
    terminale.premi("x");
    EXPECT_TRUE(terminale.esceConE(1, dentroScript));
}

std::string nomeDelModo(const testing::TestParamInfo<bool>& modo) {
    return modo.param ? "DentroUnoScript" : "ComeLavoro";
}

INSTANTIATE_TEST_SUITE_P(Shell, ControlloDeiLavori, testing::Values(false, true), nomeDelModo);

// Ctrl+Z halfway through a field: what was typed is kept, and after fg
// the prompt's line is drawn again, with the cursor at its end, and
// editing goes on from there.
TEST(ControlloDeiLavori, CtrlZAMetaCampo) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    shell terminale;
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.premi("1");
    terminale.digita("Mar");
    terminale.premi("C-z");
    ASSERT_NO_FATAL_FAILURE(fermoPoiFg(terminale));
    const schermata campo = sulPannello(righe(promptNome).back() + "Mar");
    ASSERT_TRUE(aspetta(5000, [&] {
        const schermata vista = terminale.istantanea();
        const auto y = static_cast<size_t>(vista.cursore.y);
        return vista.cursore.y >= 0 && y < vista.righe.size() && vista.righe[y] == campo.righe.front() &&
               vista.cursore.x == campo.cursore.x;
    })) << "the field's line is not drawn again under the cursor";
    terminale.digita("io");
    terminale.premi("Enter");
    terminale.digita("Rossi 5");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1)));
    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1) + elenco({{"Mario", "Rossi", "5"}})));
    terminale.premi("x");
    EXPECT_TRUE(terminale.esceConE(1));
}

// A stop that can't be caught (SIGSTOP) leaves the terminal in key mode,
// unless the shell puts its own settings back; after fg the program takes
// up key mode again (a key is not echoed) and draws its menu again.
TEST(ControlloDeiLavori, SigstopDaFuoriPoiFg) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    shell terminale;
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.segnala(SIGSTOP);
    ASSERT_NO_FATAL_FAILURE(fermoPoiFg(terminale, false));
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0)));
    terminale.premi("4");
    EXPECT_TRUE(terminale.esceConE(0));
}

// A paste at the menu is one key that chooses nothing, even with an e in
// it: the program goes on, and when it ends nothing of the paste is left
// for the shell to run.
TEST(ControlloDeiLavori, IncollatoAlMenuNonArrivaAllaShell) {
    shell terminale;
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.incolla("hello\n3\necho PASTED\n");
    EXPECT_TRUE(terminale.esceConE(0));
    for (const auto& riga : terminale.istantanea().righe)
        EXPECT_EQ(riga.find("PASTED"), std::string::npos) << riga;
}

// After e, a paste reaches the next program in the terminal plain: the
// program turned off the marks of a bracketed paste on its way out. cat
// -v, after it in the same job, would show them as ^[[200~ and ^[[201~.
TEST(ControlloDeiLavori, IncollatoDopoLUscitaArrivaSemplice) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    shell terminale;
    ASSERT_TRUE(terminale.aspettaPrompt());
    terminale.lanciaPoiCat();
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0)));
    terminale.premi("e");
    // Typed at cat, echoed by the terminal at the start of the line below
    // the menu: once it shows, tmux has read all that the program wrote
    // before it.
    terminale.digita("ab");
    std::vector<std::string> righe;
    const auto unaRiga = [&](const std::string& voluta) {
        return aspetta(3000, [&] {
            righe = terminale.istantanea().righe;
            return std::find(righe.begin(), righe.end(), voluta) != righe.end();
        });
    };
    ASSERT_TRUE(unaRiga("ab"));
    terminale.incolla("hello\n");
    EXPECT_TRUE(unaRiga("abhello")) << "cat got no plain paste";
    for (const auto& riga : righe)
        EXPECT_EQ(riga.find("^["), std::string::npos) << riga;
    terminale.premi("C-d");
    EXPECT_TRUE(terminale.aspettaPrompt());
}

// A job stopped with Ctrl+Z, then killed (as kill %1 does: SIGTERM, then
// SIGCONT) while bash waits at its prompt with its line editor's settings
// in force: the program dies in the background, where the terminal is not
// its own, and leaves bash's settings alone, so that line editing at
// bash's prompt still works (Left moves the cursor, it is not echoed).
TEST(ControlloDeiLavori, UccisoInSecondoPianoNonToccaIlTerminale) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    shell terminale(shell::quale::bash);
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.premi("C-z");
    ASSERT_TRUE(terminale.aspettaPrompt());
    terminale.segnala(SIGTERM);
    terminale.segnala(SIGCONT);
    ASSERT_TRUE(aspetta(3000, [&] { return !sonda::vivo(terminale.pid()); }));
    terminale.digita("echo 12");
    terminale.premi("Left");
    terminale.digita("X");
    terminale.premi("Enter");
    // The line as bash's editor drew it, then what echo printed; an echo of
    // the terminal's own would show the arrow as ^[[D.
    std::vector<std::string> righe;
    EXPECT_TRUE(aspetta(3000, [&] {
        righe = terminale.istantanea().righe;
        const auto eseguito = std::find(righe.begin(), righe.end(), "$ echo 1X2");
        return eseguito != righe.end() && eseguito + 1 != righe.end() && eseguito[1] == "1X2";
    })) << "bash's line editing no longer works after the program died";
    for (const auto& riga : righe)
        EXPECT_EQ(riga.find("^["), std::string::npos) << riga;
}

// The way out by e leaves the cursor at the start of a new line below the
// last menu: bash, which starts its prompt wherever the cursor is, shows it
// at column 0 of that line. (After a death by Ctrl+C bash starts a new line
// of its own, which would hide a missing one.) So too when standard output
// goes through cat to the terminal, as vembro | cat makes it.
class PromptDiBash : public testing::TestWithParam<bool> {};

TEST_P(PromptDiBash, AllaRigaSottoIlMenu) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const bool perCat = GetParam();
    shell terminale(shell::quale::bash);
    if (perCat) {
        ASSERT_TRUE(terminale.aspettaPrompt());
        terminale.lanciaInTubo();
        ASSERT_TRUE(terminale.aspettaSchermo(menu(0)));
    } else {
        ASSERT_TRUE(terminale.lanciaAlMenu());
    }
    terminale.premi("e");
    ASSERT_TRUE(terminale.aspettaPrompt());
    EXPECT_TRUE(terminale.aspettaSchermo(menu(0) + "\n$ "));
}

INSTANTIATE_TEST_SUITE_P(ControlloDeiLavori, PromptDiBash, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& perCat) {
                             return perCat.param ? "UscitaInCat" : "UscitaSulTerminale";
                         });

// ---- Only the job in the foreground draws ----

// Lines of a screen, each between bars, for a failure message.
std::string inBarre(const std::vector<std::string>& righe) {
    std::string testo;
    for (const auto& riga : righe)
        testo += "|" + riga + "|\n";
    return testo;
}

// The screen shows as it was, with keys typed at bash's prompt since:
// bash, which echoes them after all that the program wrote before, says
// that tmux has shown all of that.
testing::AssertionResult comePrimaPiu(terminale& t, const schermata& prima, const std::string& battuto) {
    schermata attesa = prima;
    attesa.righe[static_cast<size_t>(attesa.cursore.y)] += battuto;
    attesa.cursore.x += static_cast<int>(battuto.size());
    schermata vista;
    if (aspetta(5000, [&] {
            vista = t.istantanea();
            return static_cast<bool>(stessoSchermo(attesa, vista));
        }))
        return testing::AssertionSuccess();
    return stessoSchermo(attesa, vista);
}

// None of the menu's lines is on the screen.
testing::AssertionResult senzaMenu(const std::vector<std::string>& righe) {
    for (const auto& delMenu : sulPannello(menu(0)).righe)
        if (!delMenu.empty() && std::find(righe.begin(), righe.end(), delMenu) != righe.end())
            return testing::AssertionFailure() << "the screen shows the menu's line |" << delMenu << "|:\n"
                                               << inBarre(righe);
    return testing::AssertionSuccess();
}

// Fields from a pipe, Ctrl+Z while the program waits for them at a field,
// bg: when the fields come, the program, in the background, adds the
// record but draws no menu on the shell's screen; it stops when it wants
// its key, and after fg shows its menu.
TEST(ControlloDeiLavori, InSecondoPianoNonDisegna) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    shell terminale(shell::quale::bash);
    terminale.campiDaTubo();
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.premi("1");
    terminale.premi("C-z");
    ASSERT_TRUE(terminale.aspettaPrompt());
    terminale.digita("bg");
    terminale.premi("Enter");
    ASSERT_TRUE(aspetta(5000, [&] { return sonda::statoProcesso(terminale.pid(), 0).value_or("") == "S"; }))
        << "the program does not run in the background";
    ASSERT_TRUE(terminale.aspettaPrompt());
    const schermata prima = terminale.istantanea();
    terminale.scriviTubo("Anna Neri 1\n");
    EXPECT_TRUE(aspetta(5000, [&] { return sonda::statoProcesso(terminale.pid(), 0).value_or("") == "T"; }))
        << "the program did not stop for its key in the background";
    terminale.digita("x");
    EXPECT_TRUE(comePrimaPiu(terminale, prima, "x")) << "the shell's screen changed";
    terminale.premi("BSpace");
    terminale.digita("fg");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1)));
    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1) + elenco(soloAnna)));
    terminale.premi("x");
    EXPECT_TRUE(terminale.esceConE(1));
}

// Started in the background with SIGTTOU ignored, (trap '' TTOU; exec
// vembro) &, the program can't be stopped for the terminal: it waits
// without drawing and without touching the terminal's settings, so that
// bash's screen stays as it was and bash's next command runs with its
// own settings (stty -a shows icanon and echo). After fg, one menu.
TEST(ControlloDeiLavori, SenzaTtouInSecondoPianoNonDisegna) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    shell terminale(shell::quale::bash);
    ASSERT_TRUE(terminale.aspettaPrompt());
    const std::string diBash = terminale.stty();
    terminale.lanciaInSfondoSenzaTtou();
    ASSERT_TRUE(terminale.aspettaPrompt());
    const pid_t pid = terminale.pid();
    // Past its start, the program is stopped (a read of the terminal that
    // is not its own stops it), or waits, looking now and then whether the
    // terminal is its own: each look is a sleep of its own accord.
    long sonni = -1;
    ASSERT_TRUE(aspetta(10000, [&] {
        const std::string stato = sonda::statoProcesso(pid, 0).value_or("");
        if (sonni < 0 && stato == "S")
            sonni = sonda::sonni(pid);
        return stato == "T" || (sonni >= 0 && sonda::sonni(pid) >= sonni + 2);
    })) << "the program neither stops nor waits in the background";
    EXPECT_EQ(terminale.stty(), diBash) << "the program changed bash's settings from the background";
    const schermata prima = terminale.istantanea();
    terminale.digita("x");
    EXPECT_TRUE(comePrimaPiu(terminale, prima, "x")) << "the program drew on bash's screen";
    EXPECT_TRUE(senzaMenu(prima.righe)) << "the program drew on bash's screen";
    terminale.premi("BSpace");

    terminale.digita("stty -a");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaPrompt());
    const std::vector<std::string> righe = terminale.istantanea().righe;
    const auto parola = [&](const std::string& voluta) {
        for (const auto& riga : righe)
            if ((" " + riga + " ").find(" " + voluta + " ") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(parola("icanon") && parola("echo")) << "bash's command ran with:\n" << inBarre(righe);

    terminale.digita("fg");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0)));
    terminale.premi("e");
    EXPECT_TRUE(aspetta(5000, [&] { return !sonda::vivo(pid); }));
    EXPECT_TRUE(terminale.aspettaPrompt());
}

}  // namespace
