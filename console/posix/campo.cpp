// The glue between readline and the wait. The field's loop reads each
// byte and hands it to readline; readline takes the rest of a key, and the
// rest of a paste, through leggiPerReadline as they come. Only the loop
// acts on a new size or a continue, between two of readline's calls.
#include "campo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>

#include "attesa.h"
#include "campi.h"
#include "console.h"
#include "orologio.h"
#include "pagina.h"
#include "schermo.h"
#include "segnali.h"
#include "terminale.h"

namespace campo {
namespace {

// How many lines typed at the fields Up and Down can recall.
constexpr int righeRicordate = 500;

// readline's wait for the rest of a key before its settings are read.
constexpr int attesaPredefinita = 500;

constexpr int tabulazione = 8;

// The state of the field being read.
struct statoCampo {
    bool pronto = false;       // readline is set up
    bool incolla = false;      // a paste began at the field and has not ended
    int byte = EOF;            // the byte the field's loop read for readline
    bool finita = false;       // readline handed the line over, or none
    char* testo = nullptr;     // that line; none at Ctrl+D on an empty line
    std::string domanda;       // the question, as readline draws it
    bool domandaNostra = false;  // we drew the question, not readline
} c;

// True when a variable of readline's is on, in the user's settings.
bool acceso(const char* variabile) {
    const char* valore = rl_variable_value(variabile);
    return valore != nullptr && std::strcmp(valore, "on") == 0;
}

// The keypad's mode at a field, when the user's readline settings ask for
// it (enable-keypad), as readline itself would send it. The meta key's
// mode is on for the whole run.
void mandaModi() {
    if (acceso("enable-keypad"))
        terminale::manda(terminale::sequenza().tastierinoSi);
}

// Text as the screen shows it from column daColonna: tabs become blanks
// up to the next multiple of 8 columns, and every control code its escaped
// form, as the listing shows a name.
std::string comeSulloSchermo(const std::string& testo, int daColonna = 0) {
    std::ostringstream vista;
    int colonna = daColonna;
    std::size_t inizio = 0;
    for (;;) {
        const std::size_t tab = testo.find('\t', inizio);
        std::ostringstream pezzo;
        scriviTesto(pezzo, testo.substr(inizio, tab - inizio), controlliDelloSchermo());
        vista << pezzo.str();
        colonna = colonnaDopo(pezzo.str(), colonna);
        if (tab == std::string::npos)
            return vista.str();
        const int spazi = tabulazione - colonna % tabulazione;
        vista << std::string(static_cast<std::size_t>(spazi), ' ');
        colonna += spazi;
        inizio = tab + 1;
    }
}

// How many rows the field takes at the window's width, beyond the row on
// which it begins: its question and the line typed so far.
int righeSottoIlCampo() {
    int altezza, colonne;
    schermo::misura(altezza, colonne);
    const int larghezza = colonnaDopo(c.domanda + comeSulloSchermo(rl_line_buffer, colonnaDopo(c.domanda, 0)), 0);
    return larghezza / colonne;
}

// A new size, or a continue: readline learns the window's size in any
// case; when the terminal is ours, after a continue it takes its modes
// again, and the screen is drawn anew, the rows above the field first and
// then the field, drawn by readline alone.
void ridisegna(bool ripreso) {
    rl_reset_screen_size();
    if (ripreso ? !terminale::riprendi() : !terminale::nostro())
        return;
    if (ripreso)
        mandaModi();
    if (c.domandaNostra) {
        schermo::ridisegna(0);
        schermo::scrivi(terminale::uscita(), "\r", 1);
    } else {
        schermo::ridisegna(righeSottoIlCampo());
    }
    rl_set_prompt(c.domanda.c_str());  // where the question wraps, at the new width
    rl_forced_update_display();
}

// The next byte for readline, however long it takes. A new size or a
// continue that comes meanwhile is put back for the field's loop: it is
// not acted on inside readline's own read.
int prossimoByte() {
    segnali::eventi visti;
    for (;;) {
        unsigned char byte;
        const attesa::lettura letta = attesa::leggiByte(byte, orologio::mai, true);
        if (letta == attesa::lettura::ripreso) {
            visti.ripreso = true;
            continue;
        }
        if (letta == attesa::lettura::ridimensionato) {
            visti.ridimensionato = true;
            continue;
        }
        segnali::riporta(visti);
        return letta == attesa::lettura::byte ? byte : EOF;
    }
}

// readline takes each byte through here: the one the field's loop read,
// or, when it wants another within the same key, the next one as it comes.
extern "C" int leggiPerReadline(FILE*) {
    if (c.byte != EOF) {
        const int byte = c.byte;
        c.byte = EOF;
        return byte;
    }
    return prossimoByte();
}

// True when a byte is there for readline, or comes within the time that
// readline gives it (in microseconds): no time at all when it looks for a
// run of typed or pasted letters to insert before it draws the line, and
// the inputrc's keyseq-timeout when it waits for the rest of a key.
extern "C" int byteInArrivo() {
    if (c.byte != EOF)
        return 1;
    const int microsecondi = rl_set_keyboard_input_timeout(-1);
    const int millisecondi = microsecondi > 0 ? (microsecondi + 999) / 1000 : 0;
    return attesa::byteEntro(orologio::fra(millisecondi)) ? 1 : 0;
}

// The terminal stays in key mode while readline edits: readline is only
// told to echo what is typed, as it would from line mode, the window's
// size, and to put the modes that the user's settings ask for at a field.
extern "C" void preparaRiga(int) {
    rl_tty_set_echoing(1);
    rl_reset_screen_size();
    mandaModi();
}

extern "C" void lasciaRiga() {
    terminale::manda(terminale::sequenza().tastierinoNo);
}

// The marks around a paste, at a field: the pasted text is typed text, so
// that each pasted line fills a field, and the marks themselves go
// nowhere.
extern "C" int inizioIncolla(int, int) {
    c.incolla = true;
    return 0;
}

extern "C" int fineIncolla(int, int) {
    c.incolla = false;
    return 0;
}

// No completion of any kind: a Tab is a character like any other.
extern "C" char* nessunCompletamento(const char*, int) {
    return nullptr;
}

// readline's handler for a whole line: the line is kept, and the handler
// goes, so that readline shows no prompt of its own for another line.
extern "C" void suRiga(char* testo) {
    c.finita = true;
    c.testo = testo;
    rl_callback_handler_remove();
}

// Binds a key sequence that some terminal sends, unless the user's
// settings bind it already.
void legaSeLibera(const char* sequenza, rl_command_func_t* funzione) {
    int tipo = 0;
    if (rl_function_of_keyseq(sequenza, rl_get_keymap(), &tipo) == nullptr)
        rl_bind_keyseq(sequenza, funzione);
}

// The question of the field: the line on which the cursor stands. When
// standard output is the terminal and none of that line has gone out yet,
// readline draws it, at any width, and draws it again after a new size;
// otherwise it is on the screen already, and readline is told so.
void prendiDomanda() {
    std::string riga;
    const bool ritirata = schermo::sulTerminale() && schermo::ritiraRiga(riga);
    schermo::invia();
    c.domandaNostra = !ritirata;
    c.domanda = comeSulloSchermo(ritirata ? riga : schermo::sulTerminale() ? schermo::riga() : "");
}

// Reads one line at the terminal: the field's loop waits for each byte
// and hands it to readline, until readline has the whole line. False at
// Ctrl+D on an empty line, or when the terminal is gone.
bool leggiRiga(std::string& riga) {
    prendiDomanda();
    c.finita = false;
    c.testo = nullptr;
    rl_already_prompted = c.domandaNostra ? 1 : 0;
    rl_reset_screen_size();  // the question is laid out at the window's width now
    rl_callback_handler_install(c.domanda.c_str(), suRiga);
    terminale::inCampo(true);
    while (!c.finita) {
        unsigned char byte;
        const attesa::lettura letta = attesa::leggiByte(byte, orologio::mai, true);
        if (letta == attesa::lettura::byte) {
            c.byte = byte;
            rl_callback_read_char();
        } else if (letta == attesa::lettura::ridimensionato || letta == attesa::lettura::ripreso) {
            ridisegna(letta == attesa::lettura::ripreso);
        } else {
            rl_callback_handler_remove();
            break;
        }
    }
    terminale::inCampo(false);
    if (c.testo == nullptr)
        return false;
    riga.assign(c.testo);
    std::free(c.testo);
    return true;
}

// The field as it stays on the screen: its question, unless that went out
// as our own text, and the line as readline showed it.
void annotaCampo(const std::string& riga) {
    const int colonna = c.domandaNostra ? colonnaDopo(schermo::riga(), 0) : colonnaDopo(c.domanda, 0);
    schermo::annota((c.domandaNostra ? "" : c.domanda) + comeSulloSchermo(riga, colonna) + "\n");
}

class righeDaReadline : public std::streambuf {
protected:
    int_type underflow() override {
        if (!leggiRiga(riga_))
            return traits_type::eof();
        if (!riga_.empty())
            add_history(riga_.c_str());
        annotaCampo(riga_);
        riga_.push_back('\n');
        setg(riga_.data(), riga_.data(), riga_.data() + riga_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string riga_;
};

}  // namespace

// readline reads from and echoes to the terminal (also when standard
// output goes elsewhere), handles no signal of its own, and keeps the
// last lines typed in memory for Up and Down, never in a file. Then come
// the settings that must hold whatever the user's say: every byte kept as
// typed, in any locale; no completion; the marks of a paste, which are
// ours; and Delete as st sends it outside keypad mode.
void prepara() {
    rl_readline_name = "vembro";
    rl_instream = fdopen(dup(terminale::ingresso()), "r");
    rl_outstream = fdopen(dup(terminale::uscita()), "w");
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_change_environment = 0;
    rl_getc_function = leggiPerReadline;
    rl_input_available_hook = byteInArrivo;
    rl_prep_term_function = preparaRiga;
    rl_deprep_term_function = lasciaRiga;
    rl_completion_entry_function = nessunCompletamento;
    rl_inhibit_completion = 1;
    rl_initialize();
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_variable_bind("convert-meta", "off");
    rl_variable_bind("input-meta", "on");
    rl_variable_bind("output-meta", "on");
    rl_bind_key('\t', rl_insert);
    rl_bind_keyseq("\x1b[200~", inizioIncolla);
    rl_bind_keyseq("\x1b[201~", fineIncolla);
    legaSeLibera("\x1b[P", rl_delete);
    using_history();
    stifle_history(righeRicordate);
    c.pronto = true;
}

std::streambuf* righe() {
    return new righeDaReadline;
}

// readline keeps keyseq-timeout as a whole number of milliseconds, never
// below 0, and 0 is its word for no limit.
int attesaSeguito() {
    const char* valore = c.pronto ? rl_variable_value("keyseq-timeout") : nullptr;
    const long millisecondi = valore != nullptr ? std::strtol(valore, nullptr, 10) : attesaPredefinita;
    return millisecondi > 0 ? static_cast<int>(millisecondi) : -1;
}

bool prendiIncollaAperto() {
    const bool aperto = c.incolla;
    c.incolla = false;
    return aperto;
}

}  // namespace campo
