// The screen's buffer, its writes, and what a redraw draws.
#include "schermo.h"

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pagina.h"
#include "terminale.h"

namespace schermo {
namespace {

// How much of a frame's tail is kept to draw again: more than a screenful
// of any terminal a person reads. The room is taken at the start, so that
// keeping the note never needs memory later.
constexpr std::size_t codaMassima = std::size_t{128} * 1024;
constexpr std::size_t rigaMassima = 4096;

bool errore_ = false;
int numeroErrore_ = 0;  // the first failed write's errno
bool sulTerminale_ = false;  // standard output is the terminal

// Says on standard error that standard output can't be written, and why.
void diciErrore() {
    std::cerr << "vembro: errore di scrittura: " << std::strerror(numeroErrore_) << '\n';
}

// True when the terminal refused a write because it is another job's now:
// the frame is noted, to be drawn once the terminal is ours again.
bool rifiutata() {
    return sulTerminale_ && errno == EIO && !terminale::nostroDopoUnRifiuto();
}

// Says it once, at the first write that fails.
void segnala(int numero) {
    if (errore_)
        return;
    errore_ = true;
    numeroErrore_ = numero;
    diciErrore();
}

// What the screen shows since the last clear, as far as it is kept: its
// tail, which begins at column daColonna_ of its line when the front was
// dropped, and the line on which the cursor stands.
class notaQuadro {
public:
    notaQuadro() {
        coda_.reserve(2 * codaMassima);
        riga_.reserve(rigaMassima);
    }

    void azzera() {
        coda_.clear();
        daColonna_ = 0;
        riga_.clear();
    }

    void aggiungi(std::string_view testo) {
        if (testo.size() >= codaMassima) {
            lascia(coda_.size());
            const std::size_t taglio = inizioCarattere(testo, testo.size() - codaMassima);
            passaOltre(testo.substr(0, taglio));
            testo.remove_prefix(taglio);
        } else if (coda_.size() + testo.size() > coda_.capacity()) {
            lascia(coda_.size() + testo.size() - codaMassima);
        }
        coda_.append(testo);
        const std::size_t ultimoACapo = testo.rfind('\n');
        if (ultimoACapo != std::string_view::npos)
            riga_.assign(testo.substr(ultimoACapo + 1).substr(0, rigaMassima));
        else if (riga_.size() + testo.size() <= rigaMassima)
            riga_.append(testo);
    }

    const std::string& coda() const { return coda_; }
    int daColonna() const { return daColonna_; }
    const std::string& riga() const { return riga_; }

private:
    // The first start of a character at or after da: a cut there leaves
    // whole characters on both sides.
    static std::size_t inizioCarattere(std::string_view testo, std::size_t da) {
        while (da < testo.size() && (static_cast<unsigned char>(testo[da]) & 0xc0) == 0x80)
            ++da;
        return da;
    }

    // Drops at least quanti bytes from the front, up to the start of a
    // character, noting the column at which the rest begins.
    void lascia(std::size_t quanti) {
        quanti = inizioCarattere(coda_, quanti);
        passaOltre(std::string_view(coda_).substr(0, quanti));
        coda_.erase(0, quanti);
    }

    // Notes the column at which what follows a dropped text begins: only
    // the dropped text's last line counts.
    void passaOltre(std::string_view lasciato) {
        const std::size_t aCapo = lasciato.rfind('\n');
        daColonna_ = aCapo == std::string_view::npos ? colonnaDopo(lasciato, daColonna_)
                                                     : colonnaDopo(lasciato.substr(aCapo + 1), 0);
    }

    std::string coda_;
    int daColonna_ = 0;
    std::string riga_;
};

// Standard output's buffer: it writes to its descriptor only when the
// program is about to wait, or when it is full. A flush of the stream
// only says that the text must be seen before the next wait, and the wait
// sees to it.
class registroSchermo : public std::streambuf {
public:
    registroSchermo() {
        setp(buffer_, buffer_ + sizeof buffer_);
        annotato_ = buffer_;
    }

    // Puts the clear in the buffer; the frame starts after it.
    void nuovoQuadro(std::string_view pulizia) {
        sputn(pulizia.data(), static_cast<std::streamsize>(pulizia.size()));
        annotato_ = pptr();
        nota_.azzera();
    }

    // Notes and writes what the buffer holds, and empties it.
    void svuota() {
        annotaFinQui();
        const auto quanti = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        annotato_ = buffer_;
        if (quanti > 0 && (!sulTerminale_ || terminale::nostro()) && !scrivi(STDOUT_FILENO, buffer_, quanti) &&
            !rifiutata())
            segnala(errno);
    }

    // The line on which the cursor stands, when all of it is still here:
    // after the last newline, or all that is here when nothing of the line
    // has gone out. It leaves the buffer.
    bool ritiraRiga(std::string& riga) {
        const std::string_view qui(annotato_, static_cast<std::size_t>(pptr() - annotato_));
        const std::size_t aCapo = qui.rfind('\n');
        if (aCapo == std::string_view::npos && !nota_.riga().empty())
            return false;
        const std::size_t inizio = aCapo == std::string_view::npos ? 0 : aCapo + 1;
        riga.assign(qui.substr(inizio));
        pbump(-static_cast<int>(riga.size()));
        return true;
    }

    const notaQuadro& nota() const { return nota_; }

    // Puts bytes in the buffer that are not noted; more than it holds go
    // out at once.
    void passa(const char* dati, std::size_t quanti) {
        annotaFinQui();
        if (quanti > static_cast<std::size_t>(epptr() - pptr()))
            svuota();
        if (quanti > sizeof buffer_) {
            if ((!sulTerminale_ || terminale::nostro()) && !scrivi(STDOUT_FILENO, dati, quanti) && !rifiutata())
                segnala(errno);
            return;
        }
        std::memcpy(pptr(), dati, quanti);
        pbump(static_cast<int>(quanti));
        annotato_ = pptr();
    }

