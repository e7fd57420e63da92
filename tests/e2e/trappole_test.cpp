// Faults that once passed every test, met as a user meets them: a job in
// the background that waits, whatever the shell ignores, never ends the
// run, never draws on the shell's screen, stops itself as a job that wants
// its terminal, and wakes when the terminal is given back with no
// continue; keys typed ahead of the program reach the shell after e; a
// field in an 8-bit locale shows what the listing shows; an event during
// readline's wait for the rest of a key is acted on afterwards and ends
// nothing; a continue with the fields from a pipe takes the terminal
// again; a paste at the menu is read in blocks; a field whose question
// went to a file is drawn again from its start; a job started with & takes
// the user's settings, not the shell's line editor's.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "leggibile.h"
#include "processo.h"
#include "programma.h"
#include "shell.h"
#include "sonda.h"
#include "terminale.h"
#include "testi.h"

#ifndef VEMBRO_FOREGROUND
#error "VEMBRO_FOREGROUND must name the program that gives the terminal to a group"
#endif

using namespace e2e;
using namespace testi;

namespace {

const std::vector<voce> soloAnna = {{"Anna", "Neri", "1"}};

// ---- bash, with command lines of the test's own ----

// The state letter of the program's process in /proc: S asleep, T stopped.
std::string stato(pid_t pid) {
    return sonda::statoProcesso(pid, 0).value_or("");
}

// Lines of a screen, each between bars, for a failure message.
std::string inBarre(const std::vector<std::string>& righe) {
    std::string testo;
    for (const auto& riga : righe)
        testo += "|" + riga + "|\n";
    return testo;
}

// True when one of the lines holds the text.
bool contiene(const std::vector<std::string>& righe, const std::string& testo) {
    return std::any_of(righe.begin(), righe.end(),
                       [&](const std::string& riga) { return riga.find(testo) != std::string::npos; });
}

// True when one of the lines holds the word, with blanks (or the line's
// ends) on both sides: icanon, not -icanon.
bool parola(const std::vector<std::string>& righe, const std::string& voluta) {
    return std::any_of(righe.begin(), righe.end(), [&](const std::string& riga) {
        return (" " + riga + " ").find(" " + voluta + " ") != std::string::npos;
    });
}

// bash in the pane, its positional parameters the folder and the
// program's words. The first line the test types keeps the folder in D
// and saves the terminal's settings where registra compares them; each
// later line starts the program as it likes, its process id in the folder.
class bash : public shell {
public:
    bash() : shell(shell::quale::bash) {}

    using shell::cartella;

    // Runs a command line typed at the prompt.
    void esegui(const std::string& riga) {
        digita(riga);
        premi("Enter");
    }

    testing::AssertionResult prepara() {
        if (auto prompt = aspettaPrompt(); !prompt)
            return prompt;
        esegui(R"(D=$1; shift; stty -g > "$D/stty-prima")");
        return aspettaPrompt();
    }

