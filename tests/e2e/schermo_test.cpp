// What the terminal makes of the program's timing and of its clears: an
// Esc and a key that follows within the wait for the rest of a key are one
// key, as Alt with that key arrives over a slow link, while an Esc alone is
// a key of its own, at the menu and, as readline takes it, at a field; and
// where the terminal's entry can erase the scrollback (E3), no earlier menu
// is left there.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "leggibile.h"
#include "programma.h"
#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

using std::chrono::milliseconds;

// Presses the keys, pausa apart, with nothing waiting for the program in
// between.
passo premiDistanti(const std::vector<std::string>& tasti, milliseconds pausa) {
    std::string descrizione;
    for (const auto& tasto : tasti)
        descrizione += (descrizione.empty() ? "press " : ", then ") + tasto;
    return {descrizione + ", " + std::to_string(pausa.count()) + " ms apart", [=](terminale& t) {
                t.premiDistanti(tasti, pausa);
                return testing::AssertionSuccess();
            }};
}

// The program waits for the byte after an Esc as readline does: 500 ms
// (keyseq-timeout), or what the user's inputrc sets. Keys 100 ms apart
// leave 400 ms for tmux and a busy machine to deliver the second; keys
// 1.2 s apart are two keys even on a slow build. An inputrc that sets
// 100 ms makes keys 600 ms apart two keys. Once Esc [ or Esc O has come,
// the rest of the sequence may take up to a second: 700 ms is past the
// Esc's wait and well within that.
const milliseconds dentroLAttesa(100), oltreLAttesa(1200), oltreLAttesaBreve(600), dentroLaSequenza(700);

// Past the sequence's second, what came of it is a key of its own.
const milliseconds oltreLaSequenza(2000);

// Esc and 2 within the wait are Alt+2, which chooses nothing: the menu
// stays. As two keys, the 2 lists the records. A busy machine may now and
// then deliver the 2 too late, so a try that lists is answered and made
// again, up to three tries; a program that does not wait fails them all.
passo escE2UnSoloTasto() {
    return {"Esc and 2 within the wait, one key", [](terminale& t) {
                testing::AssertionResult visto = testing::AssertionFailure();
                for (int prova = 0; prova < 3; ++prova) {
                    t.premiDistanti({"Escape", "2"}, dentroLAttesa);
                    visto = t.aspettaSchermo(menu(0));
                    if (visto)
                        return visto;
                    t.premi("x");
                }
                return visto << "(three tries)";
            }};
}

// Built when gtest asks for it, once the screen texts are there.
std::vector<sessione> sessioni() {
    return {
        {"esc_e_2_dentro_l_attesa_sono_alt_2",
         {escE2UnSoloTasto(), premi("1"), riga("Anna Neri 1"), schermo(menu(1)), premi("e"), esce(1)}},
        // Further apart they are two keys: the Esc chooses nothing, the 1 adds.
        {"esc_e_1_oltre_l_attesa_sono_due_tasti",
         {premiDistanti({"Escape", "1"}, oltreLAttesa), schermo(menu(0) + promptNome),
          riga("Anna Neri 1"), schermo(menu(1)), premi("e"), esce(1)}},
        {"l_attesa_e_quella_dell_inputrc",
         {premiDistanti({"Escape", "1"}, oltreLAttesaBreve), schermo(menu(0) + promptNome),
          riga("Anna Neri 1"), schermo(menu(1)), premi("e"), esce(1)},
         conPreambolo("printf 'set keyseq-timeout 100\\n' > inputrc; export INPUTRC=\"$PWD/inputrc\"")},
    };
}

INSTANTIATE_TEST_SUITE_P(AttesaDopoEsc, Sessione, testing::ValuesIn(sessioni()), nomeDi);

// The same on a pseudo-terminal of our own, where every byte that the
// program writes can be counted: a key whose bytes come apart in time.
// Each key here chooses nothing, so it draws the menu once again, from one
// clear; a key taken apart draws it twice, or does what one of its bytes
// would do alone (3 deletes, 1 adds, 2 lists).
struct tastoDiviso {
    std::string nome;
    std::vector<std::string> pezzi;  // written pausa apart
    milliseconds pausa;
    std::optional<int> attesaInputrc;  // the inputrc's keyseq-timeout, if it has one
    // How long after the last piece the menu comes again, at least: the
    // wait for the rest of a lone Esc.
    milliseconds primaDelMenu;
};

