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
constexpr auto inizioStringa = decodificaTasti::pazienza::inizioStringa;
constexpr auto stringa = decodificaTasti::pazienza::stringa;
// Which bytes are C1 controls: the locale's character set.
constexpr auto utf8 = controlliC1::utf8;
constexpr auto otto = controlliC1::byte;

struct caso {
    const char* nome;
    std::vector<int> ingresso;  // bytes, T, R, I and F
    std::vector<int> tasti;     // the keys, in order
    decodificaTasti::pazienza allaFine = nessuna;  // the wait for a key still open at the end
    controlliC1 regola = utf8;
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
    // X10 at column 100, row 19, and at the last of its columns and rows.
    {"mouse_x10_oltre_95", {Esc, '[', 'M', ' ', 0x84, '3', Esc, '[', 'M', '#', 0x84, '3', '2'}, {S, S, '2'}},
    {"mouse_x10_a_223", {Esc, '[', 'M', ' ', 0xff, 0xff, '1'}, {S, '1'}},
    // A lead byte and a continuation byte are one character, as in mode
    // 1005: X10's column 163 and row 136 read so, and the report takes the
    // next byte, a newline typed, as its row.
    {"mouse_x10_guida_e_continuazione_sono_un_carattere", {Esc, '[', 'M', ' ', 0xc3, 0xa8, '\n', '1'}, {S, '1'}},
    // A lead byte that no continuation follows is a character of one
    // byte (X10's row 162): the byte after it is the next key, or, when
    // none comes in time, the report ends with it.
    {"mouse_x10_guida_finale_poi_un_tasto", {Esc, '[', 'M', ' ', 0x84, 0xc2, '3'}, {S, '3'}},
    {"mouse_x10_guida_finale_aspetta_a_lungo", {Esc, '[', 'M', ' ', 0x84, 0xc2}, {}, lunga},
    {"mouse_x10_guida_finale_troncata_dal_tempo", {Esc, '[', 'M', ' ', 0x84, 0xc2, T, '1'}, {S, '1'}},
    {"mouse_x10_guida_in_mezzo", {Esc, '[', 'M', ' ', 0xc2, '3', '1'}, {S, '1'}},
    // Mode 1005: each coordinate one character of one or two bytes, here
    // column 100 and rows 17, 19 and 69 (1, 3 and e as X10 bytes), pressed
    // and released, and column 300, row 250, past 223.
    {"mouse_1005_colonna_100",
     {Esc, '[', 'M', ' ', 0xc2, 0x84, '1', Esc, '[', 'M', '#', 0xc2, 0x84, '1',
      Esc, '[', 'M', ' ', 0xc2, 0x84, '3', Esc, '[', 'M', '#', 0xc2, 0x84, '3',
      Esc, '[', 'M', ' ', 0xc2, 0x84, 'e', Esc, '[', 'M', '#', 0xc2, 0x84, 'e', '2'},
     {S, S, S, S, S, S, '2'}},
    {"mouse_1005_oltre_223", {Esc, '[', 'M', ' ', 0xc5, 0x8c, 0xc4, 0x9a, '1'}, {S, '1'}},
    {"mouse_1005_riga_oltre_95", {Esc, '[', 'M', ' ', '3', 0xc2, 0xa0, 'e'}, {S, 'e'}},
    {"mouse_1005_a_meta_aspetta_a_lungo", {Esc, '[', 'M', ' ', 0xc2, 0x84}, {}, lunga},
    {"mouse_x10_a_meta_aspetta_a_lungo", {Esc, '[', 'M', ' ', '3'}, {}, lunga},
    {"mouse_x10_troncato_dal_tempo", {Esc, '[', 'M', ' ', T, '3'}, {S, '3'}},
    {"mouse_sgr_premuto_e_rilasciato",
     {Esc, '[', '<', '0', ';', '1', '9', ';', '5', 'M', Esc, '[', '<', '0', ';', '1', '9', ';', '5', 'm', '3'},
     {S, S, '3'}},
    {"mouse_sgr_rotella", {Esc, '[', '<', '6', '4', ';', '6', '9', ';', '1', 'M', 'e'}, {S, 'e'}},
    {"mouse_urxvt", {Esc, '[', '3', '2', ';', '1', '9', ';', '5', 'M', '1'}, {S, '1'}},
    // SGR (1006), urxvt (1015) and pixels (1016) past 95 and past 223.
    {"mouse_sgr_oltre_223", {Esc, '[', '<', '0', ';', '3', '0', '0', ';', '2', '5', '0', 'M', '3'}, {S, '3'}},
    {"mouse_sgr_colonna_100", {Esc, '[', '<', '0', ';', '1', '0', '0', ';', '1', '9', 'm', '1'}, {S, '1'}},
    {"mouse_urxvt_oltre_223", {Esc, '[', '3', '2', ';', '3', '0', '0', ';', '2', '5', '0', 'M', 'e'}, {S, 'e'}},
    {"mouse_urxvt_colonna_100", {Esc, '[', '3', '2', ';', '1', '0', '0', ';', '6', '9', 'M', '2'}, {S, '2'}},
    {"mouse_pixel", {Esc, '[', '<', '0', ';', '1', '2', '3', '4', ';', '5', '6', '7', 'M', '3'}, {S, '3'}},
    {"mouse_pixel_rilasciato", {Esc, '[', '<', '0', ';', '9', '9', ';', '2', '2', '4', 'm', 'e'}, {S, 'e'}},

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
    // A paste waits for its end only through a silence of its own: past
    // it, the paste is a key, and the end marker that may come later is
    // one more; the keys after it act.
    {"incollato_a_meta_aspetta_il_silenzio", {I, 'e', '3'}, {}, stringa},
    {"incollato_senza_fine_tagliato_dal_silenzio", {I, 'e', '3', T, '2', 'x', F, '1'}, {S, '2', 'x', S, '1'}},
    {"incollato_marcatore_iniziale_a_meta", {Esc, '[', '2', '0'}, {}, lunga},
    {"incollato_marcatori_un_byte_alla_volta",
     {Esc, '[', '2', '0', '0', '~', '1', Esc, '[', '2', '0', '1', '~', '3'}, {S, '3'}},
    {"incollato_fine_interrotta_dal_silenzio", {I, 'a', Esc, '[', '2', T, '0', '1', '~', 'e'}, {S, '0', '1', '~', 'e'}},
    {"incollato_esc_nel_testo", {I, Esc, 'x', Esc, '[', 'A', Esc, 'e', Esc, '[', '2', '0', '0', '~', '1', F, '3'},
     {S, '3'}},
    // The markers with a CSI of one character: 0x9b in an 8-bit set,
    // U+009B in UTF-8, where a 0x9b that ends a letter is no CSI.
    {"incollato_marcatori_di_8_bit", {0x9b, '2', '0', '0', '~', 'e', 0x9b, '2', '0', '1', '~', '1'}, {S, '1'}, nessuna,
     otto},
    {"incollato_fine_c1_utf8", {I, 'x', 0xc2, 0x9b, '2', '0', '1', '~', '3'}, {S, '3'}},
    {"incollato_9b_solo_in_utf8_non_e_la_fine", {I, 'x', 0x9b, '2', '0', '1', '~', '3', F, '2'}, {S, '2'}},
    {"incollato_lettera_che_finisce_in_9b", {I, 0xe2, 0x80, 0x9b, '2', '0', '1', '~', '3', F, 'e'}, {S, 'e'}},
    {"incollato_fine_cominciata_e_rotta", {I, Esc, '[', '2', '0', '2', '~', Esc, '[', '2', '0', 'e', F, '2'},
     {S, '2'}},
    {"incollato_esc_che_rompe_la_fine", {I, 'a', Esc, '[', '2', Esc, '[', '2', '0', '1', '~', '3'}, {S, '3'}},
    {"incollato_poi_tasti", {I, 'x', F, '1', 'e', Esc, '[', 'A', '2'}, {S, '1', 'e', S, '2'}},
    {"due_incollati_di_fila", {I, '1', F, I, '3', F}, {S, S}},
    {"fine_senza_inizio", {F, '1'}, {S, '1'}},
    {"incollato_dopo_una_lettera_troncata", {0xc3, I, 'e', F, '3'}, {S, S, '3'}},

