// vembro_stress: a million records typed in, listed to a file and deleted
// again, through a pseudo-terminal, as one session with every key typed
// ahead; then as many added and deleted once more. Checks that nothing
// hangs, that the listing holds every record once, newest first, that the
// count ends at 0, and that the deleted records' memory went back to the
// free store: the second round fits in the memory of the first.
//
//   vembro_stress [--records N] [--program PATH] [--prefix "COMMAND ..."]
//
// With --prefix (valgrind, for instance) the program runs under that
// command and the memory readings, which would be the command's, are left
// out; so are they below 100,000 records, too few to stand out from the
// allocator's own margins.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "campione.h"
#include "pilota.h"
#include "processo.h"
#include "testi.h"

namespace {

// A record takes at least this much (the record without the allocator's
// header). Less than this resident per record means the records were never
// all there; twice this means that the second round did not reuse the
// memory that the deletes of the first gave back.
constexpr long byteMinimiPerRecord = 80;

// From how many records on the memory readings count.
constexpr long recordPerMemoria = 100000;

struct opzioni {
    long record = 1000000;
    std::string programma = VEMBRO_PROGRAM;
    std::vector<std::string> prefisso;
};

// A file mapped into memory, read-only, as one string_view.
class mappa {
public:
    explicit mappa(const std::string& percorso) {
        const int fd = open(percorso.c_str(), O_RDONLY);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) < 0)
            throw std::runtime_error("cannot read " + percorso);
        dimensione_ = static_cast<size_t>(info.st_size);
        if (dimensione_ > 0) {
            dati_ = mmap(nullptr, dimensione_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (dati_ == MAP_FAILED)
                throw std::runtime_error("mmap " + percorso);
            madvise(dati_, dimensione_, MADV_SEQUENTIAL);
        }
        close(fd);
    }
    ~mappa() {
        if (dimensione_ > 0)
            munmap(dati_, dimensione_);
    }
    std::string_view testo() const { return {static_cast<const char*>(dati_), dimensione_}; }

private:
    void* dati_ = nullptr;
    size_t dimensione_ = 0;
};

size_t conta(std::string_view testo, std::string_view parte) {
    size_t volte = 0;
    for (size_t p = testo.find(parte); p != std::string_view::npos; p = testo.find(parte, p + 1))
        ++volte;
    return volte;
}

// True when the text holds the part at position dove.
bool tiene(std::string_view testo, size_t dove, const std::string& parte) {
    return dove <= testo.size() && testo.compare(dove, parte.size(), parte) == 0;
}

// What the text holds from position dove on, a little of it, for a report.
std::string daQui(std::string_view testo, size_t dove) {
    return std::string(testo.substr(std::min(dove, testo.size()), 60));
}

// Where the listing of n records starts in the output, after checking that
// it holds record n-1 as number 0, down to record 0 as number n-1, and
// that the menu with n records follows it. An empty string when all is
// well, else what went wrong.
std::string controllaElenco(std::string_view testo, long n, size_t& inizio) {
    inizio = testo.find(testi::intestazioneElenco);
    if (inizio == std::string_view::npos)
        return "no listing";
    if (testo.find(testi::intestazioneElenco, inizio + 1) != std::string_view::npos)
        return "two listings";
    size_t p = inizio + testi::intestazioneElenco.size();
    for (long i = 0; i < n; ++i) {
        const long record = n - 1 - i;
        const std::string atteso = testi::voceElenco(
            static_cast<int>(i), {nomeCampione(record), cognomeCampione(record), stipendioCampione(record)});
        if (!tiene(testo, p, atteso))
            return "number " + std::to_string(i) + " is not record " + std::to_string(record) +
                   ", the listing reads: " + daQui(testo, p);
        p += atteso.size();
    }
    if (!tiene(testo, p, testi::menu(static_cast<int>(n))))
        return "the menu does not follow the last record: " + daQui(testo, p);
    return "";
}

opzioni leggiOpzioni(int argc, char** argv) {
    opzioni o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string parola = argv[i], valore = argv[i + 1];
        if (parola == "--records")
            o.record = std::atol(valore.c_str());
        else if (parola == "--program")
            o.programma = valore;
        else if (parola == "--prefix") {
            std::istringstream parole(valore);
            for (std::string p; parole >> p;)
                o.prefisso.push_back(p);
        } else
            throw std::invalid_argument("unknown argument " + parola);
    }
    if (argc % 2 == 0 || o.record <= 0)
        throw std::invalid_argument("usage: vembro_stress [--records N] [--program P] [--prefix C]");
    return o;
}