    // The lines of the screen, once one of them holds the text.
    testing::AssertionResult mostra(const std::string& testo, int ms = 5000) {
        std::vector<std::string> righe;
        if (aspetta(ms, [&] { return contiene(righe = istantanea().righe, testo); }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no line shows \"" << testo << "\":\n" << inBarre(righe);
    }

    // Waits until the program, in the background, has slept of its own
    // accord twice since it was last seen awake (or is stopped): past
    // whatever it did on waking, it only waits.
    testing::AssertionResult soloInAttesa(int ms = 10000) {
        const pid_t programma = pid();
        long sonni = -1;
        if (aspetta(ms, [&] {
                const std::string ora = stato(programma);
                if (sonni < 0 && ora == "S")
                    sonni = sonda::sonni(programma);
                return ora == "T" || (sonni >= 0 && sonda::sonni(programma) >= sonni + 2);
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the program neither stops nor waits; its state is "
                                           << stato(programma);
    }
};

// The program as a command of the line: its process id in the folder.
const std::string vembro = R"(sh -c 'echo $$ > "$0/pid"; exec "$@"' "$D" "$@")";

// None of the menu's lines is on the screen.
testing::AssertionResult senzaMenu(const std::vector<std::string>& righe) {
    for (const auto& delMenu : sulPannello(menu(0)).righe)
        if (!delMenu.empty() && std::find(righe.begin(), righe.end(), delMenu) != righe.end())
            return testing::AssertionFailure() << "the screen shows the menu's line |" << delMenu << "|:\n"
                                               << inBarre(righe);
    return testing::AssertionSuccess();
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

// ---- A job in the background waits ----

// Started with SIGTTIN ignored, (trap '' TTIN; exec vembro), a record
// added, then Ctrl+Z, at the menu or halfway through a field, and bg: in
// the background the terminal refuses the program's reads, which is no
// terminal gone. The program stops, as a job that wants its terminal,
// and after fg goes on where it was: the records are all listed, and e
// ends it with 1.
class SenzaTtin : public testing::TestWithParam<bool> {};

TEST_P(SenzaTtin, CtrlZBgFg) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises";
    const bool nelCampo = GetParam();
    bash t;
    ASSERT_TRUE(t.prepara());
    t.esegui("(trap '' TTIN; exec " + vembro + ")");
    ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    t.premi("1");
    t.digita("Anna Neri 1");
    t.premi("Enter");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    if (nelCampo) {
        t.premi("1");
        t.digita("Mar");
    }
    t.premi("C-z");
    ASSERT_TRUE(t.aspettaPrompt());
    t.esegui("bg");
    EXPECT_TRUE(aspetta(5000, [&] { return stato(t.pid()) == "T"; }))
        << "in the background the program does not stop; its state is " << stato(t.pid());
    ASSERT_TRUE(sonda::vivo(t.pid())) << "the program ended in the background";
    t.esegui("fg");
    std::vector<voce> voci = soloAnna;
    if (nelCampo) {
        ASSERT_TRUE(t.aspettaSchermo(menu(1) + promptNome + "Mar"));
        t.digita("io");
        t.premi("Enter");
        t.digita("Rossi 5");
        t.premi("Enter");
        voci.insert(voci.begin(), {"Mario", "Rossi", "5"});
    }
    const int n = static_cast<int>(voci.size());
    ASSERT_TRUE(t.aspettaSchermo(menu(n)));
    t.premi("2");
    ASSERT_TRUE(t.aspettaSchermo(menu(n) + elenco(voci)));
    t.premi("x");
    EXPECT_TRUE(t.esceConE(n));
}

INSTANTIATE_TEST_SUITE_P(Sfondo, SenzaTtin, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& nelCampo) {
                             return std::string(nelCampo.param ? "NelCampo" : "AlMenu");
                         });

// Started with &, with SIGTTOU and SIGTTIN ignored, as trap '' TTOU TTIN;
// vembro & does: nothing can stop the program for its terminal. It waits,
// drawing nothing on bash's screen and leaving bash's settings alone,
// until fg; then it is the program a user started, records and all.
TEST(Sfondo, SenzaTtouETtinConEPoiFg) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    bash t;
    ASSERT_TRUE(t.prepara());
    const std::string diBash = t.stty();
    t.esegui("trap '' TTOU TTIN; " + vembro + " &");
    ASSERT_TRUE(t.aspettaPrompt());
    ASSERT_TRUE(t.soloInAttesa());
    EXPECT_EQ(t.stty(), diBash) << "the program changed bash's settings from the background";
    const schermata prima = t.istantanea();
    EXPECT_TRUE(senzaMenu(prima.righe)) << "the program drew on bash's screen";
    t.digita("x");
    EXPECT_TRUE(comePrimaPiu(t, prima, "x")) << "the program drew on bash's screen";
    t.premi("BSpace");
    t.esegui("fg");
    ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    t.premi("1");
    t.digita("Anna Neri 1");
    t.premi("Enter");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    t.premi("2");
    ASSERT_TRUE(t.aspettaSchermo(menu(1) + elenco(soloAnna)));
    t.premi("x");
    EXPECT_TRUE(t.esceConE(1));
}

// The fields from a FIFO, SIGTTOU and SIGTTIN ignored, Ctrl+Z at the
// first field and bg: the fields come while the program runs in the
// background, and it adds the record without a frame on the shell's
// screen; it waits for its key without drawing, and after fg shows its
// menu with the record.
TEST(Sfondo, CampiDaFifoInSecondoPianoNonDisegna) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    bash t;
    t.campiDaTubo();
    ASSERT_TRUE(t.prepara());
    t.esegui(R"((trap '' TTOU TTIN; exec sh -c 'echo $$ > "$0/pid"; exec "$@" < "$0/ingresso"' "$D" "$@"))");
    ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    t.premi("1");
    t.premi("C-z");
    ASSERT_TRUE(t.aspettaPrompt());
    t.esegui("bg");
    ASSERT_TRUE(t.aspettaPrompt());
    ASSERT_TRUE(aspetta(5000, [&] { return stato(t.pid()) == "S"; })) << "the program does not run in the background";
    const schermata prima = t.istantanea();

    t.scriviTubo("Anna Neri 1\n");
    // Once the FIFO is empty, the program has read the fields.
    const descrittore fifo(open(t.cartella().file("ingresso").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_GE(fifo.fd(), 0);
    ASSERT_TRUE(aspetta(5000, [&] {
        int resta = 0;
        return ioctl(fifo.fd(), FIONREAD, &resta) == 0 && resta == 0;
    })) << "the program does not read its fields";
    ASSERT_TRUE(t.soloInAttesa());
    t.digita("x");
    EXPECT_TRUE(comePrimaPiu(t, prima, "x")) << "the program drew on bash's screen";
    t.premi("BSpace");
    t.esegui("fg");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    t.premi("2");
    ASSERT_TRUE(t.aspettaSchermo(menu(1) + elenco(soloAnna)));
    t.premi("x");
    EXPECT_TRUE(t.esceConE(1));
}

// Ctrl+Z at the menu and bg: the program, in the background with nothing
// ignored, wants its terminal and stops itself; bash's jobs says so. It
// does not run on there, looking at the terminal again and again.
TEST(Sfondo, BgLoFerma) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    bash t;
    ASSERT_TRUE(t.prepara());
    t.esegui(vembro);
    ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    t.premi("C-z");
    ASSERT_TRUE(t.aspettaPrompt());
    t.esegui("bg");
    EXPECT_TRUE(aspetta(5000, [&] { return stato(t.pid()) == "T"; }))
        << "in the background the program does not stop; its state is " << stato(t.pid());
    t.esegui("jobs");
    EXPECT_TRUE(t.mostra("Stopped")) << "bash does not see the job stopped";
    t.esegui("fg");
    EXPECT_TRUE(t.esceConE(0));
}

// With SIGTTOU and SIGTTIN ignored, the program in the background (started
// with &, or stopped with Ctrl+Z and put there with bg) is given its
// terminal with no continue, as a shell could: vembro_foreground sets the
// terminal's foreground to the program's group and holds on. Looking now
// and then, the program finds the terminal its own: it takes key mode,
// draws its menu, and takes keys.
class DatoSenzaContinua : public testing::TestWithParam<bool> {};

TEST_P(DatoSenzaContinua, SiSveglia) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    const bool conBg = GetParam();
    bash t;
    ASSERT_TRUE(t.prepara());
    t.esegui("trap '' TTOU TTIN");
    // In a subshell that records the program's status.
    const std::string registrato = "(" + vembro + R"(; echo $? > "$D/stato"))";
    if (conBg) {
        t.esegui(registrato);
        ASSERT_TRUE(t.aspettaSchermo(menu(0)));
        t.premi("C-z");
        ASSERT_TRUE(t.aspettaPrompt());
        t.esegui("bg");
    } else {
        t.esegui(registrato + " &");
    }
    ASSERT_TRUE(t.aspettaPrompt());
    ASSERT_TRUE(t.soloInAttesa());
    ASSERT_EQ(stato(t.pid()), "S") << "the program stopped, with SIGTTOU and SIGTTIN ignored";
    t.esegui(std::string("'") + VEMBRO_FOREGROUND + "' \"$(cat \"$D/pid\")\"");
    EXPECT_TRUE(aspetta(5000, [&] { return t.inModoTasto(); })) << "the program did not take its terminal again";
    ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    t.premi("1");
    t.digita("Anna Neri 1");
    t.premi("Enter");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    t.premi("e");
    ASSERT_TRUE(t.aspettaPrompt());
    t.esegui(R"(stty -g > "$D/stty-dopo")");
    ASSERT_TRUE(t.aspettaPrompt());
    EXPECT_TRUE(t.finitoCon(1));
}

INSTANTIATE_TEST_SUITE_P(Sfondo, DatoSenzaContinua, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& conBg) {
                             return std::string(conBg.param ? "DopoBg" : "LanciatoConE");
                         });

// Started with & at bash's prompt, where bash's line editor has the
// terminal in settings of its own (no echo, no line editing), and then
// fg: the user's settings are those the terminal has once the program is
// in the foreground. A command after it in the same job finds them again:
// stty -a shows icanon and echo.
TEST(Sfondo, ConELeImpostazioniDellUtente) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises";
    bash t;
    ASSERT_TRUE(t.prepara());
    t.esegui("(" + vembro + "; stty -a) &");
    ASSERT_TRUE(t.aspettaPrompt());
    ASSERT_TRUE(aspetta(5000, [&] { return stato(t.pid()) == "T"; }))
        << "started with &, the program does not wait for its terminal stopped";
    t.esegui("fg");
    ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    t.premi("e");
    ASSERT_TRUE(t.aspettaPrompt());
    const std::vector<std::string> righe = t.istantanea().righe;
    EXPECT_TRUE(parola(righe, "icanon") && parola(righe, "echo"))
        << "the command after the program ran with:\n" << inBarre(righe);
}

// ---- Keys typed ahead ----

// In bash, vembro; read: the keys of a whole record and e, and a line for
// read after it, typed in one burst, from the menu or at the first field
// once it is open. The program takes what it needs, up to its e, and the
// line after it is bash's: read gets hello. Typed while the terminal was
// in key mode, its Enter stays a carriage return, which read is told to
// take for the line's end.
class ScrittoInAnticipo : public testing::TestWithParam<bool> {};

TEST_P(ScrittoInAnticipo, IlRestoVaAllaShell) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const bool campoAperto = GetParam();
    bash t;
    ASSERT_TRUE(t.prepara());
    t.esegui(vembro + R"(; echo "st:$?"; read -r -d $'\r' x; echo "got:$x")");
    ASSERT_TRUE(t.aspettaSchermo(menu(0)));
    if (campoAperto) {
        t.premi("1");
        ASSERT_TRUE(t.aspettaSchermo(menu(0) + promptNome));
    }
    t.digitaInBlocco(std::string(campoAperto ? "" : "1") + "a\rb\r5\rehello\r");
    EXPECT_TRUE(t.mostra("st:1")) << "the program did not end with e";
    EXPECT_TRUE(t.mostra("got:hello")) << "what was typed after e did not reach the shell";
}

