// The glue between readline and the wait. The field's loop reads each
// byte and hands it to readline; readline takes the rest of a key through
// leggiPerReadline as it comes. A paste the loop reads itself, and puts in
// the line whole. Only the loop acts on a new size or a continue, between
// two of readline's calls.
#include "campo.h"

#include <algorithm>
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
#include "tasti.h"
#include "terminale.h"

namespace campo {
namespace {

// How many lines typed at the fields Up and Down can recall.
constexpr int righeRicordate = 500;

// readline's wait for the rest of a key before its settings are read.
constexpr int attesaPredefinita = 500;

constexpr int tabulazione = 8;

// The width that readline takes for a window too narrow to edit in.
constexpr int larghezzaMinima = 80;

// The marker with which a terminal ends a paste.
constexpr char fineIncolla[] = "\x1b[201~";

// The state of the field being read.
struct statoCampo {
    bool pronto = false;       // readline is set up
    bool incolla = false;      // a paste began at the field and has not ended
    bool tastierino = false;   // the keypad's mode was put, for the field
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
    c.tastierino = acceso("enable-keypad");
    if (c.tastierino)
        terminale::manda(terminale::sequenza().tastierinoSi);
}

// readline's window, at the size the screen knows; a window of one column
// readline takes for one of 80, as it does when it asks itself.
void dimensioniPerReadline() {
    int altezza, larghezza;
    schermo::misura(altezza, larghezza);
    rl_set_screen_size(altezza, larghezza > 1 ? larghezza : larghezzaMinima);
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

// What readline drew and still holds in its own buffer goes on, to the
// screen's buffer or to the terminal.
void versaReadline() {
    static_cast<void>(std::fflush(rl_outstream));
}

// A new size, or a continue: readline learns the window's size in any
// case; when the terminal is ours, after a continue it takes its modes
// again, and the screen is drawn anew, the rows above the field first and
// then the field, drawn by readline alone.
void ridisegna(bool ripreso) {
    dimensioniPerReadline();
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
    versaReadline();
}

// The next byte for readline, however long it takes. A new size or a
// continue that comes meanwhile is put back for the field's loop: it is
// not acted on inside readline's own read.
int prossimoByte() {
    versaReadline();
    segnali::eventi visti;
    for (;;) {
        unsigned char byte;
        const attesa::lettura letta = attesa::leggiByte(byte, orologio::mai, false);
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
    dimensioniPerReadline();
    mandaModi();
}

extern "C" void lasciaRiga() {
    if (c.tastierino)
        terminale::manda(terminale::sequenza().tastierinoNo);
    c.tastierino = false;
}

// The marks around a paste, at a field: the start hands the paste to the
// field's loop (incollaNelCampo), and an end mark with no start before it
// goes nowhere.
extern "C" int inizioIncolla(int, int) {
    c.incolla = true;
    return 0;
}

extern "C" int fuoriIncolla(int, int) {
    return 0;
}

// What readline draws goes through the screen's buffer, when standard
// output is the terminal: a key's echo, or a field's question after the
// frame before it, goes out in the frame's write, when the program waits.
// readline's own buffer is emptied into it after each of its calls, and
// before each wait inside one.
extern "C" ssize_t scriviPerReadline(void*, const char* dati, std::size_t quanti) {
    schermo::passa(dati, quanti);
    return static_cast<ssize_t>(quanti);
}

FILE* versoLoSchermo() {
    cookie_io_functions_t funzioni{};
    funzioni.write = scriviPerReadline;
    FILE* flusso = fopencookie(nullptr, "w", funzioni);
    if (flusso != nullptr)
        static_cast<void>(setvbuf(flusso, nullptr, _IOFBF, BUFSIZ));
    return flusso;
}

// True when the line holds a byte that may be, or be part of, a C1 code.
bool forseC1(const char* riga, int quanti) {
    for (int i = 0; i < quanti; ++i)
        if ((static_cast<unsigned char>(riga[i]) & 0xe0) == 0x80)
            return true;
    return false;
}

// readline draws the line as the listing shows it. It shows C0 codes in
// caret notation itself; the C1 codes that the screen may act on, it
// would send raw, so it is handed the line with those escaped, for the
// time of the drawing, its point and mark on the same characters.
extern "C" void disegnaRiga() {
    const controlliC1 regola = controlliDelloSchermo();
    if (regola == controlliC1::nessuno || !forseC1(rl_line_buffer, rl_end)) {
        rl_redisplay();
        return;
    }
    const std::string riga(rl_line_buffer, static_cast<std::size_t>(rl_end));
    std::string mostrata = conC1Escapati(riga, regola);
    const auto posizione = [&](int byte) {
        const std::size_t fin = static_cast<std::size_t>(std::max(0, std::min(byte, rl_end)));
        return static_cast<int>(conC1Escapati(riga.substr(0, fin), regola).size());
    };
    char* vera = rl_line_buffer;
    const int fine = rl_end, punto = rl_point, segno = rl_mark;
    rl_line_buffer = mostrata.data();
    rl_end = static_cast<int>(mostrata.size());
    rl_point = posizione(punto);
    rl_mark = posizione(segno);
    rl_redisplay();
    rl_line_buffer = vera;
    rl_end = fine;
    rl_point = punto;
    rl_mark = segno;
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
// otherwise it is on the screen already, or on its way there, and
// readline is told so.
void prendiDomanda() {
    std::string riga;
    const bool ritirata = schermo::sulTerminale() && schermo::ritiraRiga(riga);
    if (!schermo::sulTerminale())
        schermo::invia();
    c.domandaNostra = !ritirata;
    c.domanda = comeSulloSchermo(ritirata ? riga : schermo::sulTerminale() ? schermo::riga() : "");
}

// A paste at the field, as far as it came: its text not yet in the line,
// and how much of its end marker has come.
struct incollato {
    std::string testo;
    std::size_t marcatore = 0;
};

// What a byte of a paste did: nothing more than add to it, end it (its
// end marker is whole), or end the line (CR or LF).
enum class esitoIncolla { avanti, finito, aCapo };

// Takes a byte of a paste. Every byte is text, but a NUL, which can't be
// in a line, and the bytes of the end marker; a marker cut short is text.
esitoIncolla byteIncollato(incollato& in, unsigned char byte) {
    if (byte == static_cast<unsigned char>(fineIncolla[in.marcatore]))
        return ++in.marcatore == sizeof fineIncolla - 1 ? esitoIncolla::finito : esitoIncolla::avanti;
    in.testo.append(fineIncolla, in.marcatore);
    in.marcatore = byte == fineIncolla[0] ? 1 : 0;
    if (byte == '\r' || byte == '\n')
        return esitoIncolla::aCapo;
    if (in.marcatore == 0 && byte != '\0')
        in.testo.push_back(static_cast<char>(byte));
    return esitoIncolla::avanti;
}

// The paste's text so far goes into the line, and the line is drawn.
void inserisci(incollato& in) {
    if (!in.testo.empty())
        rl_insert_text(in.testo.c_str());
    in.testo.clear();
    disegnaRiga();
}

// A paste at the field: its text goes into the line as it stands, every
// byte of it, with no key's meaning, and the line is drawn once the bytes
// read so far are in. A line's end in it ends the field, as Enter does,
// and the rest of the paste goes to the next field, or to the menu. Its
// bytes are read in blocks, and taken a block at a time: they come
// together, and its end marker says where they stop. It ends at that
// marker, or after a silence that no paste has within it, when its end
// marker was lost.
void incollaNelCampo() {
    incollato in;
    while (c.incolla) {
        unsigned char byte;
        const attesa::lettura letta = attesa::leggiByte(byte, orologio::fra(silenzioDiStringa), true);
        if (letta == attesa::lettura::ridimensionato || letta == attesa::lettura::ripreso) {
            inserisci(in);
            ridisegna(letta == attesa::lettura::ripreso);
            continue;
        }
        if (letta != attesa::lettura::byte)
            break;
        const unsigned char* resto = nullptr;
        const std::size_t quanti = attesa::daPrendere(resto);
        std::size_t presi = 0;
        esitoIncolla esito = byteIncollato(in, byte);
        while (esito == esitoIncolla::avanti && presi < quanti) {
            byte = resto[presi++];
            esito = byteIncollato(in, byte);
        }
        attesa::prendi(presi);
        if (esito == esitoIncolla::finito)
            break;
        if (esito == esitoIncolla::aCapo) {
            inserisci(in);
            c.byte = byte;
            rl_callback_read_char();
            versaReadline();
            return;
        }
    }
    c.incolla = false;
    inserisci(in);
}

// Reads one line at the terminal: the field's loop waits for each byte
// and hands it to readline, until readline has the whole line. False at
// Ctrl+D on an empty line, or when the terminal is gone.
bool leggiRiga(std::string& riga) {
    prendiDomanda();
    c.finita = false;
    c.testo = nullptr;
    rl_already_prompted = c.domandaNostra ? 1 : 0;
    dimensioniPerReadline();  // the question is laid out at the window's width now
    rl_callback_handler_install(c.domanda.c_str(), suRiga);
    versaReadline();
    terminale::inCampo(true);
    while (!c.finita) {
        if (c.incolla) {
            incollaNelCampo();
            continue;
        }
        unsigned char byte;
        const attesa::lettura letta = attesa::leggiByte(byte, orologio::mai, false);
        if (letta == attesa::lettura::byte) {
            c.byte = byte;
            rl_callback_read_char();
            versaReadline();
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
    rl_outstream = schermo::sulTerminale() ? versoLoSchermo() : fdopen(dup(terminale::uscita()), "w");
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
    rl_redisplay_function = disegnaRiga;  // after the terminal's setup, which it would skip
    rl_variable_bind("enable-bracketed-paste", "off");
    rl_variable_bind("convert-meta", "off");
    rl_variable_bind("input-meta", "on");
    rl_variable_bind("output-meta", "on");
    rl_bind_key('\t', rl_insert);
    for (Keymap mappa : {emacs_standard_keymap, vi_insertion_keymap, vi_movement_keymap}) {
        rl_bind_keyseq_in_map("\x1b[200~", inizioIncolla, mappa);
        rl_bind_keyseq_in_map("\x1b[201~", fuoriIncolla, mappa);
    }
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
