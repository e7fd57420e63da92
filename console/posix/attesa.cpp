// The wait, and what it does about the events it finds.
#include "attesa.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ctime>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "campo.h"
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

// The window's size, or the classic 24 by 80 when the terminal can't say.
void misura(int& righe, int& colonne) {
    winsize w{};
    const bool nota = ioctl(terminale::ingresso(), TIOCGWINSZ, &w) == 0 && w.ws_row > 0 && w.ws_col > 0;
    righe = nota ? w.ws_row : 24;
    colonne = nota ? w.ws_col : 80;
}

// The screen shows its last screenful again, and the field being typed,
// if any, after it in place.
void ridisegna() {
    int righe, colonne;
    misura(righe, colonne);
    schermo::ridisegna(righe, colonne);
    campo::ridisegna();
}

// Acts on what the handlers reported. After a continue the terminal is
// taken again, when it is ours (in the background nothing is touched: fg
// sends another continue); a new size that came with it is drawn by the
// same drawing.
void agisci(const segnali::eventi& e) {
    if (e.ripreso) {
        campo::nuovaMisura();
        if (terminale::riprendi()) {
            campo::riprendi();
            ridisegna();
        }
    } else if (e.ridimensionato) {
        campo::nuovaMisura();
        if (terminale::nostro())
            ridisegna();
    }
}

// The milliseconds since inizio, on the clock that never goes back.
long millisecondiDa(const timespec& inizio) {
    timespec ora;
    clock_gettime(CLOCK_MONOTONIC, &ora);
    return (ora.tv_sec - inizio.tv_sec) * 1000 + (ora.tv_nsec - inizio.tv_nsec) / 1000000;
}

}  // namespace

// No event can slip in between the look at the events and the poll: each
// handler also writes to the pipe that the same poll watches.
risveglio aspetta(int fd, int limite) {
    schermo::invia();
    timespec inizio;
    clock_gettime(CLOCK_MONOTONIC, &inizio);
    for (;;) {
        agisci(segnali::prendi());
        int resta = -1;
        if (limite >= 0) {
            const long passati = millisecondiDa(inizio);
            resta = passati < limite ? static_cast<int>(limite - passati) : 0;
        }
        pollfd attese[] = {{fd, POLLIN, 0}, {segnali::avvisi(), POLLIN, 0}};
        const int pronti = poll(attese, 2, resta);
        if (pronti == 0)
            return risveglio::scaduto;
        if (pronti > 0 && attese[1].revents != 0)
            segnali::svuotaAvvisi();
        if (pronti > 0 && attese[0].revents != 0)
            return risveglio::pronto;
    }
}

lettura leggiByte(unsigned char& byte, int limite, bool aBlocchi) {
    for (;;) {
        if (blocco.presi < blocco.letti) {
            byte = blocco.byte[blocco.presi++];
            return lettura::byte;
        }
        const ssize_t letti = read(terminale::ingresso(), blocco.byte, aBlocchi ? sizeof blocco.byte : 1);
        if (letti > 0) {
            blocco.letti = static_cast<std::size_t>(letti);
            blocco.presi = 0;
            continue;
        }
        if (letti == 0 || (errno != EAGAIN && errno != EINTR))
            return lettura::chiusa;
        if (errno == EAGAIN && aspetta(terminale::ingresso(), limite) == risveglio::scaduto)
            return lettura::scaduta;
    }
}

bool byteDisponibile() {
    pollfd attesa{terminale::ingresso(), POLLIN, 0};
    return blocco.presi < blocco.letti || poll(&attesa, 1, 0) > 0;
}

}  // namespace attesa
