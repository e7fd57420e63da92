#include "esecutore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "modello.h"
#include "processo.h"
#include "testi.h"

namespace {

using orologio = std::chrono::steady_clock;

// How many typed bytes may wait unread by the program: far less than the
// terminal's input queue holds, so that a key is never cut in two.
constexpr std::size_t finestra = 256;

const std::string escSolo = "\x1b";

// How long the program may stay silent before it counts as hung: long
// enough for a build under the sanitizers on a busy machine.
constexpr auto silenzioMassimo = std::chrono::seconds(15);

// Splits the output into frames, each from one first line of the menu to
// the next. What comes before the first menu is the clear of the screen,
// when the program writes it to standard output: it is taken off the end of
// every frame, since it comes before each menu.
class divisore {
public:
    void aggiungi(const char* dati, std::size_t quanti) { testo_.append(dati, quanti); }

    // The next whole frame, when there is one.
    bool prossimo(std::string& quadro) {
        const std::string& inizioMenu = ::inizioMenu();
        if (!iniziato_) {
            const std::size_t primo = testo_.find(inizioMenu);
            if (primo == std::string::npos)
                return false;
            cancella_ = testo_.substr(0, primo);
            testo_.erase(0, primo);
            iniziato_ = true;
        }
        const std::size_t fine = testo_.find(inizioMenu, std::max<std::size_t>(cercaDa_, 1));
        if (fine == std::string::npos) {
            cercaDa_ = testo_.size() > inizioMenu.size() ? testo_.size() - inizioMenu.size() : 1;
            return false;
        }
        quadro = testo_.substr(0, fine);
        if (!cancella_.empty() && quadro.size() >= cancella_.size() &&
            quadro.compare(quadro.size() - cancella_.size(), cancella_.size(), cancella_) == 0)
            quadro.erase(quadro.size() - cancella_.size());
        testo_.erase(0, fine);
        cercaDa_ = 1;
        return true;
    }

    // True once the first menu has come.
    bool iniziato() const { return iniziato_; }

    // What is left at the end: the last frame.
    const std::string& resto() const { return testo_; }

private:
    std::string testo_;
    std::string cancella_;
    bool iniziato_ = false;
    std::size_t cercaDa_ = 1;
};

// One run, from the start to the program's end.
class corsa {
public:
    corsa(const partita& p, processo& programma, const osservatore& visto, svolgimento& s)
        : p_(p), programma_(programma), visto_(visto), s_(s), ultimoSegno_(orologio::now()) {}

    // Types, reads and hands frames on until the output ends, the observer
    // stops it or the program hangs.
    void esegui() {
        bool aperta = true;
        while (aperta && !s_.fermato) {
            attendi();
            aperta = leggiUscita();
            svuotaTerminale();
            batti();
            scrivi();
            if (orologio::now() - ultimoSegno_ > silenzioMassimo) {
                s_.bloccato = true;
                return;
            }
        }
        if (!s_.fermato)
            consegna(frammenti_.resto());
    }

private:
    void attendi() {
        pollfd attese[2] = {{programma_.tubo(), POLLIN, 0},
                            {programma_.terminale(), POLLIN, 0}};
        if (!pendenti_.empty())
            attese[1].events |= POLLOUT;
        if (poll(attese, 2, 50) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
    }

    // Reads standard output and hands on the frames that are whole. False
    // at its end.
    bool leggiUscita() {
        char buffer[65536];
        const ssize_t letti = read(programma_.tubo(), buffer, sizeof buffer);
        if (letti < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        if (letti <= 0)
            return false;
        ultimoSegno_ = orologio::now();
        frammenti_.aggiungi(buffer, static_cast<std::size_t>(letti));
        std::string quadro;
        while (!s_.fermato && frammenti_.prossimo(quadro))
            consegna(quadro);
        return true;
    }

    // A frame whole means that the program took every key of its cycle.
    void consegna(const std::string& quadro) {
        const std::size_t indice = s_.quadri++;
        if (indice < p_.turni.size())
            confermati_ += p_.turni[indice].tasto.size() + p_.turni[indice].attesa.size();
        if (!visto_(indice, quadro))
            s_.fermato = true;
    }

    // The terminal shows only what the program writes there (the clear,
    // perhaps an echo): it is read so that it never fills up.
    void svuotaTerminale() {
        char buffer[4096];
        while (read(programma_.terminale(), buffer, sizeof buffer) > 0)
            ultimoSegno_ = orologio::now();
    }

    // Queues the keys of as many cycles as the window allows, from the
    // first menu on (before it the terminal may not be in key mode yet).
    // After a lone Esc nothing is typed until its cycle is over, or the next
    // byte would join it into one key.
    void batti() {
        if (!frammenti_.iniziato())
            return;
        while (battuti_ < p_.turni.size() && s_.quadri >= barriera_) {
            const turno& t = p_.turni[battuti_];
            const std::size_t quanti = t.tasto.size() + t.attesa.size();
            if (battutiByte_ > confermati_ && battutiByte_ - confermati_ + quanti > finestra)
                return;
            pendenti_ += t.tasto + t.attesa;
            battutiByte_ += quanti;
            s_.battuti = ++battuti_;
            if (t.tasto == escSolo || t.attesa == escSolo)
                barriera_ = battuti_;
        }
    }

    void scrivi() {
        if (pendenti_.empty())
            return;
        const ssize_t scritti = write(programma_.terminale(), pendenti_.data(), pendenti_.size());
        if (scritti > 0)
            pendenti_.erase(0, static_cast<std::size_t>(scritti));
    }

    const partita& p_;
    processo& programma_;
    const osservatore& visto_;
    svolgimento& s_;
    orologio::time_point ultimoSegno_;
    divisore frammenti_;
    std::string pendenti_;          // typed, not yet taken by the terminal
    std::size_t battuti_ = 0;       // cycles typed
    std::size_t battutiByte_ = 0;   // bytes typed
    std::size_t confermati_ = 0;    // bytes that the program surely took
    std::size_t barriera_ = 0;      // frames to see before typing more
};

// The exit status, once the program has closed its output: it may take a
// moment to end; one that does not end in time is killed.
int statoFinale(processo& programma, bool finitaUscita) {
    int stato = -1;
    if (finitaUscita) {
        const auto scadenza = orologio::now() + silenzioMassimo;
        while (orologio::now() < scadenza) {
            if (programma.finito(stato))
                return stato;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    programma.uccidi();
    return programma.attendi();
}

}  // namespace

svolgimento gioca(const partita& p, const std::string& programma, const osservatore& visto) {
    const cartellaTemporanea cartella("giocatore");
    scriviFile(cartella.file("campi"), p.campi);
    avvio a;
    a.comando = {programma};
    a.ambiente = {"TERM=xterm-256color", p.utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C"};
    a.righe = testi::altezzaSchermo;
    a.colonne = testi::larghezzaSchermo;
    a.ingresso = flusso::diFile(cartella.file("campi"));
    a.uscita = flusso::diTubo();
    a.errori = flusso::diFile(cartella.file("errori"));

    svolgimento s;
    processo avviato(a);
    corsa(p, avviato, visto, s).esegui();
    s.stato = statoFinale(avviato, !s.fermato && !s.bloccato);
    s.errori = leggiFile(cartella.file("errori"));
    return s;
}
