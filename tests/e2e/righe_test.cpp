// Typing at the prompts: editing a field, keys typed ahead, and the
// terminal held in key mode for the whole run, whatever ends the program.
#include <signal.h>

#include <string>
#include <vector>

#include "sessioni.h"

using namespace e2e;

namespace {

const linee promptNome = {"", "\tinserisci il nome : "};

// The screen after an add whose three fields were each typed on a line.
linee campiBattuti(const std::string& nome, const std::string& cognome, const std::string& stipendio) {
    return {"", "\tinserisci il nome : " + nome, "\tinserisci il cognome : " + cognome,
            "\tinserisci lo stipendio : " + stipendio};
}

// Lists n records, then leaves the listing and the program.
std::vector<passo> elencaEdEsci(int n, const std::vector<voce>& voci) {
    return {premi("2"), schermo(menu(n) + elenco(voci)), premi("x"), schermo(menu(n)), premi("e"),
            esce(1)};
}

std::vector<passo> poi(std::vector<passo> prima, const std::vector<passo>& dopo) {
    prima.insert(prima.end(), dopo.begin(), dopo.end());
    return prima;
}

// A terminal that can't clear: each menu follows on below the last, here
// on the line where the add's last prompts stand.
std::vector<passo> senzaCancellare() {
    linee dopo = menu(1);
    dopo.front() = "\tinserisci il cognome : \tinserisci lo stipendio : ";
    return {schermo(menu(0)), premi("1"), riga("Anna Neri 1"),
            schermo(menu(0) + linee{"", "\tinserisci il nome : Anna Neri 1"} + dopo), premi("e"), esce(1)};
}

const std::vector<sessione> scrittura = {
    {"frecce_home_end_canc_e_backspace_correggono_il_campo", ingresso::terminale, "",
     poi({premi("1"), digita("Maro"), premi("Left"), digita("i"),
          regione(12, {"", "\tinserisci il nome : Mario"}), premi("Enter"),
          digita("ossiX"), premi("Home"), digita("R"), premi("End"), premi("BSpace"), premi("Enter"),
          digita("91500"), premi("Home"), premi("DC"), premi("Right"), premi("Right"), premi("Right"),
          premi("Right"), digita(".5"), regione(12, campiBattuti("Mario", "Rossi", "1500.5")),
          premi("Enter"), schermo(menu(1))},
         elencaEdEsci(1, {{"Mario", "Rossi", "1500.5"}}))},

    {"tasti_di_controllo_della_riga", ingresso::terminale, "",
     poi({premi("1"), digita("xyz"), premi("C-u"), digita("nna"), premi("C-a"), digita("A"),
          premi("C-e"), digita(" Neri Verdi"), premi("C-w"), digita("3 coda"), premi("Left"),
          premi("Left"), premi("Left"), premi("Left"), premi("Left"), premi("C-k"),
          regione(12, {"", "\tinserisci il nome : Anna Neri 3"}), premi("Enter"), schermo(menu(1))},
         elencaEdEsci(1, {{"Anna", "Neri", "3"}}))},

    {"su_richiama_una_riga_gia_battuta", ingresso::terminale, "",
     poi({premi("1"), riga("Anna Neri 10"), premi("1"), premi("Up"),
          regione(12, {"", "\tinserisci il nome : Anna Neri 10"}), premi("BSpace"), digita("1"),
          premi("Enter"), premi("1"), premi("Up"), premi("Up"), premi("Down"),
          regione(12, {"", "\tinserisci il nome : Anna Neri 11"}), premi("C-u"), riga("Bruno Blu 2"),
          schermo(menu(3))},
         elencaEdEsci(3, {{"Bruno", "Blu", "2"}, {"Anna", "Neri", "11"}, {"Anna", "Neri", "10"}}))},

    // In a UTF-8 locale a letter of two bytes goes with one Backspace.
    {"backspace_toglie_una_lettera_di_due_byte", ingresso::terminale, "",
     poi({premi("1"), digita("Andr\xc3\xa8"), premi("BSpace"), digita("ea"), premi("Enter"),
          riga("Ner\xc3\xac"), riga("4"), schermo(menu(1))},
         elencaEdEsci(1, {{"Andrea", "Ner\xc3\xac", "4"}}))},

    // The test's folder holds files whose names begin with "stt": a Tab
    // completes none of them, it ends the word as a blank does.
    {"tab_non_completa_e_separa_le_parole", ingresso::terminale, "",
     poi({premi("1"), digita("stt"), premi("Tab"), digita("Neri"), premi("Tab"), digita("5"),
          regione(12, {"", "\tinserisci il nome : stt\tNeri\t5"}), premi("Enter"), schermo(menu(1))},
         elencaEdEsci(1, {{"stt", "Neri", "5"}}))},

    // Pasted all at once: each line ends a field, each key after a line
    // is a key.
    {"una_sessione_incollata_intera", ingresso::terminale, "",
     poi({digita("1Anna\nNeri\n10\n1Bruno\nBianchi\n20\n3x2"),
          schermo(menu(1) + elenco({{"Anna", "Neri", "10"}})), premi("x")},
         {premi("e"), esce(1)})},

    {"il_tasto_dopo_una_riga_resta_un_tasto", ingresso::terminale, "",
     poi({digita("1Mario Rossi 100\n2"), schermo(menu(1) + elenco({{"Mario", "Rossi", "100"}})),
          premi("x")},
         {premi("e"), esce(1)})},

    // With flow control on, Ctrl+S would freeze the output of the add.
    {"ctrl_s_e_ctrl_q_sono_tasti", ingresso::terminale, "",
     {premi("C-s"), schermo(menu(0)), premi("1"), schermo(menu(0) + promptNome), riga("Anna Neri 1"),
      premi("C-q"), schermo(menu(1)), premi("e"), esce(1)}},

    // Letters of several bytes at the menu and at a wait choose nothing.
    {"lettere_di_piu_byte_come_tasti", ingresso::terminale, "",
     {digita("\xc3\xa8"), digita("\xc3\x9f"), digita("\xe2\x82\xac"), digita("\xf0\x9f\x98\x80"),
      schermo(menu(0)), premi("2"), schermo(menu(0) + elenco({})), digita("\xc3\xa8"), schermo(menu(0)),
      premi("3"), digita("\xe2\x82\xac"), schermo(menu(0)), premi("e"), esce(1)}},

    // Control bytes typed by hand, quoted with Ctrl+V: readline shows them
    // in caret notation, and so does the listing; the Esc clears nothing.
    {"nome_con_esc_e_bel_battuti_a_mano", ingresso::terminale, "",
     poi({premi("1"), digita("Ma"), premi("C-v"), premi("Escape"), digita("[2Jrio"), premi("Enter"),
          digita("Ro"), premi("C-v"), premi("C-g"), digita("ssi"), premi("Enter"),
          schermo(menu(0) + linee{"", "\tinserisci il nome : Ma^[[2Jrio", "\tinserisci il cognome : Ro^Gssi",
                                  "\tinserisci lo stipendio : "}),
          riga("5"), schermo(menu(1))},
         elencaEdEsci(1, {{"Ma^[[2Jrio", "Ro^Gssi", "5"}}))},

    {"ctrl_c_a_meta_campo", ingresso::terminale, "",
     {premi("1"), riga("Mario"), digita("Ros"),
      regione(12, {"", "\tinserisci il nome : Mario", "\tinserisci il cognome : Ros"}), premi("C-c"),
      esce(130)}},

    // Standard output to a file: what is typed still shows on the terminal.
    {"uscita_su_file_battitura_visibile", ingresso::terminale, "",
     {schermo({}), premi("1"), riga("Mario"), riga("Rossi"), digita("7"), schermo({"Mario", "Rossi", "7"}),
      premi("Enter"), schermo({}), premi("e"), esce(1)},
     false, "exec >uscita"},

    // Standard output closed: the terminal, opened later, must not take
    // its place, or the menu would reach the screen by that way.
    {"uscita_chiusa_non_presa_dal_terminale", ingresso::terminale, "",
     {premi("1"), riga("Mario"), riga("Rossi"), riga("7"), premi("2"), premi("x"), schermo({}), premi("e"),
      esce(1)},
     false, "exec >&-"},

    {"term_dumb_non_cancella", ingresso::terminale, "", senzaCancellare(), false, "export TERM=dumb"},
    {"term_assente_non_cancella", ingresso::terminale, "", senzaCancellare(), false, "unset TERM"},
};

// Signals sent from outside, at the menu and at a half-typed field: the
// program ends by the signal itself, with the terminal as it was.
std::vector<sessione> segnali() {
    std::vector<sessione> righe;
    const std::pair<const char*, int> quali[] = {{"usr1", SIGUSR1}, {"pipe", SIGPIPE}, {"segv", SIGSEGV},
                                                 {"alrm", SIGALRM}, {"abrt", SIGABRT}};
    for (const auto& [nome, numero] : quali) {
        righe.push_back({std::string("sig") + nome + "_al_menu", ingresso::terminale, "",
                         {schermo(menu(0)), segnale(numero), esce(128 + numero)}});
        righe.push_back({std::string("sig") + nome + "_a_meta_campo", ingresso::terminale, "",
                         {premi("1"), digita("Mar"), regione(12, {"", "\tinserisci il nome : Mar"}),
                          segnale(numero), esce(128 + numero)}});
    }
    return righe;
}

class Scrittura : public testing::TestWithParam<sessione> {};

TEST_P(Scrittura, SulloSchermo) {
    gioca(GetParam());
}

std::string nomeDi(const testing::TestParamInfo<sessione>& info) {
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Righe, Scrittura, testing::ValuesIn(scrittura), nomeDi);
INSTANTIATE_TEST_SUITE_P(Segnali, Scrittura, testing::ValuesIn(segnali()), nomeDi);

}  // namespace
