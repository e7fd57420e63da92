// Fuzz target for convertiStipendio: for every word, its verdict and value
// must match the tests' own opinion (tests/supporto/riferimento.h), and a
// rejected word must leave the salary untouched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "campi.h"
#include "riferimento.h"

namespace {

std::uint64_t bit(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Prints the word and both opinions, then stops with a finding.
[[noreturn]] void discordanza(const char* cosa, const std::string& parola, bool atteso,
                              double valoreAtteso, bool ottenuto, double valoreOttenuto) {
    std::fprintf(stderr, "salary word mismatch (%s), %zu bytes: \"", cosa, parola.size());
    for (const char c : parola) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && u != '"' && u != '\\')
            std::fputc(u, stderr);
        else
            std::fprintf(stderr, "\\x%02x", u);
    }
    std::fprintf(stderr, "\"\n  expected: %s %a (%.17g)\n  got:      %s %a (%.17g)\n",
                 atteso ? "accept" : "reject", valoreAtteso, valoreAtteso,
                 ottenuto ? "accept" : "reject", valoreOttenuto, valoreOttenuto);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti) {
    const std::string parola(reinterpret_cast<const char*>(dati), quanti);
    const double segnaposto = -7.25;  // what a rejected word must leave behind

    double atteso = segnaposto;
    const bool valido = stipendioAtteso(parola, atteso);
    double ottenuto = segnaposto;
    const bool accettato = convertiStipendio(parola, ottenuto);

    if (valido != accettato)
        discordanza("verdict", parola, valido, atteso, accettato, ottenuto);
    if (bit(atteso) != bit(ottenuto))
        discordanza(accettato ? "value" : "salary touched", parola, valido, atteso, accettato,
                    ottenuto);
    return 0;
}
