// The command line: what it asks for, and the answers, in the program's
// language as every other text of it.
#include "opzioni.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "campi.h"

namespace {

const char* const aiuto =
    "Uso: vembro [OPZIONE]\n"
    "Tiene in memoria un elenco di dati personali (nome, cognome, stipendio)\n"
    "da un menu' a un tasto: 1 aggiunge, 2 visualizza, 3 elimina l'ultimo\n"
    "inserito, il tasto e esce. I dati si perdono all'uscita.\n"
    "\n"
    "  -h, --help     mostra questo aiuto ed esce\n"
    "  -V, --version  mostra la versione ed esce\n"
    "\n"
    "Stato di uscita: 1 all'uscita con il tasto e; 2 senza un terminale da cui\n"
    "leggere i tasti, con un'opzione o un argomento non previsti, o dopo un\n"
    "errore di scrittura.\n"
    "\n"
    "Il manuale completo: man vembro\n";

// VEMBRO_VERSIONE is the project's version, given by the build.
const char* const versione =
    "vembro " VEMBRO_VERSIONE "\n"
    "Copyright (C) 2026 vembro maintainers\n"
    "Licenza GPLv3+: GNU GPL versione 3 o successiva <https://gnu.org/licenses/gpl.html>.\n"
    "Questo e' software libero: sei libero di modificarlo e ridistribuirlo.\n"
    "Non c'e' ALCUNA GARANZIA, nei limiti permessi dalla legge.\n";

// The long options, by their full names.
struct opzioneLunga {
    const char* nome;
    richiesta cosa;
};
const opzioneLunga lunghe[] = {{"help", richiesta::aiuto}, {"version", richiesta::versione}};

// A usage error: what is wrong, and what it names.
rigaDiComando errore(const std::string& cosa, const std::string& nominato) {
    return {richiesta::errore, cosa, nominato};
}

// True when the argument is an option, or the "--" that ends them: a
// dash alone is an operand, as it is for every GNU program.
bool eOpzione(const std::string& argomento) {
    return argomento.size() > 1 && argomento[0] == '-';
}

// A long option, written without its two dashes: the one whose name
// starts with what is written before any "=", which brings a value that
// no option of vembro takes.
rigaDiComando leggiLunga(const std::string& scritto) {
    const std::string nome = scritto.substr(0, scritto.find('='));
    for (const opzioneLunga& opzione : lunghe) {
        const std::string intero = opzione.nome;
        if (nome.empty() || intero.compare(0, nome.size(), nome) != 0)
            continue;
        if (nome.size() < scritto.size())
            return errore("argomento non previsto per l'opzione", "--" + intero);
        return {opzione.cosa, "", ""};
    }
    return errore("opzione sconosciuta", "--" + scritto);
}

// Short options joined after one dash: the first decides, since each of
// them ends the reading.
rigaDiComando leggiBrevi(const std::string& lettere) {
    switch (lettere[0]) {
    case 'h':
        return {richiesta::aiuto, "", ""};
    case 'V':
        return {richiesta::versione, "", ""};
    default:
        return errore("opzione sconosciuta", std::string("-") + lettere[0]);
    }
}

}  // namespace

rigaDiComando leggiRigaDiComando(const std::vector<std::string>& argomenti) {
    const std::string* operando = nullptr;
    bool soloOperandi = false;
    for (const std::string& argomento : argomenti) {
        if (soloOperandi || !eOpzione(argomento)) {
            if (operando == nullptr)
                operando = &argomento;
        } else if (argomento == "--") {
            soloOperandi = true;
        } else {
            return argomento[1] == '-' ? leggiLunga(argomento.substr(2)) : leggiBrevi(argomento.substr(1));
        }
    }
    if (operando != nullptr)
        return errore("argomento non previsto", *operando);
    return {};
}

// An answer on standard output counts only once it is written: a full
// disk, or a pipe with no reader when SIGPIPE is ignored, is said with the
// system's reason, not taken for success. With SIGPIPE at its default, a
// pipe with no reader ends the program in the write, as any filter.
int rispondi(const rigaDiComando& riga, controlliC1 regola, std::ostream& uscita,
             std::ostream& errori) {
    if (riga.cosa == richiesta::aiuto || riga.cosa == richiesta::versione) {
        errno = 0;
        uscita << (riga.cosa == richiesta::aiuto ? aiuto : versione) << std::flush;
        if (uscita)
            return 0;
        const int codice = errno != 0 ? errno : EIO;  // a stream that failed without a reason
        errori << "vembro: errore di scrittura: " << std::strerror(codice) << '\n';
        return 2;
    }
    errori << "vembro: " << riga.errore << " '";
    scriviTesto(errori, riga.nominato, regola);
    errori << "'\nProva 'vembro --help' per saperne di piu'.\n";
    return 2;
}
