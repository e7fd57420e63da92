// Compares what the program wrote with what the model expects, frame by
// frame, and keeps the first difference in words.
#pragma once

#include <cstddef>
#include <string>

#include "esecutore.h"
#include "modello.h"
#include "partita.h"

// The kinds of difference, so that a shorter session is taken to show the
// same one only when it shows the same kind.
enum class genere { nessuno, quadro, blocco, fine, errori };

class arbitro {
public:
    explicit arbitro(const partita& p) : p_(p), m_(p.campi, p.utf8) {}

    // Takes frame number indice as the program wrote it; false at the first
    // difference from the model.
    bool quadro(std::size_t indice, const std::string& scritto);

    // After the run: every frame there, exit status 1, nothing on standard
    // error, no hang.
    void fine(const svolgimento& s);

    bool riuscita() const { return tipo_ == genere::nessuno; }
    genere tipo() const { return tipo_; }
    const std::string& differenza() const { return differenza_; }
    // The cycle in which the first difference showed.
    std::size_t cicloDiverso() const { return cicloDiverso_; }
    // What the model saw happen, so far.
    const conteggi& fatti() const { return m_.fatti(); }

private:
    void segna(genere tipo, std::size_t indice, const std::string& cosa);

    const partita& p_;
    modello m_;
    genere tipo_ = genere::nessuno;
    std::string differenza_;
    std::size_t cicloDiverso_ = 0;
    std::size_t quadri_ = 0;
};

