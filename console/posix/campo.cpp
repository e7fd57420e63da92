// The glue between readline and the wait. readline takes its bytes through
// leggiPerReadline; the line's loop hands it one key's first byte at a
// time, and readline takes the rest of a key, and the rest of a paste, as
// they come.
#include "campo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>

#include "attesa.h"
#include "schermo.h"
#include "terminale.h"

namespace campo {
namespace {

// How many lines typed at the fields Up and Down can recall.
constexpr int righeRicordate = 500;

// The state of the field being read.
struct statoCampo {
    bool pronto = false;    // readline is set up
    bool attivo = false;    // readline is editing a field
    bool incolla = false;   // a paste began at the field and has not ended
    int byte = EOF;         // the byte the line's loop read for readline
    bool finita = false;    // readline handed the line over, or none
    char* testo = nullptr;  // that line; none at Ctrl+D on an empty line
} c;

// True when a variable of readline's is on, in the user's settings.
bool acceso(const char* variabile) {
    const char* valore = rl_variable_value(variabile);
    return valore != nullptr && std::strcmp(valore, "on") == 0;
}

// The keypad's and the meta key's modes at a field, when the user's
// readline settings ask for them (enable-keypad, enable-meta-key), as
// readline itself would send them.
void mandaModi() {
    const terminale::sequenze& s = terminale::sequenza();
    terminale::manda((acceso("enable-keypad") ? s.tastierinoSi : "") +
                     (acceso("enable-meta-key") ? s.metaSi : ""));
}

// A line's prompt as the screen shows it: tabs become blanks up to the
// next multiple of 8 columns, so that readline knows where the cursor is.
std::string comeSulloSchermo(const std::string& riga) {
    std::string vista;
    for (char carattere : riga) {
        if (carattere == '\t')
            vista.append(8 - vista.size() % 8, ' ');
        else
            vista.push_back(carattere);
    }
    return vista;
}

// readline takes each byte through here: the one the line's loop read,
// or, when it wants another within the same key, the next one as it comes.
extern "C" int leggiPerReadline(FILE*) {
    if (c.byte != EOF) {
        const int byte = c.byte;
        c.byte = EOF;
        return byte;
    }
    unsigned char byte;
    return attesa::leggiByte(byte, -1, true) == attesa::lettura::byte ? byte : EOF;
}

// True when a byte is there for readline, without waiting: readline then
// inserts a whole run of typed or pasted letters before it draws the line.
extern "C" int byteInArrivo() {
    return c.byte != EOF || attesa::byteDisponibile();
}

// The terminal stays in key mode while readline edits: readline is only
// told to echo what is typed, as it would from line mode, and to put the
// modes that the user's settings ask for at a field.
extern "C" void preparaRiga(int) {
    rl_tty_set_echoing(1);
    rl_reset_screen_size();
    mandaModi();
}

extern "C" void lasciaRiga() {
    const terminale::sequenze& s = terminale::sequenza();
    terminale::manda(s.tastierinoNo + s.metaNo);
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

// Reads one line at the terminal: the line's loop waits for each key's
// first byte and hands it to readline, until readline has the whole line.
// False at Ctrl+D on an empty line, or when the terminal is gone.
bool leggiRiga(const std::string& prompt, std::string& riga) {
    c.finita = false;
    c.testo = nullptr;
    rl_already_prompted = 1;
    rl_callback_handler_install(prompt.c_str(), suRiga);
    c.attivo = true;
    terminale::inCampo(true);
    while (!c.finita) {
        unsigned char byte;
        if (attesa::leggiByte(byte, -1, true) != attesa::lettura::byte) {
            rl_callback_handler_remove();
            break;
        }
        c.byte = byte;
        rl_callback_read_char();
    }
    terminale::inCampo(false);
    c.attivo = false;
    if (c.testo == nullptr)
        return false;
    riga.assign(c.testo);
    std::free(c.testo);
    return true;
}

class righeDaReadline : public std::streambuf {
protected:
    int_type underflow() override {
        schermo::invia();
        const std::string prompt = schermo::sulTerminale() ? comeSulloSchermo(schermo::riga()) : "";
        if (!leggiRiga(prompt, riga_))
            return traits_type::eof();
        if (!riga_.empty())
            add_history(riga_.c_str());
        riga_.push_back('\n');
        schermo::annota(riga_);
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

int attesaSeguito() {
    const char* valore = c.pronto ? rl_variable_value("keyseq-timeout") : nullptr;
    const int millisecondi = valore != nullptr ? std::atoi(valore) : 500;
    return millisecondi > 0 ? millisecondi : -1;
}

bool prendiIncollaAperto() {
    const bool aperto = c.incolla;
    c.incolla = false;
    return aperto;
}

void nuovaMisura() {
    if (c.attivo)
        rl_reset_screen_size();
}

void riprendi() {
    if (c.attivo)
        mandaModi();
}

void ridisegna() {
    if (!c.attivo)
        return;
    schermo::scrivi(terminale::uscita(), "\r", 1);
    rl_forced_update_display();
}

}  // namespace campo
