// The meta key's mode as the user had it, on a pseudo-terminal of the
// test's own (TERM=xterm-256color, whose smm sets private mode 1034). The
// program asks the terminal for the mode (DECRQM, then DA1 to close the
// replies) before it turns the mode on; the test answers as a terminal
// would, or not at all. Where the terminal said the mode was off, every
// way out turns it off again (rmm), and a continue turns it on again;
// where it said nothing of use, the bytes are today's: the mode left on.
// The keys typed while the replies are awaited are taken in their order,
// and a reply that comes late chooses nothing at the menu.
#include <csignal>
#include <string>
#include <vector>

#include "leggibile.h"
#include "programma.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

const std::string domanda = "\x1b[?1034$p\x1b[c";
const std::string metaSi = "\x1b[?1034h", metaNo = "\x1b[?1034l";
const std::string incollaSi = "\x1b[?2004h", incollaNo = "\x1b[?2004l";

// The reply to DECRQM for mode 1034, in state stato (1 set, 2 reset, 0
// not known, 3 and 4 set or reset for good), and a reply to DA1.
std::string stato(int quale) {
    return "\x1b[?1034;" + std::to_string(quale) + "$y";
}
const std::string da1 = "\x1b[?64;1;2;6;22c";

// The program on a pseudo-terminal, once its question has come; the
// question must come before the mode is turned on, in one write.
class conDomanda {
public:
    conDomanda() : t_(avvioProgramma(cartella_)) {
        const bool chiesto =
            t_.leggiFinche([](const std::string& b) { return b.find(metaSi) != std::string::npos; }, 5000);
        EXPECT_TRUE(chiesto) << leggibile(t_.arrivato());
        EXPECT_EQ(t_.arrivato().rfind(incollaSi + domanda + metaSi, 0), 0u)
            << "the question, then the mode, at the start:\n"
            << leggibile(t_.arrivato());
    }
    ~conDomanda() { controllaRapporti(cartella_); }
    conDomanda(const conDomanda&) = delete;
    conDomanda& operator=(const conDomanda&) = delete;

    pseudoTerminale& t() { return t_; }

    // Waits for the menu (with n records) at the end of all that came.
    bool aspettaMenu(int n = 0) {
        return t_.leggiFinche([&](const std::string& b) { return finisceCon(b, sulTerminale(menu(n))); }, 5000);
    }

private:
    cartellaTemporanea cartella_{"e2e"};
    pseudoTerminale t_;
};

// What a terminal answers, and whether the way out turns the mode off.
struct risposte {
    const char* nome;
    std::string testo;
    bool spegne;
};

void PrintTo(const risposte& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

class RisposteDelTerminale : public testing::TestWithParam<risposte> {};

// The answers, then e: the way out ends with the marks of a paste turned
// off, then the mode turned off when the terminal said it was off, and
// nothing more; else the mode is never turned off.
TEST_P(RisposteDelTerminale, LUscitaLasciaIlModoComeEra) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    conDomanda p;
    p.t().scrivi(GetParam().testo);
    ASSERT_TRUE(p.aspettaMenu()) << leggibile(p.t().arrivato());
    p.t().scrivi("e");
    EXPECT_EQ(p.t().leggiFinoAllaFine(5000), 1);
    const std::string& byte = p.t().arrivato();
    if (GetParam().spegne)
        EXPECT_TRUE(finisceCon(byte, sulTerminale(menu(0)) + "\r\r\n" + incollaNo + metaNo)) << leggibile(byte);
    else
        EXPECT_TRUE(finisceCon(byte, sulTerminale(menu(0)) + "\r\r\n" + incollaNo)) << leggibile(byte);
    EXPECT_EQ(occorrenze(byte, metaNo), GetParam().spegne ? 1u : 0u) << leggibile(byte);
}

INSTANTIATE_TEST_SUITE_P(
    ModoMeta, RisposteDelTerminale,
    testing::Values(risposte{"azzerato", stato(2) + da1, true}, risposte{"impostato", stato(1) + da1, false},
                    risposte{"ignoto", stato(0) + da1, false},
                    risposte{"azzerato_per_sempre", stato(4) + da1, false},
                    // A terminal that does not know DECRQM answers DA1 alone.
                    risposte{"solo_da1", da1, false},
                    // No DA1: the wait ends at its limit, the mode known.
                    risposte{"senza_da1", stato(2), true},
                    // A terminal that answers nothing: today's bytes.
                    risposte{"nessuna", "", false}),
    [](const testing::TestParamInfo<risposte>& caso) { return std::string(caso.param.nome); });

