// The record list of records/nodo.cpp: a stack, newest first, with
// inseriti as its length.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodo.h"
#include "record_prova.h"

namespace {

class Pila : public ::testing::Test {
protected:
    void SetUp() override { inseriti = 0; }
    void TearDown() override { svuota(testa); }

    // Links a record with these fields into this test's list.
    nodo* collegaRecord(const std::string& nome, const std::string& cognome, double stipendio) {
        return ::collegaRecord(testa, nome, cognome, stipendio);
    }

    // The first names from the head to the oldest record.
    std::vector<std::string> nomi() const {
        std::vector<std::string> visti;
        for (const nodo* r = testa; r != nullptr; r = r->successivo)
            visti.push_back(r->nome);
        return visti;
    }

    nodo* testa = nullptr;
};

TEST_F(Pila, IlPercorsoVaDalPiuNuovoAlPiuVecchio) {
    collegaRecord("A", "a", 1);
    collegaRecord("B", "b", 2);
    collegaRecord("C", "c", 3);
    EXPECT_EQ(nomi(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(inseriti, 3);
}

// Each unlink takes the newest record and leaves the one before it, as it
// was, at the head; inseriti follows the length all the way down to 0.
TEST_F(Pila, ScollegaTogliePrimaIlPiuNuovo) {
    nodo* a = collegaRecord("Anna", "Alberti", 1000.5);
    nodo* b = collegaRecord("Bruno", "Bianchi", -2);
    collegaRecord("Carla", "Conti", 3e6);

    scollega(testa);
    ASSERT_EQ(testa, b);
    EXPECT_EQ(b->nome, "Bruno");
    EXPECT_EQ(b->cognome, "Bianchi");
    EXPECT_EQ(b->stipendio, -2);
    EXPECT_EQ(b->successivo, a);
    EXPECT_EQ(inseriti, 2);
    EXPECT_EQ(nomi(), (std::vector<std::string>{"Bruno", "Anna"}));

    scollega(testa);
    ASSERT_EQ(testa, a);
    EXPECT_EQ(a->nome, "Anna");
    EXPECT_EQ(a->cognome, "Alberti");
    EXPECT_EQ(a->stipendio, 1000.5);
    EXPECT_EQ(a->successivo, nullptr);
    EXPECT_EQ(inseriti, 1);

    scollega(testa);
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

TEST_F(Pila, SvuotaUnaListaVuotaNonFaNulla) {
    svuota(testa);
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

// A million records: freeing them one inside the other would run out of
// stack long before the end.
TEST_F(Pila, SvuotaUnaListaLunghissimaSenzaRicorsione) {
    constexpr int quanti = 1'000'000;
    for (int i = 0; i < quanti; ++i)
        collega(testa, std::make_unique<nodo>());
    ASSERT_EQ(inseriti, quanti);

    svuota(testa);
    EXPECT_EQ(testa, nullptr);
    EXPECT_EQ(inseriti, 0);
}

}  // namespace