INSTANTIATE_TEST_SUITE_P(Anticipo, ScrittoInAnticipo, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& campoAperto) {
                             return std::string(campoAperto.param ? "ACampoAperto" : "DalMenu");
                         });

// ---- The program on a pseudo-terminal of the test's own ----

// The program on a pseudo-terminal of the tests' size, its readline
// settings from an inputrc of ours, in the locale named, with standard
// output into a file of the folder when perFile says so, and faults
// planted (or calls counted) by the plan. Its folder comes first, so that
// the program can start in it.
struct cartellaDiProva {
    cartellaTemporanea cartella_{"trappole"};
};

struct comeAvviare {
    std::string impostazioni;   // the inputrc
    std::string locale;         // LANG, when not the tests' own
    bool uscitaSuFile = false;  // standard output into the file "uscita"
    std::string piano;          // for guasti.c

    static comeAvviare conInputrc(const std::string& testo) {
        comeAvviare come;
        come.impostazioni = testo;
        return come;
    }
    static comeAvviare conLocale(const std::string& nome) {
        comeAvviare come;
        come.locale = nome;
        return come;
    }
    static comeAvviare conUscitaSuFile() {
        comeAvviare come;
        come.uscitaSuFile = true;
        return come;
    }
    static comeAvviare conPiano(const std::string& testo) {
        comeAvviare come;
        come.piano = testo;
        return come;
    }
};

