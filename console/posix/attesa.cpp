// The wait, and the reads of the terminal's bytes.
#include "attesa.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "orologio.h"
#include "schermo.h"
#include "segnali.h"
#include "terminale.h"

namespace attesa {
namespace {

// The bytes read from the terminal and not yet taken.
struct bloccoLetto {
    unsigned char byte[BUFSIZ];
    std::size_t letti = 0;
    std::size_t presi = 0;
} blocco;

// Keys are typed ahead: the next is read before it is waited for.
bool leggiSubito = true;

// An event the handlers reported, if any: a continue first, since what it
// does (take the terminal again, draw the screen) covers a new size too.
bool evento(risveglio& quale) {
    const segnali::eventi e = segnali::prendi();
    if (e.ripreso)
        quale = risveglio::ripreso;
    else if (e.ridimensionato)
        quale = risveglio::ridimensionato;
    return e.ripreso || e.ridimensionato;
}

}  // namespace

// No event can slip in between the look at the events and the poll: each
// handler also writes to the pipe that the same poll watches. A job in the
// background does not wait for the terminal, which would stop it at the
// read: it stops itself, as such a job is stopped; one that can't be
// stopped (SIGTTIN or SIGTTOU ignored) only watches the events, and asks
// again now and then who owns the terminal, since a shell's fg may give it
// back with no continue.
risveglio aspetta(int fd, long long scadenza) {
    schermo::invia();
    bool eraInSfondo = false;
    for (;;) {
        risveglio quale = risveglio::pronto;
        if (evento(quale))
            return quale;
        const bool sfondo = fd == terminale::ingresso() && !terminale::nostro();
        if (eraInSfondo && !sfondo)
            return risveglio::ripreso;  // given back with no continue
        eraInSfondo = sfondo;
        if (sfondo) {
            terminale::fermaInSfondo();
            if (evento(quale))
                return quale;
        }
        constexpr int guardaOgni = 1000;
        int resta = orologio::restano(scadenza);
        if (sfondo && (resta < 0 || resta > guardaOgni))
            resta = guardaOgni;
        pollfd attese[] = {{segnali::avvisi(), POLLIN, 0}, {fd, POLLIN, 0}};
        const int pronti = poll(attese, sfondo ? 1 : 2, resta);
        if (sfondo)
            terminale::dimentica();
        if (pronti > 0 && attese[0].revents != 0)
            segnali::svuotaAvvisi();
        else if (pronti > 0 && attese[1].revents != 0)
            return risveglio::pronto;
        else if (pronti == 0 && orologio::restano(scadenza) == 0)
            return risveglio::scaduto;
    }
}

// Keys typed ahead are there before they are looked for: each is read at
// once, with no wait before it. Once a read between keys finds nothing,
// keys come at a person's pace, and the wait comes before the read. The
// rest of a key begun, and a paste, are read at once: their bytes come
// together. A read that the terminal refuses (EIO) is a job in the
// background that can't be stopped, or a terminal gone: who owns it tells
// which, and only a terminal gone ends the reading.
lettura leggiByte(unsigned char& byte, long long scadenza, bool aBlocchi) {
    bool aspettato = false;
    for (;;) {
        if (blocco.presi < blocco.letti) {
            byte = blocco.byte[blocco.presi++];
            return lettura::byte;
        }
        const bool subito = leggiSubito || aBlocchi || scadenza != orologio::mai;
        if (subito || aspettato) {
            const ssize_t letti = read(terminale::ingresso(), blocco.byte, aBlocchi ? sizeof blocco.byte : 1);
            if (letti > 0) {
                blocco.letti = static_cast<std::size_t>(letti);
                blocco.presi = 0;
                continue;
            }
            if (letti < 0 && errno == EINTR)
                continue;
            if (letti < 0 && errno == EIO) {
                if (terminale::nostroDopoUnRifiuto())
                    return lettura::chiusa;
            } else if (letti == 0 || errno != EAGAIN) {
                return lettura::chiusa;
            } else if (!aBlocchi && scadenza == orologio::mai) {
                leggiSubito = false;
            }
        }
        aspettato = true;
        switch (aspetta(terminale::ingresso(), scadenza)) {
        case risveglio::pronto:
            break;
        case risveglio::scaduto:
            return lettura::scaduta;
        case risveglio::ridimensionato:
            return lettura::ridimensionato;
        case risveglio::ripreso:
            return lettura::ripreso;
        }
    }
}

std::size_t daPrendere(const unsigned char*& byte) {
    byte = blocco.byte + blocco.presi;
    return blocco.letti - blocco.presi;
}

void prendi(std::size_t quanti) {
    blocco.presi += quanti;
}

void rimetti(const unsigned char* byte, std::size_t quanti) {
    if (quanti > blocco.presi) {
        const std::size_t resto = blocco.letti - blocco.presi;
        std::memmove(blocco.byte + quanti, blocco.byte + blocco.presi, resto);
        blocco.presi = quanti;
        blocco.letti = quanti + resto;
    }
    blocco.presi -= quanti;
    std::memcpy(blocco.byte + blocco.presi, byte, quanti);
}

// An event does not cut the wait short: it is put back at the end, for
// the loop that waits, which alone acts on it.
bool byteEntro(long long scadenza) {
    if (blocco.presi < blocco.letti)
        return true;
    segnali::eventi visti;
    for (;;) {
        const risveglio quale = aspetta(terminale::ingresso(), scadenza);
        if (quale == risveglio::ripreso)
            visti.ripreso = true;
        else if (quale == risveglio::ridimensionato)
            visti.ridimensionato = true;
        else {
            segnali::riporta(visti);
            leggiSubito = quale == risveglio::pronto;  // no need to wait for it again
            return leggiSubito;
        }
    }
}

}  // namespace attesa
