/*
 * Parses the text of a trace line by line, by searching for fixed marks rather than with a full
 * grammar. One path turns lines into calls, cuts them after each write that draws a menu, and
 * folds repeats within a cycle into a short list. The other path reads the file again by itself
 * and maps descriptor numbers to what they were opened as. Both strip the line's prefix and pick
 * out arguments with the same helpers, and calls are compared by their shown text alone.
 */
#include "traccia.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace {

// The clear that starts every menu, as strace writes the escape in it.
const std::string cancellaInTraccia = "\\33[2J";

// The line from the call's name on: past the process id and the time
// that strace -f -tt puts first.
std::string senzaPrefisso(const std::string& riga) {
    std::size_t da = 0;
    // Drops leading words made only of digits, colons and dots, so "812 10:20:30.5 read(3" becomes
    // "read(3". The first word with another character, or the last word of the line, ends the
    // loop.
    for (;;) {
        while (da < riga.size() && riga[da] == ' ')
            ++da;
        const std::size_t fine = riga.find(' ', da);
        if (fine == std::string::npos || riga.find_first_not_of("0123456789:.", da) < fine)
            return riga.substr(da);
        da = fine;
    }
}

// False for an empty text too, on which std::stoi would throw.
bool soloCifre(const std::string& testo) {
    return !testo.empty() && testo.find_first_not_of("0123456789") == std::string::npos;
}

// The arguments of a call, up to the first two, as written.
std::vector<std::string> primiArgomenti(const std::string& chiamata) {
    std::vector<std::string> argomenti;
    // Without a parenthesis, npos + 1 wraps to 0 and the search starts at the head of the line.
    std::size_t da = chiamata.find('(') + 1;
    while (argomenti.size() < 2 && da < chiamata.size()) {
        const std::size_t fine = chiamata.find_first_of(",)", da);
        if (fine == std::string::npos)
            break;
        argomenti.push_back(chiamata.substr(da, fine - da));
        if (chiamata[fine] == ')')
            break;
        // Steps over the comma and the blank that strace puts after it.
        da = fine + 2;
    }
    return argomenti;
}

// The error a call failed with, as in "= -1 EAGAIN (...)"; none when it
// did not fail.
std::string erroreDi(const std::string& chiamata) {
    // The last " = " is the one before the result; an earlier one may be part of the data shown in
    // the arguments.
    const std::size_t uguale = chiamata.rfind(" = ");
    if (uguale == std::string::npos || chiamata.compare(uguale + 3, 3, "-1 ") != 0)
        return {};
    const std::size_t da = uguale + 6;
    // If no blank follows the name, the count is huge and substr stops at the end of the text.
    return chiamata.substr(da, chiamata.find(' ', da) - da);
}

// A poll as the figures show it: the descriptors it waits for and how
// long, "poll([7, 3], -1)", from "poll([{fd=7, ...}, {fd=3, ...}], 2, -1)".
std::string vistaPoll(const std::string& chiamata, std::vector<int>& fd) {
    const std::size_t fineElenco = chiamata.find("], ");
    const std::size_t fineArgomenti = chiamata.find(") = ");
    // A poll cut in two has no ") = " on its first line, so it is shown by its bare name, with no
    // descriptors.
    if (fineElenco == std::string::npos || fineArgomenti == std::string::npos || fineArgomenti < fineElenco)
        return "poll";
    std::string vista = "poll([";
    // The bound keeps out the "fd=" entries that strace repeats after the result, and it also ends
    // the loop on npos, the largest value.
    for (std::size_t p = chiamata.find("fd=", 0); p < fineElenco; p = chiamata.find("fd=", p + 3)) {
        const std::string numero = chiamata.substr(p + 3, chiamata.find_first_of(",}", p) - p - 3);
        vista += (vista.back() == '[' ? "" : ", ") + numero;
        if (soloCifre(numero))
            fd.push_back(std::stoi(numero));
    }
    // The timeout is what stands between the last ", " of the arguments and the closing
    // parenthesis.
    const std::size_t virgola = chiamata.rfind(", ", fineArgomenti);
    return vista + "], " + chiamata.substr(virgola + 2, fineArgomenti - virgola - 2) + ")";
}

// A line of the trace as a call; false for a line that is none.
bool comeChiamata(const std::string& riga, chiamata& c) {
    const std::string testo = senzaPrefisso(riga);
    const std::size_t parentesi = testo.find('(');
    // Signal lines start with "---", exit lines with "+++" and resumed calls with "<...", so the
    // test of the first character drops them all.
    if (testo.empty() || !(std::isalpha(static_cast<unsigned char>(testo[0])) || testo[0] == '_') ||
        parentesi == std::string::npos)
        return false;
    c.nome = testo.substr(0, parentesi);
    c.vista = c.nome == "poll" ? vistaPoll(testo, c.fd) : c.nome;
    const std::vector<std::string> argomenti = primiArgomenti(testo);
    // A poll does not get a second suffix here, since its first argument starts with a bracket. An
    // openat on AT_FDCWD keeps its bare name.
    if (!argomenti.empty() && soloCifre(argomenti[0])) {
        c.fd.push_back(std::stoi(argomenti[0]));
        c.vista += "(" + argomenti[0];
        // The request is part of the text so that different ioctls on one descriptor do not count
        // as repeats.
        if (c.nome == "ioctl" && argomenti.size() > 1)
            c.vista += ", " + argomenti[1];
        c.vista += ")";
    }
    const std::string errore = erroreDi(testo);
    if (!errore.empty())
        c.vista += " " + errore;
    c.quadro = c.nome == "write" && testo.find(cancellaInTraccia) != std::string::npos;
    return true;
}

