// Long runs on a pseudo-terminal of our own: standard output to a pipe
// that stalls, and thousands of records typed at the terminal.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "processo.h"
#include "programma.h"
#include "sonda.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

// The resident memory of a process, in kB, from /proc.
long residente(pid_t pid) {
    return sonda::numeroDiStato(pid, "VmRSS");
}

// Standard output a pipe that does not block and whose reader stalls in
// the middle of a listing longer than the pipe holds: the program waits
// until the pipe takes more, and the menus after the listing all come.
TEST(Tenuta, UscitaSuUnTuboCheSiFerma) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    constexpr int quanti = 1000;
    cartellaTemporanea cartella("tenuta");
    std::string campi;
    for (int i = 0; i < quanti; ++i)
        campi += "Nome" + std::to_string(i) + " Cognome" + std::to_string(i) + " " + std::to_string(i) + "\n";
    scriviFile(cartella.file("campi"), campi);

    avvio a = avvioProgramma(cartella);
    a.ingresso = flusso::diFile(cartella.file("campi"));
    a.uscita = flusso::diTubo();
    a.tuboNonBloccante = true;
    a.righe = altezzaSchermo;
    a.colonne = larghezzaSchermo;
    processo programma(a);
    const auto scrivi = [&](const std::string& tasti) {
        ASSERT_EQ(write(programma.master(), tasti.data(), tasti.size()), static_cast<ssize_t>(tasti.size()));
    };
    std::string uscita;
    std::string tty;
    // The menu with n records at the end of what came; what the terminal
    // gets meanwhile (the clears) is read too, so that it never fills.
    const auto menuFinoA = [&](int n) {
        return [&, n] {
            leggiOra(programma.master(), tty);
            return finisceCon(uscita, menu(n));
        };
    };
    ASSERT_TRUE(leggiFinche(programma.tubo(), uscita, menuFinoA(0), 5000));
    for (int i = 0; i < quanti; i += 100) {
        scrivi(std::string(100, '1'));
        ASSERT_TRUE(leggiFinche(programma.tubo(), uscita, menuFinoA(i + 100), 10000));
    }

    // The listing fills the pipe; it stays full for a while.
    scrivi("2");
    int pieno = 0;
    ASSERT_TRUE(aspetta(5000, [&] {
        ioctl(programma.tubo(), FIONREAD, &pieno);
        return pieno >= 60000 && sonda::statoProcesso(programma.pid(), 0).value_or("") == "S";
    })) << "the pipe did not fill";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t primaDelloStallo = uscita.size();

    scrivi("x44444e");
    int stato = -1;
    ASSERT_TRUE(leggiFinche(programma.tubo(), uscita, [&] {
        leggiOra(programma.master(), tty);
        return programma.finito(stato);
    }, 10000));
    leggiOra(programma.tubo(), uscita);
    EXPECT_EQ(stato, 1);
    const std::string dopo = uscita.substr(primaDelloStallo);
    EXPECT_EQ(occorrenze(dopo, "scelta : "), 6u) << "menus after the stalled listing";
    EXPECT_EQ(occorrenze(uscita, etichettaNome), static_cast<size_t>(quanti)) << "records listed";
}

// Ten thousand records typed at the terminal, each deleted again: the
// lines that Up can recall are bounded, so resident memory stays where
// it was.
TEST(Tenuta, DiecimilaAggiunteBattute) {
    if (sottoValgrind() || conSanitizer())
        GTEST_SKIP() << "memory is measured on a plain build";
    cartellaTemporanea cartella("tenuta");
    avvio a = avvioProgramma(cartella);
    a.righe = altezzaSchermo;
    a.colonne = larghezzaSchermo;
    processo programma(a);
    std::string arrivato;
    ASSERT_TRUE(leggiFinche(programma.master(), arrivato,
                            [&] { return arrivato.find("scelta : ") != std::string::npos; }, 5000));
    const long inizio = residente(programma.pid());

    // Twenty cycles typed at a time: add a record, each field on its line
    // (a long first name), delete it, and a key after the message; then
    // the twenty messages are waited for, counted as they come.
    constexpr int giri = 10000, perVolta = 20;
    std::string tasti;
    for (int i = 0; i < perVolta; ++i)
        tasti += "1" + std::string(100, 'n') + "\rCognome\r1\r3x";
    const std::string eliminato = "elemento eliminato";
    for (int fatti = 0; fatti < giri; fatti += perVolta) {
        ASSERT_EQ(write(programma.master(), tasti.data(), tasti.size()), static_cast<ssize_t>(tasti.size()));
        size_t visti = 0;
        ASSERT_TRUE(leggiFinche(
            programma.master(), arrivato,
            [&] {
                visti += occorrenze(arrivato, eliminato);
                arrivato.erase(0, arrivato.size() - std::min(arrivato.size(), eliminato.size() - 1));
                return visti == perVolta;
            },
            20000))
            << "after " << fatti << " and " << visti << " deletions";
    }
    const long fine = residente(programma.pid());
    EXPECT_LT(fine - inizio, 1536) << "resident memory grew from " << inizio << " kB to " << fine << " kB";
    ASSERT_EQ(write(programma.master(), "e", 1), 1);
    EXPECT_EQ(programma.attendi(), 1);
}

}  // namespace
