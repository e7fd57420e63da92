// The program's screen texts, byte for byte as it writes them: the one
// place from which the tests of every kind take them.
#pragma once

#include <string>
#include <vector>

namespace testi {

// The size of every terminal the tests run the program in: the same for
// tmux, the pseudo-terminals and Wine's console.
constexpr int larghezzaSchermo = 80;
constexpr int altezzaSchermo = 40;

// The menu with n records, from the newline that starts it to its prompt.
std::string menu(int n);

// The add's three prompts.
extern const std::string promptNome;
extern const std::string promptCognome;
extern const std::string promptStipendio;

// At a terminal, the refusal of a salary that is not a number, before the
// salary is asked again.
extern const std::string stipendioNonValido;

// What an add that made no record says before its key wait: a refused
// salary word from a file or a pipe (as the listing shows names), the end
// of input, a read of standard input that failed, no memory left.
std::string stipendioRifiutato(const std::string& parolaMostrata);
extern const std::string fineDati;
extern const std::string erroreLettura;
extern const std::string memoriaEsaurita;

// A record as the listing shows it: names as shown, the salary as written.
struct voce {
    std::string nome;
    std::string cognome;
    std::string stipendio;
};

// The listing, newest first, from the newline that ends the menu's prompt
// line; with no record, the message that there is none.
std::string elenco(const std::vector<voce>& voci);
// One record of it, at its position.
std::string voceElenco(int posizione, const voce& dati);
extern const std::string intestazioneElenco;
extern const std::string nessunDato;

// What the delete command writes.
extern const std::string elementoEliminato;
extern const std::string nessunElemento;

// On standard error, when there is no terminal to read keys from.
extern const std::string nessunTerminale;

// On standard error, when a write to standard output failed for good:
// the system's words for why (strerror's).
std::string erroreDiScrittura(const std::string& causa);

// The answers to the command line: the help and the version (with the
// project's version number) on standard output; a usage error, what is
// wrong and what it names as shown, on standard error.
extern const std::string aiuto;
std::string versione(const std::string& numero);
std::string erroreDiUso(const std::string& errore, const std::string& nominatoMostrato);

// The lines that a text fills on a screen, when it starts at the start of
// a line: it is split at each newline.
std::vector<std::string> righe(const std::string& testo);

// What a screen of the tests' size shows once the whole text is written
// to it after a clear, when none of its lines is as wide as the screen:
// its last altezzaSchermo lines, the cursor's among them.
std::string ultimaSchermata(const std::string& testo);

// What the listing writes before a record's position, first name, surname
// and salary, for those who write a listing a piece at a time.
extern const std::string etichettaDato;
extern const std::string etichettaNome;
extern const std::string etichettaCognome;
extern const std::string etichettaStipendio;

}  // namespace testi
