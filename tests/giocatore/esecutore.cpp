#include "esecutore.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "guida.h"
#include "modello.h"
#include "processo.h"
#include "testi.h"

namespace {

const std::string escSolo = "\x1b";
const std::string altEsc = "\x1b\x1b";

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

// One run, from the start to the program's end: the keys of each cycle
// typed as the program takes them, its output cut into frames. Now and
// then between two frames the program is stopped and continued from
// outside, or its window changes size, at whatever point it has reached:
// no frame may change for it. Which frames, and which sizes, follow from
// the session, so that a session meets them again when it is replayed.
class partitaGiocata : public guida {
public:
    partitaGiocata(const avvio& a, const partita& p, const osservatore& visto, svolgimento& s)
        : guida(a, silenzioMassimo), p_(p), visto_(visto), s_(s),
          eventi_(static_cast<std::mt19937::result_type>(std::hash<std::string>{}(p.campi) + p.cicli.size())) {}

    // Hands on the last frame, once the output has ended whole.
    void consegnaUltimo() {
        if (!fermato() && !bloccato())
            consegna(frammenti_.resto());
    }

private:
    // Hands on the frames of standard output that are whole.
    void uscita(const char* dati, std::size_t quanti) override {
        frammenti_.aggiungi(dati, quanti);
        std::string quadro;
        while (!fermato() && frammenti_.prossimo(quadro))
            consegna(quadro);
    }

    // A frame whole means that the program took every key of its cycle.
    void consegna(const std::string& quadro) {
        const std::size_t indice = s_.quadri++;
        if (indice < p_.cicli.size())
            conferma(p_.cicli[indice].tasto.size() + p_.cicli[indice].attesa.size());
        if (!visto_(indice, quadro))
            ferma();
        else
            scuoti();
    }

    // One frame in twenty: a stop (SIGSTOP, waited for at most 20 ms) and
    // a continue, or a new size of the window, from 20 to 200 columns.
    void scuoti() {
        std::uniform_int_distribution<int> dado(0, 39);
        switch (dado(eventi_)) {
        case 0:
            segnala(SIGSTOP);
            for (int volta = 0; volta < 20 && statoDelProgramma() != "T"; ++volta)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            segnala(SIGCONT);
            ++s_.fermate;
            break;
        case 1: {
            std::uniform_int_distribution<int> colonne(20, 200), righe(5, 60);
            ridimensiona(static_cast<unsigned short>(righe(eventi_)), static_cast<unsigned short>(colonne(eventi_)));
            ++s_.ridimensionamenti;
            break;
        }
        default:
            break;
        }
    }

    // The program's state letter, from /proc (T when stopped).
    std::string statoDelProgramma() const {
        const std::string stat = leggiSeEsiste("/proc/" + std::to_string(pid()) + "/stat").value_or("");
        const std::size_t nome = stat.rfind(')');
        return nome == std::string::npos || nome + 2 >= stat.size() ? "" : stat.substr(nome + 2, 1);
    }

    // Queues the keys of as many cycles as the window allows, from the
    // first menu on (before it the terminal may not be in key mode yet).
    // After a lone Esc, or Alt with Esc, nothing is typed until its cycle is
    // over, or the next byte would join it into one key (Esc Esc [ is the
    // start of Alt with an arrow).
    void batti() override {
        if (!frammenti_.iniziato())
            return;
        while (battuti_ < p_.cicli.size() && s_.quadri >= barriera_) {
            const ciclo& c = p_.cicli[battuti_];
            if (!digita(c.tasto + c.attesa))
                return;
            s_.battuti = ++battuti_;
            if (c.tasto == escSolo || c.attesa == escSolo || c.tasto == altEsc || c.attesa == altEsc)
                barriera_ = battuti_;
        }
    }

    const partita& p_;
    const osservatore& visto_;
    svolgimento& s_;
    divisore frammenti_;
    std::size_t battuti_ = 0;    // cycles typed
    std::size_t barriera_ = 0;   // frames to see before typing more
    std::mt19937 eventi_;        // which frames are followed by a stop or a resize
};

}  // namespace

svolgimento gioca(const partita& p, const std::string& programma, const std::string& guasti,
                  const osservatore& visto) {
    const cartellaTemporanea cartella("giocatore");
    scriviFile(cartella.file("campi"), p.campi);
    avvio a;
    a.comando = {programma};
    a.ambiente = sovrapponi(ambienteDiProva(cartella.percorso()),
                            {"TERM=xterm-256color", p.utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C"});
    a.righe = testi::altezzaSchermo;
    a.colonne = testi::larghezzaSchermo;
    a.ingresso = flusso::diFile(cartella.file("campi"));
    a.uscita = flusso::diTubo();
    a.errori = flusso::diFile(cartella.file("errori"));
    a.guasti = guasti;

    svolgimento s;
    partitaGiocata corsa(a, p, visto, s);
    corsa.esegui();
    corsa.consegnaUltimo();
    s.bloccato = corsa.bloccato();
    s.fermato = corsa.fermato();
    s.stato = corsa.concludi();
    s.errori = leggiFile(cartella.file("errori"));
    return s;
}
