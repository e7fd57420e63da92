// The key decoder against random sessions (battute.h): whatever the
// terminal sends around them, the keys that choose are exactly the plain
// keys typed, in order, and every sequence, string, report or paste is one
// key that chooses nothing; no state is left without a bound, and each
// ends when its bound runs out. Fixed seeds, for each way of reading C1
// controls.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "battute.h"
#include "console.h"

namespace {

class casuale : public battute::sorgente {
public:
    explicit casuale(unsigned seme) : motore_(seme) {}
    unsigned sotto(unsigned n) override { return std::uniform_int_distribution<unsigned>(0, n - 1)(motore_); }
    bool finita() const override { return false; }

private:
    std::mt19937 motore_;
};

struct regola {
    const char* nome;
    controlliC1 valore;
};

class Proprieta : public testing::TestWithParam<regola> {};

TEST_P(Proprieta, OgniPezzoEUnTasto) {
    constexpr unsigned semi = 200;
    constexpr std::size_t pezzi = 500;
    for (unsigned seme = 1; seme <= semi; ++seme) {
        casuale sorgente(seme);
        const std::string guasto = battute::verifica(battute::genera(sorgente, GetParam().valore, pezzi), GetParam().valore);
        ASSERT_EQ(guasto, "") << "seed " << seme;
    }
}

const regola regole[] = {
    {"utf8", controlliC1::utf8},
    {"otto_bit", controlliC1::byte},
    {"nessun_c1", controlliC1::nessuno},
};

std::string nomeDi(const testing::TestParamInfo<regola>& r) {
    return r.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Battute, Proprieta, testing::ValuesIn(regole), nomeDi);

}  // namespace
