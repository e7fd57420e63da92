#include "modello.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "riferimento.h"
#include "testi.h"

namespace {

// The valid UTF-8 sequence at testo[i]: its length and its code point, or
// a length of 0. Valid means the shortest form of a code point up to
// U+10FFFF that is not a surrogate.
std::size_t sequenzaUtf8(const std::string& testo, std::size_t i, unsigned& codice) {
    const auto primo = static_cast<unsigned char>(testo[i]);
    std::size_t lunghezza = 0;
    if ((primo & 0xe0) == 0xc0)
        lunghezza = 2, codice = primo & 0x1fu;
    else if ((primo & 0xf0) == 0xe0)
        lunghezza = 3, codice = primo & 0x0fu;
    else if ((primo & 0xf8) == 0xf0)
        lunghezza = 4, codice = primo & 0x07u;
    if (lunghezza == 0 || i + lunghezza > testo.size())
        return 0;
    for (std::size_t k = 1; k < lunghezza; ++k) {
        const auto seguito = static_cast<unsigned char>(testo[i + k]);
        if ((seguito & 0xc0) != 0x80)
            return 0;
        codice = codice << 6 | (seguito & 0x3fu);
    }
    static const unsigned minimo[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codice < minimo[lunghezza] || codice > 0x10ffff || (codice >= 0xd800 && codice <= 0xdfff))
        return 0;
    return lunghezza;
}

// ^ and the character 64 places away from a control code of 0x00-0x1f or 0x7f.
std::string caret(unsigned codice) {
    return {'^', static_cast<char>(codice ^ 0x40)};
}

// A salary as listed: the stream's default format, in the "C" locale.
std::string stipendioMostrato(double valore) {
    std::ostringstream testo;
    testo.imbue(std::locale::classic());
    testo << valore;
    return testo.str();
}

}  // namespace

// The menu up to its count: where the menus with 0 and 1 records part.
const std::string& inizioMenu() {
    static const std::string inizio = [] {
        const std::string zero = testi::menu(0), uno = testi::menu(1);
        return zero.substr(0, static_cast<std::size_t>(
                                  std::mismatch(zero.begin(), zero.end(), uno.begin()).first -
                                  zero.begin()));
    }();
    return inizio;
}

bool spazio(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string mostra(const std::string& testo, bool utf8) {
    std::string mostrato;
    for (std::size_t i = 0; i < testo.size();) {
        const auto c = static_cast<unsigned char>(testo[i]);
        unsigned codice = 0;
        const std::size_t lunghezza = utf8 && c >= 0x80 ? sequenzaUtf8(testo, i, codice) : 0;
        if (c < 0x20 || c == 0x7f) {
            mostrato += caret(c);
        } else if (lunghezza > 0) {
            mostrato += codice < 0xa0 ? "M-" + caret(codice - 0x80) : testo.substr(i, lunghezza);
            i += lunghezza;
            continue;
        } else if (c >= 0x80 && c < 0xa0) {
            mostrato += "M-" + caret(c - 0x80u);
        } else {
            mostrato += static_cast<char>(c);
        }
        ++i;
    }
    return mostrato;
}

modello::modello(std::string campi, bool utf8) : campi_(std::move(campi)), utf8_(utf8) {}

std::string modello::ciclo(const std::string& tasto, bool& attende) {
    std::string testo = testi::menu(static_cast<int>(elenco_.size()));
    attende = false;
    if (tasto.size() != 1)
        return testo;
    switch (tasto[0]) {
    case tastoAggiungi:
        return testo + aggiungi(attende);
    case tastoVisualizza:
        attende = true;
        return testo + visualizza();
    case tastoElimina:
        attende = true;
        return testo + elimina();
    case tastoEsci:  // the way out ends the line, for the shell's prompt
        return testo + "\n";
    default:
        return testo;
    }
}

// The three prompts, each before its word. A salary that is not a number
// drops the rest of its line; it and an end of input before the record is
// whole cancel the add, with a message and a wait for a key.
std::string modello::aggiungi(bool& attende) {
    const std::string* const richieste[] = {&testi::promptNome, &testi::promptCognome,
                                            &testi::promptStipendio};
    record nuovo;
    std::string* const parole[] = {&nuovo.nome, &nuovo.cognome, &nuovo.stipendio};
    std::string testo;
    attende = true;
    for (int i = 0; i < 3; ++i) {
        testo += *richieste[i];
        if (!leggiParola(*parole[i])) {
            ++fatti_.fineDati;
            return testo + testi::fineDati;
        }
    }
    if (!stipendioAtteso(nuovo.stipendio, nuovo.valore)) {
        ++fatti_.rifiutati;
        scartaRiga();
        return testo + testi::stipendioRifiutato(mostra(nuovo.stipendio, utf8_));
    }
    attende = false;
    ++fatti_.aggiunti;
    elenco_.push_back(nuovo);
    return testo;
}

std::string modello::visualizza() {
    ++fatti_.elenchi;
    fatti_.elencoMassimo = std::max(fatti_.elencoMassimo, elenco_.size());
    std::string testo = testi::intestazioneElenco;
    if (elenco_.empty())
        testo += testi::nessunDato;
    for (std::size_t n = 0; n < elenco_.size(); ++n) {
        const record& r = elenco_[elenco_.size() - 1 - n];
        testo += testi::voceElenco(static_cast<int>(n), {mostra(r.nome, utf8_),
                                                         mostra(r.cognome, utf8_),
                                                         stipendioMostrato(r.valore)});
    }
    return testo;
}

std::string modello::elimina() {
    if (elenco_.empty()) {
        ++fatti_.eliminaVuoto;
        return testi::nessunElemento;
    }
    ++fatti_.eliminati;
    elenco_.pop_back();
    return testi::elementoEliminato;
}

// Skips the blanks, then takes bytes up to the next blank or the end.
// False when the end comes first.
bool modello::leggiParola(std::string& parola) {
    const auto blank = [this](std::size_t i) {
        return spazio(static_cast<unsigned char>(campi_[i]));
    };
    while (posizione_ < campi_.size() && blank(posizione_))
        ++posizione_;
    const std::size_t inizio = posizione_;
    while (posizione_ < campi_.size() && !blank(posizione_))
        ++posizione_;
    parola = campi_.substr(inizio, posizione_ - inizio);
    return posizione_ > inizio;
}

void modello::scartaRiga() {
    const std::size_t capo = campi_.find('\n', posizione_);
    posizione_ = capo == std::string::npos ? campi_.size() : capo + 1;
}
