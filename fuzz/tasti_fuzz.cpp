// Fuzz target for the key decoder (console/tasti.h): the fuzzer's bytes
// choose a session as the property test draws them (tests/unit/battute.h),
// the first byte how C1 controls read, the rest which families come, with
// which parameters and lengths, and which are cut short. Whatever they
// choose, each piece must be one key, the plain keys the bytes typed, every
// state bounded while a piece is under way and none once it is whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battute.h"
#include "console.h"

namespace {

// Choices from the fuzzer's bytes, as many as a choice needs, low byte
// first; once they run out, every choice is 0 and no piece begins.
class dalFuzzer : public battute::sorgente {
public:
    dalFuzzer(const std::uint8_t* dati, std::size_t quanti) : dati_(dati), quanti_(quanti) {}

    unsigned sotto(unsigned n) override {
        unsigned long valore = 0;
        for (unsigned long ampiezza = 1; ampiezza < n && letti_ < quanti_; ampiezza <<= 8)
            valore |= static_cast<unsigned long>(dati_[letti_++]) * ampiezza;
        return static_cast<unsigned>(valore % n);
    }

    bool finita() const override { return letti_ >= quanti_; }

private:
    const std::uint8_t* dati_;
    std::size_t quanti_;
    std::size_t letti_ = 0;
};

const controlliC1 regole[] = {controlliC1::utf8, controlliC1::byte, controlliC1::nessuno};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti) {
    dalFuzzer sorgente(dati, quanti);
    const controlliC1 regola = regole[sorgente.sotto(3)];
    const std::string guasto = battute::verifica(battute::genera(sorgente, regola, quanti), regola);
    if (!guasto.empty()) {
        std::fprintf(stderr, "key decoder: %s\n", guasto.c_str());
        std::abort();
    }
    return 0;
}
