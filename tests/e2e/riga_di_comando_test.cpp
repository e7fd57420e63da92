// The command line, as a user meets it: each answer on its own stream
// with its status, from a program that needs no terminal for it, and at a
// terminal nothing but that answer: no clear, no menu.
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

}  // namespace