class inProva : private cartellaDiProva, public pseudoTerminale {
public:
    explicit inProva(const comeAvviare& come = {}) : pseudoTerminale(avvioCon(cartella_, come)) {
        const std::string inizio = come.uscitaSuFile ? "" : sulTerminale(menu(0));
        if (!come.uscitaSuFile) {
            EXPECT_TRUE(leggiFinche([&](const std::string& b) { return finisceCon(b, inizio); }, 5000))
                << "no first menu: " << leggibile(arrivato());
        }
        EXPECT_TRUE(quieto(-1)) << "the program does not wait for its first key";
    }

    ~inProva() { controllaRapporti(cartella_); }

    const cartellaTemporanea& cartella() const { return cartella_; }

    // Reads until the program, woken since it had slept sonniPrima times,
    // sleeps in a wait and all it wrote has come: seen so twice, with
    // nothing new in between. With conLimite, a wait with a time limit
    // (readline's wait for the rest of a key) counts too.
    bool quieto(long sonniPrima, int ms = 5000, bool conLimite = false) {
        bool prontoPrima = false;
        size_t letti = 0;
        return leggiFinche(
            [&](const std::string& b) {
                const bool fatto = prontoPrima && b.size() == letti;
                prontoPrima = sonda::sonni(pid()) != sonniPrima &&
                              ((pronto() && (inAttesa(pid()) || !sonda::vivo(pid()))) ||
                               (conLimite && inUnaPoll()));
                letti = b.size();
                return fatto;
            },
            ms);
    }

