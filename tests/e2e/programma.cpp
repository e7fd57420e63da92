// The program's command and the tests' waits, from VEMBRO_RUN_UNDER and from
// how the tests were built.
#include "programma.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "sonda.h"
#include "testi.h"

#ifndef VEMBRO_PROGRAM
#error "VEMBRO_PROGRAM must name the program under test"
#endif

namespace e2e {

namespace {

// The words of VEMBRO_RUN_UNDER.
std::vector<std::string> prefisso() {
    // getenv gives null for an unset variable, and a string must not be built from null, so unset
    // and empty both yield no words. The split is on white space alone: quotes do not hold a word
    // together.
    const char* valore = std::getenv("VEMBRO_RUN_UNDER");
    std::istringstream flusso(valore != nullptr ? valore : "");
    return {std::istream_iterator<std::string>(flusso), std::istream_iterator<std::string>()};
}

}  // namespace

std::vector<std::string> comandoProgramma() {
    std::vector<std::string> comando = prefisso();
    comando.push_back(VEMBRO_PROGRAM);
    return comando;
}

std::vector<std::string> ambienteProgramma(const cartellaTemporanea& cartella) {
    // Both runs of this program, on a test's own terminal or under the recording shell, need the
    // reports kept in the folder, since controllaRapporti looks only there.
    return sovrapponi(ambienteDiProva(cartella.percorso()), cartella.ambienteSanitizer());
}

avvio avvioProgramma(const cartellaTemporanea& cartella) {
    avvio a;
    a.comando = comandoProgramma();
    a.ambiente = ambienteProgramma(cartella);
    return a;
}

const std::string pulisci = "\x1b[H\x1b[2J\x1b[3J";
const std::string ridisegno = "\x1b[H\x1b[K\r\n\x1b[J\x1b[H";

// Tabs are expanded before sulTerminale adds carriage returns, which would otherwise count as
// columns. Each byte counts as one column.
std::string domandaSulTerminale(const std::string& domanda) {
    std::string disegnata;
    std::size_t colonna = 0;
    for (char c : domanda) {
        if (c == '\t') {
            // A tab always moves at least one column: after "ab" it gives 8 - 2 = 6 blanks, and at
            // column 8 it gives a full 8.
            const std::size_t spazi = 8 - colonna % 8;
            disegnata.append(spazi, ' ');
            colonna += spazi;
        } else {
            disegnata.push_back(c);
            colonna = c == '\n' ? 0 : colonna + 1;
        }
    }
    return sulTerminale(disegnata);
}

std::string sulTerminale(const std::string& testo) {
    std::string schermo;
    for (char c : testo) {
        if (c == '\n')
            schermo += '\r';
        schermo += c;
    }
    return schermo;
}

void controllaRapporti(const cartellaTemporanea& cartella) {
    // ADD_FAILURE does not leave the function, so one run lists every report, and a destructor
    // such as conDomanda's can make this call.
    for (const auto& rapporto : cartella.rapportiSanitizer())
        ADD_FAILURE() << "sanitizer report " << rapporto;
}

bool sottoValgrind() {
    // Only the last part of each word's path is compared, so /usr/bin/valgrind counts, and so does
    // valgrind placed after another command such as env.
    for (const auto& parola : prefisso())
        if (std::filesystem::path(parola).filename() == "valgrind")
            return true;
    return false;
}

// GCC says so by a macro of its own, clang by a feature.
bool conSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The feature is tested in an #if of its own because a preprocessor without __has_feature
    // could not parse the call, even behind defined() in the same condition.
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::chrono::milliseconds tempo(int ms) {
    // Worked out once, at the first call, so a later change of the variable has no effect.
    // Valgrind takes precedence: 5000 ms becomes 50000 under it, 15000 with AddressSanitizer.
    static const int volte = sottoValgrind() ? 10 : conSanitizer() ? 3 : 1;
    return std::chrono::milliseconds(static_cast<long long>(ms) * volte);
}

bool aspetta(int ms, const std::function<bool()>& condizione) {
    const auto scadenza = std::chrono::steady_clock::now() + tempo(ms);
    for (;;) {
        // The condition is looked at before the clock, so it is tried at least once, even with a
        // wait of zero.
        if (condizione())
            return true;
        if (std::chrono::steady_clock::now() > scadenza)
            return false;
        // Each look costs a tmux call of about 17 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

void leggiOra(int fd, std::string& dove) {
    char blocco[65536];
    ssize_t letti;
    // The loop ends when read gives 0 or -1, so an empty terminal, a closed one and an error look
    // alike to the caller. On a descriptor that blocks it would hang here.
    while ((letti = read(fd, blocco, sizeof blocco)) > 0)
        dove.append(blocco, static_cast<size_t>(letti));
}

bool leggiFinche(int fd, std::string& dove, const std::function<bool()>& condizione, int ms) {
    const auto scadenza = std::chrono::steady_clock::now() + tempo(ms);
    for (;;) {
        leggiOra(fd, dove);
        if (condizione())
            return true;
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - std::chrono::steady_clock::now());
        if (resta.count() <= 0)
            return false;
        pollfd attesa{fd, POLLIN, 0};
        // The wait is cut into slices of 50 ms at most because a condition can come true with no
        // new output, as when the program ends silently.
        poll(&attesa, 1, static_cast<int>(std::min<long>(resta.count(), 50)));
    }
}

bool finisceCon(const std::string& testo, const std::string& fine) {
    // The sizes are compared first because the subtraction is unsigned and would wrap round for a
    // text shorter than its ending.
    return testo.size() >= fine.size() && testo.compare(testo.size() - fine.size(), fine.size(), fine) == 0;
}

std::string senzaACapo(std::string testo) {
    while (!testo.empty() && (testo.back() == '\n' || testo.back() == '\r'))
        testo.pop_back();
    return testo;
}

size_t occorrenze(const std::string& testo, const std::string& parte) {
    size_t quante = 0;
    // The search resumes after each match, so overlaps are not counted: "aaa" holds "aa" once. The
    // part must not be empty, or the search would never advance.
    for (size_t da = testo.find(parte); da != std::string::npos; da = testo.find(parte, da + parte.size()))
        ++quante;
    return quante;
}

// The size is set inside the initializer because the program starts as programma_ is built. That
// member must stay declared before tty_, whose name comes from the open master.
pseudoTerminale::pseudoTerminale(avvio a)
    : programma_([&a] {
          a.righe = testi::altezzaSchermo;
          a.colonne = testi::larghezzaSchermo;
          return a;
      }()),
      tty_(ptsname(programma_.master())) {}

bool pseudoTerminale::pronto() const {
    return sonda::pronto(tty_, programma_.pid());
}

void pseudoTerminale::scrivi(const std::string& testo) {
    const ssize_t scritti = write(programma_.master(), testo.data(), testo.size());
    EXPECT_EQ(scritti, static_cast<ssize_t>(testo.size())) << "a write to the terminal";
}

bool pseudoTerminale::batti(const std::string& testo, int ms) {
    // The count is taken before the write: a program quick enough to wake and sleep again would
    // otherwise leave it unchanged, and the wait would run to its limit.
    const long prima = sonda::sonni(pid());
    scrivi(testo);
    return leggiFinche([&](const std::string&) { return sonda::sonni(pid()) != prima && pronto(); }, ms);
}

bool pseudoTerminale::leggiFinche(const std::function<bool(const std::string&)>& condizione, int ms) {
    // The e2e:: prefix is needed because the member hides the free function of the same name. The
    // condition sees everything since the start, so a caller after new output must search from an
    // earlier size.
    return e2e::leggiFinche(programma_.master(), arrivato_, [&] { return condizione(arrivato_); }, ms);
}

bool pseudoTerminale::leggiFinoA(size_t quanti, int ms) {
    const auto scadenza = std::chrono::steady_clock::now() + tempo(ms);
    char blocco[4096];
    while (arrivato_.size() < quanti && std::chrono::steady_clock::now() < scadenza) {
        pollfd attesa{programma_.master(), POLLIN, 0};
        poll(&attesa, 1, 50);
        // The read is capped at what is still missing: for 5000 bytes, at most 4096 and then the
        // remaining 904.
        const ssize_t letti = read(programma_.master(), blocco, std::min(sizeof blocco, quanti - arrivato_.size()));
        if (letti > 0)
            arrivato_.append(blocco, static_cast<size_t>(letti));
    }
    return arrivato_.size() >= quanti;
}

std::optional<int> pseudoTerminale::leggiFinoAllaFine(int ms) {
    int stato = -1;
    const bool finito = leggiFinche([&](const std::string&) { return programma_.finito(stato); }, ms);
    // Each round reads first and then asks whether the program has ended, so its last bytes can
    // arrive between the two steps.
    leggiOra(programma_.master(), arrivato_);  // what it wrote before it ended
    if (!finito)
        return std::nullopt;
    return stato;
}

// The inner shell writes its own process id, then becomes the program.
const char* const shellDiRegistro = R"(d=$1 ignora=$2 preambolo=$3; shift 3
cd "$d"
trap : INT QUIT HUP
if [ "$ignora" = si ]; then trap '' HUP; fi
stty -g < /dev/tty > "$d/stty-prima" 2>/dev/null
if [ -e "$d/ingresso" ]; then exec < "$d/ingresso"; fi
eval "$preambolo"
sh -c 'echo $$ > "$0/pid"; exec "$@"' "$d" "$@"
s=$?
stty -g < /dev/tty > "$d/stty-dopo" 2>/dev/null
echo $s > "$d/stato.tmp" && mv "$d/stato.tmp" "$d/stato")";

std::optional<int> statoRegistrato(const cartellaTemporanea& cartella) {
    std::optional<std::string> testo;
    // The shell renames the finished file into place, so once it can be read it is whole.
    if (!aspetta(5000, [&] { return (testo = leggiSeEsiste(cartella.file("stato"))).has_value(); }))
        return std::nullopt;
    return std::atoi(testo->c_str());
}

testing::AssertionResult finitoCon(const cartellaTemporanea& cartella, int atteso) {
    const auto stato = statoRegistrato(cartella);
    if (!stato)
        return testing::AssertionFailure() << "the program did not end";
    if (*stato != atteso)
        return testing::AssertionFailure() << "exit status " << *stato << ", not " << atteso;
    const std::string prima = senzaACapo(leggiFile(cartella.file("stty-prima")));
    const std::string dopo = senzaACapo(leggiFile(cartella.file("stty-dopo")));
    // The shell writes both settings files before the status, so they are complete by now. Two
    // failed stty calls would leave two empty, equal texts, hence the check for an empty one.
    if (prima.empty() || prima != dopo)
        return testing::AssertionFailure() << "terminal settings before: " << prima << "\nand after: " << dopo;
    return testing::AssertionSuccess();
}

}  // namespace e2e
