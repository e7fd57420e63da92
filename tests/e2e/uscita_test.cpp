// Where the program's output goes: a file, nowhere, a terminal that can't
// clear its screen; and a program with no terminal at all.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "leggibile.h"

#include "programma.h"
#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

// A terminal that can't clear: each menu follows on below the last, here
// on the line where the add's last prompts stand.
std::vector<passo> senzaCancellare() {
    return {schermo(menu(0)), premi("1"), riga("Anna Neri 1"),
            schermo(menu(0) + promptNome + "Anna Neri 1\n" + promptCognome + promptStipendio + menu(1)),
            premi("e"), esce(1)};
}

// The program's descriptor fd leads to percorso.
passo descrittoreSu(int fd, const std::string& percorso) {
    return {"descriptor " + std::to_string(fd) + " on " + percorso, [=](terminale& t) {
                std::error_code errore;
                const auto dove = std::filesystem::read_symlink(
                    "/proc/" + std::to_string(t.pid()) + "/fd/" + std::to_string(fd), errore);
                if (dove == percorso)
                    return testing::AssertionSuccess();
                return testing::AssertionFailure() << "it leads to " << (errore ? errore.message() : dove.string());
            }};
}

std::vector<sessione> sessioni() {
    return {
        // Standard output to a file: what is typed still shows on the
        // terminal.
        {"uscita_su_file_battitura_visibile",
         {schermo(""), premi("1"), riga("Mario"), riga("Rossi"), digita("7"), schermo("Mario\nRossi\n7"),
          premi("Enter"), schermo(""), premi("e"), esce(1)},
         conPreambolo("exec >uscita")},

        // Standard output closed: the terminal, opened later, must not take
        // its place, or the menu would reach the screen by that way.
        {"uscita_chiusa_non_presa_dal_terminale",
         {premi("1"), riga("Mario"), riga("Rossi"), riga("7"), premi("2"), premi("x"), schermo(""),
          premi("e"), esce(1)},
         conPreambolo("exec >&-")},

        // Standard error closed: it gets /dev/null, so that the terminal,
        // opened later, does not take its place and show what was meant
        // for it.
        {"errori_chiusi_presi_da_dev_null",
         {schermo(menu(0)), descrittoreSu(2, "/dev/null"), premi("e"), esce(1)},
         conPreambolo("exec 2>&-")},

        {"term_dumb_non_cancella", senzaCancellare(), conPreambolo("export TERM=dumb")},
        memcheck({"term_assente_non_cancella", senzaCancellare(), conPreambolo("unset TERM")}),
    };
}

INSTANTIATE_TEST_SUITE_P(Uscita, Sessione, testing::ValuesIn(sessioni()), nomeDi);

// With no controlling terminal there is nowhere to read keys from: the
// program says so on standard error and ends with 2, whatever its
// standard input holds. One of the runs under valgrind too.
TEST(SenzaTerminale, LoDiceEdEsceConDue) {
    cartellaTemporanea cartella("e2e");
    scriviFile(cartella.file("ingresso"), "1\nMario Rossi 3\ne\n");
    avvio a = avvioProgramma(cartella);
    a.ingresso = flusso::diFile(cartella.file("ingresso"));
    a.uscita = flusso::diTubo();
    a.errori = flusso::diFile(cartella.file("errori"));
    std::string uscita;
    EXPECT_EQ(eseguiComando(a, &uscita, tempo(5000)), 2);
    EXPECT_EQ(leggiFile(cartella.file("errori")), nessunTerminale);
    EXPECT_EQ(uscita, "");
    controllaRapporti(cartella);
}

// Standard output on a device that is always full: at the first write
// that fails the program says so, once, on standard error, and goes on. Its
// keys still act: 1 opens a field, whose typing the terminal echoes; the
// listing, the delete and the menus after them fail to be written, and
// another 1 still opens a field. The run ends with status 2.
TEST(UscitaPiena, LoDiceUnaVoltaEFinisceConDue) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    cartellaTemporanea cartella("e2e");
    avvio a = avvioProgramma(cartella);
    a.uscita = flusso::diFile("/dev/full");
    a.errori = flusso::diFile(cartella.file("errori"));
    pseudoTerminale t(a);
    ASSERT_TRUE(t.leggiFinche([&](const std::string& b) { return !b.empty() && t.pronto(); }, 5000));
    for (const std::string tasti : {"1", "Anna Neri 1\r", "2", "x", "3", "x", "1", "Bruno Blu 2\r"})
        ASSERT_TRUE(t.batti(tasti, 5000)) << leggibile(tasti) << " left the program busy";
    // The echo comes a moment after the program woke for the keys: it is
    // awaited, not looked for at once.
    const auto eco = [&](const char* riga) {
        return t.leggiFinche([&](const std::string& b) { return b.find(riga) != std::string::npos; }, 5000);
    };
    EXPECT_TRUE(eco("Anna Neri 1")) << leggibile(t.arrivato());
    EXPECT_TRUE(eco("Bruno Blu 2")) << "after the delete, 1 opens no field:\n" << leggibile(t.arrivato());
    t.scrivi("e");
    EXPECT_EQ(t.leggiFinoAllaFine(5000), 2);
    EXPECT_EQ(leggiFile(cartella.file("errori")), erroreDiScrittura(std::strerror(ENOSPC)));
    controllaRapporti(cartella);
}

}  // namespace

namespace {

// Standard output on a full device, standard error on the terminal, in
// tmux: the error, said at the first write that fails, is wiped by the
// clear of the menu after a listing; at e it is said again, and stays on the screen
// below the last clear, to tell why the run ends with status 2.
TEST(UscitaPiena, LErroreRestaSulloSchermo) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const std::string detto = erroreDiScrittura(std::strerror(ENOSPC));
    terminale t(conPreambolo("exec >/dev/full"));
    ASSERT_TRUE(t.aspettaSchermo(detto)) << "at the first write that failed";
    t.premi("2");
    t.premi("x");
    ASSERT_TRUE(t.aspettaSchermo("")) << "the next menu's clear";
    t.premi("e");
    EXPECT_TRUE(t.aspettaSchermo(detto)) << "after e";
    EXPECT_TRUE(t.finitoCon(2));
}

}  // namespace
