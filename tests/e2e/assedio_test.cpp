// The program under siege: a hundred thousand signals while its terminal
// does not read, another copy of it stopped and killed behind it in the
// same shell, listings far longer than the screen drawn again after a
// resize or a stop, a window made narrower while it is stopped in a field,
// a way out while its output is blocked, and a paste of a megabyte into a
// field and at the menu. Each race is made to happen: the test stops
// reading the terminal so that the program's writes block, then acts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "guida.h"
#include "leggibile.h"
#include "processo.h"
#include "programma.h"
#include "shell.h"
#include "sonda.h"
#include "terminale.h"
#include "testi.h"

using namespace e2e;
using namespace testi;

namespace {

// The fields of n records, one record a line, and the records as the
// listing shows them, newest first. Their names are long enough for the
// listing of 1,100 to pass 64 KiB well before its end (some 120 KB), and
// short enough for a line of the listing to fit 60 columns.
struct archivio {
    std::string campi;
    std::vector<voce> voci;
};

archivio archivioDi(int quanti) {
    archivio a;
    a.voci.reserve(static_cast<size_t>(quanti));
    const std::string coda(20, 'x');
    for (int i = 0; i < quanti; ++i) {
        const voce v{"Nome" + std::to_string(i) + coda, "Cognome" + std::to_string(i) + coda, std::to_string(i)};
        a.campi += v.nome + " " + v.cognome + " " + v.stipendio + "\n";
        a.voci.push_back(v);
    }
    std::reverse(a.voci.begin(), a.voci.end());
    return a;
}

// The program on a pseudo-terminal of the test's own, with the fields of
// its records in a file on its standard input: the test reads the
// terminal only when it chooses, so that while it does not, the program's
// writes block. All that came back is kept, from the start. Its folder
// comes first, so that the program can start in it.
struct cartellaDelBanco {
    cartellaTemporanea cartella_{"assedio"};
};

class banco : private cartellaDelBanco, public pseudoTerminale {
public:
    explicit banco(const std::string& campi = "") : pseudoTerminale(avvioCon(cartella_, campi)) {
        // Keys typed before key mode would meet the terminal's line editing.
        EXPECT_TRUE(leggiFinche([&](const std::string& t) { return finisceCon(t, sulTerminale(menu(0))) && inModoTasto(); },
                                5000))
            << "no first menu: " << leggibile(arrivato());
    }

    ~banco() { controllaRapporti(cartella_); }

    // True when the terminal is in key mode: no line editing, no echo.
    // The master side reads the settings of the program's side.
    bool inModoTasto() const {
        termios modo{};
        return tcgetattr(master(), &modo) == 0 && (modo.c_lflag & (ICANON | ECHO)) == 0;
    }

    // Types keys that fit the terminal's input queue, reading nothing.
    void digita(const std::string& tasti) {
        sonni_ = sonda::sonni(pid());
        scrivi(tasti);
    }

    // True once the program has woken since the last keys typed (it went
    // to sleep again, or it is gone): the terminal's queue can't tell, as
    // it takes what we type a moment after the write.
    bool svegliato() const { return sonda::sonni(pid()) != sonni_ || !sonda::vivo(pid()); }

    // Adds so many records, their fields from the file: the keys typed in
    // bulk, as fast as the terminal takes them, while what comes is read.
    bool aggiungi(int quanti) {
        std::string tasti(static_cast<size_t>(quanti), '1');
        const std::string fine = sulTerminale(menu(quanti));
        return leggiFinche(
            [&](const std::string& t) {
                const ssize_t scritti = tasti.empty() ? 0 : write(master(), tasti.data(), tasti.size());
                if (scritti > 0)
                    tasti.erase(0, static_cast<size_t>(scritti));
                return tasti.empty() && finisceCon(t, fine);
            },
            60000);
    }

    // True once the program sleeps in a write that the terminal does not
    // take, or ms have passed.
    bool bloccatoInScrittura(int ms) const {
        return aspetta(ms, [&] {
            const std::string dove = leggiSeEsiste("/proc/" + std::to_string(pid()) + "/wchan").value_or("");
            return sonda::statoProcesso(pid(), 0).value_or("") == "S" &&
                   (dove.find("write") != std::string::npos || dove.find("wait_woken") != std::string::npos);
        });
    }

