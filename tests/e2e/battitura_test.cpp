// Typing the fields at a terminal: a line editor for each field, fields
// on one line, keys typed ahead or pasted, a salary refused and asked for
// again, Ctrl+D at a field.
#include <string>
#include <vector>

#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

// Lists n records, then leaves the listing and the program.
std::vector<passo> elencaEdEsci(int n, const std::vector<voce>& voci) {
    return {premi("2"), schermo(menu(n) + elenco(voci)), premi("x"), schermo(menu(n)), premi("e"),
            esce(1)};
}

// What st sends for Home and Delete outside keypad mode.
const std::string homeDiSt = "\x1b[H", cancDiSt = "\x1b[P";

// Salary lines typed and refused, each followed by the refusal.
std::string rifiutati(const std::vector<std::string>& parole) {
    std::string testo;
    for (const auto& parola : parole)
        testo += promptStipendio + parola + "\n" + stipendioNonValido;
    return testo;
}

// Built when gtest asks for it, once the screen texts are there.
std::vector<sessione> sessioni() {
    return {
        {"campi_su_una_riga_e_due_parole_al_nome",
         {premi("1"), riga("Anna Neri 950"), schermo(menu(1)), premi("1"), riga("Luigi Verdi"),
          // The second word was the surname: the salary prompt follows at once.
          schermo(menu(1) + promptNome + "Luigi Verdi\n" + promptCognome + promptStipendio), riga("2000"),
          schermo(menu(2)), premi("2"),
          schermo(menu(2) + elenco({{"Luigi", "Verdi", "2000"}, {"Anna", "Neri", "950"}})), premi("x"),
          premi("e"), esce(1)}},

        memcheck({"frecce_home_end_canc_e_backspace_correggono_il_campo",
                  poi({{premi("1"), digita("Maro"), premi("Left"), digita("i"),
                        schermo(menu(0) + promptNome + "Mari", "o"), premi("Enter"), digita("ossiX"),
                        premi("Home"), digita("R"), premi("End"), premi("BSpace"), premi("Enter"),
                        digita("91500"), premi("Home"), premi("DC"), premi("Right"), premi("Right"),
                        premi("Right"), premi("Right"), digita(".5"),
                        schermo(menu(0) + campiBattuti("Mario", "Rossi", "1500.5")), premi("Enter"),
                        schermo(menu(1))},
                       elencaEdEsci(1, {{"Mario", "Rossi", "1500.5"}})})}),

        {"tasti_di_controllo_della_riga",
         poi({{premi("1"), digita("xyz"), premi("C-u"), digita("nna"), premi("C-a"), digita("A"),
               premi("C-e"), digita(" Neri Verdi"), premi("C-w"), digita("3 coda"), premi("Left"),
               premi("Left"), premi("Left"), premi("Left"), premi("Left"), premi("C-k"),
               schermo(menu(0) + promptNome + "Anna Neri 3"), premi("Enter"), schermo(menu(1))},
              elencaEdEsci(1, {{"Anna", "Neri", "3"}})})},

        memcheck({"su_richiama_una_riga_gia_battuta",
                  poi({{premi("1"), riga("Anna Neri 10"), premi("1"), premi("Up"),
                        schermo(menu(1) + promptNome + "Anna Neri 10"), premi("BSpace"), digita("1"),
                        premi("Enter"), premi("1"), premi("Up"), premi("Up"), premi("Down"),
                        schermo(menu(2) + promptNome + "Anna Neri 11"), premi("C-u"), riga("Bruno Blu 2"),
                        schermo(menu(3))},
                       elencaEdEsci(3, {{"Bruno", "Blu", "2"}, {"Anna", "Neri", "11"}, {"Anna", "Neri", "10"}})})}),

        // In a UTF-8 locale a letter of two bytes goes with one Backspace.
        {"backspace_toglie_una_lettera_di_due_byte",
         poi({{premi("1"), digita("Andr\xc3\xa8"), premi("BSpace"), digita("ea"), premi("Enter"),
               riga("Ner\xc3\xac"), riga("4"), schermo(menu(1))},
              elencaEdEsci(1, {{"Andrea", "Ner\xc3\xac", "4"}})})},

        // The test's folder holds files whose names begin with "stt": a Tab
        // completes none of them, it ends the word as a blank does.
        {"tab_non_completa_e_separa_le_parole",
         poi({{premi("1"), digita("stt"), premi("Tab"), digita("Neri"), premi("Tab"), digita("5"),
               schermo(menu(0) + promptNome + "stt\tNeri\t5"), premi("Enter"), schermo(menu(1))},
              elencaEdEsci(1, {{"stt", "Neri", "5"}})})},

        // Control bytes typed by hand, quoted with Ctrl+V: the line editor
        // shows them in caret notation, and so does the listing; the Esc
        // clears nothing.
        {"nome_con_esc_e_bel_battuti_a_mano",
         poi({{premi("1"), digita("Ma"), premi("C-v"), premi("Escape"), digita("[2Jrio"), premi("Enter"),
               digita("Ro"), premi("C-v"), premi("C-g"), digita("ssi"), premi("Enter"),
               schermo(menu(0) + campiBattuti("Ma^[[2Jrio", "Ro^Gssi", "")), riga("5"), schermo(menu(1))},
              elencaEdEsci(1, {{"Ma^[[2Jrio", "Ro^Gssi", "5"}})})},

        // Pasted all at once: each line ends a field, each key after a line
        // is a key.
        memcheck({"una_sessione_incollata_intera",
                  {digita("1Anna\nNeri\n10\n1Bruno\nBianchi\n20\n3x2"),
                   schermo(menu(1) + elenco({{"Anna", "Neri", "10"}})), premi("x"), premi("e"), esce(1)}}),

        {"il_tasto_dopo_una_riga_resta_un_tasto",
         {digita("1Mario Rossi 100\n2"), schermo(menu(1) + elenco({{"Mario", "Rossi", "100"}})), premi("x"),
          premi("e"), esce(1)}},

        memcheck({"stipendio_non_valido_chiesto_di_nuovo",
                  {premi("1"), riga("Mario"), riga("Rossi"), riga("abc def"),
                   schermo(menu(0) + campiBattuti("Mario", "Rossi", "abc def\n") + stipendioNonValido +
                           promptStipendio),
                   riga("12,5"), riga("1.500,00"), riga("1e999"), riga("12abc"), riga("0x1A"), riga("nan"),
                   schermo(menu(0) + promptNome + "Mario\n" + promptCognome + "Rossi\n" +
                           rifiutati({"abc def", "12,5", "1.500,00", "1e999", "12abc", "0x1A", "nan"}) +
                           promptStipendio),
                   riga("12.5"), schermo(menu(1)),
                   // Nothing of the rejected lines is left for the next record.
                   premi("1"), riga("Anna Neri 7"), schermo(menu(2)), premi("2"),
                   schermo(menu(2) + elenco({{"Anna", "Neri", "7"}, {"Mario", "Rossi", "12.5"}})), premi("x"),
                   premi("e"), esce(1)}}),

        // Typed on the surname's line, the salary leaves the cursor after its
        // own prompt, so the refusal starts on the line below; typed on a line
        // of its own, just below it.
        {"stipendio_non_valido_sulla_riga_del_cognome",
         {premi("1"), riga("Mario Rossi abc"),
          schermo(menu(0) + promptNome + "Mario Rossi abc\n" + promptCognome + promptStipendio + "\n" +
                  stipendioNonValido + promptStipendio),
          riga("5"), schermo(menu(1)), premi("1"), riga("Anna"), riga("Neri 12,5"),
          schermo(menu(1) + campiBattuti("Anna", "Neri 12,5", "\n") + stipendioNonValido + promptStipendio),
          riga("x y"),
          schermo(menu(1) + campiBattuti("Anna", "Neri 12,5", "\n") + stipendioNonValido +
                  rifiutati({"x y"}) + promptStipendio),
          riga("7"), schermo(menu(2)), premi("2"),
          schermo(menu(2) + elenco({{"Anna", "Neri", "7"}, {"Mario", "Rossi", "5"}})), premi("x"),
          premi("e"), esce(1)}},

        memcheck({"ctrl_d_ai_campi_abbandona_e_poi_si_riprende",
                  {premi("1"), schermo(menu(0) + promptNome), premi("C-d"), schermo(menu(0)), premi("1"),
                   riga("Mario"), premi("C-d"), schermo(menu(0)), premi("1"), riga("Mario"), riga("Rossi"),
                   premi("C-d"), schermo(menu(0)),
                   // A later add waits for new fields and takes them.
                   premi("1"), schermo(menu(0) + promptNome), riga("Anna"), riga("Neri"), riga("1"),
                   schermo(menu(1)), premi("2"), schermo(menu(1) + elenco({{"Anna", "Neri", "1"}})),
                   premi("x"), premi("e"), esce(1)}}),

        // Ctrl+R finds a line typed before; one Enter takes it, as in bash.
        {"ctrl_r_poi_un_solo_invio",
         poi({{premi("1"), riga("Mario Rossi 100"), schermo(menu(1)), premi("1"), premi("C-r"), digita("Mar"),
               premi("Enter"), schermo(menu(2))},
              elencaEdEsci(2, {{"Mario", "Rossi", "100"}, {"Mario", "Rossi", "100"}})})},
        // In the C locale the two bytes of a letter typed before a word are
        // stored as typed, not taken for a command and a stray byte.
        {"lettera_di_due_byte_nel_locale_c",
         poi({{premi("1"), digita("rossi"), premi("Home"), digita("\xc3\xa9"), premi("Enter"),
               riga("Neri 1"), schermo(menu(1))},
              elencaEdEsci(1, {{"\xc3\xa9rossi", "Neri", "1"}})}),
         conPreambolo("export LC_ALL=C")},
        // The user's inputrc asks for the keypad's application mode: it is
        // on at a field, as bash would have it, and off again at the menu.
        {"tastierino_come_lo_vuole_l_inputrc",
         poi({{schermo(menu(0)), tastierino(false), premi("1"), tastierino(true), riga("Anna Neri 1"),
               schermo(menu(1)), tastierino(false)},
              elencaEdEsci(1, {{"Anna", "Neri", "1"}})}),
         conPreambolo("printf 'set enable-keypad on\\n' > inputrc; export INPUTRC=\"$PWD/inputrc\"")},
        // Pasted at the first field, each line fills a field in turn; what
        // is left of the paste once the record is read is dropped at the
        // menu, so its 3 and its e act on nothing.
        {"incollato_a_un_campo_riempie_i_campi",
         poi({{premi("1"), schermo(menu(0) + promptNome), incolla("Anna\nNeri\n10\n3\ne\n"), schermo(menu(1))},
              elencaEdEsci(1, {{"Anna", "Neri", "10"}})})},
        // In vi's command mode a paste is text all the same: its dd is put
        // in the line where the cursor stands, and deletes nothing.
        {"incollato_nel_modo_comandi_di_vi_e_testo",
         poi({{premi("1"), digita("Anna"), premi("Escape"), incolla("dd"),
               schermo(menu(0) + promptNome + "Anndd", "a"), premi("Enter"), riga("Neri 1"), schermo(menu(1))},
              elencaEdEsci(1, {{"Anndda", "Neri", "1"}})}),
         conPreambolo("printf 'set editing-mode vi\\n' > inputrc; export INPUTRC=\"$PWD/inputrc\"")},
        // A paste whose end marker never comes ends after its silence: what
        // came of it is in the line, and keys act again.
        {"incollato_senza_fine_a_un_campo_finisce_nel_silenzio",
         poi({{premi("1"), digita("\x1b[200~Anna"), schermo(menu(0) + promptNome + "Anna"), digita(" Neri 1"),
               premi("Enter"), schermo(menu(1))},
              elencaEdEsci(1, {{"Anna", "Neri", "1"}})})},
        // st, outside keypad mode, sends Home as Esc [ H and Delete as
        // Esc [ P: at a field the latter deletes the letter under the
        // cursor, unless the user's inputrc binds it (here to type a Z).
        {"canc_di_st_toglie_la_lettera_sotto_il_cursore",
         poi({{premi("1"), digita("XAnna Neri 1"), digita(homeDiSt), digita(cancDiSt),
               schermo(menu(0) + promptNome, "Anna Neri 1"), premi("Enter"), schermo(menu(1))},
              elencaEdEsci(1, {{"Anna", "Neri", "1"}})}),
         conPreambolo("export TERM=st-256color")},
        {"canc_di_st_come_lo_lega_l_inputrc",
         poi({{premi("1"), digita("Anna Neri 1"), digita(homeDiSt), digita(cancDiSt),
               schermo(menu(0) + promptNome + "Z", "Anna Neri 1"), premi("Enter"), schermo(menu(1))},
              elencaEdEsci(1, {{"ZAnna", "Neri", "1"}})}),
         conPreambolo("printf '\"\\\\e[P\": \"Z\"\\n' > inputrc; export INPUTRC=\"$PWD/inputrc\" TERM=st-256color")},
    };
}

INSTANTIATE_TEST_SUITE_P(Battitura, Sessione, testing::ValuesIn(sessioni()), nomeDi);

}  // namespace
