// The interactive shell in the pane and the command lines typed into it.
#include "shell.h"

#include "programma.h"

namespace e2e {

namespace {

// The lines that the test types: fixed text, all data comes from the
// shell's positional parameters.
const char* const prepara = R"(D=$1; shift; stty -g > "$D/stty-prima")";
// D is set and the folder shifted away by the first line typed, so a second shift here would drop
// the program's first word.
const char* const preparaAncora = R"(stty -g > "$D/stty-prima")";
// "$D" lands in $0 and the program's words in "$@". The inner sh writes its own process id and
// then execs, so that id becomes the program's.
const char* const lanciaLavoro =
    R"(sh -c 'echo $$ > "$0/pid"; if [ -e "$0/ingresso" ]; then exec < "$0/ingresso"; fi; exec "$@"' "$D" "$@")";
const char* const lanciaInCat =
    R"(sh -c 'echo $$ > "$0/pid"; exec "$@"' "$D" "$@" | cat)";
// A signal ignored by trap '' stays ignored through exec, and the parentheses keep the interactive
// shell's own handling unchanged.
const char* const lanciaSenzaTtou =
    R"((trap '' TTOU; exec sh -c 'echo $$ > "$0/pid"; exec "$@"' "$D" "$@") &)";
const char* const lanciaPoiCatV = R"(sh -c '"$@"; cat -v' sh "$@")";
// Takes the folder from $1 itself, so the parameters must not have been shifted yet.
const char* const lanciaScript = R"(D=$1; shift; sh -c "$REGISTRO" sh "$D" no "" "$@")";
// $? is read first because stty would replace it. The mv comes last, so once stato exists both it
// and stty-dopo are whole.
const char* const registraFine =
    R"(echo $? > "$D/stato.tmp"; stty -g > "$D/stty-dopo"; mv "$D/stato.tmp" "$D/stato")";

}  // namespace

shell::shell(quale interprete, const std::string& campi) : terminale(soloCartella{}) {
    // Must precede avvia's shell: lanciaLavoro redirects standard input only if this file exists,
    // and otherwise the program reads the terminal.
    if (!campi.empty())
        scriviFile(cartella().file("ingresso"), campi);
    // With -s the shell reads commands from the terminal, and the words after -- become $1 (the
    // folder) and the program's command.
    std::vector<std::string> comando = {"sh", "-i", "-s", "--", cartella().percorso()};
    if (interprete == quale::bash)
        comando = {"bash", "--norc", "--noprofile", "-i", "-s", "--", cartella().percorso()};
    for (auto& parola : comandoProgramma())
        comando.push_back(parola);
    avvia(comando, {"PS1=$ ", std::string("REGISTRO=") + shellDiRegistro});
}

testing::AssertionResult shell::aspettaPrompt() {
    std::vector<std::string> righe;
    const auto alPrompt = [&] {
        righe = istantanea().righe;
        // From the bottom up, the first line with text decides: "scelta$ " passes, while a "$ "
        // higher up doesn't count.
        for (auto riga = righe.rbegin(); riga != righe.rend(); ++riga)
            if (!riga->empty())
                return riga->size() >= 2 && riga->compare(riga->size() - 2, 2, "$ ") == 0;
        return false;
    };
    if (aspetta(5000, alPrompt))
        return testing::AssertionSuccess();
    auto risultato = testing::AssertionFailure() << "no shell prompt; the screen shows:\n";
    for (const auto& riga : righe)
        risultato << "|" << riga << "|\n";
    return risultato;
}

void shell::salvaImpostazioni() {
    digita(preparata_ ? preparaAncora : prepara);
    premi("Enter");
    preparata_ = true;
}

void shell::lancia(bool dentroScript) {
    // lanciaScript does its own shift; after salvaImpostazioni it would take the program's first
    // word for the folder.
    if (!dentroScript)
        salvaImpostazioni();
    digita(dentroScript ? lanciaScript : lanciaLavoro);
    premi("Enter");
}

void shell::lanciaInTubo() {
    salvaImpostazioni();
    digita(lanciaInCat);
    premi("Enter");
}

void shell::lanciaInSfondoSenzaTtou() {
    salvaImpostazioni();
    digita(lanciaSenzaTtou);
    premi("Enter");
}

void shell::lanciaPoiCat() {
    salvaImpostazioni();
    digita(lanciaPoiCatV);
    premi("Enter");
}

void shell::registra() {
    digita(registraFine);
    premi("Enter");
}

testing::AssertionResult shell::lanciaAlMenu(bool dentroScript) {
    if (auto prompt = aspettaPrompt(); !prompt)
        return prompt;
    lancia(dentroScript);
    return aspettaSchermo(testi::menu(0));
}

testing::AssertionResult shell::esceConE(int n, bool dentroScript) {
    if (auto menu = aspettaSchermo(testi::menu(n)); !menu)
        return menu;
    premi("e");
    // registra reads $?, so it is typed only at the prompt that follows the program's end, before
    // any other command.
    if (!dentroScript) {
        if (auto prompt = aspettaPrompt(); !prompt)
            return prompt;
        registra();
    }
    return finitoCon(1);
}

}  // namespace e2e
