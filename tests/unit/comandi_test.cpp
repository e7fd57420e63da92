// The menu and the three commands, with string streams for standard input
// and output and the fake console for clearing and keys.
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comandi.h"
#include "console.h"
#include "console_finta.h"
#include "menu.h"
#include "nodo.h"
#include "record_prova.h"

namespace {

using namespace std::string_literals;

const std::string promptNome = "\n\n\tinserisci il nome : ";
const std::string promptCognome = "\tinserisci il cognome : ";
const std::string promptStipendio = "\tinserisci lo stipendio : ";
const std::string stipendioNonValido =
    "\tstipendio non valido: scrivi un numero, con il punto per i decimali\n";
const std::string tuttiIPrompt = promptNome + promptCognome + promptStipendio;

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
        EXPECT_EQ(scritto(), tuttiIPrompt);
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

std::string testoMenu(int quanti) {
    return "\n\tvembro 3\n\n\tmenu'\n"
           "\n\telementi inseriti : " + std::to_string(quanti) + "\n"
           "\n\t1 - aggiungi dati"
           "\n\t2 - visualizza dati inseriti"
           "\n\t3 - elimina ultimo inserito"
           "\n\te - esci"
           "\n\tscelta : ";
}

struct Scelta {
    int quanti;  // inseriti when the menu is drawn
    int tasto;
};

class Menu : public Dialogo, public ::testing::WithParamInterface<Scelta> {};

// One clear before any text, the menu with the count, one key read after
// the last text, and the key back as a char.
TEST_P(Menu, PulisceDisegnaELeggeUnTasto) {
    inseriti = GetParam().quanti;
    accodaTasti({GetParam().tasto});
    const char scelta = menu();
    EXPECT_EQ(scelta, static_cast<char>(GetParam().tasto));
    const std::string atteso = testoMenu(GetParam().quanti);
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(),
              (std::vector<evento>{{azione::pulisci, 0}, {azione::tasto, atteso.size()}}));
}