    // True when the program sleeps in a poll, with a time limit or none.
    bool inUnaPoll() const {
        const std::string dove = leggiSeEsiste("/proc/" + std::to_string(pid()) + "/wchan").value_or("");
        return sonda::statoProcesso(pid(), 0).value_or("") == "S" &&
               (dove.find("poll") != std::string::npos || dove.find("select") != std::string::npos);
    }

    // Types the keys and reads all that they make the program write; says
    // whether it came to wait again.
    bool tasti(const std::string& testo, bool conLimite = false) {
        const long prima = sonda::sonni(pid());
        scrivi(testo);
        return quieto(prima, 5000, conLimite);
    }

    // Gives the terminal a new width, and reads as tasti does.
    bool nuovaMisura(unsigned short colonne, bool conLimite = false) {
        const long prima = sonda::sonni(pid());
        ridimensiona(altezzaSchermo, colonne);
        return quieto(prima, 5000, conLimite);
    }

    // Stops the program and continues it from outside, and reads as tasti
    // does.
    bool fermaEContinua(bool conLimite = false) {
        kill(pid(), SIGSTOP);
        if (!aspetta(3000, [&] { return sonda::statoProcesso(pid(), 0).value_or("") == "T"; }))
            return false;
        const long prima = sonda::sonni(pid());
        kill(pid(), SIGCONT);
        return quieto(prima, 5000, conLimite);
    }