    // Reads until the program, woken by the keys typed last, waits for a
    // key again with all it wrote read, or ms pass: seen waiting after one
    // read, all it wrote before is in the terminal, and the next read
    // takes the last of it.
    bool leggiFinoAllAttesa(int ms) {
        bool attendeva = false;
        size_t letti = 0;
        return leggiFinche(
            [&](const std::string& t) {
                const bool fatto = attendeva && t.size() == letti;
                attendeva = svegliato() && inAttesa(pid());
                letti = t.size();
                return fatto;
            },
            ms);
    }

    // Sends a signal to the program and waits until it has taken it: it
    // sleeps again, or it is gone. The sender's kill wakes it at once, so
    // the sleep seen after is a new one. False if it ended or did not
    // sleep again within ms.
    bool segnalaEAttendi(int segnale, int ms) const {
        kill(pid(), segnale);
        const auto scadenza = std::chrono::steady_clock::now() + tempo(ms);
        for (;;) {
            const std::string stato = sonda::statoProcesso(pid(), 0).value_or("X");
            if (stato == "S")
                return true;
            if (stato == "Z" || stato == "X" || std::chrono::steady_clock::now() > scadenza)
                return false;
        }
    }

    // Fills the terminal's output queue from another writer, so that the
    // program's next write finds no room for a single byte: lines, then
    // bytes, until the queue has stayed full for a while (the kernel moves
    // bytes on to our side's queue, which makes room, after a write).
    void riempiUscita() const {
        const descrittore altro(open(ptsname(master()), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_GE(altro.fd(), 0);
        const std::string riga = "riempitivo\r\n";
        pollfd spazio{altro.fd(), POLLOUT, 0};
        do {
            while (write(altro.fd(), riga.data(), riga.size()) > 0) {
            }
            while (write(altro.fd(), ".", 1) > 0) {
            }
        } while (poll(&spazio, 1, 50) > 0);
    }

private:
    // The program as the tests start it, its fields from a file, if any.
    static avvio avvioCon(const cartellaTemporanea& cartella, const std::string& campi) {
        avvio a = avvioProgramma(cartella);
        if (!campi.empty()) {
            scriviFile(cartella.file("campi"), campi);
            a.ingresso = flusso::diFile(cartella.file("campi"));
        }
        return a;
    }

    long sonni_ = -1;  // the program's sleeps before the last keys typed
};

// ---- A hundred thousand signals at a terminal that does not read ----

// Blocked in the write of a listing longer than the terminal holds, the
// program takes 100,000 changes of size and 1,000 continues, each while
// it sleeps in that write. Its stack does not grow, it is alive and in key
// mode, and once reading resumes the listing's last screenful shows; e
// ends it with 1 and the user's settings back.
TEST(Assedio, CentomilaSegnaliATerminaleFermo) {
    if (sottoValgrind())
        GTEST_SKIP() << "a hundred thousand signals: not one of the runs under valgrind";
    constexpr int quanti = 1100;
    const archivio dati = archivioDi(quanti);
    banco b(dati.campi);
    ASSERT_TRUE(b.aggiungi(quanti));

    b.digita("2");
    ASSERT_TRUE(b.bloccatoInScrittura(5000)) << "the listing did not fill the terminal";
    const long pilaPrima = sonda::numeroDiStato(b.pid(), "VmStk");
    constexpr int segnali = 101000;
    for (int i = 0; i < segnali; ++i) {
        const int segnale = i % 101 == 100 ? SIGCONT : SIGWINCH;
        ASSERT_TRUE(b.segnalaEAttendi(segnale, 5000))
            << "after " << i << " signals the program is "
            << sonda::statoProcesso(b.pid(), 0).value_or("gone") << ", its stack "
            << sonda::numeroDiStato(b.pid(), "VmStk") << " kB, " << pilaPrima << " kB before";
    }
    const long pilaDopo = sonda::numeroDiStato(b.pid(), "VmStk");
    EXPECT_LE(pilaDopo - pilaPrima, 8) << "the stack grew from " << pilaPrima << " kB to " << pilaDopo << " kB";
    EXPECT_TRUE(b.inModoTasto());

    ASSERT_TRUE(b.leggiFinoAllAttesa(20000)) << "the program does not wait for a key";
    EXPECT_TRUE(stessoSchermo(sulPannello(menu(quanti) + elenco(dati.voci)), terminale::mostrato(b.arrivato())));
    b.digita("x");
    ASSERT_TRUE(b.leggiFinoAllAttesa(5000));
    EXPECT_TRUE(stessoSchermo(sulPannello(menu(quanti)), terminale::mostrato(b.arrivato())));
    b.digita("e");
    EXPECT_EQ(b.leggiFinoAllaFine(10000).value_or(-1), 1);
    EXPECT_FALSE(b.inModoTasto()) << "the user's settings are not back";
}

// ---- Two copies of the program in one shell ----

// bash runs the program, which is stopped with Ctrl+Z; bash runs it again
// in the foreground; the stopped one is killed from outside (SIGTERM, then
// SIGCONT, as kill %1 does). The settings in force are the foreground
// program's key mode, the same as the dead one's: they stay, and a key
// acts at once, unechoed, with no Enter.
TEST(Assedio, DueCopieInUnaShell) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    shell terminale(shell::quale::bash);
    ASSERT_TRUE(terminale.lanciaAlMenu());
    const pid_t fermato = terminale.pid();  // the first one's, kept
    terminale.premi("C-z");
    ASSERT_TRUE(terminale.lanciaAlMenu());

    terminale.segnala(SIGTERM);
    terminale.segnala(SIGCONT);
    ASSERT_TRUE(aspetta(3000, [&] { return !sonda::vivo(fermato); })) << "the stopped program did not die";
    EXPECT_TRUE(terminale.inModoTasto()) << "the foreground program lost its key mode";
    terminale.premi("1");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0) + promptNome));
    terminale.digita("Anna Neri 1");
    terminale.premi("Enter");
    EXPECT_TRUE(terminale.esceConE(1));
}

