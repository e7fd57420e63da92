// The console on a POSIX terminal, put together from its parts:
//
//   terminale  the device, its settings, who owns it, giving it back
//   segnali    signals turned into events, on a stack of their own
//   schermo    standard output's buffer, its writes, what a redraw draws
//   pagina     how text lays out in rows, for the redraw
//   orologio   the clock that never goes back, for the waits
//   attesa     the one wait, which reports events to the loop that waits
//   campo      fields typed at the terminal, through GNU Readline
//   ingresso   fields from a file or a pipe
//
// Keys come from the controlling terminal, not from standard input, so the
// fields typed for a record are never taken for keys and a redirected
// standard input leaves the menu working.
#include "console.h"

#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include "attesa.h"
#include "campo.h"
#include "ingresso.h"
#include "orologio.h"
#include "schermo.h"
#include "segnali.h"
#include "tasti.h"
#include "terminale.h"

namespace {

// Gives /dev/null to any of the three standard descriptors that is
// closed, so that no file opened later takes its number and receives what
// was meant for it.
void occupaDescrittoriChiusi() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
}

// True when standard input is the terminal that the keys come from: only
// the controlling terminal has a foreground process group to tell.
bool ingressoEIlTerminaleDeiTasti() {
    return tcgetpgrp(STDIN_FILENO) != -1;
}

// At every way out through exit: what the screen still owes goes out,
// then the terminal goes back to the user; only then is it no longer ours
// to restore.
void allUscita() {
    schermo::invia();
    terminale::restituisci(terminale::perche::fine);
    terminale::chiudi();
}

// What the loops that wait for a key, or for standard input, do about an
// event: after a continue the terminal is taken again, when it is ours (in
// the background nothing is touched: fg sends another continue); then the
// screen shows its last screenful again, at the window's size now.
void dopoEvento(bool ripreso) {
    if (ripreso ? terminale::riprendi() : terminale::nostro())
        schermo::ridisegna(0);
}

// The decoder of the keys, made at the first key: by then the locale is
// set, and with it which bytes are C1 controls.
decodificaTasti& tasti() {
    static decodificaTasti decodifica(controlliDelloSchermo());
    return decodifica;
}

// The moment by which the next byte of the key begun must come, given
// readline's wait for the rest of a key (seguito, -1 for none): as
// readline waits at a field, with no limit where its keyseq-timeout is 0,
// and two seconds of silence inside a control string or a paste
// (attesaDelResto).
long long scadenzaDelResto(const decodificaTasti& decodifica, int seguito) {
    return orologio::fra(attesaDelResto(decodifica.resto(), seguito));
}

// Inside a paste, the bytes read with the last one go to the decoder
// together, up to the paste's end: the clock is looked at once a block,
// not once a byte.
void restoDelBlocco(decodificaTasti& decodifica) {
    const unsigned char* resto = nullptr;
    const std::size_t quanti = attesa::daPrendere(resto);
    std::size_t presi = 0;
    while (presi < quanti && decodifica.inIncolla() && !decodifica.pronto())
        decodifica.byte(resto[presi++]);
    attesa::prendi(presi);
}

}  // namespace

// The buffers of standard input and output are never destroyed: the
// streams use them up to their last flush, after every other end.
void apriConsole() {
    occupaDescrittoriChiusi();
    // Letters of several bytes; numbers stay "C". A locale that is not
    // there leaves "C", where every byte is a letter of its own.
    static_cast<void>(std::setlocale(LC_CTYPE, ""));
    const bool sulTerminale = isatty(STDOUT_FILENO) == 1;
    if (!terminale::apri(sulTerminale))
        nessunTerminale();
    std::cout.rdbuf(schermo::apri(sulTerminale));
    campo::prepara();
    std::cin.rdbuf(ingressoEIlTerminaleDeiTasti() ? campo::righe() : ingresso::daFile(dopoEvento));
    if (!segnali::installa())
        nessunTerminale();
    terminale::entraInModoTasto();
    // It can fail only past 32 functions; chiudiConsole gives the terminal
    // back on the orderly way out in any case.
    static_cast<void>(std::atexit(allUscita));
}

int chiudiConsole(int stato) {
    allUscita();
    schermo::chiudi();
    return schermo::errore() ? 2 : stato;
}

void pulisciSchermo() {
    schermo::nuovoQuadro();
}

// Bytes go to the decoder until it has a whole key. Each byte of a key
// begun must come in time: after an Esc, or the first byte of a letter, as
// readline awaits it; inside a control sequence a little longer; inside a
// control string or a paste, within two seconds of the byte before. A
// paste's bytes are read in bulk. The time runs on across a redraw: an
// event changes nothing of the key.
int leggiTasto() {
    schermo::invia();
    decodificaTasti& decodifica = tasti();
    // readline's settings change only at a field, never during a key.
    const int seguito = campo::attesaSeguito();
    if (campo::prendiIncollaAperto())
        decodifica.restoDiIncolla();
    // A key may be under way already: one begun by the byte that ended
    // the last key, or the rest of a paste.
    long long scadenza = scadenzaDelResto(decodifica, seguito);
    while (!decodifica.pronto()) {
        unsigned char byte;
        switch (attesa::leggiByte(byte, scadenza, decodifica.inIncolla())) {
        case attesa::lettura::byte:
            decodifica.byte(byte);
            restoDelBlocco(decodifica);
            scadenza = scadenzaDelResto(decodifica, seguito);
            break;
        case attesa::lettura::scaduta:
            decodifica.scaduto();
            scadenza = scadenzaDelResto(decodifica, seguito);
            break;
        case attesa::lettura::ridimensionato:
            dopoEvento(false);
            break;
        case attesa::lettura::ripreso:
            dopoEvento(true);
            break;
        case attesa::lettura::chiusa:
            nessunTerminale();
        }
    }
    return decodifica.prendi();
}

// Asked once: what standard input is does not change during the run.
bool ingressoDaTerminale() {
    static const bool terminale = isatty(STDIN_FILENO) == 1;
    return terminale;
}

// Follows the character set of the user's locale (LC_CTYPE).
controlliC1 controlliDelloSchermo() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? controlliC1::utf8 : controlliC1::byte;
}
