// The terminal: the device the keys come from, its settings, who owns it
// and what it is sent. From the moment it is opened the terminal rests in
// key mode; the user's settings come back on every way out, but only while
// the terminal is ours (our process group in the foreground, or nobody's).
#pragma once

#include <string>

namespace terminale {

// What the terminal is sent, read from the terminfo database: its clear,
// with and without its scrollback; the cursor's way to the top-left
// corner and the erase of a row and of the rows below, which draw the
// screen again with no clear; the marks around a paste and the meta
// key's mode, which stay on for the whole run; and the keypad's mode, which
// readline's settings may want at a field. A terminal that terminfo does
// not know is taken for the ECMA-48 terminal it almost surely is; one it
// knows gets the marks of a paste from its own entry, or, when it has none,
// only if it speaks ECMA-48 (its clear is a control sequence); TERM=dumb,
// or no TERM, is sent nothing.
struct sequenze {
    std::string cancella;     // the screen and its scrollback
    std::string pulisciVista; // the screen alone
    std::string angolo;       // the cursor to the top-left corner
    std::string cancellaRiga, cancellaSotto;  // from the cursor on
    std::string incollaSi, incollaNo;
    std::string tastierinoSi, tastierinoNo;
    std::string metaSi;
};

// Opens the controlling terminal and reads the user's settings, once the
// terminal is ours: a job started in the background waits for it first,
// stopped as any job that wants the terminal, or, when whoever started it
// chose to ignore that stop, looking again now and then. schermo says that standard output is the terminal too,
// so that the way out leaves the cursor on a line of its own. False when
// there is no terminal.
bool apri(bool schermo);

// The terminal, open for reading (reads never block) and for writing.
int ingresso();
int uscita();

// The sequences, ready once apri() has returned.
const sequenze& sequenza();

// Puts key mode in force, the marks around a paste on, and the meta key's
// mode on, so that Alt with a key never comes as the key alone. The first
// time, the terminal is asked in the same write how the user had the
// meta key's mode, and its replies are awaited for a moment (keys typed
// meanwhile are kept): where the user had it off, every way out turns it
// off again; where the terminal does not say, it is left on, the
// terminals' own default. Nothing is touched while the terminal is
// another job's.
void entraInModoTasto();

// Back after a stop: the settings found now are the user's, unless they
// are still our key mode; key mode is derived from them and put in force
// again. Nothing is touched, and false is returned, while the terminal is
// another job's.
bool riprendi();

// True when the terminal is ours to set. Who owns it is asked only where
// that can change, and kept in between: at the start, after a continue
// (a job changes between foreground and background only through a stop),
// when the terminal refuses a read or a write, and now and then while
// the job waits in the background (see dimentica).
bool nostro();

// Forgets who owns the terminal, so that the next look asks again. Safe
// in a handler.
void dimentica();

// The terminal refused a read or a write (EIO): asks again who owns it,
// and keeps the answer. True when it is still ours, and so the refusal is
// a terminal gone; false when it is another job's now.
bool nostroDopoUnRifiuto();

// A job in the background stops, as a job that wants its terminal is
// stopped, until the shell continues it; unless whoever started it chose
// to ignore that stop, and then it goes on at once.
void fermaInSfondo();

// Which modes a way out must turn off: those of the menu, or those of a
// field too (the keypad).
void inCampo(bool si);

// Writes a sequence to the terminal when it is ours, waiting at most a
// second for a terminal that does not read.
void manda(const std::string& testo);

// Why the terminal goes back: a stop; a stop by the terminal's own Ctrl+Z,
// which the terminal sends only to the job in the foreground, so that it
// was ours a moment ago even if the shell of a script that ran us, stopped
// at once, has taken it since; or the end of the run.
enum class perche { fermata, ctrlZ, fine };

// Gives the terminal back when it is ours: turns off the modes we turned
// on and puts the user's settings in force. At the end of the run the
// cursor also goes to the start of a new line, below what the screen
// shows. Safe in a handler.
void restituisci(perche motivo);

// The terminal is no longer ours to restore: the run is over.
void chiudi();

}  // namespace terminale
