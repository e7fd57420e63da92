// The program in a real terminal: user sessions, one row each, and the
// hostile inputs as a table of their own.
#include <signal.h>

#include <string>

#include "sessioni.h"

using namespace e2e;

namespace {

// Where the prompts leave the cursor: after "\tinserisci il nome : " and
// its siblings, and after the menu's "\tscelta : ".
constexpr int xNome = 28, xCognome = 31, xStipendio = 33, xScelta = 17;

const std::string stipendioNonValido =
    "\tstipendio non valido: scrivi un numero, con il punto per i decimali";

// The prompts of an add from a file or a pipe, with nothing echoed after
// them: the first name's alone, or all three (the last one runs over the
// screen's edge by its final blank).
const linee promptNome = {"", "\tinserisci il nome : "};
const linee treCampi = {"", "\tinserisci il nome : \tinserisci il cognome : \tinserisci lo stipendio :", " "};

// An add that finds standard input used up, not a terminal: the prompts
// shown, the message with the cursor after it, and a key that brings back
// the menu with n records.
std::vector<passo> fineDeiDati(int n, const linee& prompt) {
    const std::string messaggio = "\tfine dei dati in ingresso: dato non inserito";
    return {schermo(menu(n) + prompt + linee{messaggio}),
            cursore(static_cast<int>(espandi(messaggio).size()),
                    static_cast<int>(menu(n).size() + prompt.size())),
            premi("x"),
            schermo(menu(n))};
}

// The keys that choose nothing at the menu. Special keys send escape
// sequences whose bytes, taken one by one, would be commands: Delete is
// Esc [ 3 ~, Insert Esc [ 2 ~, F10 Esc [ 2 1 ~, Alt+1 Esc 1, Alt+e Esc e.
const std::vector<std::string> tastiSpeciali = {
    "DC", "IC", "F10", "Up", "Down", "Left", "Right", "Home", "End", "PPage", "NPage",
    "F1", "F2", "F5", "F12", "M-1", "M-2", "M-3", "M-e", "Escape"};

// Presses each special key at the menu: the menu stays as it is.
std::vector<passo> specialiAlMenu(int n) {
    std::vector<passo> passi;
    for (const auto& tasto : tastiSpeciali) {
        passi.push_back(premi(tasto));
        passi.push_back(schermo(menu(n)));
    }
    return passi;
}

// Lists, then ends the wait with each special key in turn: one key ends
// the wait, and nothing of it reaches the menu.
std::vector<passo> specialiInAttesa(int n, const std::vector<voce>& voci) {
    std::vector<passo> passi;
    for (const auto& tasto : tastiSpeciali) {
        passi.push_back(premi("2"));
        passi.push_back(schermo(menu(n) + elenco(voci)));
        passi.push_back(premi(tasto));
        passi.push_back(schermo(menu(n)));
    }
    return passi;
}

// The keys without a command: each only draws the menu again.
std::vector<passo> tastiMuti(int n) {
    std::vector<passo> passi;
    for (const char* tasto : {"E", "Enter", "Space", "0", "4", "5", "6", "7", "8", "9", "a", "q", "C-a"}) {
        passi.push_back(premi(tasto));
        passi.push_back(schermo(menu(n)));
    }
    return passi;
}

// Several runs of steps as one.
std::vector<passo> poi(std::vector<std::vector<passo>> parti) {
    std::vector<passo> tutti;
    for (auto& parte : parti)
        tutti.insert(tutti.end(), parte.begin(), parte.end());
    return tutti;
}

const std::vector<voce> soloAnna = {{"Anna", "Neri", "1"}};

const std::vector<sessione> sessioni = {
    {"primo_menu_ed_uscita_con_e", ingresso::terminale, "",
     {schermo(menu(0)), cursore(xScelta, 11), premi("e"), esce(1),
      // The last menu stays: nothing clears it.
      schermo(menu(0)), cursore(xScelta, 11)}},

    {"aggiunta_campo_per_campo_ed_elenco", ingresso::terminale, "",
     {premi("1"), schermo(menu(0) + linee{"", "\tinserisci il nome : "}), cursore(xNome, 13),
      riga("Mario"),
      schermo(menu(0) + linee{"", "\tinserisci il nome : Mario", "\tinserisci il cognome : "}),
      cursore(xCognome, 14), riga("Rossi"),
      schermo(menu(0) + linee{"", "\tinserisci il nome : Mario", "\tinserisci il cognome : Rossi",
                              "\tinserisci lo stipendio : "}),
      cursore(xStipendio, 15), riga("1500"), schermo(menu(1)), cursore(xScelta, 11), premi("2"),
      schermo(menu(1) + elenco({{"Mario", "Rossi", "1500"}})), cursore(24, 18), premi("x"),
      schermo(menu(1)), premi("e"), esce(1)}},

    {"campi_su_una_riga_e_due_parole_al_nome", ingresso::terminale, "",
     {premi("1"), riga("Anna Neri 950"), schermo(menu(1)), premi("1"), riga("Luigi Verdi"),
      // The second word was the surname: the salary prompt follows at once.
      schermo(menu(1) + linee{"", "\tinserisci il nome : Luigi Verdi",
                              "\tinserisci il cognome : \tinserisci lo stipendio : "}),
      riga("2000"), schermo(menu(2)), premi("2"),
      schermo(menu(2) + elenco({{"Luigi", "Verdi", "2000"}, {"Anna", "Neri", "950"}})), premi("x"),
      premi("e"), esce(1)}},

    {"stipendi_nel_formato_predefinito", ingresso::terminale, "",
     {premi("1"), riga("A a 950"), premi("1"), riga("B b 12.50"), premi("1"), riga("C c 1000000"),
      premi("1"), riga("D d -0.00001234"), premi("1"), riga("E e 12.3456789"), schermo(menu(5)),
      premi("2"),
      schermo(menu(5) + elenco({{"E", "e", "12.3457"},
                                {"D", "d", "-1.234e-05"},
                                {"C", "c", "1e+06"},
                                {"B", "b", "12.5"},
                                {"A", "a", "950"}})),
      cursore(23, 38), premi("x"), schermo(menu(5)), premi("e"), esce(1)}},

    {"eliminazioni_dal_piu_recente", ingresso::terminale, "",
     {premi("1"), riga("Anna Neri 1"), premi("1"), riga("Bruno Blu 2"), premi("1"),
      riga("Carla Gialli 3"), schermo(menu(3)), premi("3"),
      schermo(menu(3) + linee{"", "\telemento eliminato"}), cursore(26, 13), premi("Space"),
      schermo(menu(2)), premi("2"),
      schermo(menu(2) + elenco({{"Bruno", "Blu", "2"}, {"Anna", "Neri", "1"}})), premi("x"),
      premi("3"), premi("x"), schermo(menu(1)), premi("3"), premi("x"), schermo(menu(0)), premi("3"),
      schermo(menu(0) + linee{"", "\tNessun elemento presente!!"}), cursore(34, 13), premi("x"),
      schermo(menu(0)), premi("2"), schermo(menu(0) + elenco({})), cursore(30, 14), premi("x"),
      schermo(menu(0)), premi("e"), esce(1)}},

    {"tasti_senza_comando_ridisegnano_soltanto", ingresso::terminale, "",
     poi({{premi("1"), riga("Anna Neri 1"), schermo(menu(1))},
          tastiMuti(1),
          {premi("2"), schermo(menu(1) + elenco(soloAnna)), premi("x"), premi("e"), esce(1)}})},

    {"campi_da_un_file_tasti_dal_terminale", ingresso::file, "Mario Rossi 1500\nLuigi Verdi 2000\n",
     poi({{schermo(menu(0)), premi("E"), premi("Up"), premi("4"), premi("1"), schermo(menu(1)), premi("4"),
      premi("2"), schermo(menu(1) + elenco({{"Mario", "Rossi", "1500"}})), premi("x"), premi("1"),
      schermo(menu(2)), premi("2"),
      schermo(menu(2) + elenco({{"Luigi", "Verdi", "2000"}, {"Mario", "Rossi", "1500"}})),
      premi("x"),
      // The file is used up: the add says so and waits for a key; the
      // count stays.
      premi("1")}, fineDeiDati(2, promptNome), {premi("e"), esce(1)}})},

    {"stipendio_non_valido_chiesto_di_nuovo", ingresso::terminale, "",
     {premi("1"), riga("Mario"), riga("Rossi"), riga("abc def"),
      regione(15, {"\tinserisci lo stipendio : abc def", stipendioNonValido,
                   "\tinserisci lo stipendio : "}),
      cursore(xStipendio, 17), riga("12,5"), riga("1.500,00"), riga("1e999"), riga("12abc"),
      riga("0x1A"), riga("nan"),
      schermo(menu(0) + linee{"",
                              "\tinserisci il nome : Mario",
                              "\tinserisci il cognome : Rossi",
                              "\tinserisci lo stipendio : abc def",
                              stipendioNonValido,
                              "\tinserisci lo stipendio : 12,5",
                              stipendioNonValido,
                              "\tinserisci lo stipendio : 1.500,00",
                              stipendioNonValido,
                              "\tinserisci lo stipendio : 1e999",
                              stipendioNonValido,
                              "\tinserisci lo stipendio : 12abc",
                              stipendioNonValido,
                              "\tinserisci lo stipendio : 0x1A",
                              stipendioNonValido,
                              "\tinserisci lo stipendio : nan",
                              stipendioNonValido,
                              "\tinserisci lo stipendio : "}),
      riga("12.5"), schermo(menu(1)),
      // Nothing of the rejected lines is left for the next record.
      premi("1"), riga("Anna Neri 7"), schermo(menu(2)), premi("2"),
      schermo(menu(2) + elenco({{"Anna", "Neri", "7"}, {"Mario", "Rossi", "12.5"}})), premi("x"),
      premi("e"), esce(1)}},

    {"ctrl_d_ai_campi_abbandona_e_poi_si_riprende", ingresso::terminale, "",
     {premi("1"), schermo(menu(0) + linee{"", "\tinserisci il nome : "}), premi("C-d"),
      schermo(menu(0)), premi("1"), riga("Mario"), premi("C-d"), schermo(menu(0)), premi("1"),
      riga("Mario"), riga("Rossi"), premi("C-d"), schermo(menu(0)),
      // A later add waits for new fields and takes them.
      premi("1"), schermo(menu(0) + linee{"", "\tinserisci il nome : "}), riga("Anna"), riga("Neri"),
      riga("1"), schermo(menu(1)), premi("2"), schermo(menu(1) + elenco(soloAnna)), premi("x"),
      premi("e"), esce(1)}},

    {"tasti_speciali_al_menu_non_scelgono_nulla", ingresso::terminale, "",
     poi({{premi("1"), riga("Anna Neri 1"), schermo(menu(1))},
          specialiAlMenu(1),
          {premi("2"), schermo(menu(1) + elenco(soloAnna)), premi("x"), premi("e"), esce(1)}})},

    {"tasti_speciali_chiudono_l_attesa_come_un_tasto", ingresso::terminale, "",
     poi({{premi("1"), riga("Anna Neri 1"), schermo(menu(1))},
          specialiInAttesa(1, soloAnna),
          {premi("3"), schermo(menu(1) + linee{"", "\telemento eliminato"}), premi("DC"),
           schermo(menu(0)), premi("3"), schermo(menu(0) + linee{"", "\tNessun elemento presente!!"}),
           premi("F10"), schermo(menu(0)), premi("2"), schermo(menu(0) + elenco({})), premi("Escape"),
           schermo(menu(0)), premi("e"), esce(1)}})},

    {"campi_da_un_tubo_fino_alla_sua_chiusura", ingresso::tubo, "",
     poi({{premi("1"), schermo(menu(0) + linee{"", "\tinserisci il nome : "}), tubo("Mario Rossi 15\n"),
           schermo(menu(1)), premi("1"), tubo("Anna Neri"), chiudiTubo()},
          fineDeiDati(1, treCampi),
          {premi("1")},
          fineDeiDati(1, promptNome),
          {premi("2"), schermo(menu(1) + elenco({{"Mario", "Rossi", "15"}})), premi("x"), premi("e"),
           esce(1)}})},

    // Signals: the program ends, and the terminal settings are as before.
    {"ctrl_c_al_menu", ingresso::terminale, "", {schermo(menu(0)), premi("C-c"), esce(130)}},
    {"ctrl_c_a_un_campo", ingresso::terminale, "",
     {premi("1"), riga("Mario"), schermo(menu(0) + linee{"", "\tinserisci il nome : Mario",
                                                         "\tinserisci il cognome : "}),
      premi("C-c"), esce(130)}},
    {"ctrl_c_in_attesa_di_un_tasto", ingresso::terminale, "",
     {premi("2"), schermo(menu(0) + elenco({})), premi("C-c"), esce(130)}},
    {"ctrl_barra_al_menu", ingresso::terminale, "", {schermo(menu(0)), premi("C-\\"), esce(131)}},
    {"sigterm_in_attesa_di_un_tasto", ingresso::terminale, "",
     {premi("3"), schermo(menu(0) + linee{"", "\tNessun elemento presente!!"}), segnale(SIGTERM),
      esce(128 + SIGTERM)}},
    {"sighup_in_attesa_di_un_tasto", ingresso::terminale, "",
     {premi("2"), schermo(menu(0) + elenco({})), segnale(SIGHUP), esce(128 + SIGHUP)}},
    {"sigterm_al_menu", ingresso::terminale, "",
     {schermo(menu(0)), segnale(SIGTERM), esce(128 + SIGTERM)}},

    // Closing the terminal ends the program: its next read finds no
    // terminal, and it ends with 2. (The recording shell survives the
    // hang-up, so no SIGHUP comes; SIGHUP itself is a row above.) The same
    // with hang-ups ignored, as under nohup, wherever the program waits.
    {"riaggancio_al_menu", ingresso::terminale, "", {schermo(menu(0)), riaggancia(), fine(2)}},
    {"riaggancio_ignorato_al_menu", ingresso::terminale, "",
     {schermo(menu(0)), riaggancia(), fine(2)}, true},
    {"riaggancio_ignorato_a_un_campo", ingresso::terminale, "",
     {premi("1"), schermo(menu(0) + linee{"", "\tinserisci il nome : "}), riaggancia(), fine(2)}, true},
    {"riaggancio_ignorato_in_attesa_di_un_tasto", ingresso::terminale, "",
     {premi("2"), schermo(menu(0) + elenco({})), riaggancia(), fine(2)}, true},
};

// ---- Hostile input, from a file on standard input ----

// A name with NUL, an Esc sequence that would clear the screen, BEL, DEL.
const char nulEscBelDel[] = "a\0b\x1b[2Jc\x07" "d\x7f" "e Rossi 10\n";

// A name of exactly 1 MiB, with a mark at each end.
const std::string nomeEnorme = "INIZIO" + std::string((1 << 20) - 10, 'x') + "FINE";

// One line of many records, fields far apart.
std::string rigaLunghissima() {
    std::string riga = "Mario" + std::string(100000, ' ') + "Rossi" + std::string(100000, '\t') + "1";
    for (int i = 0; i < 1000; ++i)
        riga += " n" + std::to_string(i) + " c" + std::to_string(i) + " " + std::to_string(i);
    return riga + "\n";
}

// Adds twice (or n times) from the file, then lists.
std::vector<passo> aggiungiEdElenca(int volte, int n, const std::vector<voce>& voci) {
    std::vector<passo> passi;
    for (int i = 0; i < volte; ++i)
        passi.push_back(premi("1"));
    passi.push_back(schermo(menu(n)));
    passi.push_back(premi("2"));
    passi.push_back(schermo(menu(n) + elenco(voci)));
    passi.push_back(premi("x"));
    passi.push_back(schermo(menu(n)));
    passi.push_back(premi("e"));
    passi.push_back(esce(1));
    return passi;
}

const std::vector<sessione> ostili = {
    {"nul_esc_bel_del_in_un_nome", ingresso::file, std::string(nulEscBelDel, sizeof nulEscBelDel - 1),
     aggiungiEdElenca(1, 1, {{"a^@b^[[2Jc^Gd^?e", "Rossi", "10"}})},

    {"una_parola_di_un_mebibyte", ingresso::file, nomeEnorme + " Rossi 5\n",
     {premi("1"), schermo(menu(1)), premi("2"),
      // The name fills 13107 full lines and 31 characters more.
      regione(37, {std::string(27, 'x') + "FINE", "\tcognome : Rossi", "\tstipendio : 5"}),
      storia("\tnome : INIZIO" + std::string(59, 'x')), premi("x"), schermo(menu(1)), premi("e"),
      esce(1)}},

    // The terminal drops the bytes that are not UTF-8; the valid ones show,
    // and the next record is whole.
    {"utf8_non_valido_in_un_nome", ingresso::file,
     "Zo\xc3\xab\xff\xfe" "b\xc3( Rossi 1\nAnna Neri 2\n",
     aggiungiEdElenca(2, 2, {{"Anna", "Neri", "2"}, {"Zo\xc3\xab" "b(", "Rossi", "1"}})},

    {"fine_riga_windows", ingresso::file, "Mario\r\nRossi\r\n1500\r\nAnna\r\nNeri\r\n2.5\r\n",
     aggiungiEdElenca(2, 2, {{"Anna", "Neri", "2.5"}, {"Mario", "Rossi", "1500"}})},

    {"file_vuoto", ingresso::file, "",
     poi({{premi("1")}, fineDeiDati(0, promptNome), {premi("1")}, fineDeiDati(0, promptNome),
          aggiungiEdElenca(0, 0, {})})},

    {"file_finito_a_meta_record", ingresso::file, "Mario Rossi",
     poi({{premi("1")}, fineDeiDati(0, treCampi), {premi("1")}, fineDeiDati(0, promptNome),
          aggiungiEdElenca(0, 0, {})})},

    {"ultimo_stipendio_senza_a_capo", ingresso::file, "Anna Neri 3",
     poi({{premi("1"), schermo(menu(1)), premi("1")}, fineDeiDati(1, promptNome),
          aggiungiEdElenca(0, 1, {{"Anna", "Neri", "3"}})})},

    // The refusal names the word and waits for a key; nothing is added.
    {"stipendio_non_valido_poi_fine", ingresso::file, "Mario Rossi abc\n",
     poi({{premi("1"),
           schermo(menu(0) + treCampi + linee{"\tstipendio non valido: abc", "\tdato non inserito"}),
           cursore(25, 16), premi("x"), schermo(menu(0)), premi("1")},
          fineDeiDati(0, promptNome),
          aggiungiEdElenca(0, 0, {})})},

    {"righe_lunghissime", ingresso::file, rigaLunghissima(),
     aggiungiEdElenca(3, 3, {{"n1", "c1", "1"}, {"n0", "c0", "0"}, {"Mario", "Rossi", "1"}})},

    // A salary too large for a double is refused with all its 401
    // characters; one of a mebibyte and more is taken.
    {"stipendio_lunghissimo", ingresso::file,
     "Mario Rossi 1" + std::string(400, '0') + "\nAnna Neri " + std::string(1 << 20, '0') + "7\n",
     poi({{premi("1"),
           schermo(menu(0) + treCampi +
                   linee{"\tstipendio non valido: 1" + std::string(49, '0'), std::string(80, '0'),
                         std::string(80, '0'), std::string(80, '0'), std::string(80, '0'),
                         std::string(31, '0'), "\tdato non inserito"}),
           premi("x"), premi("1")},
          aggiungiEdElenca(0, 1, {{"Anna", "Neri", "7"}})})},
};

class Sessione : public testing::TestWithParam<sessione> {};

TEST_P(Sessione, SulloSchermo) {
    gioca(GetParam());
}

std::string nomeDi(const testing::TestParamInfo<sessione>& info) {
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Utente, Sessione, testing::ValuesIn(sessioni), nomeDi);
INSTANTIATE_TEST_SUITE_P(IngressoOstile, Sessione, testing::ValuesIn(ostili), nomeDi);

}  // namespace
