// What reaches the menu that no one typed as a choice, on a pseudo-terminal
// of our own where every byte the program writes is kept: replies to
// queries that another program sent (a colour, the terminal's version, a
// setting, a graphics reply), mouse reports of a mode that another program
// turned on, a paste whose end never comes. Each is one key that chooses
// nothing, drawing the menu once again, and the key typed after it acts.
// And a key split over a slow link, with the user's inputrc setting no
// limit to the wait for the rest of a key.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "leggibile.h"
#include "processo.h"
#include "programma.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

using std::chrono::milliseconds;

// The program on a pseudo-terminal, with the inputrc's settings, at its
// first menu and waiting for a key.
struct sessione {
    explicit sessione(const std::string& impostazioni = "") : t(avvioCon(cartella, impostazioni)) {
        EXPECT_TRUE(t.leggiFinche([](const std::string& b) { return finisceCon(b, sulTerminale(menu(0))); }, 5000))
            << "no first menu: " << leggibile(t.arrivato());
    }

    ~sessione() { controllaRapporti(cartella); }

    // Ends the wait after a listing with a key of its own, then the
    // program with e.
    void esciDopoLElenco() {
        t.scrivi("xe");
        EXPECT_EQ(t.leggiFinoAllaFine(5000), 1);
    }

    // Adds a record through the first field and waits for the menu after it.
    void aggiungi() {
        t.scrivi("1Anna Neri 1\r");
        ASSERT_TRUE(t.leggiFinche([&](const std::string& b) { return finisceCon(b, sulTerminale(menu(1))) && t.pronto(); },
                                  5000))
            << leggibile(t.arrivato());
    }

    // What the program wrote from da on, once it ends with fine and the
    // program waits for a key.
    std::string finoA(size_t da, const std::string& fine, int ms = 5000) {
        t.leggiFinche([&](const std::string& b) { return finisceCon(b.substr(da), fine) && t.pronto(); }, ms);
        return t.arrivato().substr(da);
    }

    static avvio avvioCon(const cartellaTemporanea& c, const std::string& impostazioni) {
        avvio a = avvioProgramma(c);
        scriviFile(c.file("inputrc"), impostazioni);
        a.ambiente.push_back("INPUTRC=" + c.file("inputrc"));
        return a;
    }

    cartellaTemporanea cartella{"risposte"};
    pseudoTerminale t;
};

// The menu drawn again n times, from a clear each.
std::string menuDiNuovo(int n, int record) {
    std::string testo;
    for (int i = 0; i < n; ++i)
        testo += pulisci + sulTerminale(menu(record));
    return testo;
}

struct arrivo {
    const char* nome;
    std::string byte;
    int tasti;  // how many keys they are
};

void PrintTo(const arrivo& a, std::ostream* uscita) {
    *uscita << a.nome;
}

// xterm's mode 1005 reports a press (button byte space) and a release (#)
// at column 100 with one character of two bytes, 0xc2 0x84, and the row
// as a character: 1, 3 and e are rows 17, 19 and 69.
std::string clic1005(char riga) {
    return std::string("\x1b[M \xc2\x84") + riga + "\x1b[M#\xc2\x84" + riga;
}

const arrivo arrivi[] = {
    // OSC 11, the background colour, ended by ST and by BEL.
    {"osc_11_con_st", "\x1b]11;rgb:1e1e/1e1e/2e2e\x1b\\", 1},
    {"osc_11_con_bel", "\x1b]11;rgb:1e1e/1e1e/2e2e\x07", 1},
    // DCS: the terminal's name and version (XTVERSION), a setting
    // (DECRQSS, here the graphic rendition).
    {"dcs_versione", "\x1bP>|XTerm(379)\x1b\\", 1},
    {"dcs_impostazione", "\x1bP1$r0;1m\x1b\\", 1},
    // APC: a graphics protocol's reply.
    {"apc_grafica", "\x1b_Gi=31;OK\x1b\\", 1},
    // A reply to Device Attributes with the C1 control CSI, as UTF-8.
    {"csi_c1_attributi", "\xc2\x9b?62;22c", 1},
    // Mouse clicks, pressed and released, in mode 1005.
    {"mouse_1005", clic1005('1') + clic1005('3') + clic1005('e'), 6},
};

class Arrivo : public testing::TestWithParam<arrivo> {};

TEST_P(Arrivo, AlMenuNonSceglieNulla) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    sessione s;
    const size_t da = s.t.arrivato().size();
    // The key typed next comes at once, as a user's key may.
    s.t.scrivi(GetParam().byte + "2");
    const std::string atteso = menuDiNuovo(GetParam().tasti, 0) + sulTerminale(elenco({}));
    EXPECT_EQ(s.finoA(da, sulTerminale(elenco({}))), atteso);
    s.esciDopoLElenco();
}

std::string nomeDellArrivo(const testing::TestParamInfo<arrivo>& a) {
    return a.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Risposte, Arrivo, testing::ValuesIn(arrivi), nomeDellArrivo);

// A paste's start marker and no end: what came is one key once two seconds
// pass with no byte, and the 2 typed after it lists.
TEST(Risposte, IncollatoSenzaFineFinisceDopoIlSilenzio) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    sessione s;
    const size_t da = s.t.arrivato().size();
    const auto scritto = std::chrono::steady_clock::now();
    s.t.scrivi("\x1b[200~1e3");
    EXPECT_EQ(s.finoA(da, menuDiNuovo(1, 0), 10000), menuDiNuovo(1, 0)) << "the paste never ended";
    EXPECT_GE(std::chrono::steady_clock::now() - scritto, milliseconds(1900)) << "the paste ended before its silence";
    const size_t dopo = s.t.arrivato().size();
    s.t.scrivi("2");
    EXPECT_EQ(s.finoA(dopo, sulTerminale(elenco({}))), sulTerminale(elenco({})));
    s.esciDopoLElenco();
}

// keyseq-timeout 0 is no limit: Delete's Esc [ and its 3 ~ a second and a
// half apart, past the second that a control sequence waits otherwise,
// are still Delete, which chooses nothing; the 3 deletes nothing.
TEST(Risposte, CancDivisoSenzaLimiteDellInputrc) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    sessione s("set keyseq-timeout 0\n");
    s.aggiungi();
    const size_t da = s.t.arrivato().size();
    s.t.scrivi("\x1b[");
    std::this_thread::sleep_for(milliseconds(1500));
    ASSERT_TRUE(s.t.batti("3~", 5000));
    EXPECT_EQ(s.finoA(da, menuDiNuovo(1, 1)), menuDiNuovo(1, 1)) << "the key was taken apart";
    const size_t dopo = s.t.arrivato().size();
    s.t.scrivi("2");
    const std::string lista = sulTerminale(elenco({{"Anna", "Neri", "1"}}));
    EXPECT_EQ(s.finoA(dopo, lista), lista);
    s.esciDopoLElenco();
}

}  // namespace