    // Notes text that reached the screen by another way.
    void annota(std::string_view testo) { nota_.aggiungi(testo); }

protected:
    int_type overflow(int_type c) override {
        svuota();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return 0; }

private:
    // Only the terminal's screen is drawn again, and only there is a
    // prompt's line shown: standard output elsewhere is not noted.
    void annotaFinQui() {
        if (sulTerminale_)
            nota_.aggiungi(std::string_view(annotato_, static_cast<std::size_t>(pptr() - annotato_)));
        annotato_ = pptr();
    }

    notaQuadro nota_;
    char buffer_[BUFSIZ];
    char* annotato_;  // what the buffer holds before here is noted already
};

registroSchermo* registro = nullptr;

// The window's size, as last asked; asked again once a handler forgets it.
struct misuraFinestra {
    volatile sig_atomic_t nota = 0;
    int righe = 24, colonne = 80;
} finestra;
std::string disegno;  // a redraw, with its room taken at the start

}  // namespace

std::streambuf* apri(bool sulTerminale) {
    sulTerminale_ = sulTerminale;
    registro = new registroSchermo;
    disegno.reserve(2 * codaMassima);
    return registro;
}

bool sulTerminale() {
    return sulTerminale_;
}

void nuovoQuadro() {
    const std::string& cancella = terminale::sequenza().cancella;
    if (sulTerminale_) {
        registro->nuovoQuadro(cancella);
    } else {
        registro->svuota();
        if (terminale::nostro())
            scrivi(terminale::uscita(), cancella.data(), cancella.size());
        registro->nuovoQuadro("");
    }
}

void invia() {
    registro->svuota();
}

bool ritiraRiga(std::string& riga) {
    return registro->ritiraRiga(riga);
}

void annota(std::string_view testo) {
    if (sulTerminale_)
        registro->annota(testo);
}

const std::string& riga() {
    return registro->nota().riga();
}

void passa(const char* dati, std::size_t quanti) {
    registro->passa(dati, quanti);
}

// Noted as known before it is asked: a new size that comes while it is
// asked forgets it again.
void misura(int& righe, int& colonne) {
    if (finestra.nota == 0) {
        finestra.nota = 1;
        winsize w{};
        const bool nota = ioctl(terminale::ingresso(), TIOCGWINSZ, &w) == 0 && w.ws_row > 0 && w.ws_col > 0;
        finestra.righe = nota ? w.ws_row : 24;
        finestra.colonne = nota ? w.ws_col : 80;
    }
    righe = finestra.righe;
    colonne = finestra.colonne;
}

void dimenticaMisura() {
    finestra.nota = 0;
}

namespace {

// Puts in disegno what empties the window for a redraw. A terminal that
// can is not sent its clear: several keep a window cleared whole, or from
// its top-left corner, in their scrollback, so that each redraw would add
// a screenful there. The first row is erased from the corner, the rows
// below from the start of the second (a newline there scrolls nothing),
// and the cursor goes back to the corner. A terminal that can't do that
// gets its clear, and dumb gets nothing: the screenful is written below.
void svuotaVista(int righe) {
    const terminale::sequenze& seq = terminale::sequenza();
    if (seq.angolo.empty() || seq.cancellaRiga.empty() || seq.cancellaSotto.empty()) {
        disegno.assign(seq.pulisciVista);
        return;
    }
    disegno.assign(seq.angolo);
    disegno.append(seq.cancellaRiga);
    if (righe > 1) {
        disegno.push_back('\n');
        disegno.append(seq.cancellaSotto);
    }
    disegno.append(seq.angolo);
}

}  // namespace

// One write: the window emptied, then the rows that the frame's last
// screenful holds, from the first byte of the first of them.
void ridisegna(int riservate) {
    if (!sulTerminale_ || !terminale::nostro())
        return;
    int righe, colonne;
    misura(righe, colonne);
    const notaQuadro& nota = registro->nota();
    const schermata s = ultimaSchermata(nota.coda(), nota.daColonna(), std::max(1, righe - riservate), colonne);
    svuotaVista(righe);
    disegno.append(static_cast<std::size_t>(s.rientro), ' ');
    disegno.append(nota.coda(), s.inizio, std::string::npos);
    if (!scrivi(STDOUT_FILENO, disegno.data(), disegno.size()))
        segnala(errno);
}

bool scrivi(int fd, const char* dati, std::size_t quanti) {
    while (quanti > 0) {
        const ssize_t scritti = write(fd, dati, quanti);
        if (scritti > 0) {
            dati += scritti;
            quanti -= static_cast<std::size_t>(scritti);
        } else if (scritti < 0 && errno == EAGAIN) {
            pollfd attesa{fd, POLLOUT, 0};
            poll(&attesa, 1, -1);
        } else if (!(scritti < 0 && errno == EINTR)) {
            if (scritti == 0)
                errno = EIO;
            return false;
        }
    }
    return true;
}

bool errore() {
    return errore_;
}

// A regular file is no screen: it gets no newline of ours.
void chiudi() {
    struct stat come {};
    if (!sulTerminale_ && fstat(STDOUT_FILENO, &come) == 0 && !S_ISREG(come.st_mode)) {
        registro->sputc('\n');
        registro->svuota();
    }
    if (errore_ && isatty(STDERR_FILENO) == 1)
        diciErrore();
}

}  // namespace schermo
