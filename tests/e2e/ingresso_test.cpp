// Fields from standard input that is not the terminal (a file, a pipe,
// nothing at all) while the keys still come from the terminal; hostile
// bytes and sizes there; and what the user is told when a record can't be
// made.
#include <string>
#include <vector>

#include "programma.h"
#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

// The three prompts of an add from a file or a pipe, with nothing echoed
// after them (the last one runs over the screen's edge by its blank).
std::string treCampi() {
    return promptNome + promptCognome + promptStipendio;
}

// An add that finds standard input used up, after the prompts it showed:
// the message, a key, and the menu with n records again.
std::vector<passo> fineDeiDati(int n, const std::string& prompt) {
    return {schermo(menu(n) + prompt + fineDati), premi("x"), schermo(menu(n))};
}

// Adds from the file (volte times), then lists n records, and leaves.
std::vector<passo> aggiungiEdElenca(int volte, int n, const std::vector<voce>& voci) {
    std::vector<passo> passi;
    for (int i = 0; i < volte; ++i)
        passi.push_back(premi("1"));
    return poi({passi,
                {schermo(menu(n)), premi("2"), schermo(menu(n) + elenco(voci)), premi("x"), schermo(menu(n)),
                 premi("e"), esce(1)}});
}

std::vector<sessione> sessioni() {
    return {
        memcheck({"campi_da_un_file_tasti_dal_terminale",
                  poi({{schermo(menu(0)), premi("E"), premi("Up"), premi("4"), premi("1"), schermo(menu(1)),
                        premi("4"), premi("2"), schermo(menu(1) + elenco({{"Mario", "Rossi", "1500"}})),
                        premi("x"), premi("1"), schermo(menu(2)), premi("2"),
                        schermo(menu(2) + elenco({{"Luigi", "Verdi", "2000"}, {"Mario", "Rossi", "1500"}})),
                        premi("x"),
                        // The file is used up: the add says so and waits for
                        // a key; the count stays.
                        premi("1")},
                       fineDeiDati(2, promptNome),
                       {premi("e"), esce(1)}}),
                  daFile("Mario Rossi 1500\nLuigi Verdi 2000\n")}),

        {"campi_da_un_tubo_fino_alla_sua_chiusura",
         poi({{premi("1"), schermo(menu(0) + promptNome), tubo("Mario Rossi 15\n"), schermo(menu(1)),
               premi("1"), tubo("Anna Neri"), chiudiTubo()},
              fineDeiDati(1, treCampi()),
              {premi("1")},
              fineDeiDati(1, promptNome),
              {premi("2"), schermo(menu(1) + elenco({{"Mario", "Rossi", "15"}})), premi("x"), premi("e"),
               esce(1)}}),
         daTubo()},

        // One bad salary in the file cancels that record alone, and says so
        // until a key is pressed; the next adds read the next lines.
        {"stipendio_non_valido_da_un_file_annulla_solo_quel_dato",
         {premi("1"), schermo(menu(0) + treCampi() + stipendioRifiutato("12,5")), premi("x"),
          schermo(menu(0)), premi("1"), premi("1"), premi("1"), schermo(menu(3)), premi("2"),
          schermo(menu(3) + elenco({{"Sara", "Gialli", "4000"},
                                    {"Luca", "Neri", "3000"},
                                    {"Anna", "Bianchi", "1000"}})),
          premi("x"), premi("e"), esce(1)},
         daFile("Mario Rossi 12,5\nAnna Bianchi 1000\nLuca Neri 3000\nSara Gialli 4000\n")},

        // The word is shown as a name is: its control codes escaped.
        {"stipendio_non_valido_da_un_file_mostrato_con_i_caret",
         {premi("1"), schermo(menu(0) + treCampi() + stipendioRifiutato("^[[2J^G5")), premi("x"),
          premi("1"), premi("2"), schermo(menu(1) + elenco({{"Anna", "Neri", "1"}})), premi("x"),
          premi("e"), esce(1)},
         daFile("Mario Rossi \x1b[2J\x07" "5\nAnna Neri 1\n")},

        // The refusal names the word and waits for a key; nothing is added.
        memcheck({"stipendio_non_valido_poi_fine",
                  poi({{premi("1"), schermo(menu(0) + treCampi() + stipendioRifiutato("abc")), premi("x"),
                        schermo(menu(0)), premi("1")},
                       fineDeiDati(0, promptNome),
                       aggiungiEdElenca(0, 0, {})}),
                  daFile("Mario Rossi abc\n")}),

        // Standard input that holds nothing at all, as under nohup: each add
        // says so and waits, instead of flashing its prompt.
        {"ingresso_da_dev_null",
         poi({{premi("1")}, fineDeiDati(0, promptNome), {premi("1")},
              {schermo(menu(0) + promptNome + fineDati), premi("Escape"), schermo(menu(0)), premi("e"),
               esce(1)}}),
         conPreambolo("exec </dev/null")},

        // Standard input that can't be read, a folder: the add says so,
        // not that memory ran out, and waits for a key; from then on each
        // add ends as at the end of the input.
        {"ingresso_da_una_cartella",
         poi({{premi("1"), schermo(menu(0) + promptNome + erroreLettura), premi("x"), schermo(menu(0)),
               premi("1")},
              fineDeiDati(0, promptNome),
              {premi("e"), esce(1)}}),
         conPreambolo("exec <.")},

        {"file_vuoto",
         poi({{premi("1")}, fineDeiDati(0, promptNome), {premi("1")}, fineDeiDati(0, promptNome),
              aggiungiEdElenca(0, 0, {})}),
         daFile("")},

        memcheck({"file_finito_a_meta_record",
                  poi({{premi("1")}, fineDeiDati(0, treCampi()), {premi("1")}, fineDeiDati(0, promptNome),
                       aggiungiEdElenca(0, 0, {})}),
                  daFile("Mario Rossi")}),

        memcheck({"ultimo_stipendio_senza_a_capo",
                  poi({{premi("1"), schermo(menu(1)), premi("1")}, fineDeiDati(1, promptNome),
                       aggiungiEdElenca(0, 1, {{"Anna", "Neri", "3"}})}),
                  daFile("Anna Neri 3")}),

        {"fine_riga_windows", aggiungiEdElenca(2, 2, {{"Anna", "Neri", "2.5"}, {"Mario", "Rossi", "1500"}}),
         daFile("Mario\r\nRossi\r\n1500\r\nAnna\r\nNeri\r\n2.5\r\n")},
    };
}

