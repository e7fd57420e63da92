// The program in terminal emulators of their own, for what tmux can't
// stand for: the keys that each sends for Home, Delete and Alt with a key,
// its paste of the primary selection, and the resize of its window. Every
// such test runs in each terminal of the driver's table: xterm, mlterm and
// xfce4-terminal (VTE). Then what a terminal sends that no one typed, in
// those that send it: mouse reports, and a reply to a colour query.
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "finestra.h"
#include "programma.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

// CI installs the tools (.ci/pacchetti.sh); a developer's machine may lack
// them, and then the tests say what to install. A terminal that is there
// and does not start fails the test.
class Finestra : public testing::TestWithParam<emulatore> {
protected:
    void SetUp() override {
        if (sottoValgrind())
            GTEST_SKIP() << "not one of the runs under valgrind";
        const std::string mancanti = finestra::strumentiMancanti(GetParam());
        const char* ci = std::getenv("CI");
        if (!mancanti.empty() && ci != nullptr && *ci != '\0')
            FAIL() << "CI lacks " << mancanti;
        if (!mancanti.empty())
            GTEST_SKIP() << "needs " << mancanti;
    }
};

const int larghezza = larghezzaSchermo;

// Types the fields of a record, each line then Return, from the menu.
void aggiungi(finestra& x, const voce& dati) {
    x.premi("1");
    for (const std::string& campo : {dati.nome, dati.cognome, dati.stipendio}) {
        x.digita(campo);
        x.premi("Return");
    }
}

// Leaves the listing with a key, then the program with e: status 1, and
// the terminal's settings as they were.
void lasciaLElencoEdEsci(finestra& x) {
    x.premi("x");
    x.premi("e");
    EXPECT_TRUE(x.finitoCon(1));
}

