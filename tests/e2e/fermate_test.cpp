// Stops that land anywhere: the program as a job of bash on a
// pseudo-terminal of our own, stopped a moment after a key (by SIGTSTP
// from outside, or by Ctrl+Z typed) or while a long listing is being
// written to a reader that is slow, then resumed with fg. After every fg
// the whole screen is drawn again, from its clear: no redraw is lost, and
// the tail of a frame never shows without its start.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "leggibile.h"
#include "processo.h"
#include "programma.h"
#include "sonda.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

// bash's prompt: text that the notice of a stopped job, which quotes the
// job's command line, can't hold.
const std::string prompt = "bash> ";

// bash, interactive, on a pseudo-terminal of its own, with the program as
// its job, started in the foreground or, with &, in the background: keys
// are written to the terminal, all that comes back is kept.
class lavoro {
public:
    enum class partenza { primoPiano, sfondo };

    // The program's fields from a file when ingresso holds some; faults
    // planted in it (but not in bash) when guasti names some.
    explicit lavoro(const std::string& ingresso = "", partenza come = partenza::primoPiano,
                    const std::string& guasti = "") {
        if (!ingresso.empty())
            scriviFile(cartella_.file("ingresso"), ingresso);
        avvio a;
        a.comando = {"bash", "--norc", "--noprofile", "-i"};
        a.ambiente = ambienteProgramma(cartella_);
        a.ambiente.push_back("PS1=" + prompt);
        shell_.emplace(a);
        EXPECT_TRUE(leggiFinche([](const std::string& t) { return finisceCon(t, prompt); }, 5000));
        std::string riga = "cd '" + cartella_.percorso() + "' && sh -c 'echo $$ > pid; exec env \"$@\" \"$0\"' '" +
                           comandoProgramma().back() + "'";
        if (!guasti.empty())
            for (const std::string& variabile : variabiliGuasti(a.ambiente, guasti))
                riga += " '" + variabile + "'";
        riga += std::string(ingresso.empty() ? "" : " < ingresso") + (come == partenza::sfondo ? " &" : "") + "\r";
        scrivi(riga);
        if (come == partenza::primoPiano) {
            EXPECT_TRUE(
                leggiFinche([](const std::string& t) { return finisceCon(t, sulTerminale(menu(0))); }, 5000));
        } else {
            // bash tells the job's number and shows its prompt again.
            EXPECT_TRUE(leggiFinche(
                [](const std::string& t) { return occorrenze(t, prompt) == 2 && finisceCon(t, prompt); }, 5000));
        }
        EXPECT_TRUE(aspetta(5000, [&] { return finisceCon(leggiFile(cartella_.file("pid")), "\n"); }));
        pid_ = std::atoi(leggiFile(cartella_.file("pid")).c_str());
    }

    ~lavoro() {
        if (pid_ > 0)
            kill(pid_, SIGKILL);
        shell_.reset();
        controllaRapporti(cartella_);
    }

    pid_t pid() const { return pid_; }
    void scrivi(const std::string& testo) { shell_->scrivi(testo); }

    // All that came back since the start.
    const std::string& arrivato() const { return shell_->arrivato(); }

    // Reads what comes back until condizione holds for it, or ms pass.
    bool leggiFinche(const std::function<bool(const std::string&)>& condizione, int ms) {
        return shell_->leggiFinche(condizione, ms);
    }

    // Waits until the program is stopped, or ms pass.
    bool aspettaFermo(int ms) {
        return aspetta(ms, [&] { return sonda::statoProcesso(pid_, 0).value_or("") == "T"; });
    }

    // Waits until bash has told of the stop and shows its prompt, or ms
    // pass. Until the prompt, bash is not reading yet: what is typed
    // before it would meet the terminal's own line editing.
    bool aspettaAvviso(int ms) {
        return leggiFinche(
            [&](const std::string& t) {
                const size_t fermo = t.find("Stopped", ultimoFg_);
                return fermo != std::string::npos && t.find(prompt, fermo) != std::string::npos;
            },
            ms);
    }

    // fg at bash's prompt; says where in what came back the answer to it
    // starts. A key typed just before the stop that the program had not
    // read yet is bash's now: Ctrl+U erases it from bash's line first.
    size_t fg() {
        ultimoFg_ = arrivato().size();
        scrivi("\x15" "fg\r");
        return ultimoFg_;
    }

