// What the program sends its terminal, byte for byte, for the terminal
// that TERM names: one that terminfo lacks is taken for the ECMA-48
// terminal it almost surely is (its clear, bracketed paste on for the run
// and off on the way out); dumb, or no TERM, gets no escape sequence at
// all; and a terminal that can say stop (xon) gets no padding bytes.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "leggibile.h"
#include "programma.h"
#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

// True when the terminfo database has an entry for the terminal.
bool notoATerminfo(const std::string& nome) {
    const cartellaTemporanea cartella("e2e");
    avvio a;
    a.comando = {"tput", "-T", nome, "longname"};
    a.ambiente = ambienteProgramma(cartella);
    a.ingresso = a.uscita = a.errori = flusso::diFile("/dev/null");
    return eseguiComando(a, nullptr, tempo(5000)) == 0;
}

// A terminal that terminfo lacks on any machine: its entries are files
// named after the terminal, so ncurses refuses a name with a slash before
// it looks in any database. A real terminal's name would be there on a
// machine that has that terminal's entry installed.
const std::string ignoto = "vembro/ignoto";

const std::string incollaSi = "\x1b[?2004h", incollaNo = "\x1b[?2004l";

// One run of the program on a pseudo-terminal with TERM set so (or unset):
// the clear it must write before each frame, whether bracketed paste is
// on, bytes that must never come, and the meta key's mode that follows
// the marks of a paste at the start, for a terminal that has one.
struct casoTerm {
    std::string nome;
    std::optional<std::string> term;
    std::string pulisci;
    bool incolla;
    std::vector<std::string> vietati;
    std::string meta = {};
};

void PrintTo(const casoTerm& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

std::vector<casoTerm> casi() {
    const std::string nul(1, '\0');
    return {
        {"sconosciuto_a_terminfo", ignoto, "\x1b[H\x1b[2J\x1b[3J", true, {nul}},
        {"dumb", "dumb", "", false, {"\x1b", nul}},
        {"assente", std::nullopt, "", false, {"\x1b", nul}},
        // vt100's clear asks for 50 ms of padding, but vt100 has xon.
        {"vt100_con_xon", "vt100", "\x1b[H\x1b[J", true, {nul}},
        // The tests' own terminal: its entry's marks of a paste, and the
        // clear with the erase of the scrollback.
        // The question on the meta key's mode goes before the mode, in
        // the same write; a terminal that answers nothing gets no rmm.
        {"xterm_256color", "xterm-256color", "\x1b[H\x1b[2J\x1b[3J", true, {nul}, "\x1b[?1034$p\x1b[c\x1b[?1034h"},
        // Terminals that terminfo knows, with no marks of a paste and a
        // clear that is not ECMA-48's: no private mode of any kind.
        // adm3a has no xon: its clear's millisecond of padding goes as
        // NULs, four at the 38,400 baud of a new pseudo-terminal.
        {"vt52", "vt52", "\x1bH\x1bJ", false, {"\x1b[?", nul}},
        {"adm3a", "adm3a", std::string("\x1a") + std::string(4, '\0'), false, {"\x1b[?"}},
    };
}

class SequenzePerTerm : public testing::TestWithParam<casoTerm> {};

// A whole session: an add, a listing below the menu, a key, e. It starts
// with the marks of a paste turned on and a clear before the first menu,
// every menu starts with its clear, and the way out turns the marks off
// and leaves the cursor at the start of a new line.
TEST_P(SequenzePerTerm, UnaSessioneIntera) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const casoTerm& caso = GetParam();
    if (caso.term == ignoto) {
        ASSERT_FALSE(notoATerminfo(ignoto)) << "terminfo has an entry for " << ignoto << ": nothing to test";
    }
    cartellaTemporanea cartella("e2e");
    avvio a = avvioProgramma(cartella);
    a.ambiente.erase(std::remove_if(a.ambiente.begin(), a.ambiente.end(),
                                    [](const std::string& voce) { return voce.rfind("TERM=", 0) == 0; }),
                     a.ambiente.end());
    if (caso.term)
        a.ambiente.push_back("TERM=" + *caso.term);
    pseudoTerminale t(a);
    const std::string inizio = (caso.incolla ? incollaSi : "") + caso.meta + caso.pulisci + sulTerminale(menu(0));
    ASSERT_TRUE(t.leggiFinche([&](const std::string& b) { return finisceCon(b, sulTerminale(menu(0))); }, 5000))
        << leggibile(t.arrivato());
    t.scrivi("1Anna Neri 1\r2xe");
    EXPECT_EQ(t.leggiFinoAllaFine(5000), 1);
    const std::string& byte = t.arrivato();
    EXPECT_EQ(byte.compare(0, inizio.size(), inizio), 0) << "it starts:\n" << leggibile(byte.substr(0, 200));
    // The last menu, then the cursor on a line of its own, then the mode
    // turned off (the terminal turns the newline into \r\n).
    const std::string fine = sulTerminale(menu(1)) + "\r\r\n" + (caso.incolla ? incollaNo : "");
    EXPECT_TRUE(finisceCon(byte, fine)) << "it ends:\n"
                                        << leggibile(byte.substr(byte.size() - std::min<size_t>(byte.size(), 200)));
    if (!caso.pulisci.empty()) {
        EXPECT_EQ(occorrenze(byte, caso.pulisci), 3u) << "one clear before each of the three menus:\n"
                                                      << leggibile(byte);
    }
    for (const auto& vietato : caso.vietati)
        EXPECT_EQ(byte.find(vietato), std::string::npos) << leggibile(vietato) << " in:\n" << leggibile(byte);
    controllaRapporti(cartella);
}

std::string nomeDelCaso(const testing::TestParamInfo<casoTerm>& caso) {
    return caso.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Terminali, SequenzePerTerm, testing::ValuesIn(casi()), nomeDelCaso);

// The terminal that terminfo lacks, in tmux, which shows what the program
// makes of it: the first menu on a cleared screen, below nothing that was
// there before, and a paste at the menu that is one key, though its bytes
// hold a 1 and an e: the program still runs, with no record.
passo ignotoATerminfo() {
    return {"terminfo has no entry for " + ignoto, [](terminale&) {
                if (notoATerminfo(ignoto))
                    return testing::AssertionFailure() << "it has one: nothing to test";
                return testing::AssertionSuccess();
            }};
}

std::vector<sessione> sessioni() {
    return {
        {"sconosciuto_a_terminfo_pulisce_e_incolla",
         {ignotoATerminfo(), schermo(menu(0)), incolla("Marco Rossetti 1800\ne"), schermo(menu(0)), premi("2"),
          schermo(menu(0) + elenco({})), premi("x"), premi("e"), esce(1)},
         conPreambolo("printf 'prima\\n'; export TERM=" + ignoto)},
    };
}

INSTANTIATE_TEST_SUITE_P(Sequenze, Sessione, testing::ValuesIn(sessioni()), nomeDi);

}  // namespace
