// The console on a POSIX terminal, put together from its parts:
//
//   terminale  the device, its settings, who owns it, giving it back
//   segnali    signals turned into events, on a stack of their own
//   schermo    standard output's buffer, its writes, what a redraw draws
//   pagina     how text lays out in rows, for the redraw
//   attesa     the one wait, the one place that acts on events
//   campo      fields typed at the terminal, through GNU Readline
//   ingresso   fields from a file or a pipe
//
// Keys come from the controlling terminal, not from standard input, so the
// fields typed for a record are never taken for keys and a redirected
// standard input leaves the menu working.
#include "console.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include "attesa.h"
#include "campo.h"
#include "ingresso.h"
#include "schermo.h"
#include "segnali.h"
#include "tasti.h"
#include "terminale.h"

namespace {

decodificaTasti tasti;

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

}  // namespace

// The buffers of standard input and output are never destroyed: the
// streams use them up to their last flush, after every other end.
void apriConsole() {
    occupaDescrittoriChiusi();
    std::setlocale(LC_CTYPE, "");  // letters of several bytes; numbers stay "C"
    const bool sulTerminale = isatty(STDOUT_FILENO) == 1;
    if (!terminale::apri(sulTerminale))
        nessunTerminale();
    std::cout.rdbuf(schermo::apri(sulTerminale));
    campo::prepara();
    std::cin.rdbuf(ingressoEIlTerminaleDeiTasti() ? campo::righe() : ingresso::daFile());
    if (!segnali::installa())
        nessunTerminale();
    terminale::entraInModoTasto();
    std::atexit(allUscita);
}

int chiudiConsole(int stato) {
    allUscita();
    return schermo::errore() ? 2 : stato;
}

void pulisciSchermo() {
    schermo::nuovoQuadro();
}

// Bytes go to the decoder until it has a whole key. After an Esc, or the
// first byte of a letter, the rest is awaited as readline awaits it; the
// rest of a sequence begun, and of a paste, with no limit.
int leggiTasto() {
    schermo::invia();
    if (campo::prendiIncollaAperto())
        tasti.restoDiIncolla();
    while (!tasti.pronto()) {
        unsigned char byte;
        switch (attesa::leggiByte(byte, tasti.aMeta() ? campo::attesaSeguito() : -1, false)) {
        case attesa::lettura::byte:
            tasti.byte(byte);
            break;
        case attesa::lettura::scaduta:
            tasti.scaduto();
            break;
        case attesa::lettura::chiusa:
            nessunTerminale();
        }
    }
    return tasti.prendi();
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
