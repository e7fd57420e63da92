// vembro_listing: what listing costs beside the least it could cost. The
// list command walks the records and formats each salary; beside it a
// plain loop writes the same bytes with one buffered stream. Both write
// into the same kind of buffer, which is thrown away when full, so the
// ratio of the two is the price of the command's own code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>

#include "campione.h"
#include "comandi.h"
#include "nodo.h"
#include "obiettivi.h"
#include "tabella.h"
#include "testi.h"

namespace {

// How much the listing may cost, as a multiple of the plain loop.
constexpr double rapportoMassimo = massimo("listing-over-loop");

// A stream buffer the size of the standard output's, emptied when full.
class scarico : public std::streambuf {
public:
    scarico() { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
    int_type overflow(int_type c) override {
        benchmark::DoNotOptimize(buffer_);
        setp(buffer_, buffer_ + sizeof buffer_);
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    char buffer_[BUFSIZ];
};

// Salaries of every kind the listing shows: whole, with decimals, rounded
// to six digits, in exponent form, negative.
const double stipendi[] = {950, 1234.5, 2873.25, 12.3456789, 1e6, 45000, -310.75, 0.5};

// A list of n records, newest first, built as the add command does it.
nodo* creaLista(long n) {
    nodo* testa = nullptr;
    for (long i = 0; i < n; ++i) {
        auto nuovo = std::make_unique<nodo>();
        nuovo->nome = nomeCampione(i);
        nuovo->cognome = cognomeCampione(i);
        nuovo->stipendio = stipendi[i % 8];
        collega(testa, std::move(nuovo));
    }
    return testa;
}

// The same bytes as the list command, in the plainest way.
void elencoSemplice(std::ostream& uscita, const nodo* testa) {
    uscita << testi::intestazioneElenco;
    int posizione = 0;
    for (const nodo* r = testa; r != nullptr; r = r->successivo)
        uscita << testi::etichettaDato << posizione++ << testi::etichettaNome << r->nome
               << testi::etichettaCognome << r->cognome << testi::etichettaStipendio
               << r->stipendio;
}

// The list command, writing through std::cout into a buffer of ours.
void elencoComando(std::streambuf* destinazione, nodo* testa) {
    std::streambuf* prima = std::cout.rdbuf(destinazione);
    visualizza(testa);
    std::cout.flush();
    std::cout.rdbuf(prima);
}

// Holds one list per size for the whole run.
nodo* lista(long n) {
    static std::map<long, nodo*> liste;
    nodo*& testa = liste[n];
    if (testa == nullptr)
        testa = creaLista(n);
    return testa;
}

void comandoElenco(benchmark::State& stato) {
    nodo* testa = lista(stato.range(0));
    scarico buffer;
    for (auto _ : stato)
        elencoComando(&buffer, testa);
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
}

void cicloSemplice(benchmark::State& stato) {
    nodo* testa = lista(stato.range(0));
    scarico buffer;
    std::ostream uscita(&buffer);
    for (auto _ : stato) {
        elencoSemplice(uscita, testa);
        uscita.flush();
    }
    stato.SetItemsProcessed(stato.iterations() * stato.range(0));
}

// The least time of the repetitions: what the code costs when nothing else
// on the machine gets in its way.
double minimo(const std::vector<double>& tempi) {
    return *std::min_element(tempi.begin(), tempi.end());
}

BENCHMARK(comandoElenco)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimo);
BENCHMARK(cicloSemplice)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimo);

// Shows every run as the console reporter does and keeps the CPU time of
// each: the least when runs are repeated.
class resoconto : public benchmark::ConsoleReporter {
public:
    resoconto() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& corse) override {
        ConsoleReporter::ReportRuns(corse);
        for (const Run& corsa : corse) {
            const bool conta = corsa.run_type == Run::RT_Aggregate ? corsa.aggregate_name == "min"
                                                                   : corsa.repetitions <= 1;
            if (conta && !corsa.error_occurred)
                tempi[corsa.run_name.args][corsa.run_name.function_name] = corsa.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, std::map<std::string, double>> tempi;  // by size, then by benchmark
};

// Checks that both ways write the same bytes, or the ratio means nothing.
bool stessiByte() {
    nodo* testa = lista(1000);
    std::stringbuf comando, semplice;
    elencoComando(&comando, testa);
    std::ostream uscita(&semplice);
    elencoSemplice(uscita, testa);
    return comando.str() == semplice.str();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (!stessiByte()) {
        std::cerr << "vembro_listing: the plain loop does not write what the list command writes\n";
        return 2;
    }
    // The runs go out as a block of Markdown, the targets as a table.
    resoconto r;
    std::ostringstream corse;
    r.SetOutputStream(&corse);
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    std::cout << "CPU time of one listing of N records into a buffer of standard output's "
                 "size that is thrown away when full.\n\n```\n" << corse.str() << "```\n";

    std::vector<obiettivo> obiettivi;
    for (const auto& [dimensione, tempi] : r.tempi) {
        const auto comando = tempi.find("comandoElenco");
        const auto semplice = tempi.find("cicloSemplice");
        if (comando == tempi.end() || semplice == tempi.end())
            continue;
        const double rapporto = comando->second / semplice->second;
        obiettivi.push_back({"listing-over-loop", "listing " + migliaia(std::stol(dimensione)) + " records ≤ " +
                                 fisso(rapportoMassimo, 1) + "× the plain loop",
                             fisso(rapporto, 2) + "×", rapporto <= rapportoMassimo, true});
    }
    return stampaObiettivi(obiettivi) ? 0 : 1;
}
