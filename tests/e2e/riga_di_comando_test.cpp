// The command line, as a user meets it: each answer on its own stream
// with its status, from a program that needs no terminal for it, and at a
// terminal nothing but that answer: no clear, no menu.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
    avvio a;
    a.comando = comandoProgramma();
    a.comando.insert(a.comando.end(), c.argomenti.begin(), c.argomenti.end());
    a.ambiente = ambienteProgramma(cartella);
    a.soloAmbiente = true;
    return a;
}

// Everything the program writes on its terminal until it ends, and its
// status; -1 when it is still running after the wait.
int leggiFinoAllaFine(processo& programma, std::string& scritto, std::chrono::milliseconds attesa) {
    const auto scadenza = std::chrono::steady_clock::now() + attesa;
    int stato = -1;
    bool finito = false;
    for (;;) {
        char blocco[4096];
        const ssize_t letti = read(programma.master(), blocco, sizeof blocco);
        if (letti > 0) {
            scritto.append(blocco, static_cast<size_t>(letti));
            continue;
        }
        if (letti < 0 && errno == EINTR)
            continue;
        if (finito)
            return stato;  // what it wrote before it ended has been read
        finito = programma.finito(stato);
        if (!finito && std::chrono::steady_clock::now() > scadenza)
            return -1;
        pollfd attesaDati = {programma.master(), POLLIN, 0};
        poll(&attesaDati, 1, finito ? 0 : 20);
    }
}

// A terminal turns each newline into a carriage return and a newline.
std::string sulTerminale(const std::string& testo) {
    std::string schermo;
    for (char c : testo)
        schermo += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return schermo;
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
    EXPECT_EQ(leggiFinoAllaFine(programma, schermo, tempo(5000)), c.stato);
    EXPECT_EQ(schermo, sulTerminale(c.uscita + c.errori));
    controllaRapporti(cartella);
}

// A case's name, for gtest's listing.
std::string nomeCaso(const testing::TestParamInfo<caso>& riga) {
    return riga.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Casi, RigaDiComando, testing::ValuesIn(casi()), nomeCaso);

}  // namespace
