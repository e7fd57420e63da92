// vembro_stress: a million records typed in, listed to a file and deleted
// again, through a pseudo-terminal, as one session with every key typed
// ahead; then as many added and deleted once more. Checks that nothing
// hangs, that the listing holds every record once, newest first, that the
// count ends at 0, and that the deleted records' memory went back to the
// free store: the second round fits in the memory of the first.
//
//   vembro_stress [--record N] [--programma PATH] [--prefisso "COMMAND ..."]
//
// With --prefisso (valgrind, for instance) the program runs under that
// command and the memory readings, which would be the command's, are left
// out; so are they below 100,000 records, too few to stand out from the
// allocator's own margins.
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

namespace {

namespace fs = std::filesystem;

// A record takes at least this much (the record without the allocator's
// header). Less than this resident per record means the records were never
// all there; twice this means that the second round did not reuse the
// memory that the deletes of the first gave back.
constexpr long byteMinimiPerRecord = 80;

// From how many records on the memory readings count.
constexpr long recordPerMemoria = 100000;

struct opzioni {
    long record = 1000000;
    std::string programma = VEMBRO_PROGRAMMA;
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

// The count that the menu shows last before position fine, or -1.
long contatoreMenu(std::string_view testo, size_t fine) {
    static const std::string_view etichetta = "\n\telementi inseriti : ";
    const size_t p = testo.rfind(etichetta, fine);
    if (p == std::string_view::npos)
        return -1;
    return std::strtol(std::string(testo.substr(p + etichetta.size(), 20)).c_str(), nullptr, 10);
}

// Where the listing of n records starts in the output, after checking that
// it holds record n-1 as number 0, down to record 0 as number n-1, and
// that the menu follows it. An empty string when all is well, else what
// went wrong.
std::string controllaElenco(std::string_view testo, long n, size_t& inizio) {
    static const std::string_view titolo = "\n\n\tdati inseriti";
    inizio = testo.find(titolo);
    if (inizio == std::string_view::npos)
        return "no listing";
    if (testo.find(titolo, inizio + 1) != std::string_view::npos)
        return "two listings";
    size_t p = inizio + titolo.size();
    std::string atteso;
    for (long i = 0; i < n; ++i) {
        const long record = n - 1 - i;
        atteso = "\n\n\tdato n. " + std::to_string(i) + "\n\tnome : " + nomeDi(record) +
                 "\n\tcognome : " + cognomeDi(record) + "\n\tstipendio : " + stipendioDi(record);
        if (testo.compare(p, atteso.size(), atteso) != 0)
            return "number " + std::to_string(i) + " is not record " + std::to_string(record) +
                   ", the listing reads: " + std::string(testo.substr(p, atteso.size() + 20));
        p += atteso.size();
    }
    if (testo.compare(p, 11, "\n\tvembro 3\n") != 0)
        return "the menu does not follow the last record: " + std::string(testo.substr(p, 40));
    return "";
}

opzioni leggiOpzioni(int argc, char** argv) {
    opzioni o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string parola = argv[i], valore = argv[i + 1];
        if (parola == "--record")
            o.record = std::atol(valore.c_str());
        else if (parola == "--programma")
            o.programma = valore;
        else if (parola == "--prefisso") {
            std::istringstream parole(valore);
            for (std::string p; parole >> p;)
                o.prefisso.push_back(p);
        } else
            throw std::invalid_argument("unknown argument " + parola);
    }
    if (argc % 2 == 0 || o.record <= 0)
        throw std::invalid_argument("usage: vembro_stress [--record N] [--programma P] [--prefisso C]");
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

// The whole output: one listing of the first round, every delete, the count.
void controllaUscita(verifiche& v, const std::string& percorso, long n) {
    const auto partenza = std::chrono::steady_clock::now();
    const mappa uscita(percorso);
    const std::string_view testo = uscita.testo();
    size_t inizio = 0;
    const std::string guasto = controllaElenco(testo, n, inizio);
    v.verifica("every record listed once, newest first", guasto.empty(), guasto);
    if (guasto.empty())
        v.verifica("the menu before the listing counts every record",
                   contatoreMenu(testo, inizio) == n, std::to_string(contatoreMenu(testo, inizio)));
    const size_t eliminati = conta(testo, "\n\n\telemento eliminato");
    v.verifica("every record deleted", eliminati == 2 * static_cast<size_t>(n),
               std::to_string(eliminati) + " deletes for " + std::to_string(2 * n) + " records");
    v.verifica("no delete found the list empty",
               testo.find("Nessun elemento presente") == std::string_view::npos);
    v.verifica("the count ends at 0", contatoreMenu(testo, testo.size()) == 0,
               std::to_string(contatoreMenu(testo, testo.size())));
    std::cout << "output: " << testo.size() / (1 << 20) << " MiB checked in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - partenza).count()
              << " s" << std::endl;
}

// The growth of memory from the first menu to the peak: the records of one
// round, not of two.
void controllaMemoria(verifiche& v, const esito& e, long n) {
    const long crescita = e.piccoKiB - e.letture.front().residenteKiB;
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

    sessione s;
    s.comando = o.prefisso;
    s.comando.push_back(o.programma);
    s.ingresso = cartella.file("ingresso");
    s.uscita = cartella.file("uscita");
    s.copione = {{"1", n}, {"2x", 1}, {"3x", n}, {"1", n}, {"3x", n}, {"e", 1}};
    if (memoria)
        s.tappe = {0};  // the memory at the first menu
    s.silenzioMassimo = 120;
    scriviIngresso(s.ingresso, 2 * n);

    std::cout << "stress: " << n << " records added, listed and deleted, then added and deleted again"
              << (o.prefisso.empty() ? "" : " under " + o.prefisso.front()) << std::endl;
    const esito e = esegui(s);
    std::cout << "session: " << e.secondi << " s wall, " << e.cpuUtente << " s user + "
              << e.cpuSistema << " s system CPU, peak memory " << e.piccoKiB / 1024 << " MiB"
              << std::endl;

    verifiche v;
    v.verifica("the session ends on its own", !e.bloccato, "no progress for "
               + std::to_string(s.silenzioMassimo) + " s; last screen:\n" + e.coda);
    v.verifica("exit status 1", e.stato == 1, std::to_string(e.stato) + "; last screen:\n" + e.coda);
    v.verifica("every menu drawn", e.menuDisegnati == cicli(s.copione),
               std::to_string(e.menuDisegnati) + " of " + std::to_string(cicli(s.copione)));
    controllaUscita(v, s.uscita, n);
    if (memoria && !e.letture.empty())
        controllaMemoria(v, e, n);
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
