// The rules by which the terminal's bytes become keys, as one table:
// bytes and timeouts in, keys out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"
#include "tasti.h"

namespace {

// A timeout among the bytes: nothing more came in time.
constexpr int T = -1;
// Shorter names for the keys out.
constexpr int S = tastoSpeciale;
constexpr int Esc = 0x1b;

struct caso {
    const char* nome;
    std::vector<int> ingresso;  // bytes, and T for a timeout
    std::vector<int> tasti;     // the keys, in order
    bool aMetaAllaFine = false; // a key still half read when the bytes end
};

void PrintTo(const caso& c, std::ostream* uscita) {
    *uscita << c.nome;
}

const caso casi[] = {
    {"ascii_uno_per_byte", {'1', 'e', '\n', 0x7f, 0x00}, {'1', 'e', '\n', 0x7f, 0x00}},
    {"ctrl_s_e_ctrl_q_sono_tasti", {0x13, 0x11}, {0x13, 0x11}},
    {"esc_solo_dopo_il_tempo", {Esc, T, '1'}, {Esc, '1'}},
    {"esc_in_attesa_non_e_ancora_un_tasto", {Esc}, {}, true},
    {"due_esc_soli", {Esc, T, Esc, T}, {Esc, Esc}},
    {"freccia_csi", {Esc, '[', 'A', '3'}, {S, '3'}},
    {"canc_con_parametro", {Esc, '[', '3', '~', '3'}, {S, '3'}},
    {"ctrl_freccia_con_parametri", {Esc, '[', '1', ';', '5', 'A', 'e'}, {S, 'e'}},
    {"f10", {Esc, '[', '2', '1', '~'}, {S}},
    {"csi_con_byte_intermedio", {Esc, '[', ' ', 'q'}, {S}},
    {"csi_troncato_dal_tempo", {Esc, '[', '2', T, '1'}, {S, '1'}},
    {"csi_interrotto_da_un_controllo", {Esc, '[', '2', '\n'}, {S, '\n'}},
    {"ss3_f1", {Esc, 'O', 'P', '2'}, {S, '2'}},
    {"ss3_troncato_dal_tempo", {Esc, 'O', T, '2'}, {S, '2'}},
    {"alt_con_un_tasto", {Esc, '1', Esc, 'e', '3'}, {S, S, '3'}},
    {"alt_con_una_lettera_utf8", {Esc, 0xc3, 0xa8, '1'}, {S, '1'}},
    {"alt_con_esc", {Esc, Esc, '1'}, {S, '1'}},
    {"utf8_due_byte", {0xc3, 0xa8, '2'}, {S, '2'}},
    {"utf8_tre_byte", {0xe2, 0x82, 0xac, '2'}, {S, '2'}},
    {"utf8_quattro_byte", {0xf0, 0x9f, 0x98, 0x80, '2'}, {S, '2'}},
    {"utf8_a_meta_aspetta", {0xe2, 0x82}, {}, true},
    {"utf8_troncato_dal_tempo", {0xe2, 0x82, T, '3'}, {S, '3'}},
    {"utf8_interrotto_da_un_tasto", {0xc3, '3'}, {S, '3'}},
    {"utf8_interrotto_da_esc", {0xc3, Esc, '[', 'B'}, {S, S}},
    {"continuazione_sola", {0xa8, '1'}, {S, '1'}},
    {"byte_mai_usati", {0xc0, 0xc1, 0xf5, 0xff}, {S, S, S, S}},
    {"tempo_senza_nulla_in_corso", {T, '1', T}, {'1'}},
};

class Decodifica : public testing::TestWithParam<caso> {};

TEST_P(Decodifica, TastiDaiByte) {
    const caso& c = GetParam();
    decodificaTasti decodifica;
    std::vector<int> visti;
    for (int evento : c.ingresso) {
        if (evento == T)
            decodifica.scaduto();
        else
            decodifica.byte(static_cast<unsigned char>(evento));
        while (decodifica.pronto())
            visti.push_back(decodifica.prendi());
    }
    EXPECT_EQ(visti, c.tasti);
    EXPECT_EQ(decodifica.aMeta(), c.aMetaAllaFine);
}

std::string nomeDi(const testing::TestParamInfo<caso>& info) {
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Regole, Decodifica, testing::ValuesIn(casi), nomeDi);

}  // namespace