// Keys typed while the replies are awaited, before and between them: 2
// lists, x leaves the listing, e ends the run, in that order; the mode
// that the replies said is still put back.
TEST(ModoMeta, TastiBattutiDuranteLAttesa) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    conDomanda p;
    p.t().scrivi("2" + stato(2) + "x\x1b" "2e" + da1);
    EXPECT_EQ(p.t().leggiFinoAllaFine(5000), 1) << leggibile(p.t().arrivato());
    const std::string& byte = p.t().arrivato();
    const std::string listato = sulTerminale(menu(0) + elenco({}));
    EXPECT_NE(byte.find(listato), std::string::npos) << "2 did not list:\n" << leggibile(byte);
    EXPECT_TRUE(finisceCon(byte, sulTerminale(menu(0)) + "\r\r\n" + incollaNo + metaNo)) << leggibile(byte);
}

// A reply that comes once the menu is drawn is one key that chooses
// nothing, though it holds a 1, a 2 and a 3: e then ends the run, and the
// mode stays on, as for a terminal that did not say.
TEST(ModoMeta, RispostaTardivaNonSceglie) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    conDomanda p;
    ASSERT_TRUE(p.aspettaMenu()) << leggibile(p.t().arrivato());
    ASSERT_TRUE(p.t().batti(stato(2), 5000));
    ASSERT_TRUE(p.t().batti(da1, 5000));
    p.t().scrivi("e");
    EXPECT_EQ(p.t().leggiFinoAllaFine(5000), 1) << leggibile(p.t().arrivato());
    EXPECT_EQ(occorrenze(p.t().arrivato(), metaNo), 0u) << leggibile(p.t().arrivato());
}

// Every way out but e, with the mode said off: Ctrl+C and a signal that
// ends the program turn it off from their handlers; Ctrl+Z turns it off
// at the stop and on again at the continue (on a terminal of its own the
// program is a group that no shell watches, so the stop passes at once),
// and e then turns it off for good.
struct via {
    const char* nome;
    std::string tasto;  // typed at the menu, or
    int segnale;        // sent to the program
    int stato;          // its exit status
};

void PrintTo(const via& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

class VieDUscita : public testing::TestWithParam<via> {};

TEST_P(VieDUscita, SpegneIlModo) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const via& caso = GetParam();
    conDomanda p;
    p.t().scrivi(stato(2) + da1);
    ASSERT_TRUE(p.aspettaMenu()) << leggibile(p.t().arrivato());
    const size_t da = p.t().arrivato().size();
    if (caso.segnale != 0)
        kill(p.t().pid(), caso.segnale);
    else
        p.t().scrivi(caso.tasto);
    EXPECT_EQ(p.t().leggiFinoAllaFine(5000), caso.stato) << leggibile(p.t().arrivato().substr(da));
    const std::string dopo = p.t().arrivato().substr(da);
    EXPECT_NE(dopo.find(incollaNo + metaNo), std::string::npos) << leggibile(dopo);
    EXPECT_TRUE(finisceCon(dopo, incollaNo + metaNo)) << leggibile(dopo);
}

TEST(ModoMeta, CtrlZLoSpegneELaRipresaLoRiaccende) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    conDomanda p;
    p.t().scrivi(stato(2) + da1);
    ASSERT_TRUE(p.aspettaMenu()) << leggibile(p.t().arrivato());
    const size_t da = p.t().arrivato().size();
    p.t().scrivi("\x1a");
    ASSERT_TRUE(p.t().leggiFinche(
        [&](const std::string& b) {
            const size_t spento = b.find(incollaNo + metaNo, da);
            return spento != std::string::npos && b.find(incollaSi + metaSi, spento) != std::string::npos &&
                   finisceCon(b, sulTerminale(menu(0)));
        },
        5000))
        << leggibile(p.t().arrivato().substr(da));
    p.t().scrivi("e");
    EXPECT_EQ(p.t().leggiFinoAllaFine(5000), 1);
    EXPECT_TRUE(finisceCon(p.t().arrivato(), incollaNo + metaNo)) << leggibile(p.t().arrivato().substr(da));
}

INSTANTIATE_TEST_SUITE_P(ModoMeta, VieDUscita,
                         testing::Values(via{"ctrl_c", "\x03", 0, 128 + SIGINT},
                                         via{"sigterm", "", SIGTERM, 128 + SIGTERM},
                                         via{"sighup", "", SIGHUP, 128 + SIGHUP}),
                         [](const testing::TestParamInfo<via>& caso) { return std::string(caso.param.nome); });

}  // namespace
