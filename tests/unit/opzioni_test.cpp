// The command line: how the arguments are read, GNU style, and what the
// program answers to each kind of them.
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "opzioni.h"
#include "testi.h"

namespace {

// --- leggiRigaDiComando ---

struct lettura {
    std::vector<std::string> argomenti;
    richiesta cosa;
    std::string errore;    // for an error only
    std::string nominato;  // for an error only
};

void PrintTo(const lettura& l, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(l.argomenti);
}

lettura chiede(std::vector<std::string> argomenti, richiesta cosa) {
    return {std::move(argomenti), cosa, "", ""};
}

lettura sbaglia(std::vector<std::string> argomenti, std::string errore, std::string nominato) {
    return {std::move(argomenti), richiesta::errore, std::move(errore), std::move(nominato)};
}

class LeggiRigaDiComando : public ::testing::TestWithParam<lettura> {};

TEST_P(LeggiRigaDiComando, ComeGetoptLong) {
    const lettura& l = GetParam();
    const rigaDiComando riga = leggiRigaDiComando(l.argomenti);
    EXPECT_EQ(riga.cosa, l.cosa);
    EXPECT_EQ(riga.errore, l.errore);
    EXPECT_EQ(riga.nominato, l.nominato);
}

const std::string sconosciuta = "opzione sconosciuta";
const std::string operando = "argomento non previsto";
const std::string conValore = "argomento non previsto per l'opzione";

INSTANTIATE_TEST_SUITE_P(
    Tabella, LeggiRigaDiComando,
    testing::Values(
        // Nothing, or only the end of the options: the menu.
        chiede({}, richiesta::menu), chiede({"--"}, richiesta::menu),
        // Each option, long, shortened or short.
        chiede({"-h"}, richiesta::aiuto), chiede({"--help"}, richiesta::aiuto),
        chiede({"--h"}, richiesta::aiuto), chiede({"--hel"}, richiesta::aiuto),
        chiede({"-V"}, richiesta::versione), chiede({"--version"}, richiesta::versione),
        chiede({"--v"}, richiesta::versione),
        // The first option decides, also among joined short options.
        chiede({"-hV"}, richiesta::aiuto), chiede({"-Vh"}, richiesta::versione),
        chiede({"-hx"}, richiesta::aiuto), chiede({"--version", "-h"}, richiesta::versione),
        chiede({"--help", "--nessuna"}, richiesta::aiuto),
        sbaglia({"-xh"}, sconosciuta, "-x"), sbaglia({"-x", "--help"}, sconosciuta, "-x"),
        // Options before operands, wherever they stand.
        chiede({"dati.txt", "--help"}, richiesta::aiuto),
        sbaglia({"dati.txt", "-q"}, sconosciuta, "-q"),
        // Options not known, by the letter or the name as written.
        sbaglia({"-v"}, sconosciuta, "-v"), sbaglia({"-H"}, sconosciuta, "-H"),
        sbaglia({"--HELP"}, sconosciuta, "--HELP"), sbaglia({"--helpx"}, sconosciuta, "--helpx"),
        sbaglia({"--nessuna=1"}, sconosciuta, "--nessuna=1"), sbaglia({"---help"}, sconosciuta, "---help"),
        sbaglia({"--=1"}, sconosciuta, "--=1"),
        // A value given to an option, named by the option's full name.
        sbaglia({"--help=1"}, conValore, "--help"), sbaglia({"--vers="}, conValore, "--version"),
        // Operands: the first is named; a dash alone, an empty word and
        // all after "--" are operands.
        sbaglia({"dati.txt"}, operando, "dati.txt"), sbaglia({"uno", "due"}, operando, "uno"),
        sbaglia({"-"}, operando, "-"), sbaglia({""}, operando, ""),
        sbaglia({"--", "--help"}, operando, "--help"), sbaglia({"--", "--"}, operando, "--")));

// --- rispondi ---

// What rispondi wrote, where, and the status it gave.
struct risposta {
    int stato;
    std::string uscita;
    std::string errori;
};

risposta risponde(const rigaDiComando& riga, controlliC1 regola = controlliC1::utf8) {
    std::ostringstream uscita, errori;
    const int stato = rispondi(riga, regola, uscita, errori);
    return {stato, uscita.str(), errori.str()};
}

// A standard output that takes nothing, as /dev/full: each write fails
// with the error given, as write(2) leaves it in errno (0: none at all).
class uscitaPiena : public std::streambuf {
public:
    explicit uscitaPiena(int codice) : codice_(codice) {}

protected:
    int_type overflow(int_type) override {
        errno = codice_;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        errno = codice_;
        return 0;
    }

private:
    int codice_;
};

// The answer is not taken for written, and the error says why, in the
// system's words; a stream that fails with no reason given says EIO's.
TEST(Rispondi, UnaRispostaNonScrittaDaDue) {
    const std::pair<int, int> codici[] = {{ENOSPC, ENOSPC}, {EIO, EIO}, {EPIPE, EPIPE}, {0, EIO}};
    for (const richiesta cosa : {richiesta::aiuto, richiesta::versione})
        for (const auto& [codice, detto] : codici) {
            SCOPED_TRACE(std::string(cosa == richiesta::aiuto ? "--help" : "--version") + ", errno " +
                         std::to_string(codice));
            uscitaPiena piena(codice);
            std::ostream uscita(&piena);
            std::ostringstream errori;
            EXPECT_EQ(rispondi({cosa, "", ""}, controlliC1::utf8, uscita, errori), 2);
            EXPECT_EQ(errori.str(), testi::erroreDiScrittura(std::strerror(detto)));
        }
}

TEST(Rispondi, AiutoSuUscitaConZero) {
    const risposta r = risponde({richiesta::aiuto, "", ""});
    EXPECT_EQ(r.stato, 0);
    EXPECT_EQ(r.uscita, testi::aiuto);
    EXPECT_EQ(r.errori, "");
}

TEST(Rispondi, VersioneDelProgettoSuUscitaConZero) {
    const risposta r = risponde({richiesta::versione, "", ""});
    EXPECT_EQ(r.stato, 0);
    EXPECT_EQ(r.uscita, testi::versione(VEMBRO_VERSIONE));
    EXPECT_EQ(r.errori, "");
}

TEST(Rispondi, ErroreSuErroriConDue) {
    const risposta r = risponde({richiesta::errore, "opzione sconosciuta", "-x"});
    EXPECT_EQ(r.stato, 2);
    EXPECT_EQ(r.uscita, "");
    EXPECT_EQ(r.errori, testi::erroreDiUso("opzione sconosciuta", "-x"));
}

// What an error names is shown as the listing shows names: no byte of an
// argument can drive the terminal or break the error's line, and letters
// stay as they are.
TEST(Rispondi, ErroreMostraIControlliEscapati) {
    const std::string argomento = "a\x1b[2J\nb\t\xc2\x9b" "citt\xc3\xa0";
    EXPECT_EQ(risponde({richiesta::errore, "argomento non previsto", argomento}).errori,
              testi::erroreDiUso("argomento non previsto", "a^[[2J^Jb^IM-^[citt\xc3\xa0"));
    EXPECT_EQ(risponde({richiesta::errore, "argomento non previsto", "\x9b"}, controlliC1::byte).errori,
              testi::erroreDiUso("argomento non previsto", "M-^["));
}

}  // namespace