void PrintTo(const tastoDiviso& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

std::vector<tastoDiviso> tastiDivisi() {
    const milliseconds subito(0);
    return {
        // Delete (Esc [ 3 ~) over a slow link: the rest comes within the
        // wait after the Esc; after Esc [, within the sequence's longer one.
        {"canc_esc_poi_il_resto_80_ms_dopo", {"\x1b", "[3~"}, milliseconds(80), {}, subito},
        {"canc_esc_parentesi_poi_il_resto_300_ms_dopo", {"\x1b[", "3~"}, milliseconds(300), {}, subito},
        {"canc_esc_parentesi_poi_il_resto_oltre_l_attesa_di_esc", {"\x1b[", "3~"}, dentroLaSequenza, {}, subito},
        // F10 (Esc [ 2 1 ~) and F1 (Esc O P), cut after a byte that would
        // list or stand alone.
        {"f10_diviso_oltre_l_attesa_di_esc", {"\x1b[2", "1~"}, dentroLaSequenza, {}, subito},
        {"f1_esc_o_poi_il_resto_oltre_l_attesa_di_esc", {"\x1bO", "P"}, dentroLaSequenza, {}, subito},
        // A lone Esc is a key once the wait is over: readline's 500 ms, or
        // the 1500 ms of the user's inputrc.
        {"esc_solo_dopo_l_attesa", {"\x1b"}, subito, {}, milliseconds(500)},
        {"esc_solo_dopo_l_attesa_dell_inputrc", {"\x1b"}, subito, 1500, milliseconds(1500)},
        // An inputrc's keyseq-timeout of 0 is no wait at all but one with
        // no end, as readline takes it: the 2 a second after the Esc is
        // still Alt+2.
        {"esc_poi_2_un_secondo_dopo_senza_limite_dell_inputrc", {"\x1b", "2"}, milliseconds(1000), 0, subito},
    };
}

class TastoDiviso : public testing::TestWithParam<tastoDiviso> {};

TEST_P(TastoDiviso, AlMenuConUnDato) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const tastoDiviso& caso = GetParam();
    cartellaTemporanea cartella("e2e");
    avvio a = avvioProgramma(cartella);
    if (caso.attesaInputrc) {
        scriviFile(cartella.file("inputrc"), "set keyseq-timeout " + std::to_string(*caso.attesaInputrc) + "\n");
        a.ambiente.push_back("INPUTRC=" + cartella.file("inputrc"));
    }
    pseudoTerminale t(a);
    const std::string menu1 = sulTerminale(menu(1));
    ASSERT_TRUE(t.leggiFinche([](const std::string& b) { return finisceCon(b, sulTerminale(menu(0))); }, 5000));
    t.scrivi("1Anna Neri 1\r");
    ASSERT_TRUE(t.leggiFinche([&](const std::string& b) { return finisceCon(b, menu1) && t.pronto(); }, 5000))
        << leggibile(t.arrivato());

    const size_t da = t.arrivato().size();
    for (size_t i = 0; i + 1 < caso.pezzi.size(); ++i) {
        t.scrivi(caso.pezzi[i]);
        std::this_thread::sleep_for(caso.pausa);
    }
    // Once the program has taken the last byte and waits with no limit,
    // all that the key makes it draw has come.
    const auto scritto = std::chrono::steady_clock::now();
    const auto dopo = [&](const std::string& b) { return b.substr(da); };
    ASSERT_TRUE(t.batti(caso.pezzi.back(), static_cast<int>(caso.primaDelMenu.count()) + 3000))
        << "the program is not ready after the key:\n" << leggibile(dopo(t.arrivato()));
    EXPECT_GE(std::chrono::steady_clock::now() - scritto, caso.primaDelMenu) << "the wait was over too soon";
    // What the key draws may still be on its way as the program settles.
    t.leggiFinche([&](const std::string& b) { return finisceCon(dopo(b), menu1) && t.pronto(); }, 3000);
    EXPECT_EQ(dopo(t.arrivato()), pulisci + menu1) << "the key was taken apart:\n" << leggibile(dopo(t.arrivato()));
    t.scrivi("e");
    EXPECT_EQ(t.leggiFinoAllaFine(5000), 1);
    controllaRapporti(cartella);
}