    // Ends the program with e at the menu: its exit status.
    std::optional<int> esci() {
        scrivi("e");
        return leggiFinoAllaFine(5000);
    }

private:
    static avvio avvioCon(const cartellaTemporanea& cartella, const comeAvviare& come) {
        avvio a = avvioProgramma(cartella);
        scriviFile(cartella.file("inputrc"), come.impostazioni);
        a.ambiente.push_back("INPUTRC=" + cartella.file("inputrc"));
        if (!come.locale.empty())
            a.ambiente.push_back("LANG=" + come.locale);
        if (come.uscitaSuFile)
            a.uscita = flusso::diFile(cartella.file("uscita"));
        if (!come.piano.empty()) {
            a.guasti = come.piano;
            a.ambiente.push_back("VEMBRO_FAULT_COUNTS=" + cartella.file("conteggi"));
        }
        return a;
    }
};

// The row of a rendered screen that holds the text, from the text's end
// on, with no blanks at its end; nothing when no row holds it.
std::optional<std::string> dopo(const schermata& vista, const std::string& testo) {
    for (const auto& riga : vista.righe) {
        const size_t dove = riga.find(testo);
        if (dove != std::string::npos) {
            std::string resto = riga.substr(dove + testo.size());
            resto.erase(resto.find_last_not_of(' ') + 1);
            return resto;
        }
    }
    return std::nullopt;
}

// ---- An event while readline waits for the rest of a key ----

// At the first field, hello typed, then the start of a key: an Esc in vi
// mode (readline waits, up to its keyseq-timeout, for more), Esc [ (a
// control sequence begun), the first byte of a letter of two, or, in vi
// mode, r, which replaces the letter under the cursor, and the first byte
// of the letter that replaces it (readline reads the rest of that letter
// itself). While the program waits for the rest, a resize or a stop and a
// continue. The
// rest of the key then comes: the field goes on with it, it does not end
// as at Ctrl+D; the screen is drawn again for the event, at the new width;
// and the name stored is the one that the keys make.
struct eventoInAttesa {
    std::string nome;
    std::string impostazioni;
    std::string inizio;  // the key's first bytes, after hello
    bool ridimensiona;   // a resize; else a stop and a continue
    std::string resto;   // the rest of the key, and more
    std::string atteso;  // the first name stored
};

