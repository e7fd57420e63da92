// The program on a pseudo-terminal of our own, with faults planted at the
// worst moment on every run (supporto/guasti.c): a signal just before the
// wait, a read of the fields or of a key that fails once or comes short,
// a write of standard output that fails once or comes short. And the
// terminal seen one write at a time: each frame goes out in one write, and
// the program's last bytes turn off the mode it turned on.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "leggibile.h"
#include "processo.h"
#include "programma.h"
#include "sonda.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

const std::string anna = "Anna Neri 1\n";
const std::vector<voce> soloAnna = {{"Anna", "Neri", "1"}};

// The three prompts of an add from a file, with nothing echoed after them.
std::string treCampi() {
    return promptNome + promptCognome + promptStipendio;
}

// The program with a plan of faults (none when empty), on a
// pseudo-terminal of the tests' size, its fields from a file when there
// are some, its output on the terminal or down a pipe.
class inProva {
public:
    explicit inProva(const std::string& piano, const std::string& campi = "", bool uscitaSuTubo = false) {
        avvio a = avvioProgramma(cartella_);
        a.guasti = piano;
        a.righe = altezzaSchermo;
        a.colonne = larghezzaSchermo;
        if (!campi.empty()) {
            scriviFile(cartella_.file("campi"), campi);
            a.ingresso = flusso::diFile(cartella_.file("campi"));
        }
        if (uscitaSuTubo)
            a.uscita = flusso::diTubo();
        programma_.emplace(a);
    }

    ~inProva() {
        programma_.reset();
        controllaRapporti(cartella_);
    }

    pid_t pid() const { return programma_->pid(); }

    void scrivi(const std::string& tasti) {
        ASSERT_EQ(write(programma_->master(), tasti.data(), tasti.size()), static_cast<ssize_t>(tasti.size()));
    }

    // The settings that the terminal has now.
    termios impostazioni() const {
        termios modo{};
        tcgetattr(programma_->master(), &modo);
        return modo;
    }

    // All that the terminal showed, and all that came down the pipe.
    const std::string& schermo() const { return schermo_; }
    const std::string& uscita() const { return uscita_; }

    // Reads the terminal and the pipe until condizione holds, or ms pass.
    bool leggiFinche(const std::function<bool()>& condizione, int ms = 5000) {
        return e2e::leggiFinche(
            programma_->master(), schermo_,
            [&] {
                if (programma_->tubo() >= 0)
                    leggiOra(programma_->tubo(), uscita_);
                return condizione();
            },
            ms);
    }

    // Waits until the screen ends with testo, as the program writes it.
    bool mostra(const std::string& testo) {
        return leggiFinche([&] { return finisceCon(schermo_, sulTerminale(testo)); });
    }

    // The exit status, once the program has ended, with all it wrote; -1
    // when it runs on.
    int stato() {
        int s = -1;
        leggiFinche([&] { return programma_->finito(s); });
        leggiFinche([] { return true; }, 0);
        return s;
    }

private:
    cartellaTemporanea cartella_{"guasti"};
    std::optional<processo> programma_;
    std::string schermo_, uscita_;
};

// A resize or a continue that lands after the wait's last look at its
// events and before its poll: the handler's byte in the pipe wakes the
// poll, so the screen is drawn again at once, with no key.
class SegnalePrimaDellAttesa : public testing::TestWithParam<const char*> {};

TEST_P(SegnalePrimaDellAttesa, RidisegnatoSenzaUnTasto) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    // The first poll of the terminal is the start's wait for its answer on
    // the meta key's mode (TERM=xterm-256color has smm); the second, the
    // menu's wait.
    inProva p(std::string("poll:tty@2=") + GetParam());
    const std::string quadro = sulTerminale(menu(0));
    EXPECT_TRUE(p.leggiFinche(
        [&] { return occorrenze(p.schermo(), quadro) == 2 && finisceCon(p.schermo(), ridisegno + quadro); }))
        << "the menu is not drawn again until a key comes; the terminal showed:\n"
        << leggibile(p.schermo());
    p.scrivi("e");
    EXPECT_EQ(p.stato(), 1);
}