    // Where the program and bash are, for a failure's message.
    std::string dove() const {
        const auto di = [](pid_t pid) {
            return sonda::statoProcesso(pid, 0).value_or("gone") + " in " +
                   leggiSeEsiste("/proc/" + std::to_string(pid) + "/wchan").value_or("?");
        };
        return "the program " + di(pid_) + ", bash " + di(shell_->pid()) + ", the terminal's group " +
               std::to_string(tcgetpgrp(shell_->master())) + "; what came back since the last fg:\n" +
               leggibile(arrivato().substr(ultimoFg_));
    }

private:
    cartellaTemporanea cartella_{"fermate"};
    std::optional<pseudoTerminale> shell_;
    size_t ultimoFg_ = 0;  // where the answer to the last fg starts
    pid_t pid_ = -1;
};

// How a stop is sent: by a signal from outside, or by Ctrl+Z typed.
enum class fermata { sigtstp, ctrlZ };

void ferma(lavoro& l, fermata come) {
    if (come == fermata::sigtstp)
        kill(l.pid(), SIGTSTP);
    else
        l.scrivi("\x1a");
}

// The program, stopped, once bash has told of it, resumed with fg: the
// menu comes whole, from its clear, at the end of all that the program
// writes.
void fermoPoiFg(lavoro& l, const std::string& quale) {
    ASSERT_TRUE(l.aspettaFermo(3000)) << quale << ": the program did not stop";
    ASSERT_TRUE(l.aspettaAvviso(5000)) << quale << ": bash did not tell of the stop; " << l.dove();
    const size_t da = l.fg();
    const std::string menuIntero = sulTerminale(menu(0));
    const bool ridisegnato = l.leggiFinche(
        [&](const std::string& t) {
            const size_t pulito = t.find(ridisegno, da);
            return pulito != std::string::npos && finisceCon(t, menuIntero) &&
                   t.find(menuIntero, pulito) != std::string::npos;
        },
        2000);
    ASSERT_TRUE(ridisegnato) << quale << ": the menu is not drawn again after fg; what came after it:\n"
                             << leggibile(l.arrivato().substr(da));
}

class Fermate : public testing::TestWithParam<fermata> {};

// A key that chooses nothing, then the stop 0 to 1.5 ms after it, 300
// times from a fixed seed: wherever the stop lands (in the wait, in the
// drawing of the menu, between the two), after fg the menu comes whole,
// from its clear, at the end of all that the program writes. One redraw
// lost leaves the keys to the shell: the rounds after it would only wait
// in vain.
TEST_P(Fermate, SubitoDopoUnTasto) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    lavoro l;
    std::mt19937 seme(20261216);
    std::uniform_int_distribution<int> ritardo(0, 1500);
    for (int volta = 0; volta < 300; ++volta) {
        l.scrivi("4");
        std::this_thread::sleep_for(std::chrono::microseconds(ritardo(seme)));
        ferma(l, GetParam());
        ASSERT_NO_FATAL_FAILURE(fermoPoiFg(l, "round " + std::to_string(volta)));
    }
    l.scrivi("e");
}

// The same stop, planted at each point where the one above may land, on
// every run: raised by the program itself just before the read that takes
// the key, the write of the menu that the key draws, or the wait for the
// next key.
struct punto {
    const char* nome;
    const char* guasti;
};

void PrintTo(const punto& p, std::ostream* uscita) {
    *uscita << p.nome;
}

class FermataPiantata : public testing::TestWithParam<punto> {};

TEST_P(FermataPiantata, DopoUnTasto) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    lavoro l("", lavoro::partenza::primoPiano, GetParam().guasti);
    // The key comes once the program waits for it, so that the calls are
    // counted from the same place on every run: a key there before the
    // first wait would spare the program that wait's read and poll.
    ASSERT_TRUE(aspetta(3000, [&] { return inAttesa(l.pid()); }));
    l.scrivi("4");
    ASSERT_NO_FATAL_FAILURE(fermoPoiFg(l, std::string("the stop before ") + GetParam().nome));
    l.scrivi("e");
}

