// How text lays out in rows, for drawing a screen's last screenful again:
// one table of texts, screen sizes and where the last screenful begins.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "pagina.h"

namespace {

struct caso {
    const char* nome;
    std::string testo;
    int daColonna;
    int righe, colonne;
    std::size_t inizio;  // where the screenful begins
    int rientro;         // the column of its first byte, when that is the text's first
};

void PrintTo(const caso& c, std::ostream* uscita) {
    *uscita << c.nome;
}

const caso casi[] = {
    {"tutto_sullo_schermo", "ab\ncd", 0, 3, 10, 0, 0},
    {"le_ultime_righe", "1\n2\n3\n4", 0, 3, 10, 2, 0},
    {"un_a_capo_finale_e_la_riga_del_cursore", "1\n2\n3\n", 0, 3, 10, 2, 0},
    {"righe_lunghe_vanno_a_capo", "abcdefghijkl", 0, 2, 5, 5, 0},
    {"larga_quanto_lo_schermo_resta_su_una_riga", "abcde", 0, 1, 5, 0, 0},
    {"dopo_una_riga_piena_l_a_capo_e_uno_solo", "abcde\nx", 0, 1, 5, 6, 0},
    {"piu_stretto_piu_righe", "abcdef\ngh", 0, 2, 3, 3, 0},
    {"il_tab_porta_alla_colonna_8", "\tabc", 0, 1, 10, 3, 0},
    {"il_ritorno_a_capo_torna_all_inizio", "abcde\rxy", 0, 1, 5, 0, 0},
    {"lettere_di_due_colonne", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 0, 1, 4, 6, 0},
    {"lettere_di_due_byte_una_colonna", "\xc3\xa8\xc3\xa8\xc3\xa8", 0, 1, 2, 4, 0},
    {"un_byte_non_valido_e_una_colonna", "\xff\xff\xff", 0, 1, 2, 2, 0},
    {"coda_di_una_riga_tagliata_al_suo_rientro", "abc", 8, 5, 10, 0, 8},
    {"coda_di_una_riga_tagliata_che_va_a_capo", "abcde", 8, 1, 10, 2, 0},
    // A wide letter that would straddle the edge goes to the next row
    // whole, and leaves the last column of its row empty.
    {"lettera_larga_in_fondo_alla_riga_va_a_capo_prima", "ab\xe6\x97\xa5" "cd", 0, 2, 3, 2, 0},
    {"lettera_larga_al_rientro_va_a_capo_prima", "\xe6\x97\xa5" "abcdefgh", 9, 1, 10, 0, 0},
    // A tail that fits the screen, a wide letter in it: all of it, from
    // the column where it begins.
    {"coda_con_lettera_larga_che_entra", "\xe6\x97\xa5" "abc", 5, 5, 10, 0, 5},
    {"coda_con_lettera_larga_che_riempie_la_sua_riga", "\xe6\x97\xa5" "abc", 5, 1, 10, 0, 5},
    // The screenful begins where a character does, never inside one.
    {"il_taglio_cade_all_inizio_di_un_carattere", "a\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 0, 1, 2, 4, 0},
    {"menu_su_schermo_basso", "\n\tvembro 3\n\n\tmenu'\n\n\tscelta : ", 0, 3, 80, 12, 0},
};

class Pagina : public testing::TestWithParam<caso> {
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_P(Pagina, UltimaSchermata) {
    const caso& c = GetParam();
    const schermata s = ultimaSchermata(c.testo, c.daColonna, c.righe, c.colonne);
    EXPECT_EQ(s.inizio, c.inizio);
    EXPECT_EQ(s.rientro, c.rientro);
}

std::string nomeDi(const testing::TestParamInfo<caso>& info) {
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Righe, Pagina, testing::ValuesIn(casi), nomeDi);

// The column where a text leaves the cursor: a newline starts again from
// 0, a tab goes on to the next multiple of 8, a wide letter takes two.
TEST(ColonnaDopo, ContaLeColonne) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(colonnaDopo("ab", 5), 7);
    EXPECT_EQ(colonnaDopo("ab\ncd", 5), 2);
    EXPECT_EQ(colonnaDopo("\t", 3), 8);
    EXPECT_EQ(colonnaDopo("\xe6\x97\xa5x", 0), 3);
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
