// The command line, as a user meets it: each answer on its own stream
// with its status, from a program that needs no terminal for it, and at a
// terminal nothing but that answer: no clear, no menu. An answer that
// can't be written ends as the manual says.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "programma.h"
#include "testi.h"

using namespace e2e;

namespace {

struct caso {
    std::string nome;
    std::vector<std::string> argomenti;
    int stato;
    std::string uscita;
    std::string errori;
};

void PrintTo(const caso& c, std::ostream* uscita) {
    *uscita << c.nome;
}

std::vector<caso> casi() {
    using testi::erroreDiUso;
    const std::string versione = testi::versione(VEMBRO_VERSIONE);
    return {
        {"aiuto_breve", {"-h"}, 0, testi::aiuto, ""},
        {"aiuto_lungo", {"--help"}, 0, testi::aiuto, ""},
        {"versione_breve", {"-V"}, 0, versione, ""},
        {"versione_lunga", {"--version"}, 0, versione, ""},
        {"opzione_breve_sconosciuta", {"-x"}, 2, "", erroreDiUso("opzione sconosciuta", "-x")},
        {"opzione_lunga_sconosciuta", {"--colore"}, 2, "", erroreDiUso("opzione sconosciuta", "--colore")},
        {"operando", {"dati.txt"}, 2, "", erroreDiUso("argomento non previsto", "dati.txt")},
        {"operando_con_controlli", {"\x1b[2J"}, 2, "", erroreDiUso("argomento non previsto", "^[[2J")},
    };
}

// The program with the arguments, as the tests run it.
avvio avvioCon(const caso& c, const cartellaTemporanea& cartella) {
    avvio a = avvioProgramma(cartella);
    a.comando.insert(a.comando.end(), c.argomenti.begin(), c.argomenti.end());
    return a;
}

// Everything the program writes on its terminal until it ends, and its
// status; -1 when it is still running after ms.
int leggiFinoAllaFine(processo& programma, std::string& scritto, int ms) {
    int stato = -1;
    const bool finito = leggiFinche(programma.master(), scritto, [&] { return programma.finito(stato); }, ms);
    leggiOra(programma.master(), scritto);  // what it wrote before it ended
    return finito ? stato : -1;
}

class RigaDiComando : public ::testing::TestWithParam<caso> {};

// With no terminal at all and nothing on standard input: the answer
// stays on its own stream.
TEST_P(RigaDiComando, SenzaTerminale) {
    const caso& c = GetParam();
    cartellaTemporanea cartella("e2e");
    avvio a = avvioCon(c, cartella);
    a.ingresso = flusso::diFile("/dev/null");
    a.uscita = flusso::diTubo();
    a.errori = flusso::diFile(cartella.file("errori"));
    std::string uscita;
    EXPECT_EQ(eseguiComando(a, &uscita, tempo(5000)), c.stato);
    EXPECT_EQ(uscita, c.uscita);
    EXPECT_EQ(leggiFile(cartella.file("errori")), c.errori);
    controllaRapporti(cartella);
}

// At a terminal, with every stream on it: the answer is all that shows,
// and the program ends without waiting for a key.
TEST_P(RigaDiComando, AlTerminale) {
    const caso& c = GetParam();
    cartellaTemporanea cartella("e2e");
    processo programma(avvioCon(c, cartella));
    std::string schermo;
    EXPECT_EQ(leggiFinoAllaFine(programma, schermo, 5000), c.stato);
    EXPECT_EQ(schermo, sulTerminale(c.uscita + c.errori));
    controllaRapporti(cartella);
}

// A case's name, for gtest's listing.
std::string nomeCaso(const testing::TestParamInfo<caso>& riga) {
    return riga.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Casi, RigaDiComando, testing::ValuesIn(casi()), nomeCaso);

// --- An answer that can't be written ---

// Where the answer goes: a device that is always full (/dev/full), or a
// pipe whose reader has gone, as in "vembro --help | true" once true has
// ended, with SIGPIPE at its default action or ignored from the start.
enum class destinazione { piena, tuboChiuso, tuboChiusoSigpipeIgnorato };

struct perdita {
    std::string nome;
    std::string opzione;
    destinazione verso;
    int stato;
    std::string errori;
};

void PrintTo(const perdita& p, std::ostream* uscita) {
    *uscita << p.nome;
}

// What the manual's EXIT STATUS says: a write that fails is said on
// standard error with status 2; a closed pipe ends the program by SIGPIPE,
// as any filter, saying nothing, unless SIGPIPE is ignored, when it is a
// write error like the others.
std::vector<perdita> perdite() {
    const std::string pieno = testi::erroreDiScrittura(std::strerror(ENOSPC));
    const std::string senzaLettore = testi::erroreDiScrittura(std::strerror(EPIPE));
    return {
        {"aiuto_su_disco_pieno", "--help", destinazione::piena, 2, pieno},
        {"versione_su_disco_pieno", "-V", destinazione::piena, 2, pieno},
        {"aiuto_su_tubo_chiuso", "--help", destinazione::tuboChiuso, 128 + SIGPIPE, ""},
        {"versione_su_tubo_chiuso", "-V", destinazione::tuboChiuso, 128 + SIGPIPE, ""},
        {"aiuto_su_tubo_chiuso_sigpipe_ignorato", "-h", destinazione::tuboChiusoSigpipeIgnorato, 2,
         senzaLettore},
        {"versione_su_tubo_chiuso_sigpipe_ignorato", "--version", destinazione::tuboChiusoSigpipeIgnorato,
         2, senzaLettore},
    };
}

class RispostaPersa : public ::testing::TestWithParam<perdita> {};

TEST_P(RispostaPersa, StatoEdErroriDelManuale) {
    const perdita& p = GetParam();
    cartellaTemporanea cartella("e2e");
    avvio a = avvioProgramma(cartella);
    if (p.verso == destinazione::tuboChiusoSigpipeIgnorato) {
        // The shell ignores SIGPIPE and the program, which it becomes,
        // starts with it ignored, as a child of such a parent does.
        a.comando.insert(a.comando.begin(), {"sh", "-c", "trap '' PIPE && exec \"$@\"", "sh"});
    }
    a.comando.push_back(p.opzione);
    a.ingresso = flusso::diFile("/dev/null");
    a.uscita = p.verso == destinazione::piena ? flusso::diFile("/dev/full") : flusso::diTubo();
    a.tuboSenzaLettore = p.verso != destinazione::piena;
    a.errori = flusso::diFile(cartella.file("errori"));
    EXPECT_EQ(eseguiComando(a, nullptr, tempo(5000)), p.stato);
    EXPECT_EQ(leggiFile(cartella.file("errori")), p.errori);
    controllaRapporti(cartella);
}

std::string nomePerdita(const testing::TestParamInfo<perdita>& riga) {
    return riga.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Casi, RispostaPersa, testing::ValuesIn(perdite()), nomePerdita);

}  // namespace