std::string nomeDelTasto(const testing::TestParamInfo<tastoDiviso>& caso) {
    return caso.param.nome;
}

INSTANTIATE_TEST_SUITE_P(AttesaDopoEsc, TastoDiviso, testing::ValuesIn(tastiDivisi()), nomeDelTasto);

// A key begun and never finished (Alt+[ or Esc then [, Esc O, the start
// of a mouse report) ends when its time is up: it chooses nothing, and the
// next key is a key again, here the 1 that opens the first field.
struct incompiuto {
    const char* nome;
    const char* byte;
};

void PrintTo(const incompiuto& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

const incompiuto incompiuti[] = {
    {"esc_parentesi", "\x1b["},
    {"esc_o", "\x1bO"},
    {"mouse", "\x1b[M"},
    {"mouse_un_byte", "\x1b[M "},
};

std::string nomeDellIncompiuto(const testing::TestParamInfo<incompiuto>& caso) {
    return caso.param.nome;
}

class TastoIncompiuto : public testing::TestWithParam<incompiuto> {};

TEST_P(TastoIncompiuto, IlTastoDopoAgisce) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    cartellaTemporanea cartella("e2e");
    pseudoTerminale t(avvioProgramma(cartella));
    const std::string menu0 = sulTerminale(menu(0));
    ASSERT_TRUE(t.leggiFinche([&](const std::string& b) { return finisceCon(b, menu0); }, 5000));
    const size_t da = t.arrivato().size();
    t.scrivi(GetParam().byte);
    std::this_thread::sleep_for(oltreLaSequenza);
    t.scrivi("1");
    // readline draws the field's question, its tab as blanks.
    EXPECT_TRUE(t.leggiFinche([&](const std::string& b) { return finisceCon(b.substr(da), "il nome : "); }, 5000))
        << "the 1 after the unfinished key did not open the first field:\n"
        << leggibile(t.arrivato().substr(da));
    t.scrivi("Anna Neri 1\r");
    ASSERT_TRUE(t.leggiFinche([&](const std::string& b) { return finisceCon(b, sulTerminale(menu(1))); }, 5000));
    t.scrivi("e");
    EXPECT_EQ(t.leggiFinoAllaFine(5000), 1);
    controllaRapporti(cartella);
}

INSTANTIATE_TEST_SUITE_P(AttesaDopoEsc, TastoIncompiuto, testing::ValuesIn(incompiuti), nomeDellIncompiuto);

// At a field readline waits for the rest of a key itself, for its
// keyseq-timeout, through the hook that says whether a byte is there. In
// vi mode an Esc alone leaves insertion: typed hello, then an arrow whose
// Esc and the rest come some time apart, then X; each name stored as bash
// stores it with the same inputrc and timing. Within the wait, Left moves
// back over the o and X goes in before it: hellXo. Past it, the Esc is a
// key of its own and the cursor goes back onto the o, [ does nothing, C
// changes the o and X takes its place: hellX. (Left past the wait gives
// hel: D deletes the o, then X the l before the cursor; but readline's kill
// ring in vi mode drops the first of two deletes in a row without freeing
// it, which the leak checker reports.)
struct frecciaInVi {
    std::string nome;
    std::string resto;  // the arrow's bytes after its Esc
    milliseconds pausa;
    std::optional<int> attesaInputrc;
    std::string atteso;
};

void PrintTo(const frecciaInVi& caso, std::ostream* uscita) {
    *uscita << caso.nome;
}

std::vector<frecciaInVi> frecceInVi() {
    return {
        {"sinistra_divisa_50_ms_dentro_l_attesa", "[D", milliseconds(50), {}, "hellXo"},
        {"destra_divisa_oltre_l_attesa", "[C", oltreLAttesa, {}, "hellX"},
        // The inputrc's wait, longer than readline's own.
        {"sinistra_divisa_dentro_l_attesa_dell_inputrc", "[D", oltreLAttesa, 3000, "hellXo"},
    };
}

class FrecciaDivisaInVi : public testing::TestWithParam<frecciaInVi> {};