INSTANTIATE_TEST_SUITE_P(Guasti, SegnalePrimaDellAttesa, testing::Values("SIGWINCH", "SIGCONT"),
                         [](const testing::TestParamInfo<const char*>& s) { return std::string(s.param); });

// A read that fails once, or comes short, where the program reads its
// fields or its keys: what the user typed still counts. A read error on
// the fields is said, and leaves the records as they were.
struct lettura {
    std::string nome;
    std::string piano;
    std::string campi;   // standard input; none: the terminal
    std::string tasti;   // typed, then the screen ends with atteso
    std::string atteso;
};

void PrintTo(const lettura& l, std::ostream* uscita) {
    *uscita << l.nome;
}

std::vector<lettura> letture() {
    const std::string aggiunta = menu(1) + elenco(soloAnna);
    return {
        // Another reader of a shared, non-blocking pipe took the byte that
        // poll said was there.
        {"campi_eagain_una_volta", "read:0@1=EAGAIN", anna, "12", aggiunta},
        {"campi_eintr_una_volta", "read:0@1=EINTR", anna, "12", aggiunta},
        {"campi_un_byte_alla_volta", "read:0@1+=max:1", anna, "12", aggiunta},
        {"campi_eio", "read:0@1=EIO", anna, "1", menu(0) + promptNome + erroreLettura},
        // The read that takes the key, after the wait said it was there.
        {"tasto_eintr", "read:tty@2=EINTR", "", "2", menu(0) + elenco({})},
        {"tasto_eagain", "read:tty@2=EAGAIN", "", "2", menu(0) + elenco({})},
    };
}

class LetturaGuastata : public testing::TestWithParam<lettura> {};

TEST_P(LetturaGuastata, IlDatoContaAncora) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const lettura& l = GetParam();
    inProva p(l.piano, l.campi);
    // The keys come once the program waits for them: the calls on the
    // terminal are counted from the same place on every run.
    ASSERT_TRUE(p.mostra(menu(0)));
    ASSERT_TRUE(aspetta(3000, [&] { return inAttesa(p.pid()); }));
    p.scrivi(l.tasti);
    EXPECT_TRUE(p.mostra(l.atteso)) << "the terminal showed:\n" << leggibile(p.schermo(), 2000);
    p.scrivi("xe");
    EXPECT_EQ(p.stato(), 1);
}

INSTANTIATE_TEST_SUITE_P(Guasti, LetturaGuastata, testing::ValuesIn(letture()),
                         [](const testing::TestParamInfo<lettura>& l) { return l.param.nome; });

// A write of standard output, a pipe, that fails once or comes short:
// EAGAIN, EINTR or a short count leave every menu whole; a write that
// can't be made at all (a full disk) loses that frame alone, and the run
// goes on to end with status 2.
struct scrittura {
    std::string nome;
    std::string piano;
    int menuVisti;  // of the three that the session draws
    int stato = 1;
};

void PrintTo(const scrittura& s, std::ostream* uscita) {
    *uscita << s.nome;
}

class ScritturaGuastata : public testing::TestWithParam<scrittura> {};

TEST_P(ScritturaGuastata, OgniMenuInteroONessuno) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    inProva p(GetParam().piano, "", true);
    p.scrivi("44e");
    EXPECT_EQ(p.stato(), GetParam().stato);
    std::string attesa;
    for (int i = 0; i < GetParam().menuVisti; ++i)
        attesa += menu(0);
    attesa += "\n";  // the way out ends the last line, for the shell's prompt
    EXPECT_EQ(leggibile(p.uscita(), 2000), leggibile(attesa, 2000));
}