// Counts and shows the outcome of each check.
class verifiche {
public:
    void verifica(const std::string& cosa, bool riuscita, const std::string& dettaglio = "") {
        std::cout << (riuscita ? "ok      " : "FAILED  ") << cosa;
        if (!riuscita && !dettaglio.empty())
            std::cout << ": " << dettaglio;
        std::cout << '\n';
        ++(riuscita ? riuscite_ : fallite_);
    }
    int chiudi() const {
        std::cout << "stress: " << riuscite_ << " passed, " << fallite_ << " failed\n";
        return fallite_ == 0 ? 0 : 1;
    }

private:
    int riuscite_ = 0, fallite_ = 0;
};

// The whole output: one listing of the first round, after the menu that
// counts every record; every delete; the menu of the empty list at the end.
void controllaUscita(verifiche& v, const std::string& percorso, long n) {
    const auto partenza = std::chrono::steady_clock::now();
    const mappa uscita(percorso);
    const std::string_view testo = uscita.testo();
    size_t inizio = 0;
    const std::string guasto = controllaElenco(testo, n, inizio);
    v.verifica("every record listed once, newest first", guasto.empty(), guasto);
    if (guasto.empty()) {
        const std::string menu = testi::menu(static_cast<int>(n));
        v.verifica("the menu before the listing counts every record",
                   inizio >= menu.size() && tiene(testo, inizio - menu.size(), menu),
                   daQui(testo, inizio - std::min(inizio, menu.size())));
    }
    const size_t eliminati = conta(testo, testi::elementoEliminato);
    v.verifica("every record deleted", eliminati == 2 * static_cast<size_t>(n),
               std::to_string(eliminati) + " deletes for " + std::to_string(2 * n) + " records");
    v.verifica("no delete found the list empty",
               testo.find(testi::nessunElemento) == std::string_view::npos);
    const std::string ultimo = testi::menu(0);
    v.verifica("the count ends at 0",
               testo.size() >= ultimo.size() && tiene(testo, testo.size() - ultimo.size(), ultimo),
               daQui(testo, testo.size() - std::min(testo.size(), ultimo.size())));
    std::cout << "output: " << testo.size() / (1 << 20) << " MiB checked in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - partenza).count()
              << " s" << std::endl;
}

// The growth of memory from the first menu to the peak: the records of one
// round, not of two.
void controllaMemoria(verifiche& v, const bilancio& b, long n) {
    const long crescita = b.piccoKiB - b.rilievi.front().residenteKiB;
    const std::string quanto = std::to_string(crescita) + " KiB at the peak above the first menu";
    v.verifica("the records were all in memory at once", crescita * 1024 >= n * byteMinimiPerRecord,
               quanto);
    v.verifica("the deletes gave the memory back for the second round",
               crescita * 1024 < 2 * n * byteMinimiPerRecord, quanto);
}

int stress(const opzioni& o) {
    const cartellaTemporanea cartella("stress");
    const long n = o.record;
    const bool memoria = o.prefisso.empty() && n >= recordPerMemoria;

    piano p;
    p.comando = o.prefisso;
    p.comando.push_back(o.programma);
    p.ingresso = cartella.file("ingresso");
    p.uscita = cartella.file("uscita");
    p.copione = {{"1", n}, {"2x", 1}, {"3x", n}, {"1", n}, {"3x", n}, {"e", 1}};
    if (memoria)
        p.tappe = {0};  // the memory at the first menu
    p.silenzioMassimo = 120;
    scriviCampioni(p.ingresso, 2 * n);

    std::cout << "stress: " << n << " records added, listed and deleted, then added and deleted again"
              << (o.prefisso.empty() ? "" : " under " + o.prefisso.front()) << std::endl;
    const bilancio b = pilota(p);
    std::cout << "session: " << b.secondi << " s wall, " << b.cpuUtente << " s user + "
              << b.cpuSistema << " s system CPU, peak memory " << b.piccoKiB / 1024 << " MiB"
              << std::endl;

    verifiche v;
    v.verifica("the session ends on its own", !b.bloccato, "no progress for "
               + std::to_string(p.silenzioMassimo) + " s; last screen:\n" + b.coda);
    v.verifica("exit status 1", b.stato == 1, std::to_string(b.stato) + "; last screen:\n" + b.coda);
    v.verifica("every menu drawn", b.menuDisegnati == contaCicli(p.copione),
               std::to_string(b.menuDisegnati) + " of " + std::to_string(contaCicli(p.copione)));
    controllaUscita(v, p.uscita, n);
    if (memoria && !b.rilievi.empty())
        controllaMemoria(v, b, n);
    else
        std::cout << "memory: not checked (a prefix, or fewer than " << recordPerMemoria
                  << " records)" << std::endl;
    return v.chiudi();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return stress(leggiOpzioni(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "vembro_stress: " << e.what() << '\n';
        return 2;
    }
}
