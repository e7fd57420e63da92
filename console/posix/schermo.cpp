// The screen's buffer, its writes, and what a redraw draws.
#include "schermo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <poll.h>
#include <unistd.h>

#include "pagina.h"
#include "terminale.h"

namespace schermo {
namespace {

// How much of a frame's tail is kept to draw again: more than a screenful
// of any terminal a person reads. The room is taken at the start, so that
// keeping the note never needs memory later.
constexpr std::size_t codaMassima = 128 * 1024;
constexpr std::size_t rigaMassima = 4096;

bool errore_ = false;
bool sulTerminale_ = false;  // standard output is the terminal

// Says once, on standard error, that standard output can't be written.
void segnala(int numero) {
    if (errore_)
        return;
    errore_ = true;
    std::cerr << "vembro: errore di scrittura: " << std::strerror(numero) << '\n';
}

// The first byte at or after da that starts a character: a tail kept
// from inside a letter would show the letter's rest as a column of its
// own, and every row after it a column off.
std::size_t inizioDiCarattere(std::string_view testo, std::size_t da) {
    while (da < testo.size() && (static_cast<unsigned char>(testo[da]) & 0xc0) == 0x80)
        ++da;
    return da;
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
            const std::size_t via = inizioDiCarattere(testo, testo.size() - codaMassima);
            passaOltre(testo.substr(0, via));
            testo.remove_prefix(via);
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
    // Drops at least quanti bytes from the front, up to the start of a
    // character, noting the column at which the rest begins.
    void lascia(std::size_t quanti) {
        quanti = inizioDiCarattere(coda_, quanti);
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
        nota.azzera();
    }

    // Notes and writes what the buffer holds, and empties it.
    void svuota() {
        annotaFinQui();
        const auto quanti = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        annotato_ = buffer_;
        if (quanti > 0 && !scrivi(STDOUT_FILENO, buffer_, quanti))
            segnala(errno);
    }

    notaQuadro nota;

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
            nota.aggiungi(std::string_view(annotato_, static_cast<std::size_t>(pptr() - annotato_)));
        annotato_ = pptr();
    }

    char buffer_[BUFSIZ];
    char* annotato_;  // what the buffer holds before here is noted already
};

registroSchermo* registro = nullptr;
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
        scrivi(terminale::uscita(), cancella.data(), cancella.size());
        registro->nuovoQuadro("");
    }
}

void invia() {
    registro->svuota();
}

void annota(std::string_view testo) {
    if (sulTerminale_)
        registro->nota.aggiungi(testo);
}

const std::string& riga() {
    return registro->nota.riga();
}

// One write: the clear, then the rows that the frame's last screenful
// holds, from the first byte of the first of them.
void ridisegna(int righe, int colonne) {
    if (!sulTerminale_)
        return;
    const notaQuadro& nota = registro->nota;
    const schermata s = ultimaSchermata(nota.coda(), nota.daColonna(), righe, colonne);
    disegno.assign(terminale::sequenza().cancella);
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

}  // namespace schermo