void PrintTo(const eventoInAttesa& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

// Within readline's wait in vi mode, Esc [ D is Left: X goes in before the o.
// The wait is long, so that a busy machine delivers the rest within it;
// no row waits for its end.
const std::string viLungo = "set editing-mode vi\nset keyseq-timeout 20000\n";

std::vector<eventoInAttesa> eventiInAttesa() {
    return {
        {"esc_in_vi_poi_ridimensionamento", viLungo, "\x1b", true, "[DX\r", "hellXo"},
        {"esc_in_vi_poi_continua", viLungo, "\x1b", false, "[DX\r", "hellXo"},
        {"esc_parentesi_poi_ridimensionamento", "", "\x1b[", true, "DX\r", "hellXo"},
        {"esc_parentesi_poi_continua", "", "\x1b[", false, "DX\r", "hellXo"},
        {"lettera_a_meta_poi_ridimensionamento", "", "\xc3", true, "\xa8X\r", "hello\xc3\xa8X"},
        // Esc leaves insertion with the cursor on the o, which r replaces.
        {"sostituzione_in_vi_a_meta_lettera_poi_ridimensionamento", viLungo, "\x1br\xc3", true, "\xa8\r",
         "hell\xc3\xa8"},
        {"sostituzione_in_vi_a_meta_lettera_poi_continua", viLungo, "\x1br\xc3", false, "\xa8\r", "hell\xc3\xa8"},
    };
}

class EventoInAttesa : public testing::TestWithParam<eventoInAttesa> {};

TEST_P(EventoInAttesa, IlCampoVaAvanti) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const eventoInAttesa& caso = GetParam();
    constexpr unsigned short stretta = 60;
    inProva p(comeAvviare::conInputrc(caso.impostazioni));
    ASSERT_TRUE(p.tasti("1"));
    ASSERT_TRUE(p.tasti("hello"));
    ASSERT_TRUE(p.tasti(caso.inizio, true)) << "the program does not wait for the rest of the key";
    const size_t daEvento = p.arrivato().size();
    ASSERT_TRUE(caso.ridimensiona ? p.nuovaMisura(stretta, true) : p.fermaEContinua(true));
    ASSERT_TRUE(p.tasti(caso.resto)) << leggibile(p.arrivato().substr(daEvento));
    EXPECT_NE(p.arrivato().find(ridisegno, daEvento), std::string::npos)
        << "nothing drawn again for the event: " << leggibile(p.arrivato().substr(daEvento));
    EXPECT_TRUE(finisceCon(p.arrivato(), domandaSulTerminale(promptCognome)))
        << "no surname's question after the first name: " << leggibile(p.arrivato().substr(daEvento));
    ASSERT_TRUE(p.tasti("Rossi 5\r"));
    const size_t daElenco = p.arrivato().size();
    ASSERT_TRUE(p.tasti("2"));
    EXPECT_EQ(p.arrivato().substr(daElenco), sulTerminale(elenco({{caso.atteso, "Rossi", "5"}})))
        << "the name stored is not " << leggibile(caso.atteso);
    ASSERT_TRUE(p.tasti("x"));
    EXPECT_EQ(p.esci(), 1);
}

INSTANTIATE_TEST_SUITE_P(Trappole, EventoInAttesa, testing::ValuesIn(eventiInAttesa()),
                         [](const testing::TestParamInfo<eventoInAttesa>& caso) { return caso.param.nome; });

// ---- A field in an 8-bit locale ----

// LANG=C: every byte is a letter of its own, and those from 0x80 to 0x9F
// are controls, which the listing shows escaped. ÈURO€ā typed at the first
// field, as a UTF-8 terminal sends it: the field's line shows the name as
// the listing will show it, and the same again once a resize has drawn it
// anew.
TEST(Trappole, CampoInUnaLocaleAOttoBit) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    constexpr unsigned short stretta = 70;
    const std::string nome = "\xc3\x88URO\xe2\x82\xac\xc4\x81";  // ÈURO€ā
    const std::string domanda = "inserisci il nome : ";
    inProva p(comeAvviare::conLocale("C"));
    ASSERT_TRUE(p.tasti("1"));
    ASSERT_TRUE(p.tasti(nome));
    const auto prima = dopo(terminale::mostrato(p.arrivato()), domanda);
    ASSERT_TRUE(p.nuovaMisura(stretta));
    const auto ridisegnato = dopo(terminale::mostrato(p.arrivato(), stretta), domanda);
    ASSERT_TRUE(p.tasti("\rRossi 5\r"));
    const size_t daElenco = p.arrivato().size();
    ASSERT_TRUE(p.tasti("2"));
    const auto elencato = dopo(terminale::mostrato(p.arrivato().substr(daElenco), stretta), etichettaNome.substr(2));
    ASSERT_TRUE(prima && ridisegnato && elencato) << leggibile(p.arrivato(), 2000);
    EXPECT_EQ(*prima, *elencato) << "the field shows the name otherwise than the listing";
    EXPECT_EQ(*ridisegnato, *prima) << "the resize drew the field otherwise";
    ASSERT_TRUE(p.tasti("x"));
    EXPECT_EQ(p.esci(), 1);
}

// ---- A field whose question went to a file ----

