// The command line, read before the console is opened, so that it needs
// no terminal: -h or --help, -V or --version, and nothing else.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "console.h"

// What the command line asks for: the menu (no argument at all), the
// help, the version, or something it does not know, a usage error.
enum class richiesta { menu, aiuto, versione, errore };

// The command line as read; for an error, what is wrong and the argument
// or the option that it names.
struct rigaDiComando {
    richiesta cosa = richiesta::menu;
    std::string errore;
    std::string nominato;
};

// Reads the arguments that follow the program's name the way GNU
// getopt_long reads two options without a value: options and operands
// mix in any order, "--" ends the options, short options may be joined
// (-hV) and long ones shortened (--vers). The first option that is a help,
// a version or wrong decides; with none, an operand is the error.
rigaDiComando leggiRigaDiComando(const std::vector<std::string>& argomenti);

// Answers a command line that does not ask for the menu: the help or the
// version on uscita, status 0, or status 2 and a line on errori with the
// reason (errno's) when it could not be written; a usage error on errori,
// naming what is wrong with its control codes escaped by regola, status 2.
int rispondi(const rigaDiComando& riga, controlliC1 regola, std::ostream& uscita,
             std::ostream& errori);
