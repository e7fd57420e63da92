// The menu and the three commands, with string streams for standard input
// and output and the fake console for clearing and keys.
#include <iostream>
#include <ios>
#include <memory>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "comandi.h"
#include "console.h"
#include "console_finta.h"
#include "memoria_finta.h"
#include "menu.h"
#include "nodo.h"
#include "record_prova.h"
#include "testi.h"

namespace {

using namespace std::string_literals;
using testi::promptCognome;
using testi::promptNome;
using testi::promptStipendio;

// The add's three prompts, one after the other.
std::string tuttiIPrompt() {
    return promptNome + promptCognome + promptStipendio;
}

// Standard input and output become string streams, the list starts empty,
// and every test ends with no queued key left unread.
class Dialogo : public ::testing::Test {
protected:
    void SetUp() override {
        vecchioIngresso = std::cin.rdbuf(ingresso.rdbuf());
        vecchiaUscita = std::cout.rdbuf(uscita.rdbuf());
        inseriti = 0;
        azzeraConsole();
    }

    void TearDown() override {
        svuota(testa);
        std::cin.rdbuf(vecchioIngresso);
        std::cout.rdbuf(vecchiaUscita);
        std::cin.clear();
        EXPECT_EQ(tastiInCoda(), 0u) << "keys were queued but never read";
    }

    // What the user types from now on; standard input's state is left alone.
    void digita(const std::string& testo) { ingresso.str(testo); }

    // Standard output so far; the next call sees only what comes after.
    // The console's events keep their positions in the old text.
    std::string scritto() {
        std::string testo = uscita.str();
        uscita.str("");
        return testo;
    }

    // Links a record with these fields into this test's list.
    nodo* collegaRecord(const std::string& nome, const std::string& cognome, double stipendio) {
        return ::collegaRecord(testa, nome, cognome, stipendio);
    }

    // How many records the list really holds.
    int lunghezza() const {
        int n = 0;
        for (const nodo* r = testa; r != nullptr; r = r->successivo)
            ++n;
        return n;
    }

    // An add that takes "Luigi Verdi 7" from the input still to read: the
    // three prompts and nothing else are shown, and Luigi is the new head.
    void aggiungeLuigiVerdi() {
        const int prima = lunghezza();
        aggiungi(testa);
        EXPECT_EQ(scritto(), tuttiIPrompt());
        ASSERT_EQ(lunghezza(), prima + 1);
        EXPECT_EQ(testa->nome, "Luigi");
        EXPECT_EQ(testa->cognome, "Verdi");
        EXPECT_EQ(testa->stipendio, 7);
        EXPECT_EQ(inseriti, prima + 1);
    }

    std::istringstream ingresso;
    std::ostringstream uscita;
    std::streambuf* vecchioIngresso = nullptr;
    std::streambuf* vecchiaUscita = nullptr;
    nodo* testa = nullptr;
};

// One key read and nothing else, after all the text.
std::vector<evento> tastoInFondo(const std::string& testo) {
    return {{azione::tasto, testo.size()}};
}

// ---------------------------------------------------------------- menu

struct tastoAlMenu {
    int quanti;  // inseriti when the menu is drawn
    int tasto;
};

class Menu : public Dialogo, public ::testing::WithParamInterface<tastoAlMenu> {};

// One clear before any text, the menu with the count, one key read after
// the last text, and the key back as a char.
TEST_P(Menu, PulisceDisegnaELeggeUnTasto) {
    inseriti = GetParam().quanti;
    accodaTasti({GetParam().tasto});
    const char scelta = menu();
    EXPECT_EQ(scelta, static_cast<char>(GetParam().tasto));
    const std::string atteso = testi::menu(GetParam().quanti);
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(),
              (std::vector<evento>{{azione::pulisci, 0}, {azione::tasto, atteso.size()}}));
}

INSTANTIATE_TEST_SUITE_P(Tasti, Menu,
                         ::testing::Values(tastoAlMenu{0, '1'}, tastoAlMenu{12, '2'}, tastoAlMenu{1, '3'},
                                           tastoAlMenu{0, 'e'}, tastoAlMenu{3, 'E'}, tastoAlMenu{100, ' '}),
                         [](const ::testing::TestParamInfo<tastoAlMenu>& riga) {
                             return "inseriti" + std::to_string(riga.param.quanti) + "_tasto" +
                                    std::to_string(riga.param.tasto);
                         });

