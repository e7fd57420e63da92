// Faults that leave every screen looking right at first sight, met here as
// a user meets them, on a pseudo-terminal of our own where every byte is
// kept: keys at a field that each draw the whole screen again after a
// resize; a redraw of a frame longer than the tail kept of it, a letter
// off; a resize that cuts short the wait for the rest of a key; keys typed
// after e that never reach the shell.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "leggibile.h"
#include "processo.h"
#include "programma.h"
#include "sonda.h"
#include "terminale.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

// The clear of the screen, whatever comes with it.
const std::string cancellaSchermo = "\x1b[2J";

// A line that only a whole menu holds: its title.
std::string titoloDelMenu() {
    return righe(menu(0)).at(1);
}

// The program on a pseudo-terminal of the tests' size, its readline
// settings from an inputrc of ours (empty unless impostazioni says
// otherwise), its fields from a file when there are some. Its folder comes
// first, so that the program can start in it.
struct cartellaDiProva {
    cartellaTemporanea cartella_{"insidie"};
};

class inProva : private cartellaDiProva, public pseudoTerminale {
public:
    explicit inProva(const std::string& impostazioni = "", const std::string& campi = "")
        : pseudoTerminale(avvioCon(cartella_, impostazioni, campi)) {
        EXPECT_TRUE(leggiFinche([](const std::string& b) { return finisceCon(b, sulTerminale(menu(0))); }, 5000))
            << "no first menu: " << leggibile(arrivato());
        EXPECT_TRUE(quieto(-1)) << "the program does not wait for its first key";
    }

    ~inProva() { controllaRapporti(cartella_); }

    // Reads until the program, woken since it had slept sonniPrima times,
    // waits for a key with no time limit (not in a write that the terminal
    // holds up), and all it wrote has come: seen so twice, with nothing new
    // in between.
    bool quieto(long sonniPrima, int ms = 5000) {
        bool prontoPrima = false;
        size_t letti = 0;
        return leggiFinche(
            [&](const std::string& b) {
                const bool fatto = prontoPrima && b.size() == letti;
                prontoPrima = sonda::sonni(pid()) != sonniPrima && pronto() && (inAttesa(pid()) || !sonda::vivo(pid()));
                letti = b.size();
                return fatto;
            },
            ms);
    }

    // Types the keys and reads all that they make the program write; says
    // whether it came to wait for a key again.
    bool tasti(const std::string& testo, int ms = 5000) {
        const long prima = sonda::sonni(pid());
        scrivi(testo);
        return quieto(prima, ms);
    }

    // Gives the terminal a new size and reads all the program draws for
    // it, as tasti does.
    bool nuovaMisura(unsigned short colonne) {
        const long prima = sonda::sonni(pid());
        ridimensiona(altezzaSchermo, colonne);
        return quieto(prima);
    }

    // Pastes the text, in the marks of a bracketed paste, then presses
    // Enter: as fast as the terminal takes it, while what comes back is
    // read. Says whether it all went.
    bool incollaEInvio(const std::string& testo, int ms = 20000) {
        std::string resto = "\x1b[200~" + testo + "\x1b[201~\r";
        return leggiFinche(
            [&](const std::string&) {
                const ssize_t scritti =
                    write(master(), resto.data(), std::min<size_t>(resto.size(), 4096));
                if (scritti > 0)
                    resto.erase(0, static_cast<size_t>(scritti));
                return resto.empty();
            },
            ms);
    }

    // Ends the program with e at the menu: its exit status.
    std::optional<int> esci() {
        scrivi("e");
        return leggiFinoAllaFine(5000);
    }

private:
    static avvio avvioCon(const cartellaTemporanea& cartella, const std::string& impostazioni,
                          const std::string& campi) {
        avvio a = avvioProgramma(cartella);
        scriviFile(cartella.file("inputrc"), impostazioni);
        a.ambiente.push_back("INPUTRC=" + cartella.file("inputrc"));
        if (!campi.empty()) {
            scriviFile(cartella.file("campi"), campi);
            a.ingresso = flusso::diFile(cartella.file("campi"));
        }
        return a;
    }
};

