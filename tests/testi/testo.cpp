// vembro_texts: writes one of the program's screen texts to standard
// output, byte for byte, for the tests that are shell scripts (the Windows
// build's terminal tests, the installed package's session): they take the
// texts from here, as every other test does from testi.h.
//
//   vembro_texts menu N                              the menu with N records
//   vembro_texts elenco [NOME COGNOME STIPENDIO]...  the listing, newest first
//   vembro_texts stipendioRifiutato PAROLA           a refused salary word
//   vembro_texts promptNome                          a fixed text, by its name in testi.h
//   vembro_texts schermo                             the terminal's columns and rows
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "testi.h"

namespace {

// The texts that take no argument, by their names in testi.h.
std::map<std::string, std::string> fissi() {
    using namespace testi;
    return {{"promptNome", promptNome},
            {"promptCognome", promptCognome},
            {"promptStipendio", promptStipendio},
            {"stipendioNonValido", stipendioNonValido},
            {"fineDati", fineDati},
            {"erroreLettura", erroreLettura},
            {"memoriaEsaurita", memoriaEsaurita},
            {"elementoEliminato", elementoEliminato},
            {"nessunElemento", nessunElemento},
            {"nessunTerminale", nessunTerminale},
            {"schermo", std::to_string(larghezzaSchermo) + " " + std::to_string(altezzaSchermo)}};
}

// The text asked for by the words after the program's name; false when
// they name none.
bool testo(const std::vector<std::string>& parole, std::string& scritto) {
    if (parole.empty())
        return false;
    const std::string& nome = parole[0];
    if (nome == "menu" && parole.size() == 2 &&
        parole[1].find_first_not_of("0123456789") == std::string::npos) {
        scritto = testi::menu(std::stoi(parole[1]));
        return true;
    }
    if (nome == "stipendioRifiutato" && parole.size() == 2) {
        scritto = testi::stipendioRifiutato(parole[1]);
        return true;
    }
    if (nome == "elenco" && parole.size() % 3 == 1) {
        std::vector<testi::voce> voci;
        for (size_t i = 1; i < parole.size(); i += 3)
            voci.push_back({parole[i], parole[i + 1], parole[i + 2]});
        scritto = testi::elenco(voci);
        return true;
    }
    const auto tabella = fissi();
    const auto trovato = tabella.find(nome);
    if (trovato == tabella.end() || parole.size() != 1)
        return false;
    scritto = trovato->second;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scritto;
    if (!testo(std::vector<std::string>(argv + 1, argv + argc), scritto)) {
        std::cerr << "usage: vembro_texts menu N | elenco [NOME COGNOME STIPENDIO]... | "
                     "stipendioRifiutato PAROLA | schermo | the name of a fixed text in testi.h\n";
        return 2;
    }
    std::cout << scritto;
    return 0;
}
