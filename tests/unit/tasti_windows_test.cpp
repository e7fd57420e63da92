// The rule by which a Windows console's key events become keys, as one
// table: the fields of an event in, the key (or none) out.
#include <gtest/gtest.h>

#include "console.h"
#include "tasti_windows.h"

namespace {

constexpr int S = tastoSpeciale;
constexpr int N = nessunTasto;

// The console's bits for Shift and for a key of the extended set.
constexpr std::uint32_t shift = 0x10;
constexpr std::uint32_t esteso = 0x100;
constexpr std::uint32_t altGr = altDestro | ctrlSinistro;

struct caso {
    const char* nome;
    eventoTasto evento;
    int tasto;
};

void PrintTo(const caso& c, std::ostream* uscita) {
    *uscita << c.nome;
}

// A key going down, or coming up.
eventoTasto giu(std::uint16_t virtuale, char16_t carattere, std::uint32_t modificatori = 0) {
    return {true, virtuale, carattere, modificatori};
}
eventoTasto su(std::uint16_t virtuale, char16_t carattere, std::uint32_t modificatori = 0) {
    return {false, virtuale, carattere, modificatori};
}

const caso casi[] = {
    {"lettera", giu('A', u'a'), 'a'},
    {"maiuscola_con_shift", giu('E', u'E', shift), 'E'},
    {"cifre_dei_comandi", giu('1', u'1'), '1'},
    {"e_per_uscire", giu('E', u'e'), 'e'},
    {"cifra_del_tastierino", giu(0x63, u'3'), '3'},
    {"invio", giu(0x0d, u'\r'), '\r'},
    {"invio_del_tastierino", giu(0x0d, u'\r', esteso), '\r'},
    {"esc", giu(0x1b, 0x1b), 0x1b},
    {"backspace", giu(0x08, 0x08), 0x08},
    {"tab", giu(0x09, u'\t'), '\t'},
    {"ctrl_c", giu('C', 0x03, ctrlSinistro), 0x03},
    {"ctrl_c_destro", giu('C', 0x03, ctrlDestro), 0x03},

    // A letter beyond ASCII is one key, and never half of one.
    {"a_grave_u00e0", giu(0xde, u'\u00e0'), S},
    {"a_grave_rilasciata", su(0xde, u'\u00e0'), N},
    {"o_acuta_maiuscola", giu(0xc0, u'\u00d3', shift), S},
    {"alfa_greca", giu('A', u'\u03b1'), S},
    // Cut to a char these would be 1 and e: they must choose nothing.
    {"i_senza_punto_u0131", giu('I', u'\u0131'), S},
    {"t_con_caron_u0165", giu('T', u'\u0165'), S},
    {"euro_con_altgr", giu('E', u'\u20ac', altGr), S},
    {"prima_meta_di_un_emoji", giu(0xe7, 0xd83d), N},
    {"seconda_meta_di_un_emoji", giu(0xe7, 0xde00), S},

    // Keys that type nothing.
    {"freccia", giu(0x26, 0, esteso), S},
    {"freccia_del_tastierino", giu(0x26, 0), S},
    {"f1", giu(0x70, 0), S},
    {"f10", giu(0x79, 0), S},
    {"canc", giu(0x2e, 0, esteso), S},
    {"ctrl_freccia", giu(0x25, 0, esteso | ctrlSinistro), S},

    // Alt with a key chooses nothing; AltGr types its letter.
    {"alt_1", giu('1', u'1', altSinistro), S},
    {"alt_e", giu('E', u'e', altSinistro), S},
    {"alt_destro_3", giu('3', u'3', altDestro), S},
    {"altgr_chiocciola", giu(0xc0, u'@', altGr), '@'},
    {"altgr_parentesi", giu(0xba, u'[', altGr | shift), '['},

    // No key: one let go, a modifier alone.
    {"uno_rilasciato", su('1', u'1'), N},
    {"freccia_rilasciata", su(0x26, 0, esteso), N},
    {"ctrl_c_rilasciato", su('C', 0x03, ctrlSinistro), N},
    {"shift_solo", giu(0x10, 0, shift), N},
    {"ctrl_solo", giu(0x11, 0, ctrlSinistro), N},
    {"alt_solo", giu(0x12, 0, altSinistro), N},
    {"altgr_solo", giu(0x12, 0, altGr | esteso), N},
    {"blocco_maiuscole", giu(0x14, 0), N},
    {"tasto_windows", giu(0x5b, 0, esteso), N},
    {"tasto_windows_destro", giu(0x5c, 0, esteso), N},
    // The Apps (menu) key types nothing, but it is a key of its own.
    {"tasto_applicazioni", giu(0x5d, 0, esteso), S},
    {"bloc_num", giu(0x90, 0, esteso), N},
};

class TastoWindows : public testing::TestWithParam<caso> {};

TEST_P(TastoWindows, TastoDallEvento) {
    EXPECT_EQ(codiceTasto(GetParam().evento), GetParam().tasto);
}

std::string nomeDi(const testing::TestParamInfo<caso>& info) {
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Regole, TastoWindows, testing::ValuesIn(casi), nomeDi);

}  // namespace