// ---- Keys at a field after a resize ----

// One resize, at the menu or with the first name's question on the
// screen, draws the screen again once. Each key typed at the field after
// it is only echoed: no clear, no menu drawn again, whatever the size of
// what a key sends.
class TastiDopoUnRidimensionamento : public testing::TestWithParam<bool> {};

TEST_P(TastiDopoUnRidimensionamento, NessunoRidisegnaLoSchermo) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const bool nelCampo = GetParam();
    constexpr unsigned short stretta = 60;
    inProva p;
    size_t da = p.arrivato().size();
    if (!nelCampo) {
        ASSERT_TRUE(p.nuovaMisura(stretta));
        da = p.arrivato().size();
    }
    ASSERT_TRUE(p.tasti("1"));
    // The question's words, however its line is drawn.
    const std::string domanda = righe(promptNome).back();
    ASSERT_NE(p.arrivato().find(domanda.substr(domanda.find_first_not_of('\t')), da), std::string::npos)
        << "no first name's question: " << leggibile(p.arrivato().substr(da));
    if (nelCampo) {
        ASSERT_TRUE(p.nuovaMisura(stretta));
    }

    for (const char tasto : std::string("Mario")) {
        SCOPED_TRACE(std::string("the key ") + tasto);
        da = p.arrivato().size();
        ASSERT_TRUE(p.tasti(std::string(1, tasto)));
        const std::string scritto = p.arrivato().substr(da);
        EXPECT_NE(scritto.find(tasto), std::string::npos) << "not echoed: " << leggibile(scritto);
        EXPECT_EQ(scritto.find(cancellaSchermo), std::string::npos) << "a clear: " << leggibile(scritto);
        EXPECT_EQ(scritto.find(titoloDelMenu()), std::string::npos) << "the menu again: " << leggibile(scritto);
    }
    ASSERT_TRUE(p.tasti("\rRossi 5\r"));
    EXPECT_TRUE(finisceCon(p.arrivato(), sulTerminale(menu(1)))) << leggibile(p.arrivato(), 1000);
    EXPECT_EQ(p.esci(), 1);
}

INSTANTIATE_TEST_SUITE_P(Insidie, TastiDopoUnRidimensionamento, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& nelCampo) {
                             return std::string(nelCampo.param ? "NelCampo" : "AlMenu");
                         });

// ---- A frame longer than what is kept of it ----

// A first name of so many letters of two bytes each, far longer than the
// tail of a frame that the program keeps to draw again. Seven letters in
// turn, so that a row that begins a letter off shows. A name may start
// with an ASCII letter, which moves every letter's bytes by one.
std::string nomeLungo(const std::string& inizio, int lettere) {
    const char* const giro[] = {"à", "è", "ì", "ò", "ù", "ç", "é"};
    std::string nome = inizio;
    for (int i = 0; i < lettere; ++i)
        nome += giro[i % 7];
    return nome;
}

// How the long name reaches the screen: pasted at its question (some 140
// KB, noted in one piece once Enter ends the field), or read from a file
// and listed (some 400 KB, noted a piece at a time as the listing goes
// out); with or without an ASCII letter before it, so that wherever the
// kept tail is cut, at least one of the two puts the cut between a
// letter's bytes.
struct quadroLungo {
    std::string nome;
    bool battuto;
    std::string inizio;
};

