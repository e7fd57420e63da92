// The menu and its commands at a terminal: adding, listing, deleting and
// leaving, and the keys that choose nothing.
#include <string>
#include <vector>

#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

const std::vector<voce> soloAnna = {{"Anna", "Neri", "1"}};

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

// What a terminal may send at the menu that is no key pressed, each one
// key that chooses nothing, though its bytes hold 1, 2, 3 or e: mouse
// reports left on by an earlier program (X10 form: a click, a wheel
// notch at column 69; SGR form: press and release), an rxvt key that ends
// in $ (Shift+Home), and a bracketed paste.
std::vector<passo> nonTastiAlMenu(int n) {
    std::vector<passo> passi;
    for (const char* byte : {"\x1b[M 3%", "\x1b[Mae%", "\x1b[M\x23\x31\x21", "\x1b[<0;19;5M",
                             "\x1b[<0;19;5m", "\x1b[7$"}) {
        passi.push_back(digita(byte));
        passi.push_back(schermo(menu(n)));
    }
    passi.push_back(incolla("hello\n3\n1\necho PASTED\n"));
    passi.push_back(schermo(menu(n)));
    return passi;
}

// Built when gtest asks for it, once the screen texts are there.
std::vector<sessione> sessioni() {
    return {
        {"mouse_rxvt_e_incollato_non_sono_tasti",
         poi({{premi("1"), riga("Anna Neri 1"), schermo(menu(1))}, nonTastiAlMenu(1),
              // The key typed right after an rxvt key still counts.
              {digita("\x1b[7$2"), schermo(menu(1) + elenco(soloAnna)), premi("x"), premi("e"), esce(1)}})},
        {"primo_menu_ed_uscita_con_e",
         {schermo(menu(0)), premi("e"), esce(1),
          // The last menu stays: nothing clears it. The cursor goes to
          // the start of the line below, where the shell's prompt begins.
          schermo(menu(0) + "\n")}},

        memcheck({"aggiunta_campo_per_campo_ed_elenco",
                  {premi("1"), schermo(menu(0) + promptNome), riga("Mario"),
                   schermo(menu(0) + promptNome + "Mario\n" + promptCognome), riga("Rossi"),
                   schermo(menu(0) + campiBattuti("Mario", "Rossi", "")), riga("1500"), schermo(menu(1)),
                   premi("2"), schermo(menu(1) + elenco({{"Mario", "Rossi", "1500"}})), premi("x"),
                   schermo(menu(1)), premi("e"), esce(1)}}),

        {"stipendi_nel_formato_predefinito",
         {premi("1"), riga("A a 950"), premi("1"), riga("B b 12.50"), premi("1"), riga("C c 1000000"),
          premi("1"), riga("D d -0.00001234"), premi("1"), riga("E e 12.3456789"), schermo(menu(5)),
          premi("2"),
          schermo(menu(5) + elenco({{"E", "e", "12.3457"},
                                    {"D", "d", "-1.234e-05"},
                                    {"C", "c", "1e+06"},
                                    {"B", "b", "12.5"},
                                    {"A", "a", "950"}})),
          premi("x"), schermo(menu(5)), premi("e"), esce(1)}},

        memcheck({"eliminazioni_dal_piu_recente",
                  {premi("1"), riga("Anna Neri 1"), premi("1"), riga("Bruno Blu 2"), premi("1"),
                   riga("Carla Gialli 3"), schermo(menu(3)), premi("3"), schermo(menu(3) + elementoEliminato),
                   premi("Space"), schermo(menu(2)), premi("2"),
                   schermo(menu(2) + elenco({{"Bruno", "Blu", "2"}, {"Anna", "Neri", "1"}})), premi("x"),
                   premi("3"), premi("x"), schermo(menu(1)), premi("3"), premi("x"), schermo(menu(0)),
                   premi("3"), schermo(menu(0) + nessunElemento), premi("x"), schermo(menu(0)), premi("2"),
                   schermo(menu(0) + elenco({})), premi("x"), schermo(menu(0)), premi("e"), esce(1)}}),

        {"tasti_senza_comando_ridisegnano_soltanto",
         poi({{premi("1"), riga("Anna Neri 1"), schermo(menu(1))},
              tastiMuti(1),
              {premi("2"), schermo(menu(1) + elenco(soloAnna)), premi("x"), premi("e"), esce(1)}})},

        {"tasti_speciali_al_menu_non_scelgono_nulla",
         poi({{premi("1"), riga("Anna Neri 1"), schermo(menu(1))},
              specialiAlMenu(1),
              {premi("2"), schermo(menu(1) + elenco(soloAnna)), premi("x"), premi("e"), esce(1)}})},

        {"tasti_speciali_chiudono_l_attesa_come_un_tasto",
         poi({{premi("1"), riga("Anna Neri 1"), schermo(menu(1))},
              specialiInAttesa(1, soloAnna),
              {premi("3"), schermo(menu(1) + elementoEliminato), premi("DC"), schermo(menu(0)), premi("3"),
               schermo(menu(0) + nessunElemento), premi("F10"), schermo(menu(0)), premi("2"),
               schermo(menu(0) + elenco({})), premi("Escape"), schermo(menu(0)), premi("e"), esce(1)}})},

        // Letters of several bytes at the menu and at a wait choose nothing.
        {"lettere_di_piu_byte_come_tasti",
         {digita("\xc3\xa8"), digita("\xc3\x9f"), digita("\xe2\x82\xac"), digita("\xf0\x9f\x98\x80"),
          schermo(menu(0)), premi("2"), schermo(menu(0) + elenco({})), digita("\xc3\xa8"), schermo(menu(0)),
          premi("3"), digita("\xe2\x82\xac"), schermo(menu(0)), premi("e"), esce(1)}},

        // With flow control on, Ctrl+S would freeze the output of the add.
        {"ctrl_s_e_ctrl_q_sono_tasti",
         {premi("C-s"), schermo(menu(0)), premi("1"), schermo(menu(0) + promptNome), riga("Anna Neri 1"),
          premi("C-q"), schermo(menu(1)), premi("e"), esce(1)}},
    };
}

INSTANTIATE_TEST_SUITE_P(Menu, Sessione, testing::ValuesIn(sessioni()), nomeDi);

}  // namespace