// ---- Listings longer than anything kept ----

// A listing of so many records: 1,100 (some 70 KB, past what the
// program kept to draw again) and 100,000 (some 7 MB).
class ElencoLungo : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (sottoValgrind())
            GTEST_SKIP() << "long listings: not one of the runs under valgrind";
    }
};

// A resize while the listing's write waits for a terminal that does not
// read, past its first 64 KiB: the write goes on to its end, all of the
// listing reaches the terminal in one piece, and then the screen shows its
// last screenful at the new width; a key, and the menu.
TEST_P(ElencoLungo, RidimensionatoDuranteLaScrittura) {
    constexpr int stretta = 60;
    const archivio dati = archivioDi(GetParam());
    banco b(dati.campi);
    ASSERT_TRUE(b.aggiungi(GetParam()));
    b.digita("2");
    ASSERT_TRUE(b.leggiFinoA(b.arrivato().size() + 70000, 10000));
    ASSERT_TRUE(b.bloccatoInScrittura(5000)) << "the listing did not fill the terminal";
    b.ridimensiona(altezzaSchermo, stretta);
    ASSERT_TRUE(b.leggiFinoAllAttesa(30000)) << "the program does not wait for a key";

    // From its heading, which comes once, the listing whole: one compare,
    // which AddressSanitizer's memcmp makes as long as the listing.
    const std::string tutto = sulTerminale(elenco(dati.voci));
    const size_t inizio = b.arrivato().find(sulTerminale(intestazioneElenco));
    EXPECT_TRUE(inizio != std::string::npos && b.arrivato().compare(inizio, tutto.size(), tutto) == 0)
        << "the listing did not reach the terminal whole; from its heading: "
        << leggibile(b.arrivato().substr(std::min(inizio, b.arrivato().size())), 2000);
    EXPECT_TRUE(stessoSchermo(sulPannello(menu(GetParam()) + elenco(dati.voci), "", stretta),
                              terminale::mostrato(b.arrivato(), stretta)));
    b.digita("x");
    ASSERT_TRUE(b.leggiFinoAllAttesa(5000));
    EXPECT_TRUE(stessoSchermo(sulPannello(menu(GetParam()), "", stretta), terminale::mostrato(b.arrivato(), stretta)));
    b.digita("e");
    EXPECT_EQ(b.leggiFinoAllaFine(10000).value_or(-1), 1);
}