TEST_P(FrecciaDivisaInVi, NelCampo) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    const frecciaInVi& caso = GetParam();
    cartellaTemporanea cartella("e2e");
    avvio a = avvioProgramma(cartella);
    std::string impostazioni = "set editing-mode vi\n";
    if (caso.attesaInputrc)
        impostazioni += "set keyseq-timeout " + std::to_string(*caso.attesaInputrc) + "\n";
    scriviFile(cartella.file("inputrc"), impostazioni);
    a.ambiente.push_back("INPUTRC=" + cartella.file("inputrc"));
    pseudoTerminale t(a);
    const auto finoA = [&](const std::string& fine) {
        return t.leggiFinche([&](const std::string& b) { return finisceCon(b, fine); }, 5000);
    };
    ASSERT_TRUE(finoA(sulTerminale(menu(0))));
    t.scrivi("1");
    ASSERT_TRUE(finoA(domandaSulTerminale(promptNome))) << leggibile(t.arrivato());
    ASSERT_TRUE(t.batti("hello", 5000));

    t.scrivi("\x1b");
    std::this_thread::sleep_for(caso.pausa);
    t.scrivi(caso.resto + "X\r");
    ASSERT_TRUE(finoA(domandaSulTerminale(promptCognome))) << "no surname's question:\n"
                                                             << leggibile(t.arrivato(), 1000);
    t.scrivi("Rossi 5\r");
    ASSERT_TRUE(finoA(sulTerminale(menu(1)))) << leggibile(t.arrivato(), 1000);
    const size_t da = t.arrivato().size();
    t.scrivi("2");
    ASSERT_TRUE(t.leggiFinche(
        [&](const std::string& b) {
            return b.find(sulTerminale(intestazioneElenco), da) != std::string::npos && t.pronto();
        },
        5000));
    EXPECT_EQ(t.arrivato().substr(da), sulTerminale(elenco({{caso.atteso, "Rossi", "5"}})))
        << "the name stored is not " << caso.atteso;
    t.scrivi("x");
    ASSERT_TRUE(finoA(sulTerminale(menu(1))));
    t.scrivi("e");
    EXPECT_EQ(t.leggiFinoAllaFine(5000), 1);
    controllaRapporti(cartella);
}

INSTANTIATE_TEST_SUITE_P(AttesaNelCampo, FrecciaDivisaInVi, testing::ValuesIn(frecceInVi()),
                         [](const testing::TestParamInfo<frecciaInVi>& caso) { return caso.param.nome; });

// The terminfo entry of the program's terminal has E3, the sequence that
// erases the scrollback: else there would be nothing to check.
passo conE3() {
    return {"the terminal's entry has E3", [](terminale&) {
                const cartellaTemporanea cartella("e2e");
                avvio a;
                a.comando = {"tput", "E3"};
                a.ambiente = ambienteProgramma(cartella);
                a.ingresso = a.uscita = a.errori = flusso::diFile("/dev/null");
                if (eseguiComando(a, nullptr, tempo(5000)) == 0)
                    return testing::AssertionSuccess();
                return testing::AssertionFailure() << "tput E3 found none";
            }};
}

// The lines of the scrollback and the screen that show a menu's title
// are so many.
passo menuNellaStoria(long quanti) {
    const std::string titolo = sulPannello(menu(0)).righe.at(1);
    return {std::to_string(quanti) + " menu in the scrollback and on the screen", [=](terminale& t) {
                auto storia = t.storia();
                for (auto& riga : storia)
                    riga.erase(riga.find_last_not_of(' ') + 1);
                const long visti = std::count(storia.begin(), storia.end(), titolo);
                if (visti == quanti)
                    return testing::AssertionSuccess();
                auto errore = testing::AssertionFailure() << visti << " menus, not " << quanti << ":\n";
                for (const auto& riga : storia)
                    errore << "  |" << riga << "|\n";
                return errore;
            }};
}

// Menus drawn again and again, with an add, a listing and a delete
// between them: only the last one stands, on the screen.
std::vector<sessione> storie() {
    return {
        {"solo_l_ultimo_menu_resta",
         {conE3(), premi("x"), premi("x"), premi("1"), riga("Anna Neri 1"), premi("2"),
          schermo(menu(1) + elenco({{"Anna", "Neri", "1"}})), premi("x"), premi("3"), premi("x"),
          schermo(menu(0)), menuNellaStoria(1), premi("e"), esce(1)}},
    };
}

INSTANTIATE_TEST_SUITE_P(StoriaDelTerminale, Sessione, testing::ValuesIn(storie()), nomeDi);

}  // namespace
