#include "testi.h"

namespace testi {

std::string menu(int n) {
    return "\n\tvembro 3\n\n\tmenu'\n\n\telementi inseriti : " + std::to_string(n) +
           "\n\n\t1 - aggiungi dati\n\t2 - visualizza dati inseriti\n\t3 - elimina ultimo inserito"
           "\n\te - esci\n\tscelta : ";
}

const std::string promptNome = "\n\n\tinserisci il nome : ";
const std::string promptCognome = "\tinserisci il cognome : ";
const std::string promptStipendio = "\tinserisci lo stipendio : ";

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

std::vector<std::string> righe(const std::string& testo) {
    std::vector<std::string> linee(1);
    for (char c : testo) {
        if (c == '\n')
            linee.emplace_back();
        else
            linee.back().push_back(c);
    }
    return linee;
}

const std::string etichettaDato = "\n\n\tdato n. ";
const std::string etichettaNome = "\n\tnome : ";
const std::string etichettaCognome = "\n\tcognome : ";
const std::string etichettaStipendio = "\n\tstipendio : ";

}  // namespace testi
