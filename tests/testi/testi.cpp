/*
 * Builds the expected screen texts by plain concatenation: fixed pieces are constant strings, and
 * texts that depend on a count, a record or a message are functions returning a new string. A
 * listing is put together from the heading, then one entry per record, each made from the four
 * labels at the bottom. Two helpers work the other way, cutting a text into lines or down to its
 * last screenful. The constants get external linkage from their extern declarations in the header,
 * which must therefore stay included here.
 */
#include "testi.h"

namespace testi {

std::string menu(int n) {
    return "\n\tvembro 3\n\n\tmenu'\n\n\telementi inseriti : " + std::to_string(n) +
           "\n\n\t1 - aggiungi dati\n\t2 - visualizza dati inseriti\n\t3 - elimina ultimo inserito"
           "\n\te - esci\n\tscelta : ";
}

// Opens with its own line breaks because the menu's prompt leaves the cursor mid-line; the next
// two begin with a tab alone and rely on the line having ended.
const std::string promptNome = "\n\n\tinserisci il nome : ";
const std::string promptCognome = "\tinserisci il cognome : ";
const std::string promptStipendio = "\tinserisci lo stipendio : ";

// Ends its line, unlike the refusal below, so that the salary prompt can follow it directly.
const std::string stipendioNonValido =
    "\tstipendio non valido: scrivi un numero, con il punto per i decimali\n";

std::string stipendioRifiutato(const std::string& parolaMostrata) {
    return "\n\tstipendio non valido: " + parolaMostrata + "\n\tdato non inserito";
}

const std::string fineDati = "\n\tfine dei dati in ingresso: dato non inserito";
const std::string erroreLettura = "\n\terrore di lettura dei dati in ingresso: dato non inserito";
const std::string memoriaEsaurita = "\n\tmemoria esaurita: dato non inserito";

const std::string intestazioneElenco = "\n\n\tdati inseriti";
const std::string nessunDato = "\n\tNessun dato inserito!!";

std::string voceElenco(int posizione, const voce& dati) {
    return etichettaDato + std::to_string(posizione) + etichettaNome + dati.nome +
           etichettaCognome + dati.cognome + etichettaStipendio + dati.stipendio;
}

// Positions follow the order of voci and start at 0: two records give "dato n. 0" and "dato n. 1".
// The caller puts the newest first; nothing is sorted here.
std::string elenco(const std::vector<voce>& voci) {
    std::string testo = intestazioneElenco;
    if (voci.empty())
        testo += nessunDato;
    for (size_t i = 0; i < voci.size(); ++i)
        testo += voceElenco(static_cast<int>(i), voci[i]);
    return testo;
}

const std::string elementoEliminato = "\n\n\telemento eliminato";
const std::string nessunElemento = "\n\n\tNessun elemento presente!!";

const std::string nessunTerminale = "vembro: nessun terminale da cui leggere i tasti\n";

std::string erroreDiScrittura(const std::string& causa) {
    return "vembro: errore di scrittura: " + causa + "\n";
}

const std::string aiuto =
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

std::string versione(const std::string& numero) {
    return "vembro " + numero +
           "\nCopyright (C) 2026 vembro maintainers\n"
           "Licenza GPLv3+: GNU GPL versione 3 o successiva <https://gnu.org/licenses/gpl.html>.\n"
           "Questo e' software libero: sei libero di modificarlo e ridistribuirlo.\n"
           "Non c'e' ALCUNA GARANZIA, nei limiti permessi dalla legge.\n";
}

std::string erroreDiUso(const std::string& errore, const std::string& nominatoMostrato) {
    return "vembro: " + errore + " '" + nominatoMostrato +
           "'\nProva 'vembro --help' per saperne di piu'.\n";
}

std::vector<std::string> righe(const std::string& testo) {
    // Starts with one empty line, so n newlines give n + 1 lines: "a\n" gives "a" and "", and an
    // empty text gives one empty line.
    std::vector<std::string> linee(1);
    for (char c : testo) {
        if (c == '\n')
            linee.emplace_back();
        else
            linee.back().push_back(c);
    }
    return linee;
}

std::string ultimaSchermata(const std::string& testo) {
    // The newline before the last altezzaSchermo lines, if there is one.
    size_t aCapo = testo.size();
    for (int linee = 0; linee < altezzaSchermo; ++linee) {
        // A newline at index 0 has nothing before it, and aCapo - 1 would wrap round and make
        // rfind search from the end again.
        if (aCapo == 0)
            return testo;
        aCapo = testo.rfind('\n', aCapo - 1);
        if (aCapo == std::string::npos)
            return testo;
    }
    return testo.substr(aCapo + 1);
}

// Initialized after the constants above, so none of their initializers may call voceElenco, which
// reads these labels.
const std::string etichettaDato = "\n\n\tdato n. ";
const std::string etichettaNome = "\n\tnome : ";
const std::string etichettaCognome = "\n\tcognome : ";
const std::string etichettaStipendio = "\n\tstipendio : ";

}  // namespace testi