// In tmux, as a job of bash: the listing shown, the window made narrower
// while the program waits for a key; then listed again, stopped with
// Ctrl+Z and resumed with fg. Each time the screen shows the listing's
// last screenful at the window's width, and a key brings the menu.
TEST_P(ElencoLungo, RidimensionatoEFermatoInAttesa) {
    constexpr int stretta = 60;
    const int quanti = GetParam();
    const archivio dati = archivioDi(quanti);
    const std::string quadro = menu(quanti) + elenco(dati.voci);
    const int lungo = 30000;  // ms: 100,000 menus drawn, 7 MB listed
    shell terminale(shell::quale::bash, dati.campi);
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.digitaInBlocco(std::string(static_cast<size_t>(quanti), '1'));
    ASSERT_TRUE(terminale.aspettaSchermo(menu(quanti), "", lungo));

    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaSchermo(quadro, "", lungo));
    terminale.ridimensiona(stretta);
    ASSERT_TRUE(terminale.aspettaSchermo(quadro, "", lungo)) << "after the window got narrower";
    terminale.premi("x");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(quanti)));

    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaSchermo(quadro, "", lungo));
    terminale.premi("C-z");
    ASSERT_TRUE(terminale.aspettaPrompt());
    terminale.digita("fg");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(quadro, "", lungo)) << "after fg";
    terminale.premi("x");
    EXPECT_TRUE(terminale.esceConE(quanti));
}

std::string nomeDellElenco(const testing::TestParamInfo<int>& quanti) {
    return "Record" + std::to_string(quanti.param);
}

INSTANTIATE_TEST_SUITE_P(Assedio, ElencoLungo, testing::Values(1100, 100000), nomeDellElenco);

// ---- A narrower window while stopped in a field ----

// Ctrl+Z at the first name's question in an 80-column window, the window
// made 40 columns wide at bash's prompt, then fg: the field is typed past
// the window's edge and edited at its start, and the screen shows the line
// wrapped at 40 columns with the cursor where the edit was; the record
// holds what the screen showed.
TEST(Assedio, CampoDopoFgInUnaFinestraPiuStretta) {
    if (sottoValgrind())
        GTEST_SKIP() << "valgrind does not carry out the stop that the program raises on Ctrl+Z";
    constexpr int stretta = 40;
    const std::string nome(30, 'a');  // past the window's edge after the question
    shell terminale(shell::quale::bash);
    ASSERT_TRUE(terminale.lanciaAlMenu());
    terminale.premi("1");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0) + promptNome));
    terminale.premi("C-z");
    ASSERT_TRUE(terminale.aspettaPrompt());
    terminale.ridimensiona(stretta);
    terminale.digita("fg");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0) + promptNome)) << "after fg";

    terminale.digita(nome);
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0) + promptNome + nome));
    terminale.premi("Home");
    terminale.digita("XYZ");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(0) + promptNome + "XYZ", nome));
    terminale.premi("Enter");
    terminale.digita("Rossi 5");
    terminale.premi("Enter");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1)));
    terminale.premi("2");
    ASSERT_TRUE(terminale.aspettaSchermo(menu(1) + elenco({{"XYZ" + nome, "Rossi", "5"}})));
    terminale.premi("x");
    EXPECT_TRUE(terminale.esceConE(1));
}

// ---- The way out with the output blocked ----

// How the program is brought to its end while its output queue is full:
// what fills it, what ends the program, and the status it ends with.
struct bloccata {
    std::string nome;
    bool conElenco;  // the program's own listing fills it; else another writer
    int segnale;     // 0: e at the menu
    int stato;
};

void PrintTo(const bloccata& riga, std::ostream* uscita) {
    *uscita << riga.nome;
}

class UscitaBloccata : public testing::TestWithParam<bloccata> {};

// The program ends while nothing reads its terminal; then reading
// resumes. Among the bytes that reached the terminal, the last change of
// the bracketed paste mode turns it off, and the user's settings are
// back. Runs under valgrind too.
TEST_P(UscitaBloccata, LaPastaParentesiSiSpegne) {
    const bloccata& caso = GetParam();
    constexpr int quanti = 1100;
    banco b(caso.conElenco ? archivioDi(quanti).campi : "");
    if (caso.conElenco) {
        ASSERT_TRUE(b.aggiungi(quanti));
        b.digita("2");
        ASSERT_TRUE(b.bloccatoInScrittura(5000)) << "the listing did not fill the terminal";
    } else {
        ASSERT_NO_FATAL_FAILURE(b.riempiUscita());
    }
    // Reading resumes once the program is on its way out: it has read its
    // e, or taken the signal (it sleeps again, waiting for the terminal, or
    // it is gone).
    if (caso.segnale == 0) {
        b.digita("e");
        ASSERT_TRUE(aspetta(3000, [&] { return b.svegliato(); })) << "the program did not take its e";
    } else {
        b.segnalaEAttendi(caso.segnale, 3000);
    }
    EXPECT_EQ(b.leggiFinoAllaFine(10000).value_or(-1), caso.stato);
    const std::string modo = "\x1b[?2004";
    const size_t ultimo = b.arrivato().rfind(modo);
    EXPECT_TRUE(ultimo != std::string::npos && b.arrivato().compare(ultimo, modo.size() + 1, modo + "l") == 0)
        << "bracketed paste is left on; what came last: "
        << leggibile(b.arrivato().substr(b.arrivato().size() - std::min<size_t>(b.arrivato().size(), 200)));
    EXPECT_FALSE(b.inModoTasto()) << "the user's settings are not back";
}