// ---- Hostile bytes and sizes ----

// A name with NUL, an Esc sequence that would clear the screen, BEL, DEL.
const char nulEscBelDel[] = "a\0b\x1b[2Jc\x07" "d\x7f" "e Rossi 10\n";

// One line of many records, fields far apart.
std::string rigaLunghissima() {
    std::string riga = "Mario" + std::string(100000, ' ') + "Rossi" + std::string(100000, '\t') + "1";
    for (int i = 0; i < 1000; ++i)
        riga += " n" + std::to_string(i) + " c" + std::to_string(i) + " " + std::to_string(i);
    return riga + "\n";
}

std::vector<sessione> ostili() {
    // A name of exactly 1 MiB, with a mark at each end.
    const std::string nomeEnorme = "INIZIO" + std::string((1 << 20) - 10, 'x') + "FINE";
    return {
        {"nul_esc_bel_del_in_un_nome", aggiungiEdElenca(1, 1, {{"a^@b^[[2Jc^Gd^?e", "Rossi", "10"}}),
         daFile(std::string(nulEscBelDel, sizeof nulEscBelDel - 1))},

        // The listing scrolls the name's head away; the screen keeps its
        // tail.
        {"una_parola_di_un_mebibyte",
         {premi("1"), schermo(menu(1)), premi("2"), schermo(menu(1) + elenco({{nomeEnorme, "Rossi", "5"}})),
          storia("\tnome : INIZIO" + std::string(59, 'x')), premi("x"), schermo(menu(1)), premi("e"),
          esce(1)},
         daFile(nomeEnorme + " Rossi 5\n")},

        // The terminal drops the bytes that are not UTF-8; the valid ones
        // show, and the next record is whole.
        {"utf8_non_valido_in_un_nome",
         aggiungiEdElenca(2, 2, {{"Anna", "Neri", "2"}, {"Zo\xc3\xab" "b(", "Rossi", "1"}}),
         daFile("Zo\xc3\xab\xff\xfe" "b\xc3( Rossi 1\nAnna Neri 2\n")},

        // C1 controls in names, on a UTF-8 screen: U+009B (CSI, bytes C2
        // 9B), a stray byte 9B and U+009D (which starts a window title) are
        // escaped; letters whose second byte is 9B or 80 show as they are.
        {"controlli_c1_in_utf8",
         aggiungiEdElenca(2, 2, {{"\xc4\x9b\xc4\x80", "M-^]0;titolo^G", "2"},
                                 {"MarioM-^[7m", "RoM-^[ssi", "1"}}),
         daFile("Mario\xc2\x9b" "7m Ro\x9bssi 1\n\xc4\x9b\xc4\x80 \xc2\x9d" "0;titolo\x07 2\n")},

        // The same in the C locale, where the screen takes one byte for one
        // character: every byte 80-9F is escaped.
        {"controlli_c1_in_un_locale_a_un_byte",
         aggiungiEdElenca(1, 1, {{"M-^[7mMario", "RoM-^@M-^_ssi", "1"}}),
         daFile("\x9b" "7mMario Ro\x80\x9fssi 1\n", "export LC_ALL=C")},

        {"righe_lunghissime",
         aggiungiEdElenca(3, 3, {{"n1", "c1", "1"}, {"n0", "c0", "0"}, {"Mario", "Rossi", "1"}}),
         daFile(rigaLunghissima())},

        // A salary too large for a double is refused with all its 401
        // characters; one of a mebibyte and more is taken.
        {"stipendio_lunghissimo",
         poi({{premi("1"),
               schermo(menu(0) + treCampi() + stipendioRifiutato("1" + std::string(400, '0'))),
               premi("x"), premi("1")},
              aggiungiEdElenca(0, 1, {{"Anna", "Neri", "7"}})}),
         daFile("Mario Rossi 1" + std::string(400, '0') + "\nAnna Neri " + std::string(1 << 20, '0') +
                "7\n")},
    };
}

