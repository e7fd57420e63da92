// The runner of the session tables and the screens they expect.
#include "sessioni.h"

#include <signal.h>

#include <sstream>
#include <utility>

namespace e2e {

// Each builder fills only the fields its kind uses, in the order cosa, testo, righe, numero,
// altro. esegui and descrivi must read them back with the same meaning.
passo digita(std::string testo) { return {passo::tipo::digita, std::move(testo), {}}; }
passo riga(std::string testo) { return {passo::tipo::riga, std::move(testo), {}}; }
passo premi(std::string tasto) { return {passo::tipo::premi, std::move(tasto), {}}; }
passo schermo(linee righe) { return {passo::tipo::schermo, "", std::move(righe)}; }
// prima travels in numero: it is the row where the comparison starts, counted from 0 like the
// start of a whole screen.
passo regione(int prima, linee righe) { return {passo::tipo::regione, "", std::move(righe), prima}; }
passo storia(std::string riga) { return {passo::tipo::storia, std::move(riga), {}}; }
// The column goes in numero and the row in altro, the order esegui hands them to aspettaCursore.
passo cursore(int x, int y) { return {passo::tipo::cursore, "", {}, x, y}; }
passo esce(int stato) { return {passo::tipo::esce, "", {}, stato}; }
passo fine(int stato) { return {passo::tipo::fine, "", {}, stato}; }
passo riaggancia() { return {passo::tipo::riaggancia, "", {}}; }
passo segnale(int numero) { return {passo::tipo::segnale, "", {}, numero}; }
passo tubo(std::string dati) { return {passo::tipo::tubo, std::move(dati), {}}; }
passo chiudiTubo() { return {passo::tipo::chiudiTubo, "", {}}; }

linee operator+(linee prime, const linee& altre) {
    // prime is a copy, so a sum leaves its named operands as they were, and adding a list to
    // itself works too.
    prime.insert(prime.end(), altre.begin(), altre.end());
    return prime;
}

linee menu(int n) {
    // These are 12 rows, so the choice prompt is on row 11 and whatever is added to the menu
    // starts on row 12. Changing their number shifts the rows given to cursore and regione in the
    // tables.
    return {"",
            "\tvembro 3",
            "",
            "\tmenu'",
            "",
            "\telementi inseriti : " + std::to_string(n),
            "",
            "\t1 - aggiungi dati",
            "\t2 - visualizza dati inseriti",
            "\t3 - elimina ultimo inserito",
            "\te - esci",
            "\tscelta : "};
}

linee elenco(const std::vector<voce>& voci) {
    linee righe = {"", "\tdati inseriti"};
    if (voci.empty())
        righe.push_back("\tNessun dato inserito!!");
    // Each record takes five rows after the two of the heading: one record makes 7 rows, which
    // under the menu end on row 18. The number shown is the position in voci, so the caller lists
    // the records in the order of the screen, the latest first.
    for (size_t i = 0; i < voci.size(); ++i)
        righe = righe + linee{"", "\tdato n. " + std::to_string(i), "\tnome : " + voci[i].nome,
                              "\tcognome : " + voci[i].cognome, "\tstipendio : " + voci[i].stipendio};
    return righe;
}

namespace {

// The program's end: its status, and the terminal settings exactly as
// they were before it started.
testing::AssertionResult finisce(Terminale& terminale, int atteso) {
    const auto stato = terminale.aspettaStato();
    // A missing status is told apart from a wrong one, and must be caught before stato is
    // dereferenced below.
    if (!stato)
        return testing::AssertionFailure() << "the program did not end";
    if (*stato != atteso)
        return testing::AssertionFailure() << "exit status " << *stato << ", not " << atteso;
    // Empty settings fail as well: if neither recording had been made, the two empty strings would
    // be equal and the check would pass.
    if (terminale.sttyPrima().empty() || terminale.sttyPrima() != terminale.sttyDopo())
        return testing::AssertionFailure() << "terminal settings before: " << terminale.sttyPrima()
                                           << "\nand after: " << terminale.sttyDopo();
    return testing::AssertionSuccess();
}

// The program's process is gone, and its status was numero.
testing::AssertionResult terminato(Terminale& terminale, int atteso) {
    // The end of the process is awaited before its status is read. The terminal settings are not
    // compared as in finisce, because this check also follows a closed window. The processor time
    // in the message helps tell a program that spins from one that is blocked.
    if (!terminale.aspettaFine())
        return testing::AssertionFailure() << "the program's process is still there, after "
                                           << terminale.tempoProcessore() << " ticks of processor time";
    const auto stato = terminale.aspettaStato();
    if (!stato)
        return testing::AssertionFailure() << "the program's status was not recorded";
    if (*stato != atteso)
        return testing::AssertionFailure() << "exit status " << *stato << ", not " << atteso;
    return testing::AssertionSuccess();
}

// Some line of the scrollback or of the screen reads riga.
testing::AssertionResult nellaStoria(Terminale& terminale, const std::string& riga) {
    // The comparison is with a whole screen row, tabs expanded, so a longer text must be given as
    // the row it fills. "\tnome : INIZIO" and 59 x make 8 + 7 + 6 + 59 = 80 columns, one full row.
    const std::string voluta = espandi(riga);
    if (aspetta(5000, [&] {
            for (const auto& vista : terminale.schermo(true))
                if (vista == voluta)
                    return true;
            return false;
        }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no line of the scrollback reads |" << voluta << "|";
}

// Carries out one step; the result says what went wrong.
testing::AssertionResult esegui(Terminale& terminale, const passo& p) {
    // Kinds that only act break out to the success at the end, while kinds that check return their
    // own result. There is no default, so a compiler that warns about unhandled enumerators can
    // point at a new kind forgotten here.
    switch (p.cosa) {
    case passo::tipo::digita:
        terminale.digita(p.testo);
        break;
    case passo::tipo::riga:
        terminale.digita(p.testo);
        terminale.premi("Enter");
        break;
    case passo::tipo::premi:
        terminale.premi(p.testo);
        break;
    case passo::tipo::schermo:
        return terminale.aspettaRighe(0, p.righe, true);
    case passo::tipo::regione:
        // The cast would turn a negative row into a huge index, so prima must be 0 or more.
        return terminale.aspettaRighe(static_cast<size_t>(p.numero), p.righe, false);
    case passo::tipo::storia:
        return nellaStoria(terminale, p.testo);
    case passo::tipo::cursore:
        return terminale.aspettaCursore({p.numero, p.altro});
    case passo::tipo::esce:
        return finisce(terminale, p.numero);
    case passo::tipo::fine:
        return terminato(terminale, p.numero);
    case passo::tipo::riaggancia:
        // The pid is asked for before the window is closed, and its value is dropped here; a later
        // fine step has to follow the process once the window is gone.
        terminale.pid();
        terminale.chiudiFinestra();
        break;
    case passo::tipo::segnale:
        terminale.segnala(p.numero);
        break;
    case passo::tipo::tubo:
        terminale.scriviTubo(p.testo);
        break;
    case passo::tipo::chiudiTubo:
        terminale.chiudiTubo();
        break;
    }
    return testing::AssertionSuccess();
}

// A step in words, for failure messages; control bytes as \xNN, long
// texts cut short.
std::string descrivi(const passo& p) {
    // The kind's numeric value is the index, so the names must stay in the order of the
    // enumerators, and a new kind needs its name here or the read runs past the array.
    static const char* const nomi[] = {"digita", "riga", "premi", "schermo", "regione", "storia",
                                       "cursore", "esce", "fine", "riaggancia", "segnale", "tubo", "chiudiTubo"};
    std::ostringstream testo;
    testo << nomi[static_cast<int>(p.cosa)];
    if (!p.testo.empty()) {
        testo << " \"";
        // The limit counts bytes of the text, not characters written: an Esc uses one of the 60
        // though it prints as \x1b.
        for (size_t i = 0; i < p.testo.size() && i < 60; ++i) {
            // Where char is signed, a byte such as 0xc3 would be negative and print as ffffffc3;
            // the unsigned type prevents that. Bytes from 0x7f up are escaped too, so UTF-8
            // letters appear as their bytes.
            const auto c = static_cast<unsigned char>(p.testo[i]);
            if (c < 0x20 || c >= 0x7f)
                testo << "\\x" << std::hex << static_cast<int>(c) << std::dec;
            else
                testo << p.testo[i];
        }
        testo << (p.testo.size() > 60 ? "...\"" : "\"");
    }
    // Only these kinds carry a meaningful numero: esce(130) reads "esce 130", and cursore(28, 13)
    // gets its second number below and reads "cursore 28 13".
    if (p.cosa == passo::tipo::regione || p.cosa == passo::tipo::cursore || p.cosa == passo::tipo::esce ||
        p.cosa == passo::tipo::fine || p.cosa == passo::tipo::segnale)
        testo << " " << p.numero;
    if (p.cosa == passo::tipo::cursore)
        testo << " " << p.altro;
    return testo.str();
}

}  // namespace

void PrintTo(const sessione& dati, std::ostream* uscita) {
    *uscita << dati.nome;
}

void gioca(const sessione& dati) {
    opzioni scelte;
    scelte.da = dati.da;
    scelte.contenuto = dati.contenuto;
    scelte.ignoraHup = dati.ignoraHup;
    scelte.preambolo = dati.preambolo;
    // The terminal is built from scelte, so the choices must all be set before this line. It lives
    // as long as this call, and a failed step's early return destroys it too.
    Terminale terminale(scelte);
    for (size_t i = 0; i < dati.passi.size(); ++i) {
        const auto esito = esegui(terminale, dati.passi[i]);
        // ASSERT_TRUE returns from gioca at the first failure, so later steps do not run on a
        // screen they were not written for. The description is built only when a step fails.
        ASSERT_TRUE(esito) << "step " << i << ": " << descrivi(dati.passi[i]);
    }
}

}  // namespace e2e