    // The rest of a paste begun in a field.
    {"resto_di_un_incollato", {R, '1', 'e', '\n', '3', F, '2'}, {S, '2'}},
    {"resto_aspetta_il_silenzio", {R, 'a'}, {}, stringa},
    {"resto_tagliato_dal_silenzio", {R, 'a', T, '2'}, {S, '2'}},
    {"resto_dopo_un_esc_a_meta", {Esc, R, 'x', F, '3'}, {Esc, S, '3'}},
    {"resto_con_la_sola_fine", {R, F, 'e'}, {S, 'e'}},

    // Control strings: replies to another program's queries, each one key
    // up to ST (Esc \ or the C1 control), or for OSC up to BEL too.
    {"osc_11_con_bel", {Esc, ']', '1', '1', ';', 'r', 'g', 'b', ':', '1', 'e', '/', '2', 'e', 0x07, '2'}, {S, '2'}},
    {"osc_11_con_st", {Esc, ']', '1', '1', ';', 'r', 'g', 'b', ':', '1', 'e', '/', '2', 'e', Esc, '\\', '2'}, {S, '2'}},
    {"osc_con_lettere_utf8", {Esc, ']', '2', ';', 0xe2, 0x80, 0x9c, '1', 0xc2, 0xa0, '3', 0x07, 'e'}, {S, 'e'}},
    {"osc_con_controlli_dentro", {Esc, ']', '2', ';', '\r', '\n', 0x7f, 0x00, Esc, '\\', '1'}, {S, '1'}},
    {"dcs_xtversion", {Esc, 'P', '>', '|', 'X', 'T', 'e', 'r', 'm', '(', '3', '7', '9', ')', Esc, '\\', '3'}, {S, '3'}},
    {"dcs_decrqss_con_bel_dentro", {Esc, 'P', '1', '$', 'r', '0', ';', '1', 'm', 0x07, '2', Esc, '\\', 'e'}, {S, 'e'}},
    {"sos", {Esc, 'X', '1', '2', '3', Esc, '\\', '1'}, {S, '1'}},
    {"pm", {Esc, '^', 'e', '3', Esc, '\\', '2'}, {S, '2'}},
    {"apc", {Esc, '_', 'G', 'i', '=', '3', '1', ';', 'O', 'K', Esc, '\\', '2'}, {S, '2'}},
    {"stringa_vuota", {Esc, 'P', Esc, '\\', '1'}, {S, '1'}},
    // The C1 introducers and ST: bytes in an 8-bit set, U+0080-U+009F in
    // UTF-8, where a stray byte 0x80-0x9f is a key alone, in a string data.
    {"osc_di_8_bit", {0x9d, '1', '1', ';', 'x', 0xe8, 0x9c, '1'}, {S, '1'}, nessuna, otto},
    {"dcs_di_8_bit_con_st_di_7", {0x90, '1', '$', 'r', Esc, '\\', '3'}, {S, '3'}, nessuna, otto},
    {"apc_sos_pm_di_8_bit", {0x9f, 'a', 0x9c, 0x98, 'b', 0x9c, 0x9e, 'c', 0x9c, '2'}, {S, S, S, '2'}, nessuna, otto},
    {"osc_c1_utf8", {0xc2, 0x9d, '1', '1', ';', '?', 0xc2, 0x9c, '2'}, {S, '2'}},
    {"c1_grezzi_in_utf8_tasti_soli", {0x90, '1', 0x9b, '3', 0x9d, 'e'}, {S, '1', S, '3', S, 'e'}},
    {"st_grezzo_in_una_stringa_utf8", {Esc, 'P', '1', 0x9c, '3', Esc, '\\', '2'}, {S, '2'}},
    {"osc_c1_utf8_con_bel", {0xc2, 0x9d, '1', '1', 0x07, 'e'}, {S, 'e'}},
    // A string cut short: by an Esc and any other byte, which begin the
    // next key; by CAN or SUB, which are keys then; by another C1 control.
    {"stringa_interrotta_da_esc", {Esc, ']', '1', '1', Esc, '[', 'A', '2'}, {S, S, '2'}},
    {"stringa_interrotta_da_esc_e_un_tasto", {Esc, 'P', '1', Esc, '1', '2'}, {S, S, '2'}},
    {"stringa_interrotta_da_can", {Esc, 'P', '1', 0x18, '2'}, {S, 0x18, '2'}},
    {"stringa_interrotta_da_un_csi_utf8", {Esc, ']', '1', 0xc2, 0x9b, 'A', '2'}, {S, S, '2'}},
    {"stringa_interrotta_da_un_c1_di_8_bit", {Esc, '_', 'a', 0x85, '2'}, {S, S, '2'}, nessuna, otto},
    // A string that never ends: its first byte is awaited no longer than a
    // control sequence's, the rest through the silence; then it is a key.
    {"stringa_appena_iniziata", {Esc, ']'}, {}, inizioStringa},
    {"stringa_a_meta_aspetta_il_silenzio", {Esc, ']', '1', '1', ';'}, {}, stringa},
    {"stringa_esc_finale_aspetta_il_silenzio", {Esc, 'P', '1', Esc}, {}, stringa},
    {"alt_p_solo_troncato_dal_tempo", {Esc, 'P', T, '1'}, {S, '1'}},
    {"stringa_senza_fine_tagliata_dal_silenzio", {Esc, ']', '1', '1', ';', T, '2'}, {S, '2'}},
    {"stringa_di_8_bit_senza_fine", {0x90, '1', T, '3'}, {S, '3'}, nessuna, otto},