INSTANTIATE_TEST_SUITE_P(Tasti, Menu,
                         ::testing::Values(Scelta{0, '1'}, Scelta{12, '2'}, Scelta{1, '3'},
                                           Scelta{0, 'e'}, Scelta{3, 'E'}, Scelta{100, ' '}),
                         [](const ::testing::TestParamInfo<Scelta>& riga) {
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

struct Inserimento {
    std::string digitato;
    std::string nome, cognome;
    double stipendio;
};

void PrintTo(const Inserimento& i, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(i.digitato);
}

class Aggiungi : public Dialogo, public ::testing::WithParamInterface<Inserimento> {};

// However the three fields are spread over lines, the prompts are the
// same, the record holds what was typed, and no key is read.
TEST_P(Aggiungi, LeggeITreCampiECollegaIlRecord) {
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    digita(GetParam().digitato);
    aggiungi(testa);
    EXPECT_EQ(scritto(), tuttiIPrompt);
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
        Inserimento{"Mario\nRossi\n950\n", "Mario", "Rossi", 950},
        Inserimento{"Mario Rossi 950\n", "Mario", "Rossi", 950},
        Inserimento{"Mario Rossi\n950\n", "Mario", "Rossi", 950},
        Inserimento{"\n\n  Mario\t\r\n\v\fRossi \n\n 12.5\r\n", "Mario", "Rossi", 12.5},
        Inserimento{"Anna Bianchi -1.5e3\n", "Anna", "Bianchi", -1500},
        // Ended by the end of input instead of a newline: still counts.
        Inserimento{"Mario Rossi 100", "Mario", "Rossi", 100},
        // Names are stored byte for byte: UTF-8, Latin-1, control bytes.
        Inserimento{"Niccol\xc3\xb2 D\xe0rio 7\n", "Niccol\xc3\xb2", "D\xe0rio", 7},
        Inserimento{"\x1b[31mRosso \x07\x7f\x01x\0y 7\n"s, "\x1b[31mRosso", "\x07\x7f\x01x\0y"s,
                    7}));

// Text after a good salary stays in the stream: the next add reads it.
TEST_F(Dialogo, CioCheSegueLoStipendioVaAlProssimoInserimento) {
    digita("Mario Rossi 100 Luigi\nVerdi 200\n");
    aggiungi(testa);
    aggiungi(testa);
    EXPECT_EQ(scritto(), tuttiIPrompt + tuttiIPrompt);
    ASSERT_EQ(lunghezza(), 2);
    EXPECT_EQ(testa->nome, "Luigi");
    EXPECT_EQ(testa->cognome, "Verdi");
    EXPECT_EQ(testa->stipendio, 200);
    EXPECT_EQ(testa->successivo->nome, "Mario");
    EXPECT_EQ(testa->successivo->stipendio, 100);
    EXPECT_EQ(inseriti, 2);
}

struct StipendioSbagliato {
    std::string righe;  // what is typed after the surname
    int rifiuti;        // how many times the salary is refused
};

void PrintTo(const StipendioSbagliato& s, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(s.righe);
}

class StipendioNonValido : public Dialogo,
                           public ::testing::WithParamInterface<StipendioSbagliato> {};

// A word that is not a number is refused with a message, the rest of its
// line is thrown away, and the salary is asked again; the next add starts
// on fresh input.
TEST_P(StipendioNonValido, RichiedeLoStipendioEScartaLaRiga) {
    digita("Mario Rossi " + GetParam().righe + "Luigi Verdi 7\n");
    aggiungi(testa);
    std::string atteso = tuttiIPrompt;
    for (int i = 0; i < GetParam().rifiuti; ++i)
        atteso += stipendioNonValido + promptStipendio;
    EXPECT_EQ(scritto(), atteso);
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
    ::testing::Values(StipendioSbagliato{"12,5\n950\n", 1},
                      StipendioSbagliato{"1.500,00 resto\n950\n", 1},
                      StipendioSbagliato{"abc\n950\n", 1},
                      StipendioSbagliato{"1e999 950\n950\n", 1},
                      StipendioSbagliato{"12abc\n\n  950\n", 1},
                      StipendioSbagliato{"abc\n12,5 Luigi\n950\n", 2}));

struct Interrotto {
    std::string digitato;
    std::string scritto;  // the prompts shown before the input ran out
};

void PrintTo(const Interrotto& i, std::ostream* uscita) {
    *uscita << ::testing::PrintToString(i.digitato);
}

class InputFinito : public Dialogo, public ::testing::WithParamInterface<Interrotto> {};

// When the input ends before a field, the add is dropped: the list and the
// count stay as they were, and standard input works again for the next add.
TEST_P(InputFinito, AbbandonaLInserimento) {
    nodo* vecchio = collegaRecord("Vecchio", "Record", 1);
    digita(GetParam().digitato);
    aggiungi(testa);
    EXPECT_EQ(scritto(), GetParam().scritto);
    EXPECT_EQ(testa, vecchio);
    EXPECT_EQ(inseriti, 1);
    EXPECT_TRUE(std::cin.good());

    digita("Luigi Verdi 7\n");
    aggiungeLuigiVerdi();
    EXPECT_TRUE(eventiConsole().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Campi, InputFinito,
    ::testing::Values(
        Interrotto{"", promptNome},
        Interrotto{" \n\t\n", promptNome},
        Interrotto{"Mario", promptNome + promptCognome},
        Interrotto{"Mario\n", promptNome + promptCognome},
        Interrotto{"Mario Rossi", tuttiIPrompt},
        Interrotto{"Mario Rossi\n\n", tuttiIPrompt},
        Interrotto{"Mario Rossi abc", tuttiIPrompt + stipendioNonValido + promptStipendio},
        Interrotto{"Mario Rossi abc\n", tuttiIPrompt + stipendioNonValido + promptStipendio}));

// A salary that ends right at the end of input links the record, and the
// next add still waits for what is typed next.
TEST_F(Dialogo, DopoUnoStipendioInFondoAllInputSiPuoAggiungereAncora) {
    digita("Mario Rossi 100");
    aggiungi(testa);
    ASSERT_EQ(lunghezza(), 1);
    EXPECT_EQ(testa->stipendio, 100);
    EXPECT_EQ(scritto(), tuttiIPrompt);

    digita("Luigi Verdi 7\n");
    aggiungeLuigiVerdi();
}

// ---------------------------------------------------------------- visualizza

// The listing of the given records, newest first, as (name, surname, salary text).
struct Riga {
    std::string nome, cognome, stipendio;
};

std::string elenco(const std::vector<Riga>& righe) {
    std::string testo = "\n\n\tdati inseriti";
    for (std::size_t i = 0; i < righe.size(); ++i)
        testo += "\n\n\tdato n. " + std::to_string(i) + "\n\tnome : " + righe[i].nome +
                 "\n\tcognome : " + righe[i].cognome + "\n\tstipendio : " + righe[i].stipendio;
    return testo;
}

TEST_F(Dialogo, VisualizzaUnaListaVuota) {
    accodaTasti({'x'});
    visualizza(testa);
    const std::string atteso = "\n\n\tdati inseriti\n\tNessun dato inserito!!";
    EXPECT_EQ(uscita.str(), atteso);
    EXPECT_EQ(eventiConsole(), tastoInFondo(atteso));
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

TEST_F(Dialogo, VisualizzaUnRecord) {
    collegaRecord("Mario", "Rossi", 950);
    accodaTasti({'x'});
    visualizza(testa);
    const std::string atteso =
        "\n\n\tdati inseriti"
        "\n\n\tdato n. 0\n\tnome : Mario\n\tcognome : Rossi\n\tstipendio : 950";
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

struct Formato {
    double stipendio;
    std::string testo;
};

void PrintTo(const Formato& f, std::ostream* uscita) {
    *uscita << f.stipendio;
}

class FormatoStipendio : public Dialogo, public ::testing::WithParamInterface<Formato> {};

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
    ::testing::Values(Formato{950, "950"}, Formato{12.5, "12.5"}, Formato{12.3456789, "12.3457"},
                      Formato{1e6, "1e+06"}, Formato{123456, "123456"},
                      Formato{1234567, "1.23457e+06"}, Formato{0.0001, "0.0001"},
                      Formato{0.00001, "1e-05"}, Formato{-3, "-3"}, Formato{0, "0"}));

// ---------------------------------------------------------------- eliminaUltimo

TEST_F(Dialogo, EliminaDaUnaListaVuota) {
    accodaTasti({'x'});
    eliminaUltimo(testa);
    const std::string atteso = "\n\n\tNessun elemento presente!!";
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
    const std::string eliminato = "\n\n\telemento eliminato";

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
    EXPECT_EQ(scritto(), "\n\n\tNessun elemento presente!!");
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

}  // namespace