INSTANTIATE_TEST_SUITE_P(Guasti, ScritturaGuastata,
                         testing::Values(scrittura{"eagain_una_volta", "write:1@2=EAGAIN", 3},
                                         scrittura{"eintr_una_volta", "write:1@2=EINTR", 3},
                                         scrittura{"sette_byte_alla_volta", "write:1@1+=max:7", 3},
                                         scrittura{"enospc_una_volta", "write:1@2=ENOSPC", 2, 2}),
                         [](const testing::TestParamInfo<scrittura>& s) { return s.param.nome; });

// The program stops just before each write to standard output, the
// terminal; this lets it make one, and gives what the terminal shows of
// it: all that came until it stops before the next one, waits for a key
// with no limit, or ends.
std::string unaScrittura(inProva& p) {
    const size_t prima = p.schermo().size();
    kill(p.pid(), SIGCONT);
    p.leggiFinche([&] {
        return sonda::statoProcesso(p.pid(), 0).value_or("") == "T" || inAttesa(p.pid()) || !sonda::vivo(p.pid());
    });
    p.leggiFinche([] { return true; }, 0);
    return p.schermo().substr(prima);
}

// A frame reaches the terminal in one write: the clear, the menu and its
// prompt; the prompts of an add from a file with the menu after it; a
// listing; a message and the key it waits for. A frame in two writes
// would show its top alone for as long as the second one takes.
TEST(UnaScritturaPerQuadro, ContataSulTerminale) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    inProva p("write:1@1+=pause", anna);
    const struct {
        const char* tasto;
        std::string quadro;
    } passi[] = {
        {"", pulisci + menu(0)},
        {"4", pulisci + menu(0)},
        {"1", treCampi() + pulisci + menu(1)},
        {"2", elenco(soloAnna)},
        {"x", pulisci + menu(1)},
        {"3", elementoEliminato},
        {"x", pulisci + menu(0)},
    };
    for (const auto& passo : passi) {
        SCOPED_TRACE(std::string("after the key \"") + passo.tasto + "\"");
        p.scrivi(passo.tasto);
        ASSERT_TRUE(p.leggiFinche([&] { return sonda::statoProcesso(p.pid(), 0).value_or("") == "T"; }))
            << "the program did not come to a write";
        p.leggiFinche([] { return true; }, 0);
        EXPECT_EQ(leggibile(unaScrittura(p)), leggibile(sulTerminale(passo.quadro)));
    }
    p.scrivi("e");
    EXPECT_EQ(p.stato(), 1);
}

// After e, the last bytes the terminal gets turn bracketed paste off, so
// that what runs next in that terminal gets a paste plain.
TEST(UscitaDalMenu, IncollaTraMarcheSpento) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    inProva p("");
    ASSERT_TRUE(p.mostra(menu(0)));
    const size_t prima = p.schermo().size();
    p.scrivi("e");
    EXPECT_EQ(p.stato(), 1);
    const std::string dopo = p.schermo().substr(prima);
    const std::string spento = "\x1b[?2004l";
    EXPECT_TRUE(finisceCon(dopo, spento)) << "after e the terminal got " << leggibile(dopo);
}

// A crash that uses up the program's stack, planted at the menu's wait,
// still gives the terminal back as the user had it: the handler runs on a
// stack of its own. The program dies of the crash's own signal.
TEST(PilaEsaurita, IlTerminaleTornaComEra) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    inProva p("poll:tty@2=overflow");  // @1: the wait for the meta key's mode
    EXPECT_EQ(p.stato(), 128 + SIGSEGV);
    const termios dopo = p.impostazioni();
    EXPECT_NE(dopo.c_lflag & ICANON, 0u) << "line editing is still off";
    EXPECT_NE(dopo.c_lflag & ECHO, 0u) << "echo is still off";
    EXPECT_TRUE(finisceCon(p.schermo(), "\x1b[?2004l")) << "the terminal got " << leggibile(p.schermo(), 200);
}

}  // namespace