// An arrow or function key reaches the menu as one char that chooses nothing.
TEST_F(Dialogo, TastoSpecialeNonSceglieNulla) {
    accodaTasti({tastoSpeciale});
    const char scelta = menu();
    for (char comando : {'1', '2', '3', 'e'})
        EXPECT_NE(scelta, comando);
}

// ---------------------------------------------------------------- aggiungi

struct inserimento {
    std::string digitato;
    std::string nome, cognome;
    double stipendio;
};

void PrintTo(const inserimento& i, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(i.digitato);
}

class Aggiungi : public Dialogo, public ::testing::WithParamInterface<inserimento> {};

// However the three fields are spread over lines, the prompts are the
// same, the record holds what was typed, and no key is read.
TEST_P(Aggiungi, LeggeITreCampiECollegaIlRecord) {
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    digita(GetParam().digitato);
    aggiungi(testa);
    EXPECT_EQ(scritto(), tuttiIPrompt());
    EXPECT_TRUE(eventiConsole().empty());
    ASSERT_NE(testa, vecchio);
    ASSERT_NE(testa, nullptr);
    EXPECT_EQ(testa->nome, GetParam().nome);
    EXPECT_EQ(testa->cognome, GetParam().cognome);
    EXPECT_EQ(testa->stipendio, GetParam().stipendio);
    EXPECT_EQ(testa->successivo, vecchio);
    EXPECT_EQ(inseriti, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Righe, Aggiungi,
    ::testing::Values(
        inserimento{"Mario\nRossi\n950\n", "Mario", "Rossi", 950},
        inserimento{"Mario Rossi 950\n", "Mario", "Rossi", 950},
        inserimento{"Mario Rossi\n950\n", "Mario", "Rossi", 950},
        inserimento{"\n\n  Mario\t\r\n\v\fRossi \n\n 12.5\r\n", "Mario", "Rossi", 12.5},
        inserimento{"Anna Bianchi -1.5e3\n", "Anna", "Bianchi", -1500},
        // Ended by the end of input instead of a newline: still counts.
        inserimento{"Mario Rossi 100", "Mario", "Rossi", 100},
        // Names are stored byte for byte: UTF-8, Latin-1, control bytes.
        inserimento{"Niccol\xc3\xb2 D\xe0rio 7\n", "Niccol\xc3\xb2", "D\xe0rio", 7},
        inserimento{"\x1b[31mRosso \x07\x7f\x01x\0y 7\n"s, "\x1b[31mRosso", "\x07\x7f\x01x\0y"s,
                    7}));

// Text after a good salary stays in the stream: the next add reads it.
TEST_F(Dialogo, CioCheSegueLoStipendioVaAlProssimoInserimento) {
    digita("Mario Rossi 100 Luigi\nVerdi 200\n");
    aggiungi(testa);
    aggiungi(testa);
    EXPECT_EQ(scritto(), tuttiIPrompt() + tuttiIPrompt());
    ASSERT_EQ(lunghezza(), 2);
    EXPECT_EQ(testa->nome, "Luigi");
    EXPECT_EQ(testa->cognome, "Verdi");
    EXPECT_EQ(testa->stipendio, 200);
    EXPECT_EQ(testa->successivo->nome, "Mario");
    EXPECT_EQ(testa->successivo->stipendio, 100);
    EXPECT_EQ(inseriti, 2);
}

struct stipendioSbagliato {
    std::string digitato;  // a record whose salary is refused, then 950
    std::string rifiuti;   // what is written after the three prompts
};

void PrintTo(const stipendioSbagliato& s, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(s.digitato);
}

class StipendioNonValido : public Dialogo,
                           public ::testing::WithParamInterface<stipendioSbagliato> {};

// The refusal and the salary prompt again; the refusal starts on a new
// line when the word was typed on the surname's line, since no Enter was
// echoed after the salary prompt then.
std::string rifiuto() {
    return testi::stipendioNonValido + promptStipendio;
}
std::string rifiutoACapo() {
    return "\n" + rifiuto();
}

// At a terminal, a word that is not a number is refused with a message,
// the rest of its line is thrown away, and the salary is asked again; the
// next add starts on fresh input.
TEST_P(StipendioNonValido, RichiedeLoStipendioEScartaLaRiga) {
    digita(GetParam().digitato + "Luigi Verdi 7\n");
    aggiungi(testa);
    EXPECT_EQ(scritto(), tuttiIPrompt() + GetParam().rifiuti);
    ASSERT_EQ(lunghezza(), 1);
    EXPECT_EQ(testa->nome, "Mario");
    EXPECT_EQ(testa->cognome, "Rossi");
    EXPECT_EQ(testa->stipendio, 950);
    EXPECT_EQ(inseriti, 1);

    aggiungeLuigiVerdi();
    EXPECT_TRUE(eventiConsole().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Parole, StipendioNonValido,
    ::testing::Values(
        // Each field on a line of its own: the cursor is at a line's start.
        stipendioSbagliato{"Mario\nRossi\nabc\n950\n", rifiuto()},
        stipendioSbagliato{"Mario Rossi\n12abc\n\n  950\n", rifiuto()},
        stipendioSbagliato{"Mario Rossi \t\nabc\n12,5 Luigi\n950\n", rifiuto() + rifiuto()},
        // The salary on the surname's line: the cursor is after its prompt.
        stipendioSbagliato{"Mario Rossi 12,5\n950\n", rifiutoACapo()},
        stipendioSbagliato{"Mario\nRossi 1.500,00 resto\n950\n", rifiutoACapo()},
        stipendioSbagliato{"Mario Rossi \t 1e999 950\n950\n", rifiutoACapo()},
        stipendioSbagliato{"Mario Rossi abc\n12,5 Luigi\n950\n", rifiutoACapo() + rifiuto()}));

struct annullato {
    std::string digitato;  // a record whose salary is refused, then the next line
    std::string mostrato;  // the refused word as the message shows it
};

void PrintTo(const annullato& a, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(a.digitato);
}

class StipendioNonValidoDaFile : public Dialogo,
                                 public ::testing::WithParamInterface<annullato> {};

// From a file or a pipe, where no one can answer, a word that is not a
// number cancels the add: the rest of its line is dropped, the message
// names the word and waits for a key, the list stays as it was, and the
// next add reads the next line.
TEST_P(StipendioNonValidoDaFile, AnnullaLInserimentoEDiceQualeParola) {
    fingiIngresso(false);
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    digita(GetParam().digitato);
    accodaTasti({'x'});
    aggiungi(testa);
    const std::string atteso = tuttiIPrompt() + testi::stipendioRifiutato(GetParam().mostrato);
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
    EXPECT_EQ(testa, vecchio);
    EXPECT_EQ(inseriti, 1);
    EXPECT_TRUE(std::cin.good());
    scritto();

    aggiungeLuigiVerdi();
}

INSTANTIATE_TEST_SUITE_P(
    Parole, StipendioNonValidoDaFile,
    ::testing::Values(
        annullato{"Mario Rossi 12,5\nLuigi Verdi 7\n", "12,5"},
        annullato{"Mario Rossi abc 950 Anna\nLuigi Verdi 7\n", "abc"},
        annullato{"Mario\nRossi\n\n1e999\n\nLuigi\nVerdi\n7\n", "1e999"},
        annullato{"Mario Rossi 12abc\r\nLuigi Verdi 7\r\n", "12abc"},
        // Shown as names are: control codes escaped.
        annullato{"Mario Rossi \x1b[2J\xc2\x9b" "5\x7f\nLuigi Verdi 7\n", "^[[2JM-^[5^?"}));

// A refused salary that is the last word of the file leaves the stream at
// its end: that is cleared too, so a pipe that brings more is read again.
TEST_F(Dialogo, StipendioRifiutatoInFondoAlFile) {
    fingiIngresso(false);
    digita("Mario Rossi abc");
    accodaTasti({'x'});
    aggiungi(testa);
    EXPECT_EQ(scritto(), tuttiIPrompt() + testi::stipendioRifiutato("abc"));
    EXPECT_EQ(testa, nullptr);
    EXPECT_TRUE(std::cin.good());

    digita("Luigi Verdi 7\n");
    aggiungeLuigiVerdi();
}

struct interrotto {
    std::string digitato;
    std::string scritto;  // the prompts shown before the input ran out
};

void PrintTo(const interrotto& i, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(i.digitato);
}

class InputFinito : public Dialogo,
                    public ::testing::WithParamInterface<std::tuple<interrotto, bool>> {};

// When the input ends before a field, the add is dropped: the list and the
// count stay as they were, and standard input works again for the next
// add. At a terminal (Ctrl+D) that is all; from a file or a pipe the user
// is told, and the message waits for a key.
TEST_P(InputFinito, AbbandonaLInserimento) {
    const auto& [caso, terminale] = GetParam();
    fingiIngresso(terminale);
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    digita(caso.digitato);
    if (!terminale)
        accodaTasti({'x'});
    aggiungi(testa);
    const std::string atteso = caso.scritto + (terminale ? "" : testi::fineDati);
    EXPECT_EQ(scritto(), atteso);
    EXPECT_EQ(eventiConsole(), terminale ? std::vector<evento>{} : tastoInFondo(atteso));
    EXPECT_EQ(testa, vecchio);
    EXPECT_EQ(inseriti, 1);
    EXPECT_TRUE(std::cin.good());

    digita("Luigi Verdi 7\n");
    aggiungeLuigiVerdi();
}

INSTANTIATE_TEST_SUITE_P(
    Campi, InputFinito,
    ::testing::Combine(
        ::testing::Values(interrotto{"", promptNome},
                          interrotto{" \n\t\n", promptNome},
                          interrotto{"Mario", promptNome + promptCognome},
                          interrotto{"Mario\n", promptNome + promptCognome},
                          interrotto{"Mario Rossi", tuttiIPrompt()},
                          interrotto{"Mario Rossi\n\n", tuttiIPrompt()}),
        ::testing::Bool()));

// At a terminal, the input may end after a refused salary: the add is
// dropped as quietly as at any other field.
TEST_F(Dialogo, FineDopoUnoStipendioRifiutatoAlTerminale) {
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    digita("Mario\nRossi\nabc\n");
    aggiungi(testa);
    EXPECT_EQ(scritto(), tuttiIPrompt() + rifiuto());
    EXPECT_TRUE(eventiConsole().empty());
    EXPECT_EQ(testa, vecchio);
    EXPECT_TRUE(std::cin.good());
}

// A salary that ends right at the end of input links the record, and the
// next add still waits for what is typed next.
TEST_F(Dialogo, DopoUnoStipendioInFondoAllInputSiPuoAggiungereAncora) {
    digita("Mario Rossi 100");
    aggiungi(testa);
    ASSERT_EQ(lunghezza(), 1);
    EXPECT_EQ(testa->stipendio, 100);
    EXPECT_EQ(scritto(), tuttiIPrompt());

    digita("Luigi Verdi 7\n");
    aggiungeLuigiVerdi();
}

struct senzaMemoria {
    std::string nome;
    std::string digitato;  // a record that can't be made, then Luigi Verdi 7
    std::size_t soglia;    // allocations from this size up fail; 0: the record's own
    std::string scritto;   // the prompts shown before memory ran out
    bool terminale;
};

void PrintTo(const senzaMemoria& s, std::ostream* uscita) {
    *uscita << s.nome;
}

class MemoriaEsaurita : public Dialogo, public ::testing::WithParamInterface<senzaMemoria> {};

// When a word, or the record itself, does not fit in memory, the add is
// cancelled: the rest of that line is dropped (nothing, when no field was
// read yet), the user is told and a key awaited, every record stays, and
// the next add reads the next line.
TEST_P(MemoriaEsaurita, AnnullaLInserimentoEConservaLaLista) {
    const senzaMemoria& caso = GetParam();
    fingiIngresso(caso.terminale);
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    digita(caso.digitato);
    accodaTasti({'x'});
    negaMemoria(caso.soglia);
    aggiungi(testa);
    negaMemoria(nessunLimite);
    const std::string atteso = caso.scritto + testi::memoriaEsaurita;
    EXPECT_EQ(scritto(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
    EXPECT_EQ(testa, vecchio);
    EXPECT_EQ(vecchio->nome, "Vecchio");
    EXPECT_EQ(vecchio->successivo, nullptr);
    EXPECT_EQ(inseriti, 1);
    EXPECT_TRUE(std::cin.good());

    aggiungeLuigiVerdi();
}

// A word of a mebibyte, while nothing of 64 KiB or more can be had.
const std::string parolaEnorme(1 << 20, 'x');
const std::string numeroEnorme(1 << 20, '9');
constexpr std::size_t soglia = 1 << 16;

INSTANTIATE_TEST_SUITE_P(
    Campi, MemoriaEsaurita,
    ::testing::Values(
        senzaMemoria{"nome", parolaEnorme + " Rossi 5 resto\nLuigi Verdi 7\n", soglia, promptNome,
                     true},
        senzaMemoria{"cognome_da_un_file", "Mario " + parolaEnorme + " 5\nLuigi Verdi 7\n", soglia,
                     promptNome + promptCognome, false},
        senzaMemoria{"stipendio", "Mario Rossi\n" + numeroEnorme + " 5\nLuigi Verdi 7\n", soglia,
                     tuttiIPrompt(), true},
        senzaMemoria{"record", "Luigi Verdi 7\n", 0, "", true},
        senzaMemoria{"record_da_un_file", "Luigi Verdi 7\n", 0, "", false}),
    [](const ::testing::TestParamInfo<senzaMemoria>& riga) { return riga.param.nome; });

enum class guasto { lettura, memoria };

// Standard input that gives its text, then fails once, then gives the
// rest: the failure is a read error (std::ios_base::failure, as a file's
// buffer throws when the system's read fails) or memory that ran out.
class ingressoGuasto : public std::streambuf {
public:
    ingressoGuasto(std::string prima, guasto tipo, std::string dopo)
        : prima_(std::move(prima)), tipo_(tipo), dopo_(std::move(dopo)) {}

protected:
    int_type underflow() override {
        if (fase_ == 0 && !prima_.empty())
            return dai(prima_);
        if (fase_ <= 1) {
            fase_ = 2;
            if (tipo_ == guasto::lettura)
                throw std::ios_base::failure("read error");
            throw std::bad_alloc();
        }
        if (fase_ == 2)
            return dai(dopo_);
        return traits_type::eof();
    }

private:
    // Gives a text to read, and goes on to what comes after it.
    int_type dai(std::string& testo) {
        ++fase_;
        if (testo.empty())
            return traits_type::eof();
        setg(testo.data(), testo.data(), testo.data() + testo.size());
        return traits_type::to_int_type(*gptr());
    }

    std::string prima_;
    guasto tipo_;
    std::string dopo_;
    int fase_ = 0;  // 0: before, 1: the failure to come, 2: after, 3: the end
};

struct ingressoRotto {
    std::string nome;
    std::string prima;    // what is read before the failure
    std::string resto;    // what follows it on its line
    guasto tipo;
    bool terminale;
    std::string scritto;  // what is shown before the message
};

void PrintTo(const ingressoRotto& i, std::ostream* uscita) {
    *uscita << i.nome;
}

class IngressoGuasto : public Dialogo, public ::testing::WithParamInterface<ingressoRotto> {};

// A read that fails cancels the add with a message of its own, and waits
// for a key; from then on standard input counts as ended, though it still
// holds a record: each later add ends as at the end of input. Memory that
// runs out says so instead, and the next add reads the next line.
TEST_P(IngressoGuasto, DiceQualeGuastoEDopoUnErroreLIngressoEFinito) {
    const ingressoRotto& caso = GetParam();
    fingiIngresso(caso.terminale);
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    ingressoGuasto guasto(caso.prima, caso.tipo, caso.resto + "Luigi Verdi 7\n");
    std::cin.rdbuf(&guasto);
    accodaTasti({'x'});
    aggiungi(testa);
    const std::string atteso =
        caso.scritto + (caso.tipo == guasto::lettura ? testi::erroreLettura : testi::memoriaEsaurita);
    EXPECT_EQ(scritto(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
    EXPECT_EQ(testa, vecchio);
    EXPECT_EQ(inseriti, 1);

    if (caso.tipo == guasto::memoria) {
        aggiungeLuigiVerdi();
    } else {
        for (int volta = 0; volta < 2; ++volta) {
            if (!caso.terminale)
                accodaTasti({'x'});
            aggiungi(testa);
            EXPECT_EQ(scritto(), promptNome + (caso.terminale ? "" : testi::fineDati));
            EXPECT_EQ(testa, vecchio);
            EXPECT_EQ(inseriti, 1);
        }
    }
    std::cin.rdbuf(ingresso.rdbuf());
}

INSTANTIATE_TEST_SUITE_P(
    Guasti, IngressoGuasto,
    ::testing::Values(
        ingressoRotto{"lettura_al_nome_da_un_file", "", "", guasto::lettura, false, promptNome},
        ingressoRotto{"lettura_al_nome_al_terminale", "", "", guasto::lettura, true, promptNome},
        ingressoRotto{"lettura_a_meta_del_cognome", "Mario Ros", "si 5\n", guasto::lettura, false,
                      promptNome + promptCognome},
        ingressoRotto{"lettura_allo_stipendio_al_terminale", "Mario Rossi\n", "", guasto::lettura, true,
                      tuttiIPrompt()},
        // From a file, the failure comes while the refused salary's line
        // is being dropped: no refusal is shown.
        ingressoRotto{"lettura_scartando_uno_stipendio_rifiutato", "Mario Rossi abc ", "x\n",
                      guasto::lettura, false, tuttiIPrompt()},
        ingressoRotto{"lettura_dopo_uno_stipendio_rifiutato_al_terminale", "Mario Rossi abc\n", "",
                      guasto::lettura, true, tuttiIPrompt() + rifiutoACapo()},
        ingressoRotto{"memoria_al_nome", "", "resto\n", guasto::memoria, false, promptNome},
        ingressoRotto{"memoria_a_meta_del_cognome", "Mario Ros", "si 5\n", guasto::memoria, true,
                      promptNome + promptCognome}),
    [](const ::testing::TestParamInfo<ingressoRotto>& riga) { return riga.param.nome; });

// ---------------------------------------------------------------- visualizza

using testi::elenco;

TEST_F(Dialogo, VisualizzaUnaListaVuota) {
    accodaTasti({'x'});
    visualizza(testa);
    const std::string atteso = elenco({});
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

TEST_F(Dialogo, VisualizzaUnRecord) {
    collegaRecord("Mario", "Rossi", 950);
    accodaTasti({'x'});
    visualizza(testa);
    const std::string atteso = elenco({{"Mario", "Rossi", "950"}});
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
}

// Newest first, numbered from 0; the list is left exactly as it was.
TEST_F(Dialogo, VisualizzaTreRecordDalPiuNuovo) {
    nodo* a = collegaRecord("Anna", "Alberti", 1000);
    nodo* b = collegaRecord("Bruno", "Bianchi", 2000.5);
    nodo* c = collegaRecord("Carla", "Conti", -3);
    accodaTasti({tastoSpeciale});
    visualizza(testa);
    const std::string atteso = elenco({{"Carla", "Conti", "-3"},
                                       {"Bruno", "Bianchi", "2000.5"},
                                       {"Anna", "Alberti", "1000"}});
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
    EXPECT_EQ(testa, c);
    EXPECT_EQ(c->successivo, b);
    EXPECT_EQ(b->successivo, a);
    EXPECT_EQ(a->successivo, nullptr);
    EXPECT_EQ(b->nome, "Bruno");
    EXPECT_EQ(b->stipendio, 2000.5);
    EXPECT_EQ(inseriti, 3);
}

// Control bytes typed in a name reach the screen in caret notation.
TEST_F(Dialogo, VisualizzaIByteDiControlloNeiNomi) {
    collegaRecord("\x1b[2JMario", "Ros\0si\x7f"s, 1);
    accodaTasti({'x'});
    visualizza(testa);
    EXPECT_EQ(uscita.str(), elenco({{"^[[2JMario", "Ros^@si^?", "1"}}));
}

// The listing escapes what the screen in use would act on: e with caron
// and r with caron are letters on a UTF-8 screen, while their second
// bytes are C1 codes on a screen of single bytes.
TEST_F(Dialogo, VisualizzaSecondoLeRegoleDelloSchermo) {
    collegaRecord("Ji\xc5\x99\xc3\xad", "\xc4\x9b\xc2\x9b", 1);
    const struct {
        controlliC1 regola;
        std::string nome, cognome;
    } casi[] = {{controlliC1::utf8, "Ji\xc5\x99\xc3\xad", "\xc4\x9bM-^["},
                {controlliC1::byte, "Ji\xc5M-^Y\xc3\xad", "\xc4M-^[\xc2M-^["},
                {controlliC1::nessuno, "Ji\xc5\x99\xc3\xad", "\xc4\x9b\xc2\x9b"}};
    for (const auto& caso : casi) {
        fingiControlliC1(caso.regola);
        accodaTasti({'x'});
        visualizza(testa);
        EXPECT_EQ(scritto(), elenco({{caso.nome, caso.cognome, "1"}}))
            << "rule " << static_cast<int>(caso.regola);
    }
}

struct formato {
    double stipendio;
    std::string testo;
};

void PrintTo(const formato& f, std::ostream* uscita) {
    *uscita << f.stipendio;
}

class FormatoStipendio : public Dialogo, public ::testing::WithParamInterface<formato> {};

// The salary in the stream's default format: six significant digits,
// exponent form below 1e-4 and from 1e6.
TEST_P(FormatoStipendio, MostraLoStipendioNelFormatoPredefinito) {
    collegaRecord("Mario", "Rossi", GetParam().stipendio);
    accodaTasti({'x'});
    visualizza(testa);
    EXPECT_EQ(uscita.str(), elenco({{"Mario", "Rossi", GetParam().testo}}));
}

INSTANTIATE_TEST_SUITE_P(
    Valori, FormatoStipendio,
    ::testing::Values(formato{950, "950"}, formato{12.5, "12.5"}, formato{12.3456789, "12.3457"},
                      formato{1e6, "1e+06"}, formato{123456, "123456"},
                      formato{1234567, "1.23457e+06"}, formato{0.0001, "0.0001"},
                      formato{0.00001, "1e-05"}, formato{-3, "-3"}, formato{0, "0"}));

// ---------------------------------------------------------------- eliminaUltimo

TEST_F(Dialogo, EliminaDaUnaListaVuota) {
    accodaTasti({'x'});
    eliminaUltimo(testa);
    const std::string atteso = testi::nessunElemento;
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

// Each delete takes the newest record and leaves the one before it at the
// head, unchanged; once the list is empty the count stays at 0.
TEST_F(Dialogo, EliminaTogliePrimaIlPiuNuovo) {
    nodo* a = collegaRecord("Anna", "Alberti", 1000);
    nodo* b = collegaRecord("Bruno", "Bianchi", 2000.5);
    collegaRecord("Carla", "Conti", -3);
    const std::string& eliminato = testi::elementoEliminato;

    accodaTasti({'x'});
    eliminaUltimo(testa);
    EXPECT_EQ(eventiConsole(), tastoInFondo(eliminato));
    EXPECT_EQ(scritto(), eliminato);
    ASSERT_EQ(testa, b);
    EXPECT_EQ(b->nome, "Bruno");
    EXPECT_EQ(b->cognome, "Bianchi");
    EXPECT_EQ(b->stipendio, 2000.5);
    EXPECT_EQ(inseriti, 2);

    accodaTasti({'x'});
    visualizza(testa);
    EXPECT_EQ(scritto(), elenco({{"Bruno", "Bianchi", "2000.5"}, {"Anna", "Alberti", "1000"}}));

    accodaTasti({'x'});
    eliminaUltimo(testa);
    EXPECT_EQ(scritto(), eliminato);
    ASSERT_EQ(testa, a);
    EXPECT_EQ(a->nome, "Anna");
    EXPECT_EQ(inseriti, 1);

    accodaTasti({'x'});
    eliminaUltimo(testa);
    EXPECT_EQ(scritto(), eliminato);
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);

    accodaTasti({'x'});
    eliminaUltimo(testa);
    EXPECT_EQ(scritto(), testi::nessunElemento);
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

}  // namespace