    // Control sequences and SS3 with a C1 introducer: a reply to Device
    // Attributes, F1.
    {"csi_di_8_bit", {0x9b, '?', '6', '2', ';', '2', '2', 'c', '2'}, {S, '2'}, nessuna, otto},
    {"csi_c1_utf8", {0xc2, 0x9b, '?', '6', '2', ';', '2', '2', 'c', '2'}, {S, '2'}},
    {"ss3_di_8_bit", {0x8f, 'P', '1'}, {S, '1'}, nessuna, otto},
    {"ss3_c1_utf8", {0xc2, 0x8f, 'P', '1'}, {S, '1'}},
    {"altri_c1", {0xc2, 0x85, 0xc2, 0x9c, '3'}, {S, S, '3'}},
    {"altri_c1_di_8_bit", {0x85, 0x9c, '3'}, {S, S, '3'}, nessuna, otto},
    {"c1_di_8_bit_a_meta", {0x9b, '1'}, {}, lunga, otto},
    // An 8-bit set has letters of one byte each.
    {"lettere_di_8_bit", {0xe8, 0xc3, 0xa8, '1'}, {S, S, S, '1'}, nessuna, otto},

    // Escape sequences with intermediate bytes, Alt with Esc, a stray ST.
    {"esc_intermedio", {Esc, ' ', 'F', Esc, '(', 'B', '1'}, {S, S, '1'}},
    {"esc_intermedio_a_meta_aspetta", {Esc, '('}, {}, breve},
    {"esc_intermedio_troncato_dal_tempo", {Esc, ' ', T, '2'}, {S, '2'}},
    {"esc_intermedio_interrotto_da_un_controllo", {Esc, '#', '\r'}, {S, '\r'}},
    {"alt_canc_di_rxvt", {Esc, Esc, '[', '3', '~', '3'}, {S, '3'}},
    {"alt_f1_di_rxvt", {Esc, Esc, 'O', 'P', '2'}, {S, '2'}},
    {"esc_esc_aspetta", {Esc, Esc}, {}, breve},
    {"st_solo", {Esc, '\\', '1'}, {S, '1'}},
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
    decodificaTasti decodifica(c.regola);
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

// How long each wait is, in milliseconds, for readline's keyseq-timeout:
// its 0 (-1 here) is no limit for all but control strings and pastes, and
// any other value means the same at the menu as at a field.
struct attesa {
    decodificaTasti::pazienza pazienza;
    int seguito;   // readline's wait for the rest of a key
    int atteso;    // the wait, -1 for none
};

void PrintTo(const attesa& a, std::ostream* uscita) {
    *uscita << static_cast<int>(a.pazienza) << " con " << a.seguito;
}

const attesa attese[] = {
    {nessuna, 500, -1},
    {nessuna, -1, -1},
    {breve, 500, 500},
    {breve, 1, 1},
    {breve, -1, -1},
    {lunga, 500, attesaSequenza},
    {lunga, 3000, 3000},
    {lunga, -1, -1},
    {inizioStringa, 500, attesaSequenza},
    {inizioStringa, 1500, 1500},
    {inizioStringa, 5000, silenzioDiStringa},
    {inizioStringa, -1, silenzioDiStringa},
    {stringa, 500, silenzioDiStringa},
    {stringa, 5000, silenzioDiStringa},
    {stringa, -1, silenzioDiStringa},
};

class Attese : public testing::TestWithParam<attesa> {};

TEST_P(Attese, InMillisecondi) {
    EXPECT_EQ(attesaDelResto(GetParam().pazienza, GetParam().seguito), GetParam().atteso);
}

INSTANTIATE_TEST_SUITE_P(Regole, Attese, testing::ValuesIn(attese));

}  // namespace
