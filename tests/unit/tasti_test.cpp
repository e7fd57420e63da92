// The rules by which the terminal's bytes become keys, as one table:
// bytes, timeouts and the rest of a paste begun in a field in, keys out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"
#include "tasti.h"

namespace {

// A timeout among the bytes: nothing more came in time.
constexpr int T = -1;
// A paste began in a field and its end has not come: the rest follows.
constexpr int R = -2;
// The bytes of the markers that start and end a paste, Esc [ 200 ~ and
// Esc [ 201 ~, written as one entry each.
constexpr int I = -3;
constexpr int F = -4;
// Shorter names for the keys out.
constexpr int S = tastoSpeciale;
constexpr int Esc = 0x1b;
// How long the reader may wait for the rest of a key still open.
constexpr auto nessuna = decodificaTasti::pazienza::nessuna;
constexpr auto breve = decodificaTasti::pazienza::breve;
constexpr auto lunga = decodificaTasti::pazienza::lunga;

struct caso {
    const char* nome;
    std::vector<int> ingresso;  // bytes, T, R, I and F
    std::vector<int> tasti;     // the keys, in order
    decodificaTasti::pazienza allaFine = nessuna;  // the wait for a key still open at the end
};

void PrintTo(const caso& c, std::ostream* uscita) {
    *uscita << c.nome;
}

const caso casi[] = {
    {"ascii_uno_per_byte", {'1', 'e', '\n', 0x7f, 0x00}, {'1', 'e', '\n', 0x7f, 0x00}},
    {"ctrl_s_e_ctrl_q_sono_tasti", {0x13, 0x11}, {0x13, 0x11}},
    {"esc_solo_dopo_il_tempo", {Esc, T, '1'}, {Esc, '1'}},
    {"esc_in_attesa_non_e_ancora_un_tasto", {Esc}, {}, breve},
    // Once Esc [ or Esc O has come, the key waits longer for its final
    // byte: on a slow link the 3 of Delete's Esc [ 3 ~ is no menu key. But
    // not for ever: once that time is up, the next bytes are keys again.
    {"csi_iniziato_aspetta_a_lungo", {Esc, '['}, {}, lunga},
    {"csi_con_parametro_aspetta_a_lungo", {Esc, '[', '3'}, {}, lunga},
    {"ss3_iniziato_aspetta_a_lungo", {Esc, 'O'}, {}, lunga},
    {"csi_iniziato_troncato_dal_tempo", {Esc, '[', T, '1', '3', ' '}, {S, '1', '3', ' '}},
    {"ss3_iniziato_troncato_dal_tempo", {Esc, 'O', T, 'e'}, {S, 'e'}},
    {"mouse_iniziato_troncato_dal_tempo", {Esc, '[', 'M', T, '1', '3', '2', 'e'}, {S, '1', '3', '2', 'e'}},
    {"inizio_incolla_troncato_dal_tempo", {Esc, '[', '2', '0', T, '0', '~', '1'}, {S, '0', '~', '1'}},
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
    {"utf8_a_meta_aspetta", {0xe2, 0x82}, {}, breve},
    {"utf8_troncato_dal_tempo", {0xe2, 0x82, T, '3'}, {S, '3'}},
    {"utf8_interrotto_da_un_tasto", {0xc3, '3'}, {S, '3'}},
    {"utf8_interrotto_da_esc", {0xc3, Esc, '[', 'B'}, {S, S}},
    {"continuazione_sola", {0xa8, '1'}, {S, '1'}},
    {"byte_mai_usati", {0xc0, 0xc1, 0xf5, 0xff}, {S, S, S, S}},
    {"tempo_senza_nulla_in_corso", {T, '1', T}, {'1'}},
    {"utf8_seguita_da_una_continuazione_in_piu", {0xc3, 0xa8, 0xa8, '1'}, {S, S, '1'}},
    {"utf8_tre_byte_e_una_continuazione_in_piu", {0xe2, 0x82, 0xac, 0x80, '2'}, {S, S, '2'}},

    // Mouse reports: Esc [ M and three bytes of any value, or SGR's form.
    {"mouse_x10_clic", {Esc, '[', 'M', ' ', '3', '%', '2'}, {S, '2'}},
    {"mouse_x10_rotella_con_e", {Esc, '[', 'M', '`', 'e', '%', '1'}, {S, '1'}},
    {"mouse_x10_tutti_1", {Esc, '[', 'M', '1', '1', '1', '3'}, {S, '3'}},
    {"mouse_x10_e_3_dopo_la_m", {Esc, '[', 'M', 'e', '3', 'e', 'e'}, {S, 'e'}},
    {"mouse_x10_byte_0_ff_ed_esc", {Esc, '[', 'M', 0x00, 0xff, Esc, '3'}, {S, '3'}},
    {"mouse_x10_byte_utf8", {Esc, '[', 'M', 0xc3, 0xa8, '\n', 'e'}, {S, 'e'}},
    {"mouse_x10_a_meta_aspetta_a_lungo", {Esc, '[', 'M', ' ', '3'}, {}, lunga},
    {"mouse_x10_troncato_dal_tempo", {Esc, '[', 'M', ' ', T, '3'}, {S, '3'}},
    {"mouse_sgr_premuto_e_rilasciato",
     {Esc, '[', '<', '0', ';', '1', '9', ';', '5', 'M', Esc, '[', '<', '0', ';', '1', '9', ';', '5', 'm', '3'},
     {S, S, '3'}},
    {"mouse_sgr_rotella", {Esc, '[', '<', '6', '4', ';', '6', '9', ';', '1', 'M', 'e'}, {S, 'e'}},
    {"mouse_urxvt", {Esc, '[', '3', '2', ';', '1', '9', ';', '5', 'M', '1'}, {S, '1'}},

    // rxvt's keys with Shift end in $ after a number.
    {"rxvt_shift_home_poi_2", {Esc, '[', '7', '$', '2'}, {S, '2'}},
    {"rxvt_shift_canc_e_pagine", {Esc, '[', '3', '$', Esc, '[', '5', '$', Esc, '[', '6', '$', 'e'},
     {S, S, S, 'e'}},
    {"rxvt_shift_f11", {Esc, '[', '2', '3', '$', '3'}, {S, '3'}},
    {"dollaro_senza_numero_e_intermedio", {Esc, '[', '$', '~', '2'}, {S, '2'}},
    {"dollaro_dopo_piu_parametri_e_intermedio", {Esc, '[', '1', ';', '2', '$', 'q', '2'}, {S, '2'}},

    // A bracketed paste is one key, whatever it holds.
    {"incollato_e_un_tasto", {I, 'h', 'e', '1', '\r', '3', '\n', 'e', F, '2'}, {S, '2'}},
    {"incollato_vuoto", {I, F}, {S}},
    {"incollato_a_meta_aspetta_senza_limite", {I, 'e', '3'}, {}},
    {"incollato_non_e_tagliato_dal_tempo", {I, 'e', T, '3', T, T, 'x', F, '1'}, {S, '1'}},
    {"incollato_marcatore_iniziale_a_meta", {Esc, '[', '2', '0'}, {}, lunga},
    {"incollato_marcatori_un_byte_alla_volta",
     {Esc, '[', '2', '0', '0', '~', '1', Esc, '[', '2', '0', '1', '~', '3'}, {S, '3'}},
    {"incollato_fine_interrotta_dal_tempo", {I, 'a', Esc, '[', '2', T, '0', '1', '~', 'e'}, {S, 'e'}},
    {"incollato_esc_nel_testo", {I, Esc, T, 'x', Esc, '[', 'A', Esc, 'e', Esc, '[', '2', '0', '0', '~', '1', F, '3'},
     {S, '3'}},
    {"incollato_fine_cominciata_e_rotta", {I, Esc, '[', '2', '0', '2', '~', Esc, '[', '2', '0', 'e', F, '2'},
     {S, '2'}},
    {"incollato_esc_che_rompe_la_fine", {I, 'a', Esc, '[', '2', Esc, '[', '2', '0', '1', '~', '3'}, {S, '3'}},
    {"incollato_poi_tasti", {I, 'x', F, '1', 'e', Esc, '[', 'A', '2'}, {S, '1', 'e', S, '2'}},
    {"due_incollati_di_fila", {I, '1', F, I, '3', F}, {S, S}},
    {"fine_senza_inizio", {F, '1'}, {S, '1'}},
    {"incollato_dopo_una_lettera_troncata", {0xc3, I, 'e', F, '3'}, {S, S, '3'}},

    // The rest of a paste begun in a field.
    {"resto_di_un_incollato", {R, '1', 'e', '\n', '3', F, '2'}, {S, '2'}},
    {"resto_aspetta_senza_limite", {R, 'a', T}, {}},
    {"resto_dopo_un_esc_a_meta", {Esc, R, 'x', F, '3'}, {Esc, S, '3'}},
    {"resto_con_la_sola_fine", {R, F, 'e'}, {S, 'e'}},
};

// The events with each marker written out as its bytes.
std::vector<int> conMarcatori(const std::vector<int>& ingresso) {
    std::vector<int> eventi;
    for (int evento : ingresso) {
        if (evento == I || evento == F)
            eventi.insert(eventi.end(), {Esc, '[', '2', '0', evento == I ? '0' : '1', '~'});
        else
            eventi.push_back(evento);
    }
    return eventi;
}

class Decodifica : public testing::TestWithParam<caso> {};

TEST_P(Decodifica, TastiDaiByte) {
    const caso& c = GetParam();
    decodificaTasti decodifica;
    std::vector<int> visti;
    for (int evento : conMarcatori(c.ingresso)) {
        if (evento == T)
            decodifica.scaduto();
        else if (evento == R)
            decodifica.restoDiIncolla();
        else
            decodifica.byte(static_cast<unsigned char>(evento));
        while (decodifica.pronto())
            visti.push_back(decodifica.prendi());
    }
    EXPECT_EQ(visti, c.tasti);
    EXPECT_EQ(decodifica.resto(), c.allaFine);
}

std::string nomeDi(const testing::TestParamInfo<caso>& info) {
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Regole, Decodifica, testing::ValuesIn(casi), nomeDi);

}  // namespace
