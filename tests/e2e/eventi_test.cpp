// What the window and the world outside do while the program waits: the
// window made narrower and wider again, a stop and a continue from
// outside. The screen is drawn again whole, in place, at the new size.
#include <signal.h>

#include <string>
#include <vector>

#include "programma.h"
#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

std::vector<sessione> sessioni() {
    return {
        // A narrow window cuts the menu's lines; once it is wide again the
        // menu is whole, with no key pressed.
        {"menu_ristretto_poi_allargato",
         {schermo(menu(0)), larghezza(20), larghezza(larghezzaSchermo), schermo(menu(0)), premi("e"), esce(1)}},
        {"elenco_ristretto_poi_allargato",
         {premi("1"), riga("Anna Neri 1"), premi("2"), schermo(menu(1) + elenco({{"Anna", "Neri", "1"}})),
          larghezza(12), larghezza(larghezzaSchermo), schermo(menu(1) + elenco({{"Anna", "Neri", "1"}})),
          premi("x"), schermo(menu(1)), premi("e"), esce(1)}},
        // Stopped and continued from outside while a field is half typed:
        // the question once, the half-typed text after it, the cursor at
        // its end, and the typing goes on from there.
        {"fermo_e_ripreso_a_meta_campo",
         {premi("1"), riga("Mario"), digita("abc"), schermo(menu(0) + promptNome + "Mario\n" + promptCognome + "abc"),
          segnale(SIGSTOP), segnale(SIGCONT), schermo(menu(0) + promptNome + "Mario\n" + promptCognome + "abc"),
          riga("d"), riga("7"), schermo(menu(1)), premi("2"), schermo(menu(1) + elenco({{"Mario", "abcd", "7"}})),
          premi("x"), premi("e"), esce(1)}},
        // A change of size at a field changes nothing of what is typed.
        {"ridimensionato_a_meta_campo",
         {premi("1"), digita("Mar"), larghezza(30), larghezza(larghezzaSchermo),
          schermo(menu(0) + promptNome + "Mar"), riga("io"), riga("Rossi 5"), schermo(menu(1)), premi("2"),
          schermo(menu(1) + elenco({{"Mario", "Rossi", "5"}})), premi("x"), premi("e"), esce(1)}},
        // A change of size at the menu holds for the fields after it: a
        // field longer than the new width wraps where the window ends, and
        // Home then typing edits it across the wrap where the cursor shows.
        {"campo_lungo_dopo_un_ridimensionamento_al_menu",
         {schermo(menu(0)), larghezza(40), schermo(menu(0)), premi("1"), digita(std::string(30, 'a')),
          schermo(menu(0) + promptNome + std::string(30, 'a')), premi("Home"), digita("XYZ"),
          schermo(menu(0) + promptNome + "XYZ", std::string(30, 'a')), premi("Enter"), riga("Rossi 5"),
          schermo(menu(1)), premi("2"), schermo(menu(1) + elenco({{"XYZ" + std::string(30, 'a'), "Rossi", "5"}})),
          premi("x"), premi("e"), esce(1)}},
    };
}

INSTANTIATE_TEST_SUITE_P(Eventi, Sessione, testing::ValuesIn(sessioni()), nomeDi);

// A field longer than the window, half typed, when the window gets
// narrower: the field is drawn again whole at the new width, wrapped where
// the window now ends, and Home then typing edits it where the cursor
// shows, so that the record holds what the screen showed.
TEST(Eventi, CampoLungoInUnaFinestraPiuStretta) {
    if (sottoValgrind())
        GTEST_SKIP() << "not one of the runs under valgrind";
    constexpr int stretta = 60;
    const std::string lungo(100, 'a');
    terminale t;
    t.premi("1");
    t.digita(lungo);
    ASSERT_TRUE(t.aspettaSchermo(menu(0) + promptNome + lungo));
    t.ridimensiona(stretta);
    t.premi("Home");
    t.digita("XYZ");

    // The prompt's line, cut at the new width, then the rest of the field.
    const std::string campo = righe(promptNome).back();
    std::string domanda;
    for (char c : campo)
        domanda.append(c == '\t' ? std::string(8 - domanda.size() % 8, ' ') : std::string(1, c));
    const std::string tutto = domanda + "XYZ" + lungo;
    const auto prima = righe(menu(0) + promptNome).size() - 1;
    std::vector<std::string> attese;
    for (size_t da = 0; da < tutto.size(); da += stretta)
        attese.push_back(tutto.substr(da, stretta));
    schermata ora;
    const bool visto = aspetta(5000, [&] {
        ora = t.istantanea();
        for (size_t i = 0; i < attese.size(); ++i)
            if (prima + i >= ora.righe.size() || ora.righe[prima + i] != attese[i])
                return false;
        return ora.cursore == posizione{static_cast<int>(domanda.size() + 3), static_cast<int>(prima)};
    });
    std::string mostrato;
    for (const auto& r : ora.righe)
        mostrato += "|" + r + "|\n";
    ASSERT_TRUE(visto) << "the field at 60 columns, with the cursor after XYZ; the screen shows:\n"
                       << mostrato << "cursor " << ora.cursore.x << "," << ora.cursore.y;

    t.premi("Enter");
    t.ridimensiona(larghezzaSchermo);
    t.digita("Rossi 5");
    t.premi("Enter");
    ASSERT_TRUE(t.aspettaSchermo(menu(1)));
    t.premi("2");
    ASSERT_TRUE(t.aspettaSchermo(menu(1) + elenco({{"XYZ" + lungo, "Rossi", "5"}})));
    t.premi("x");
    t.premi("e");
    EXPECT_TRUE(t.finitoCon(1));
}

}  // namespace