void PrintTo(const quadroLungo& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

class QuadroOltreLaCoda : public testing::TestWithParam<quadroLungo> {};

// Stopped and continued from outside, at the surname's question or after
// the listing: the screen drawn again shows the last rows of the frame as
// a terminal of that width shows the frame itself, every row beginning at
// the same letter.
TEST_P(QuadroOltreLaCoda, RidisegnatoAllaStessaLettera) {
    if (sottoValgrind())
        GTEST_SKIP() << "a name of hundreds of KB: not one of the runs under valgrind";
    const quadroLungo& caso = GetParam();
    const voce lunga{nomeLungo(caso.inizio, caso.battuto ? 70000 : 200000), "Rossi", "5"};
    inProva p("", caso.battuto ? "" : lunga.nome + " " + lunga.cognome + " " + lunga.stipendio + "\n");
    ASSERT_TRUE(p.tasti("1"));
    std::string quadro;
    if (caso.battuto) {
        quadro = menu(0) + promptNome + lunga.nome + "\n" + promptCognome;
        const size_t incollato = p.arrivato().size();
        ASSERT_TRUE(p.incollaEInvio(lunga.nome)) << "the paste did not go";
        ASSERT_TRUE(p.leggiFinche(
            [&](const std::string& t) {
                return t.find(domandaSulTerminale(promptCognome), incollato) != std::string::npos;
            },
            20000))
            << "no surname's question after the paste";
        ASSERT_TRUE(p.quieto(-1));
    } else {
        ASSERT_TRUE(finisceCon(p.arrivato(), sulTerminale(menu(1))));
        quadro = menu(1) + elenco({lunga});
        ASSERT_TRUE(p.tasti("2", 20000)) << "the listing did not end";
    }
    const schermata attesa = sulPannello(quadro);
    ASSERT_TRUE(stessoSchermo(attesa, terminale::mostrato(p.arrivato()))) << "before the stop";

    const size_t da = p.arrivato().size();
    const long prima = sonda::sonni(p.pid());
    kill(p.pid(), SIGSTOP);
    ASSERT_TRUE(aspetta(3000, [&] { return sonda::statoProcesso(p.pid(), 0).value_or("") == "T"; }));
    kill(p.pid(), SIGCONT);
    ASSERT_TRUE(p.quieto(prima, 10000));
    const std::string ultima = righe(quadro).back();
    ASSERT_NE(p.arrivato().find(ultima.substr(ultima.find_first_not_of('\t')), da), std::string::npos)
        << "the continue drew nothing again";
    EXPECT_TRUE(stessoSchermo(attesa, terminale::mostrato(p.arrivato()))) << "drawn again after the continue";
    ASSERT_TRUE(p.tasti(caso.battuto ? "Rossi 5\r" : "x"));
    EXPECT_TRUE(finisceCon(p.arrivato(), sulTerminale(menu(1))));
    EXPECT_EQ(p.esci(), 1);
}

INSTANTIATE_TEST_SUITE_P(Insidie, QuadroOltreLaCoda,
                         testing::Values(quadroLungo{"IncollatoSoloLettereDiDueByte", true, ""},
                                         quadroLungo{"IncollatoDopoUnaLetteraAscii", true, "A"},
                                         quadroLungo{"ElencatoSoloLettereDiDueByte", false, ""},
                                         quadroLungo{"ElencatoDopoUnaLetteraAscii", false, "A"}),
                         [](const testing::TestParamInfo<quadroLungo>& caso) { return caso.param.nome; });

// ---- A resize during the wait for the rest of a key ----

// Esc, then a resize while the program waits to see whether more of the
// key comes, then 2 within that wait: one key, Alt+2, which chooses
// nothing; not an Esc and then the listing. The wait is the inputrc's two
// seconds, so that a busy machine delivers the 2 in time; the resize
// comes a tenth of a second into it, and the 2 once the screen is drawn
// again at the new size.
TEST(AttesaDelSeguito, UnRidimensionamentoNonLaAccorcia) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    constexpr unsigned short stretta = 60;
    inProva p("set keyseq-timeout 2000\n");
    const size_t da = p.arrivato().size();
    const auto inUnaPoll = [&] {
        const std::string dove = leggiSeEsiste("/proc/" + std::to_string(p.pid()) + "/wchan").value_or("");
        return sonda::statoProcesso(p.pid(), 0).value_or("") == "S" &&
               (dove.find("poll") != std::string::npos || dove.find("select") != std::string::npos);
    };

    long prima = sonda::sonni(p.pid());
    p.scrivi("\x1b");
    // Woken by the Esc, it waits again, with a limit: it is inside a key.
    ASSERT_TRUE(p.leggiFinche(
        [&](const std::string&) { return sonda::sonni(p.pid()) != prima && inUnaPoll() && !p.pronto(); }, 3000))
        << "the program does not wait for the rest of the key";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    prima = sonda::sonni(p.pid());
    const size_t primaDelRidimensionamento = p.arrivato().size();
    p.ridimensiona(altezzaSchermo, stretta);
    // Drawn again, it waits once more, whatever for.
    ASSERT_TRUE(p.leggiFinche(
        [&](const std::string& b) {
            return b.find(titoloDelMenu(), primaDelRidimensionamento) != std::string::npos &&
                   sonda::sonni(p.pid()) != prima && inUnaPoll();
        },
        3000))
        << "the resize drew nothing: " << leggibile(p.arrivato().substr(primaDelRidimensionamento));
    ASSERT_TRUE(p.tasti("2"));
    const std::string scritto = p.arrivato().substr(da);
    EXPECT_EQ(scritto.find(sulTerminale(intestazioneElenco)), std::string::npos)
        << "Esc and 2 were two keys: " << leggibile(scritto, 1000);
    EXPECT_TRUE(stessoSchermo(sulPannello(menu(0), "", stretta), terminale::mostrato(p.arrivato(), stretta)));
    EXPECT_EQ(p.esci(), 1);
}