std::string nomeDelBlocco(const testing::TestParamInfo<bloccata>& caso) {
    return caso.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Assedio, UscitaBloccata,
                         testing::Values(bloccata{"EAlMenu", false, 0, 1},
                                         bloccata{"SigtermAlMenu", false, SIGTERM, 128 + SIGTERM},
                                         bloccata{"SigtermDuranteUnElenco", true, SIGTERM, 128 + SIGTERM}),
                         nomeDelBlocco);

// ---- A user who types each step once the screen asks for it ----

// A driver that keeps all the terminal showed and types a step of keys
// once what came since the last step asks for it (a text may be followed
// by the modes that a field puts): the keys of the step before were taken
// by then.
class aPassi : public guida {
public:
    explicit aPassi(const avvio& a) : guida(a, std::chrono::seconds(60)) {}

    const std::string& arrivato() const { return arrivato_; }

protected:
    void schermo(const char* dati, std::size_t quanti) override { arrivato_.append(dati, quanti); }

    // The text, as the program writes it, came since the last step.
    bool chiesto(const std::string& testo) const {
        return arrivato_.find(sulTerminale(testo), fatto_) != std::string::npos;
    }

    // A field's question, as readline draws it, came since the last step.
    bool chiestoDalCampo(const std::string& domanda) const {
        return arrivato_.find(domandaSulTerminale(domanda), fatto_) != std::string::npos;
    }

    // Types the next step; false when the terminal can't take it now.
    bool passa(const std::string& tasti) {
        conferma(ultimi_);
        ultimi_ = 0;
        if (!digita(tasti))
            return false;
        ultimi_ = tasti.size();
        fatto_ = arrivato_.size();
        ++passo_;
        return true;
    }

    int passo() const { return passo_; }
    size_t fatto() const { return fatto_; }

private:
    std::string arrivato_;
    int passo_ = 0;
    size_t fatto_ = 0;   // how much had come when the last step was typed
    size_t ultimi_ = 0;  // how many keys the last step typed
};

// ---- A paste of a megabyte into a field ----

// A user who adds one record and pastes its first name, 1 MiB of letters,
// in the marks of a bracketed paste, then lists it and leaves: the driver
// types each step once the screen asks for it, and times the paste from
// its start to the surname's question.
class incollaUnMega : public aPassi {
public:
    incollaUnMega(const avvio& a, std::string parola)
        : aPassi(a), parola_(std::move(parola)),
          elencato_(elenco({{parola_, "Rossi", "5"}})) {}

    std::chrono::steady_clock::duration durata() const { return fine_ - inizio_; }
    // The listing showed the record whole, and the program was told to end.
    bool elencato() const { return passo() > 4; }

protected:
    void batti() override {
        switch (passo()) {
        case 0:
            if (chiesto(menu(0)))
                passa("1");
            break;
        case 1:
            if (chiestoDalCampo(promptNome) && passa("\x1b[200~" + parola_ + "\x1b[201~\r"))
                inizio_ = std::chrono::steady_clock::now();
            break;
        case 2:
            if (chiestoDalCampo(promptCognome) && passa("Rossi 5\r"))
                fine_ = std::chrono::steady_clock::now();
            break;
        case 3:
            if (chiesto(menu(1)))
                passa("2");
            break;
        case 4:
            if (chiesto(elencato_))
                passa("xe");
            break;
        default:
            break;
        }
    }

private:
    const std::string parola_;
    const std::string elencato_;
    std::chrono::steady_clock::time_point inizio_, fine_;
};