// True when the l calls from a are the same as the l calls from b.
bool uguali(const std::vector<chiamata>& ciclo, std::size_t a, std::size_t b, std::size_t l) {
    // The caller must make sure that both runs end within the cycle; no bounds are checked here.
    for (std::size_t k = 0; k < l; ++k)
        if (ciclo[a + k].vista != ciclo[b + k].vista)
            return false;
    return true;
}

}  // namespace

std::vector<chiamata> leggiTraccia(const std::string& percorso) {
    std::ifstream file(percorso);
    if (!file)
        throw std::runtime_error("no trace in " + percorso);
    std::vector<chiamata> chiamate;
    std::string riga;
    while (std::getline(file, riga)) {
        // Made anew for each line, because comeChiamata appends to the descriptors and sets the
        // fields only when the line is a call.
        chiamata c;
        if (comeChiamata(riga, c))
            chiamate.push_back(std::move(c));
    }
    return chiamate;
}

std::vector<std::vector<chiamata>> perCiclo(const std::vector<chiamata>& chiamate) {
    // Starts with one empty piece and opens another after each menu, so n menus give n + 1 pieces.
    // The last is empty when the trace ends on a menu, and the write that draws a menu closes its
    // own cycle.
    std::vector<std::vector<chiamata>> cicli(1);
    for (const chiamata& c : chiamate) {
        cicli.back().push_back(c);
        if (c.quadro)
            cicli.emplace_back();
    }
    return cicli;
}

std::map<int, std::string> descrittori(const std::string& percorso) {
    std::ifstream file(percorso);
    std::map<int, std::string> quali;
    std::string riga;
    while (std::getline(file, riga)) {
        const std::string testo = senzaPrefisso(riga);
        const std::size_t uguale = testo.rfind(" = ");
        if (uguale == std::string::npos)
            continue;
        // The first word of the result: "3", or "-1" for a failed call, which soloCifre then
        // refuses.
        const std::string risultato = testo.substr(uguale + 3, testo.find(' ', uguale + 3) - uguale - 3);
        const std::vector<std::string> argomenti = primiArgomenti(testo);
        const std::size_t virgolette = testo.find('"');
        if ((testo.rfind("openat(", 0) == 0 || testo.rfind("open(", 0) == 0) && soloCifre(risultato) &&
            virgolette != std::string::npos) {
            quali[std::stoi(risultato)] = testo.substr(virgolette + 1, testo.find('"', virgolette + 1) - virgolette - 1);
        } else if ((testo.rfind("dup", 0) == 0 || (testo.rfind("fcntl(", 0) == 0 && testo.find("F_DUPFD") != std::string::npos)) &&
                   soloCifre(risultato) && !argomenti.empty()) {
            // The prefix "dup" covers dup2 and dup3 as well. Each assignment replaces an earlier
            // one for the same number, so the latest owner stays.
            quali[std::stoi(risultato)] = "a copy of " + argomenti[0];
        } else if (testo.rfind("pipe", 0) == 0 && risultato == "0") {
            // A pipe returns 0 and puts its descriptors in the brackets: "pipe([5, 6]) = 0" names
            // 5 and 6. std::stoi skips the blank before the second.
            const std::size_t da = testo.find('[') + 1;
            const std::size_t virgola = testo.find(',', da);
            const std::size_t fine = testo.find(']', da);
            if (da == 0 || virgola == std::string::npos || fine == std::string::npos)
                continue;
            quali[std::stoi(testo.substr(da, virgola - da))] = "a pipe's read end";
            quali[std::stoi(testo.substr(virgola + 1, fine - virgola - 1))] = "a pipe's write end";
        }
    }
    return quali;
}

std::string elenca(const std::vector<chiamata>& ciclo) {
    constexpr std::size_t gruppoMassimo = 4;
    std::string elenco;
    for (std::size_t i = 0; i < ciclo.size();) {
        // The group of calls from here that repeats over the most calls.
        std::size_t lunghezza = 1, volte = 1;
        // Room for two groups is required, so a repeat is possible and uguali stays in range.
        for (std::size_t l = 1; l <= gruppoMassimo && i + 2 * l <= ciclo.size(); ++l) {
            std::size_t v = 1;
            while (i + (v + 1) * l <= ciclo.size() && uguali(ciclo, i, i + v * l, l))
                ++v;
            // Strictly more calls must be covered, so a tie keeps the shorter group: four equal
            // calls give "×4", not a pair "×2". For A, B, A, B, C the pair covers four calls and
            // wins, and C follows alone.
            if (v > 1 && v * l > volte * lunghezza) {
                lunghezza = l;
                volte = v;
            }
        }
        std::string gruppo;
        for (std::size_t k = i; k < i + lunghezza; ++k)
            gruppo += (gruppo.empty() ? "" : ", ") + ciclo[k].vista;
        if (volte > 1)
            gruppo = (lunghezza > 1 ? "(" + gruppo + ")" : gruppo) + " ×" + std::to_string(volte);
        elenco += (elenco.empty() ? "" : ", ") + gruppo;
        i += lunghezza * volte;
    }
    return elenco.empty() ? "none" : elenco;
}