INSTANTIATE_TEST_SUITE_P(Ingresso, Sessione, testing::ValuesIn(sessioni()), nomeDi);
INSTANTIATE_TEST_SUITE_P(IngressoOstile, Sessione, testing::ValuesIn(ostili()), nomeDi);

// Out of memory while reading a word: the add is cancelled and says so,
// the rest of that line goes, every record stays, and the next add reads
// the next line. The program may map 80 MB; the word is 64 MiB, more than
// its string can grow to hold. A program under another command or built
// with AddressSanitizer needs far more address space than that.
TEST(MemoriaLimitata, UnaParolaTroppoGrandeAnnullaSoloQuelDato) {
    if (comandoProgramma().size() > 1 || conSanitizer())
        GTEST_SKIP() << "the program runs under a command or with a sanitizer";
    gioca({"memoria_esaurita",
           {premi("1"), schermo(menu(1)), premi("1"), schermo(menu(1) + promptNome + memoriaEsaurita),
            premi("x"), schermo(menu(1)), premi("1"), schermo(menu(2)), premi("2"),
            schermo(menu(2) + elenco({{"F", "G", "4"}, {"A", "B", "1"}})), premi("x"), premi("e"), esce(1)},
           daFile("A B 1\n" + std::string(64 << 20, 'x') + " E 3\nF G 4\n", "ulimit -v 80000")});
}

}  // namespace