// ---- Keys typed after e, at bash ----

// bash's prompt: text that the program never writes.
const std::string promptDiBash = "bash> ";

// e and a command typed in one burst, at the menu of the program that
// bash runs as its job: the program takes its e and no more, and bash
// runs the command.
TEST(TastiDopoLUscita, LaShellHaIlComando) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    cartellaTemporanea cartella("insidie");
    scriviFile(cartella.file("inputrc"), "");
    avvio a;
    a.comando = {"bash", "--norc", "--noprofile", "-i"};
    a.ambiente = ambienteProgramma(cartella);
    a.ambiente.push_back("PS1=" + promptDiBash);
    a.ambiente.push_back("INPUTRC=" + cartella.file("inputrc"));
    a.soloAmbiente = true;
    pseudoTerminale bash(a);
    ASSERT_TRUE(bash.leggiFinche([](const std::string& b) { return finisceCon(b, promptDiBash); }, 5000));
    bash.scrivi("cd '" + cartella.percorso() + "' && sh -c 'echo $$ > pid; exec \"$0\"' '" +
                comandoProgramma().back() + "'\r");
    ASSERT_TRUE(bash.leggiFinche([](const std::string& b) { return finisceCon(b, sulTerminale(menu(0))); }, 5000));
    ASSERT_TRUE(aspetta(5000, [&] { return finisceCon(leggiFile(cartella.file("pid")), "\n"); }));
    const pid_t programma = std::atoi(leggiFile(cartella.file("pid")).c_str());
    ASSERT_TRUE(aspetta(3000, [&] { return inAttesa(programma); })) << "the program does not wait for a key";

    const size_t da = bash.arrivato().size();
    bash.scrivi("eecho FATTO\r");
    // echo's line, a line of its own below the command line that bash
    // shows (which ends with the same word).
    const auto stampato = [&](const std::string& b) {
        for (size_t dove = b.find("FATTO\r\n", da); dove != std::string::npos; dove = b.find("FATTO\r\n", dove + 1))
            if (b[dove - 1] == '\r' || b[dove - 1] == '\n')
                return true;
        return false;
    };
    EXPECT_TRUE(bash.leggiFinche(stampato, 5000))
        << "bash did not run the command; what came after e:\n"
        << leggibile(bash.arrivato().substr(da), 1000);
    EXPECT_FALSE(sonda::vivo(programma));
    bash.scrivi("exit\r");
    EXPECT_TRUE(bash.leggiFinoAllaFine(5000).has_value());
    controllaRapporti(cartella);
}

}  // namespace
