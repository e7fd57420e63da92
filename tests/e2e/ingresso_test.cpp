// Fields from a redirected input, and what the user is told when they
// can't make a record.
#include <cstdlib>
#include <string>

#include "sessioni.h"

using namespace e2e;

namespace {

const std::string stipendioNonValido =
    "\tstipendio non valido: scrivi un numero, con il punto per i decimali";
const std::string fineDati = "\tfine dei dati in ingresso: dato non inserito";
const std::string nonInserito = "\tdato non inserito";

// The prompts of an add as they stand when nothing is echoed after them
// (fields from a file or a pipe): one after the other on the line below
// the empty one, the third running over the screen's edge by its blank.
linee promptSenzaEco(int campi) {
    if (campi == 1)
        return {"", "\tinserisci il nome : "};
    if (campi == 2)
        return {"", "\tinserisci il nome : \tinserisci il cognome : "};
    return {"", "\tinserisci il nome : \tinserisci il cognome : \tinserisci lo stipendio :", " "};
}

// Where the cursor waits after a message: at the end of its last line,
// which is line y.
passo cursoreDopo(const std::string& riga, int y) {
    return cursore(static_cast<int>(espandi(riga).size()), y);
}

const std::vector<sessione> sessioni = {
    // One bad salary in the file cancels that record alone, and says so
    // until a key is pressed; the next adds read the next lines.
    {"stipendio_non_valido_da_un_file_annulla_solo_quel_dato", ingresso::file,
     "Mario Rossi 12,5\nAnna Bianchi 1000\nLuca Neri 3000\nSara Gialli 4000\n",
     {premi("1"),
      schermo(menu(0) + promptSenzaEco(3) + linee{"\tstipendio non valido: 12,5", nonInserito}),
      cursoreDopo(nonInserito, 16), premi("x"), schermo(menu(0)), premi("1"), premi("1"),
      premi("1"), schermo(menu(3)), premi("2"),
      schermo(menu(3) + elenco({{"Sara", "Gialli", "4000"},
                                {"Luca", "Neri", "3000"},
                                {"Anna", "Bianchi", "1000"}})),
      premi("x"), premi("e"), esce(1)}},

    // The word is shown as a name is: its control codes escaped.
    {"stipendio_non_valido_da_un_file_mostrato_con_i_caret", ingresso::file,
     "Mario Rossi \x1b[2J\x07" "5\nAnna Neri 1\n",
     {premi("1"),
      schermo(menu(0) + promptSenzaEco(3) + linee{"\tstipendio non valido: ^[[2J^G5", nonInserito}),
      premi("x"), premi("1"), premi("2"), schermo(menu(1) + elenco({{"Anna", "Neri", "1"}})),
      premi("x"), premi("e"), esce(1)}},

    // Standard input that holds nothing at all, as under nohup: each add
    // says so and waits, instead of flashing its prompt.
    {"ingresso_da_dev_null", ingresso::terminale, "",
     {premi("1"), schermo(menu(0) + promptSenzaEco(1) + linee{fineDati}), cursoreDopo(fineDati, 14),
      premi("x"), schermo(menu(0)), premi("1"), schermo(menu(0) + promptSenzaEco(1) + linee{fineDati}),
      premi("Escape"), schermo(menu(0)), premi("e"), esce(1)},
     false, "exec </dev/null"},

    // At a terminal the salary is asked for again. Typed on the surname's
    // line, it leaves the cursor after the salary prompt, so the refusal
    // starts on the line below; typed on a line of its own, just below.
    {"stipendio_non_valido_sulla_riga_del_cognome", ingresso::terminale, "",
     {premi("1"), riga("Mario Rossi abc"),
      schermo(menu(0) + linee{"", "\tinserisci il nome : Mario Rossi abc",
                              "\tinserisci il cognome : \tinserisci lo stipendio : ", stipendioNonValido,
                              "\tinserisci lo stipendio : "}),
      cursore(33, 16), riga("5"), schermo(menu(1)), premi("1"), riga("Anna"), riga("Neri 12,5"),
      schermo(menu(1) + linee{"", "\tinserisci il nome : Anna", "\tinserisci il cognome : Neri 12,5",
                              "\tinserisci lo stipendio : ", stipendioNonValido,
                              "\tinserisci lo stipendio : "}),
      riga("x y"),
      schermo(menu(1) + linee{"", "\tinserisci il nome : Anna", "\tinserisci il cognome : Neri 12,5",
                              "\tinserisci lo stipendio : ", stipendioNonValido,
                              "\tinserisci lo stipendio : x y", stipendioNonValido,
                              "\tinserisci lo stipendio : "}),
      riga("7"), schermo(menu(2)), premi("2"),
      schermo(menu(2) + elenco({{"Anna", "Neri", "7"}, {"Mario", "Rossi", "5"}})), premi("x"),
      premi("e"), esce(1)}},

    // C1 controls in names, on a UTF-8 screen: U+009B (CSI, bytes C2 9B),
    // a stray byte 9B and U+009D (which starts a window title) are
    // escaped; letters whose second byte is 9B or 80 show as they are.
    {"controlli_c1_in_utf8", ingresso::file,
     "Mario\xc2\x9b" "7m Ro\x9bssi 1\n\xc4\x9b\xc4\x80 \xc2\x9d" "0;titolo\x07 2\n",
     {premi("1"), premi("1"), schermo(menu(2)), premi("2"),
      schermo(menu(2) + elenco({{"\xc4\x9b\xc4\x80", "M-^]0;titolo^G", "2"},
                                {"MarioM-^[7m", "RoM-^[ssi", "1"}})),
      premi("x"), schermo(menu(2)), premi("e"), esce(1)}},

    // The same in the C locale, where the screen takes one byte for one
    // character: every byte 80-9F is escaped.
    {"controlli_c1_in_un_locale_a_un_byte", ingresso::file,
     "\x9b" "7mMario Ro\x80\x9fssi 1\n",
     {premi("1"), premi("2"), schermo(menu(1) + elenco({{"M-^[7mMario", "RoM-^@M-^_ssi", "1"}})),
      premi("x"), schermo(menu(1)), premi("e"), esce(1)},
     false, "export LC_ALL=C"},
};

class Ingresso : public testing::TestWithParam<sessione> {};

TEST_P(Ingresso, SulloSchermo) {
    gioca(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dati, Ingresso, testing::ValuesIn(sessioni),
                         [](const testing::TestParamInfo<sessione>& riga) { return riga.param.nome; });

// True when the program runs under a wrapper (valgrind) or was built with
// AddressSanitizer (whose test runs set ASAN_OPTIONS): both need far more
// address space than a tight limit leaves.
bool programmaStrumentato() {
    return comandoProgramma().size() > 1 || std::getenv("ASAN_OPTIONS") != nullptr;
}

// Out of memory while reading a word: the add is cancelled and says so,
// the rest of that line goes, every record stays, and the next add reads
// the next line. The program may map 80 MB; the word is 64 MiB, more than
// its string can grow to hold.
TEST(MemoriaLimitata, UnaParolaTroppoGrandeAnnullaSoloQuelDato) {
    if (programmaStrumentato())
        GTEST_SKIP() << "a wrapper or a sanitizer needs more address space than the limit leaves";
    const std::string messaggio = "\tmemoria esaurita: dato non inserito";
    gioca({"memoria_esaurita", ingresso::file, "A B 1\n" + std::string(64 << 20, 'x') + " E 3\nF G 4\n",
           {premi("1"), schermo(menu(1)), premi("1"),
            schermo(menu(1) + promptSenzaEco(1) + linee{messaggio}), cursoreDopo(messaggio, 14),
            premi("x"), schermo(menu(1)), premi("1"), schermo(menu(2)), premi("2"),
            schermo(menu(2) + elenco({{"F", "G", "4"}, {"A", "B", "1"}})), premi("x"), premi("e"),
            esce(1)},
           false, "ulimit -v 80000"});
}

}  // namespace