// Standard output into a file, keys from the terminal: the program's
// text, the questions too, goes to the file, and the terminal shows only
// what readline echoes. abc typed at the first field, then a resize: the
// field is drawn again from the start of its row, abc once.
TEST(Trappole, CampoConLUscitaSuFileDopoUnRidimensionamento) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    constexpr unsigned short stretta = 60;
    inProva p(comeAvviare::conUscitaSuFile());
    ASSERT_TRUE(p.tasti("1"));
    ASSERT_TRUE(p.tasti("abc"));
    ASSERT_TRUE(p.nuovaMisura(stretta));
    const size_t daNuovaMisura = p.arrivato().size();
    ASSERT_TRUE(p.tasti("d"));
    const schermata vista = terminale::mostrato(p.arrivato(), stretta);
    EXPECT_TRUE(contiene(vista.righe, "abcd") && !contiene(vista.righe, "abcabc"))
        << "the field drawn again:\n" << inBarre(vista.righe) << leggibile(p.arrivato().substr(daNuovaMisura));
    EXPECT_EQ(vista.cursore.x, 4) << inBarre(vista.righe);
    ASSERT_TRUE(p.tasti("\rRossi 5\r"));
    EXPECT_EQ(p.esci(), 1);
    const std::string uscita = leggiFile(p.cartella().file("uscita"));
    EXPECT_NE(uscita.find(menu(1)), std::string::npos) << leggibile(uscita, 2000);
}

// ---- A paste at the menu ----

// 64 KiB pasted at the menu, in the marks of a bracketed paste: one key
// that chooses nothing, read in blocks as the terminal hands them on, in
// a few dozen reads of the terminal, not one a byte.
TEST(Trappole, IncollatoAlMenuInPocheLetture) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    inProva p(comeAvviare::conPiano("read:tty@1+=count"));
    std::string resto = "\x1b[200~" + std::string(64 * 1024, 'x') + "\x1b[201~";
    ASSERT_TRUE(p.leggiFinche(
        [&](const std::string&) {
            const ssize_t scritti = write(p.master(), resto.data(), std::min<size_t>(resto.size(), 4096));
            if (scritti > 0)
                resto.erase(0, static_cast<size_t>(scritti));
            return resto.empty();
        },
        20000))
        << "the paste did not go";
    ASSERT_TRUE(p.quieto(-1));
    EXPECT_TRUE(finisceCon(p.arrivato(), sulTerminale(menu(0)))) << leggibile(p.arrivato(), 1000);
    EXPECT_EQ(p.esci(), 1);
    const long letture = std::atol(leggiFile(p.cartella().file("conteggi")).c_str());
    EXPECT_GT(letture, 0) << "no reads counted";
    EXPECT_LT(letture, 1000) << "64 KiB pasted at the menu took " << letture << " reads of the terminal";
}

// ---- A continue with the fields from a pipe ----

// The fields from a pipe, the keys from the terminal: Ctrl+Z while the
// program waits for the first field, then fg. The continue takes the
// terminal again: key mode, with no echo, while the program still waits
// for the pipe; and the menu's keys work once the fields come.
TEST(Trappole, CampiDaTuboCtrlZPoiFg) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    shell t;
    t.campiDaTubo();
    ASSERT_TRUE(t.lanciaAlMenu());
    t.premi("1");
    ASSERT_TRUE(t.aspettaSchermo(menu(0) + promptNome));
    t.premi("C-z");
    ASSERT_TRUE(t.aspettaPrompt());
    EXPECT_EQ(t.stty(), t.sttyPrima()) << "the terminal while the program is stopped";
    t.digita("fg");
    t.premi("Enter");
    EXPECT_TRUE(aspetta(3000, [&] { return t.inModoTasto(); }))
        << "after fg the program, waiting for its fields, left the terminal in line mode";
    ASSERT_TRUE(t.aspettaSchermo(menu(0) + promptNome));
    t.scriviTubo("Anna Neri 1\n");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    t.premi("2");
    ASSERT_TRUE(t.aspettaSchermo(menu(1) + elenco(soloAnna)));
    t.premi("x");
    EXPECT_TRUE(t.esceConE(1));
}

}  // namespace
