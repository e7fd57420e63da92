#include "pagina.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

constexpr int tabulazione = 8;

// One step of the cursor through the text: how many bytes a character
// takes, and how it moves the cursor.
struct passo {
    std::size_t lunghezza = 1;
    enum { avanza, aCapo, inizioRiga, tab, indietro, fermo } moto = fermo;
    int larghezza = 0;  // columns taken, when it advances
};

// The next character of the text at its start, as the locale reads it. A
// byte that starts no character shows as one column, as terminals show
// the replacement character.
passo leggiPasso(std::string_view testo, std::mbstate_t& stato) {
    const auto c = static_cast<unsigned char>(testo[0]);
    passo p;
    if (c == '\n') {
        p.moto = passo::aCapo;
    } else if (c == '\r') {
        p.moto = passo::inizioRiga;
    } else if (c == '\t') {
        p.moto = passo::tab;
    } else if (c == '\b') {
        p.moto = passo::indietro;
    } else if (c < 0x20 || c == 0x7f) {
        p.moto = passo::fermo;
    } else {
        wchar_t carattere;
        const std::size_t n = std::mbrtowc(&carattere, testo.data(), testo.size(), &stato);
        p.moto = passo::avanza;
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            stato = {};
            p.larghezza = 1;
        } else {
            p.lunghezza = n;
            const int w = wcwidth(carattere);
            p.larghezza = w < 0 ? 1 : w;
        }
    }
    return p;
}

}  // namespace

schermata ultimaSchermata(std::string_view testo, int daColonna, int righe, int colonne) {
    if (righe < 1)
        righe = 1;
    if (colonne < 1)
        colonne = 1;
    // The beginnings of the last rows, in a ring of as many as the screen
    // has; the cursor's row is the last one.
    std::vector<std::size_t> inizi(static_cast<std::size_t>(righe), 0);
    std::size_t contate = 1;
    int colonna = daColonna % colonne;
    std::mbstate_t stato{};
    const auto nuovaRiga = [&](std::size_t da) {
        inizi[contate % inizi.size()] = da;
        ++contate;
        colonna = 0;
    };
    for (std::size_t i = 0; i < testo.size();) {
        const passo p = leggiPasso(testo.substr(i), stato);
        switch (p.moto) {
        case passo::aCapo:
            nuovaRiga(i + 1);
            break;
        case passo::inizioRiga:
            colonna = 0;
            break;
        case passo::tab:
            if (colonna < colonne - 1)
                colonna = std::min((colonna / tabulazione + 1) * tabulazione, colonne - 1);
            break;
        case passo::indietro:
            if (colonna > 0)
                --colonna;
            break;
        case passo::avanza:
            if (colonna + p.larghezza > colonne)
                nuovaRiga(i);
            colonna += p.larghezza;
            break;
        case passo::fermo:
            break;
        }
        i += p.lunghezza;
    }
    if (contate <= inizi.size())
        return {0, daColonna % colonne};
    return {inizi[(contate - inizi.size()) % inizi.size()], 0};
}

int colonnaDopo(std::string_view testo, int daColonna) {
    int colonna = daColonna;
    std::mbstate_t stato{};
    for (std::size_t i = 0; i < testo.size();) {
        const passo p = leggiPasso(testo.substr(i), stato);
        if (p.moto == passo::aCapo || p.moto == passo::inizioRiga)
            colonna = 0;
        else if (p.moto == passo::tab)
            colonna = (colonna / tabulazione + 1) * tabulazione;
        else if (p.moto == passo::indietro && colonna > 0)
            --colonna;
        else if (p.moto == passo::avanza)
            colonna += p.larghezza;
        i += p.lunghezza;
    }
    return colonna;
}