// Home and Delete as the terminal sends them edit a field; a lone Esc at
// the menu chooses nothing once the wait for the rest of a key is over.
TEST_P(Finestra, TastiVeriAlCampoEAlMenu) {
    finestra x(GetParam());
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

// Alt with a menu key chooses nothing, after fields typed at the terminal
// too, whatever the terminal sends for it (Esc and the key, or the key with
// its eighth bit); and the program leaves the terminal's way of sending
// Alt as it found it: cat -v shows Alt+e after the program as before.
TEST_P(Finestra, AltConUnTastoNonSceglie) {
    finestra x(GetParam(), "", "alt+e");
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    aggiungi(x, {"Anna", "Neri", "1"});
    aggiungi(x, {"Marco", "Rossi", "2"});
    ASSERT_TRUE(x.aspettaSchermo(menu(2), larghezza));
    for (const char* tasto : {"alt+3", "alt+2", "alt+e"}) {
        x.premi(tasto);
        ASSERT_TRUE(x.aspettaSchermo(menu(2), larghezza)) << "after " << tasto;
    }
    x.premi("2");
    ASSERT_TRUE(x.aspettaSchermo(menu(2) + elenco({{"Marco", "Rossi", "2"}, {"Anna", "Neri", "1"}}), larghezza));
    lasciaLElencoEdEsci(x);
    EXPECT_EQ(x.provaDopo(), x.provatoPrima()) << "cat -v's Alt+e after the program, and before it";
}

// A paste at the menu is one key that chooses nothing, though its lines
// begin with 3, 2, e and 1; at a field, each line fills a field.
TEST_P(Finestra, IncollatoAlMenuEAUnCampo) {
    finestra x(GetParam());
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.premi("1");
    x.incolla("Marco\nRossetti\n1800\n");
    ASSERT_TRUE(x.aspettaSchermo(menu(1), larghezza));
    x.incolla("3\n2 Marco Rossetti 1800\ne\n1");
    ASSERT_TRUE(x.aspettaSchermo(menu(1), larghezza));
    x.premi("2");
    ASSERT_TRUE(x.aspettaSchermo(menu(1) + elenco({{"Marco", "Rossetti", "1800"}}), larghezza));
    lasciaLElencoEdEsci(x);
}

// A window made narrower than a listed name, then wide again: each time
// the program draws the screen anew for the new width, the name wrapped
// at the narrow edge and whole again at the wide one (xterm itself only
// cuts lines short, and does not join them again).
TEST_P(Finestra, RidimensionataRidisegna) {
    const std::string nome(60, 'n');
    const std::string schermata = menu(1) + elenco({{nome, "Neri", "1"}});
    finestra x(GetParam());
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

// The menu, then a field half typed, when the window gets as narrow as
// the field's question, and narrower: the screen is drawn anew at that
// width; at the field, it is what readline's line shows there, the
// question once and the letters after it, wrapped at the window's edge,
// and nothing left over; wide again, the field goes on where it was.
TEST_P(Finestra, CampoInUnaFinestraStretta) {
    const std::vector<int> strette = {28, 20};
    const std::string campo = menu(0) + promptNome + "Mar";
    finestra x(GetParam());
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    for (int colonne : strette) {
        x.ridimensiona(colonne, altezzaSchermo);
        ASSERT_TRUE(x.aspettaSchermo(menu(0), colonne)) << "the menu at " << colonne << " columns";
    }
    x.ridimensiona(larghezza, altezzaSchermo);
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.premi("1");
    x.digita("Mar");
    ASSERT_TRUE(x.aspettaSchermo(campo, larghezza));
    for (int colonne : strette) {
        x.ridimensiona(colonne, altezzaSchermo);
        EXPECT_TRUE(x.aspettaSchermo(campo, colonne)) << "the field at " << colonne << " columns";
    }
    x.ridimensiona(larghezza, altezzaSchermo);
    ASSERT_TRUE(x.aspettaSchermo(campo, larghezza));
    x.digita("io");
    x.premi("Return");
    x.digita("Rossi");
    x.premi("Return");
    x.digita("5");
    x.premi("Return");
    ASSERT_TRUE(x.aspettaSchermo(menu(1), larghezza));
    x.premi("2");
    ASSERT_TRUE(x.aspettaSchermo(menu(1) + elenco({{"Mario", "Rossi", "5"}}), larghezza));
    lasciaLElencoEdEsci(x);
}

INSTANTIATE_TEST_SUITE_P(Terminali, Finestra, testing::ValuesIn(emulatori()),
                         [](const testing::TestParamInfo<emulatore>& riga) { return riga.param.nome; });

// The terminals of the table with that name: the tests that only one of
// them can run.
std::vector<emulatore> soloIl(const std::string& nome) {
    std::vector<emulatore> scelti;
    for (const emulatore& e : emulatori())
        if (e.nome == nome)
            scelti.push_back(e);
    return scelti;
}

// Mouse reports that a program before vembro turned on, in xterm: clicks
// at column 100, on rows 17, 19 and 69, whose reports hold 1, 3 and e
// where a coordinate is a byte, press and release each, choose nothing;
// the records added first are all listed after them. The window is made
// large enough for those cells first.
class MouseAcceso : public Finestra {
protected:
    void clicAlMenu(const std::string& modi) {
        constexpr int colonne = 110, righe = 72;
        finestra x(GetParam(), "printf '" + modi + "'");
        ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
        x.ridimensiona(colonne, righe);
        ASSERT_TRUE(x.aspettaSchermo(menu(0), colonne));
        aggiungi(x, {"Anna", "Neri", "1"});
        aggiungi(x, {"Marco", "Rossi", "2"});
        ASSERT_TRUE(x.aspettaSchermo(menu(2), colonne));
        for (const int riga : {17, 19, 69}) {
            x.clicca(100, riga);
            ASSERT_TRUE(x.aspettaSchermo(menu(2), colonne)) << "after a click on row " << riga;
        }
        x.premi("2");
        ASSERT_TRUE(x.aspettaSchermo(menu(2) + elenco({{"Marco", "Rossi", "2"}, {"Anna", "Neri", "1"}}), colonne));
        lasciaLElencoEdEsci(x);
    }
};

// Mode 1000 with 1005's coordinates in UTF-8: column 100 is two bytes.
TEST_P(MouseAcceso, ClicConCoordinateUtf8) {
    clicAlMenu("\\033[?1000h\\033[?1005h");
}

// Mode 1000 with 1006's (SGR) coordinates in decimal.
TEST_P(MouseAcceso, ClicConCoordinateSgr) {
    clicAlMenu("\\033[?1000h\\033[?1006h");
}

INSTANTIATE_TEST_SUITE_P(Terminali, MouseAcceso, testing::ValuesIn(soloIl("xterm")),
                         [](const testing::TestParamInfo<emulatore>& riga) { return riga.param.nome; });

// A program before vembro asked for the background colour (OSC 11) and
// left before the answer came: the terminal's reply reaches the menu,
// where it chooses nothing, and 2 then lists the empty list. VTE answers
// colour queries, and so does xterm.
class ColoreChiesto : public Finestra {};

TEST_P(ColoreChiesto, LaRispostaNonSceglieNulla) {
    finestra x(GetParam(), "printf '\\033]11;?\\033\\\\'");
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.premi("2");
    ASSERT_TRUE(x.aspettaSchermo(menu(0) + elenco({}), larghezza));
    lasciaLElencoEdEsci(x);
}

std::vector<emulatore> cheRispondonoAiColori() {
    std::vector<emulatore> scelti = soloIl("xfce4_terminal");
    for (const emulatore& e : soloIl("xterm"))
        scelti.push_back(e);
    return scelti;
}

INSTANTIATE_TEST_SUITE_P(Terminali, ColoreChiesto, testing::ValuesIn(cheRispondonoAiColori()),
                         [](const testing::TestParamInfo<emulatore>& riga) { return riga.param.nome; });

}  // namespace

// ---- The meta key's mode as the user had it ----

namespace {

// The terminals that take the meta key's mode (smm, rmm) and say it when
// asked (DECRQM): xterm and mlterm.
std::vector<emulatore> conModoMeta() {
    std::vector<emulatore> scelti;
    for (const emulatore& e : emulatori())
        if (e.nome == "xterm" || e.nome == "mlterm")
            scelti.push_back(e);
    return scelti;
}

// The mode that tput sets before the program: off or on.
struct modoMeta {
    const char* nome;
    const char* tput;
    bool acceso;
};

void PrintTo(const modoMeta& modo, std::ostream* flusso) {
    *flusso << modo.nome;
}

class ModoMeta : public testing::TestWithParam<std::tuple<emulatore, modoMeta>> {
protected:
    void SetUp() override {
        if (sottoValgrind())
            GTEST_SKIP() << "not one of the runs under valgrind";
        const std::string mancanti = finestra::strumentiMancanti(std::get<0>(GetParam()));
        const char* ci = std::getenv("CI");
        if (!mancanti.empty() && ci != nullptr && *ci != '\0')
            FAIL() << "CI lacks " << mancanti;
        if (!mancanti.empty())
            GTEST_SKIP() << "needs " << mancanti;
    }
};

// The user turned the meta key's mode off (or on) with tput, then ran the
// program, which turns it on for its run, and e: cat -v shows Alt+e as
// the mode left by tput sends it. cat -v tried it before tput too, with
// the terminal's default, the mode on: Alt sets the eighth bit of the
// letter (M-), which the mode off never sends.
TEST_P(ModoMeta, ComeLAvevaLUtente) {
    const auto& [terminale, modo] = GetParam();
    finestra x(terminale, std::string("tput ") + modo.tput, "alt+e");
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza));
    x.premi("alt+2");
    ASSERT_TRUE(x.aspettaSchermo(menu(0), larghezza)) << "Alt+2 chose something";
    x.premi("e");
    EXPECT_TRUE(x.finitoCon(1));
    const std::string acceso = x.provatoPrima();
    ASSERT_EQ(acceso.rfind("M-", 0), 0u) << "the mode on sends Alt+e as " << acceso;
    const std::string dopo = x.provaDopo();
    if (modo.acceso)
        EXPECT_EQ(dopo, acceso) << "the mode is not on after the program";
    else
        EXPECT_EQ(dopo.find("M-"), std::string::npos) << "the mode was left on after the program: " << dopo;
}

INSTANTIATE_TEST_SUITE_P(Terminali, ModoMeta,
                         testing::Combine(testing::ValuesIn(conModoMeta()),
                                          testing::Values(modoMeta{"Spento", "rmm", false},
                                                          modoMeta{"Acceso", "smm", true})),
                         [](const testing::TestParamInfo<std::tuple<emulatore, modoMeta>>& riga) {
                             return std::get<0>(riga.param).nome + std::string(std::get<1>(riga.param).nome);
                         });

}  // namespace