// The record holds the whole word, and on a plain build the paste takes
// a few seconds at most (it takes well under one; 7 s when each byte was
// read with a poll and a read of its own). With AddressSanitizer, whose
// realloc always moves a block, a line that grows a little at a time
// costs far more: there only the word is checked.
TEST(Assedio, UnMegaIncollatoInUnCampo) {
    if (sottoValgrind())
        GTEST_SKIP() << "a megabyte pasted: not one of the runs under valgrind";
    std::mt19937 seme(20260101);
    std::string parola(1 << 20, 'a');
    for (char& c : parola)
        c = static_cast<char>('a' + seme() % 26);
    cartellaTemporanea cartella("assedio");
    avvio a = avvioProgramma(cartella);
    a.righe = altezzaSchermo;
    a.colonne = larghezzaSchermo;
    incollaUnMega utente(a, parola);
    utente.esegui();
    EXPECT_EQ(utente.concludi(), 1);
    ASSERT_TRUE(utente.elencato()) << "the listing does not hold the pasted name; the last bytes: "
                                   << leggibile(utente.arrivato().substr(utente.arrivato().size() -
                                                                         std::min<size_t>(utente.arrivato().size(), 300)));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(utente.durata());
    if (!conSanitizer()) {
        EXPECT_LT(ms.count(), 3000) << "the paste took " << ms.count() << " ms";
    }
    controllaRapporti(cartella);
}

// ---- A paste of a megabyte at the menu ----

// A user who pastes 1 MiB at the menu, in the marks of a bracketed paste,
// and types 2 right behind it, then a key to end the wait, then e. The
// paste holds menu keys, blanks and line ends among its letters: as one
// key it chooses nothing, so the menu comes back as it was, and the keys
// after it act in turn.
class incollaAlMenu : public aPassi {
public:
    incollaAlMenu(const avvio& a, std::string incollato)
        : aPassi(a), incollato_(std::move(incollato)) {}

    // Where the first menu ended, when the paste was typed.
    size_t dopoIlPrimoMenu() const { return dopoIlPrimo_; }
    // Every step was typed, e last.
    bool finito() const { return passo() > 2; }

protected:
    void batti() override {
        switch (passo()) {
        case 0:
            if (chiesto(menu(0)) && passa("\x1b[200~" + incollato_ + "\x1b[201~2"))
                dopoIlPrimo_ = fatto();
            break;
        case 1:
            if (chiesto(menu(0) + elenco({})))
                passa("x");
            break;
        case 2:
            if (chiesto(menu(0)))
                passa("e");
            break;
        default:
            break;
        }
    }

private:
    const std::string incollato_;
    size_t dopoIlPrimo_ = 0;
};

// After the first menu the terminal shows, in this order and nothing
// else: the menu drawn again for the paste, still with no record; the
// listing of 2, which finds none; the menu again for the key that ends
// its wait. Then e ends the run with status 1. The time is the
// benchmark's to judge (vembro_measure paste).
TEST(Assedio, UnMegaIncollatoAlMenu) {
    if (sottoValgrind())
        GTEST_SKIP() << "a megabyte pasted: not one of the runs under valgrind";
    const std::string lettere = "abcdefghijklmnopqrstuvwxyz0123456789123e \t\r\n";
    std::mt19937 seme(20261217);
    std::string incollato(1 << 20, 'a');
    for (char& c : incollato)
        c = lettere[seme() % lettere.size()];
    cartellaTemporanea cartella("assedio");
    avvio a = avvioProgramma(cartella);
    a.righe = altezzaSchermo;
    a.colonne = larghezzaSchermo;
    incollaAlMenu utente(a, incollato);
    utente.esegui();
    EXPECT_EQ(utente.concludi(), 1);
    const auto ultimi = [&] {
        const std::string& b = utente.arrivato();
        return leggibile(b.substr(b.size() - std::min<size_t>(b.size(), 600)), 600);
    };
    ASSERT_TRUE(utente.finito()) << "the keys after the paste did not all act; the last bytes: " << ultimi();
    const std::string atteso =
        pulisci + sulTerminale(menu(0)) + sulTerminale(elenco({})) + pulisci + sulTerminale(menu(0));
    EXPECT_EQ(utente.arrivato().compare(utente.dopoIlPrimoMenu(), atteso.size(), atteso), 0)
        << "after the first menu came:\n" << leggibile(utente.arrivato().substr(utente.dopoIlPrimoMenu()), 1000);
    controllaRapporti(cartella);
}

}  // namespace
