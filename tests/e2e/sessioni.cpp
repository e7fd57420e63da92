// The steps of the session tables and the runner that plays them.
#include "sessioni.h"

#include "leggibile.h"
#include "programma.h"

namespace e2e {

namespace {

// A step that only acts: it cannot fail.
passo azione(std::string descrizione, std::function<void(terminale&)> fai) {
    // The action's outcome is not looked at here: the step reports success whatever fai did, so a
    // failure shows only at a later step that checks. fai is moved into the closure, which owns it
    // and can run long after this function has returned.
    return {std::move(descrizione), [fai = std::move(fai)](terminale& t) {
                fai(t);
                return testing::AssertionSuccess();
            }};
}

}  // namespace

passo digita(const std::string& testo) {
    return azione("type " + leggibile(testo, 60), [testo](terminale& t) { t.digita(testo); });
}

passo riga(const std::string& testo) {
    return azione("type " + leggibile(testo, 60) + ", Enter", [testo](terminale& t) {
        t.digita(testo);
        t.premi("Enter");
    });
}

passo premi(const std::string& tasto) {
    return azione("press " + tasto, [tasto](terminale& t) { t.premi(tasto); });
}

passo schermo(const std::string& testo, const std::string& dopo) {
    // An empty dopo is handed on as it is, and only changes the wording here; otherwise the
    // message also names the text the cursor must stand before.
    return {dopo.empty() ? "the screen" : "the screen, the cursor before " + leggibile(dopo, 60),
            [testo, dopo](terminale& t) { return t.aspettaSchermo(testo, dopo); }};
}

passo storia(const std::string& riga) {
    // The wanted line is worked out once, when the table is built. Only the first row of the
    // rendering is kept, so a riga that takes several rows is looked for by its first row alone.
    const std::string voluta = sulPannello(riga).righe.front();
    return {"a line of the scrollback " + leggibile(riga, 60), [voluta](terminale& t) {
                // The lambda fetches the scrollback itself, so each call compares the lines as
                // they are at that moment, not a copy taken when the step began.
                if (aspetta(5000, [&] {
                        for (const auto& vista : t.storia())
                            if (vista == voluta)
                                return true;
                        return false;
                    }))
                    return testing::AssertionSuccess();
                return testing::AssertionFailure() << "no line of the scrollback reads |" << voluta << "|";
            }};
}

passo esce(int stato) {
    return {"the program ends with " + std::to_string(stato), [stato](terminale& t) { return t.finitoCon(stato); }};
}

passo fine(int stato) {
    return {"the program is gone, with " + std::to_string(stato), [stato](terminale& t) { return t.scomparsoCon(stato); }};
}

passo riaggancia() {
    return azione("close the window", [](terminale& t) {
        // The pid is asked for while the window still exists, and its value is dropped here; keep
        // this call ahead of the close.
        t.pid();
        t.chiudiFinestra();
    });
}

passo segnale(int numero) {
    return azione("signal " + std::to_string(numero), [numero](terminale& t) { t.segnala(numero); });
}

passo larghezza(int colonne) {
    return azione("make the window " + std::to_string(colonne) + " columns wide",
                  [colonne](terminale& t) { t.ridimensiona(colonne); });
}

passo incolla(const std::string& testo) {
    return azione("paste " + leggibile(testo), [testo](terminale& t) { t.incolla(testo); });
}

passo tastierino(bool inTrasmissione) {
    return {std::string("the keypad ") + (inTrasmissione ? "in" : "not in") + " transmit mode",
            [inTrasmissione](terminale& t) {
                // Equality serves both directions. A wait for false passes at once if the mode is
                // already off, so it proves a change only after a step that saw the mode on.
                if (aspetta(3000, [&] { return t.tastierinoInTrasmissione() == inTrasmissione; }))
                    return testing::AssertionSuccess();
                return testing::AssertionFailure() << "the keypad's mode did not change";
            }};
}

passo tubo(const std::string& dati) {
    return azione("write to the pipe " + leggibile(dati, 60), [dati](terminale& t) { t.scriviTubo(dati); });
}

passo chiudiTubo() {
    return azione("close the pipe", [](terminale& t) { t.chiudiTubo(); });
}

std::vector<passo> poi(const std::vector<std::vector<passo>>& parti) {
    std::vector<passo> tutti;
    // Order is kept and an empty part adds nothing: {{a, b}, {}, {c}} gives a, b, c. The steps are
    // copied, so a part can be used in several sessions.
    for (const auto& parte : parti)
        tutti.insert(tutti.end(), parte.begin(), parte.end());
    return tutti;
}

opzioni daFile(const std::string& contenuto, const std::string& preambolo) {
    opzioni scelte;
    scelte.da = ingresso::file;
    scelte.contenuto = contenuto;
    scelte.preambolo = preambolo;
    return scelte;
}

opzioni daTubo() {
    opzioni scelte;
    scelte.da = ingresso::tubo;
    return scelte;
}

opzioni senzaHup() {
    opzioni scelte;
    scelte.ignoraHup = true;
    return scelte;
}

opzioni conPreambolo(const std::string& testo) {
    opzioni scelte;
    scelte.preambolo = testo;
    return scelte;
}

sessione memcheck(sessione riga) {
    // riga is the caller's copy, so a row passed by name stays unmarked.
    riga.ancheSottoValgrind = true;
    return riga;
}

void PrintTo(const sessione& riga, std::ostream* uscita) {
    *uscita << riga.nome;
}

std::string nomeDi(const testing::TestParamInfo<sessione>& info) {
    return info.param.nome;
}

void gioca(const sessione& riga) {
    // The skip returns from gioca before a terminal is made, so no program is started for it.
    if (sottoValgrind() && !riga.ancheSottoValgrind)
        GTEST_SKIP() << "not one of the sessions run under valgrind";
    terminale t(riga.avvio);
    // Each step relies on the state the earlier ones left, so ASSERT_TRUE returns at the first
    // failure. That return needs gioca to be void. Steps count from 0: "step 2" is the third in
    // the row.
    for (size_t i = 0; i < riga.passi.size(); ++i)
        ASSERT_TRUE(riga.passi[i].esegui(t)) << "step " << i << ": " << riga.passi[i].descrizione;
}

TEST_P(Sessione, SulloSchermo) {
    gioca(GetParam());
}

std::string campiBattuti(const std::string& nome, const std::string& cognome,
                         const std::string& stipendio) {
    // The two newlines stand for the Enter after each of the first two fields. None follows
    // stipendio, so the text ends where the cursor is while the salary is still being typed.
    return testi::promptNome + nome + "\n" + testi::promptCognome + cognome + "\n" +
           testi::promptStipendio + stipendio;
}

}  // namespace e2e
