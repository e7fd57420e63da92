// What the terminal makes of the program's timing and of its clears: an
// Esc and a key that follows within the wait for the rest of a key are one
// key, as Alt with that key arrives over a slow link, while an Esc alone is
// a key of its own; and where the terminal's entry can erase the
// scrollback (E3), no earlier menu is left there.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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
// 100 ms makes keys 600 ms apart two keys.
const milliseconds dentroLAttesa(100), oltreLAttesa(1200), oltreLAttesaBreve(600);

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

// The terminfo entry of the program's terminal has E3, the sequence that
// erases the scrollback: else there would be nothing to check.
passo conE3() {
    return {"the terminal's entry has E3", [](terminale&) {
                const cartellaTemporanea cartella("e2e");
                avvio a;
                a.comando = {"tput", "E3"};
                a.ambiente = ambienteProgramma(cartella);
                a.soloAmbiente = true;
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