INSTANTIATE_TEST_SUITE_P(Lavoro, FermataPiantata,
                         testing::Values(punto{"LetturaDelTasto", "read:tty@1=SIGTSTP"},
                                         punto{"ScritturaDelMenu", "write:1@2=SIGTSTP"},
                                         // The first poll: the start's wait for the meta key's mode.
                                         punto{"AttesaSeguente", "poll:tty@3=SIGTSTP"}),
                         [](const testing::TestParamInfo<punto>& p) { return std::string(p.param.nome); });

// A listing of 600 records, some 40 KB, written to a reader that does not
// read: the program waits in its write, and is stopped there. After fg the
// write goes on to the listing's end, and then, at the wait for a key, the
// screen is cleared and its last screenful comes again.
TEST_P(Fermate, DuranteUnElencoLungo) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    constexpr int quanti = 600;
    std::string ingresso;
    std::vector<voce> voci;
    for (int i = 0; i < quanti; ++i) {
        const voce v{"Nome" + std::to_string(i), "Cognome" + std::to_string(i), std::to_string(i)};
        ingresso += v.nome + " " + v.cognome + " " + v.stipendio + "\n";
        voci.insert(voci.begin(), v);
    }
    lavoro l(ingresso);
    const std::string finale = sulTerminale(menu(quanti));
    for (int i = 0; i < quanti; i += 100) {
        l.scrivi(std::string(100, '1'));
        ASSERT_TRUE(l.leggiFinche([&](const std::string& t) { return finisceCon(t, sulTerminale(menu(i + 100))); },
                                  10000));
    }

    l.scrivi("2");
    // The program is in its write once it sleeps outside its wait for keys.
    ASSERT_TRUE(aspetta(3000, [&] {
        const std::string dove = leggiSeEsiste("/proc/" + std::to_string(l.pid()) + "/wchan").value_or("");
        return dove.find("write") != std::string::npos || dove.find("wait_woken") != std::string::npos;
    })) << "the listing did not fill the terminal";
    ferma(l, GetParam());
    ASSERT_TRUE(l.aspettaFermo(3000));
    ASSERT_TRUE(l.aspettaAvviso(5000)) << "bash did not tell of the stop; " << l.dove();
    const size_t da = l.fg();

    const std::string schermo = sulTerminale(ultimaSchermata(menu(quanti) + elenco(voci)));
    ASSERT_TRUE(l.leggiFinche([&](const std::string& t) { return finisceCon(t, ridisegno + schermo); }, 10000))
        << "after fg the last screenful is not drawn again";
    const std::string dopo = l.arrivato().substr(da);
    EXPECT_LT(dopo.find(sulTerminale(voceElenco(quanti - 1, voci.back()))), dopo.rfind(ridisegno))
        << "the listing was not written to its end before the screen was drawn again";
    l.scrivi("x");
    ASSERT_TRUE(l.leggiFinche([&](const std::string& t) { return finisceCon(t, finale); }, 5000));
    l.scrivi("e");
}

// Started in the background (vembro &), the program waits, stopped as any
// job that wants the terminal, until fg gives it the terminal: then it
// draws its first menu, from one clear. Once it waits for its key, all it
// would draw has come: one clear and one menu, not a menu from the
// background and the same again after fg.
TEST(Lavoro, AvviatoInSecondoPianoPoiFg) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises";
    lavoro l("", lavoro::partenza::sfondo);
    ASSERT_TRUE(l.aspettaFermo(5000)) << "started in the background, the program does not wait stopped; "
                                      << l.dove();
    l.fg();
    const std::string menuIntero = sulTerminale(menu(0));
    ASSERT_TRUE(l.leggiFinche(
        [&](const std::string& t) { return finisceCon(t, menuIntero) && inAttesa(l.pid()); }, 5000))
        << "no menu after fg; " << l.dove();
    l.leggiFinche([](const std::string&) { return false; }, 0);
    EXPECT_EQ(occorrenze(l.arrivato(), pulisci), 1u) << l.dove();
    EXPECT_EQ(occorrenze(l.arrivato(), menuIntero), 1u) << l.dove();
    l.scrivi("e");
}

std::string nomeDellaFermata(const testing::TestParamInfo<fermata>& come) {
    return come.param == fermata::sigtstp ? "Sigtstp" : "CtrlZ";
}

INSTANTIATE_TEST_SUITE_P(Lavoro, Fermate, testing::Values(fermata::sigtstp, fermata::ctrlZ), nomeDellaFermata);

}  // namespace
