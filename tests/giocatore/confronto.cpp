/*
 * Judges one run of the program against the model. Frames come in through arbitro::quadro, which
 * moves the model on by one cycle for each and compares the bytes exactly, so they must arrive in
 * order and once each. When a frame differs, the helpers above it work out where and put both
 * texts in words. After the run, fine adds what no single frame can show: standard error, a hang,
 * missing frames, the exit status. Both report through segna, which keeps the first difference.
 */
#include "confronto.h"

#include <algorithm>
#include <vector>

#include "leggibile.h"
#include "testi.h"

namespace {

// The frame cut before each record of a listing: the menu and the heading
// first, then one piece per record.
std::vector<std::string> pezzi(const std::string& quadro) {
    std::vector<std::string> pezzi;
    std::size_t inizio = 0;
    for (std::size_t p = quadro.find(testi::etichettaDato); p != std::string::npos;
         p = quadro.find(testi::etichettaDato, p + 1)) {
        pezzi.push_back(quadro.substr(inizio, p - inizio));
        inizio = p;
    }
    // Pushed even when no label was found, so there is at least one piece and size() - 1 is the
    // count of records.
    pezzi.push_back(quadro.substr(inizio));
    return pezzi;
}

// The first range is cut to the shorter length because std::mismatch reads as many bytes from b.
// When one text begins the other, the result is that shorter length.
std::size_t primaDiversa(const std::string& a, const std::string& b) {
    return static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
                      b.begin()).first - a.begin());
}

// Both texts from a little before their first difference.
std::string dueTesti(const std::string& atteso, const std::string& scritto) {
    const std::size_t da = primaDiversa(atteso, scritto);
    // A difference at byte 100 shows from byte 40, one at byte 45 from the start.
    const std::size_t inizio = da > 60 ? da - 60 : 0;
    return "from byte " + std::to_string(inizio) + "\n    expected: " +
           leggibile(atteso.substr(inizio), 300) + "\n    written:  " +
           leggibile(scritto.substr(inizio), 300);
}

// A listing, record by record: the first record that differs, or the
// count of records.
std::string confrontaElenco(const std::string& atteso, const std::string& scritto) {
    const std::vector<std::string> a = pezzi(atteso), s = pezzi(scritto);
    for (std::size_t k = 0; k < std::min(a.size(), s.size()); ++k) {
        if (a[k] == s[k])
            continue;
        const std::string dove = k == 0 ? "the menu or the heading" : "record n. " + std::to_string(k - 1);
        return "in the listing, " + dove + " differs, " + dueTesti(a[k], s[k]);
    }
    // Reached when all the shared pieces match: since the whole texts differ, one has more
    // records.
    return "the listing holds " + std::to_string(s.size() - 1) + " records, the model " +
           std::to_string(a.size() - 1) + ", " + dueTesti(atteso, scritto);
}

}  // namespace

void arbitro::segna(genere tipo, std::size_t indice, const std::string& cosa) {
    if (tipo_ != genere::nessuno)
        return;
    tipo_ = tipo;
    cicloDiverso_ = indice;
    differenza_ = cosa;
}

bool arbitro::quadro(std::size_t indice, const std::string& scritto) {
    quadri_ = indice + 1;
    if (indice >= p_.cicli.size()) {
        segna(genere::quadro, p_.cicli.size() - 1,
              "a menu after the last key: " + leggibile(scritto));
        return false;
    }
    bool attende = false;
    const std::string& tasto = p_.cicli[indice].tasto;
    const std::string atteso = m_.ciclo(tasto, attende);
    if (scritto == atteso)
        return true;
    const std::string cosa = "key " + leggibile(tasto) + ": ";
    if (tasto == std::string(1, tastoVisualizza))
        segna(genere::quadro, indice, cosa + confrontaElenco(atteso, scritto));
    else
        segna(genere::quadro, indice, cosa + "the frame differs, " + dueTesti(atteso, scritto));
    return false;
}

// What the program wrote to standard error (a sanitizer's report) goes
// with any difference, or is one.
void arbitro::fine(const svolgimento& s) {
    const std::size_t ultimo = p_.cicli.size() - 1;
    if (!s.errori.empty()) {
        const std::string errori = "standard error: " + leggibile(s.errori, 3000);
        // Must come before segna, which would itself set tipo_ and have the same text added twice.
        if (tipo_ != genere::nessuno)
            differenza_ += "\n  " + errori;
        segna(genere::errori, ultimo, errori);
    }
    // The cycle blamed is the one whose frame was awaited: after 3 frames, index 3, held to the
    // last cycle.
    if (s.bloccato)
        segna(genere::blocco, std::min(quadri_, ultimo),
              "the program showed nothing for too long and was killed, after " +
                  std::to_string(quadri_) + " frames");
    // A run stopped at a difference lacks frames and a normal status because of the stop, so
    // neither is held against it.
    if (!s.fermato && quadri_ < p_.cicli.size())
        segna(genere::fine, quadri_ > 0 ? quadri_ - 1 : 0,
              "the program ended after " + std::to_string(quadri_) + " frames of " +
                  std::to_string(p_.cicli.size()));
    if (!s.fermato && !s.bloccato && s.stato != 1)
        segna(genere::fine, ultimo, "exit status " + std::to_string(s.stato) + ", not 1");
}
