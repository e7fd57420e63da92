// The fake console: clearing and key reads only leave a trace.
#include "console_finta.h"

#include <deque>
#include <iostream>

#include <gtest/gtest.h>

#include "console.h"

namespace {

std::deque<int> tasti;
std::vector<evento> eventi;
bool daTerminale = true;
controlliC1 regolaC1 = controlliC1::utf8;

// Standard output is a string stream in the tests: its put position is
// the length of what has been written so far.
std::size_t lunghezzaUscita() {
    const auto posizione = std::cout.tellp();
    if (posizione < 0) {
        ADD_FAILURE() << "standard output has no position: is it a string stream?";
        return 0;
    }
    return static_cast<std::size_t>(posizione);
}

}  // namespace

bool operator==(const evento& a, const evento& b) {
    return a.cosa == b.cosa && a.posizione == b.posizione;
}

void PrintTo(const evento& e, std::ostream* uscita) {
    *uscita << (e.cosa == azione::pulisci ? "clear" : "key") << " at " << e.posizione;
}

void azzeraConsole() {
    tasti.clear();
    eventi.clear();
    daTerminale = true;
    regolaC1 = controlliC1::utf8;
}

void accodaTasti(std::initializer_list<int> codici) {
    tasti.insert(tasti.end(), codici);
}

std::size_t tastiInCoda() {
    return tasti.size();
}

const std::vector<evento>& eventiConsole() {
    return eventi;
}

void apriConsole() {}

void pulisciSchermo() {
    eventi.push_back({azione::pulisci, lunghezzaUscita()});
}

// A key read that the test did not expect fails the test; it then gets a
// code that chooses nothing in the menu.
int leggiTasto() {
    eventi.push_back({azione::tasto, lunghezzaUscita()});
    if (tasti.empty()) {
        ADD_FAILURE() << "a key was read, but none was queued";
        return tastoSpeciale;
    }
    const int codice = tasti.front();
    tasti.pop_front();
    return codice;
}

void fingiIngresso(bool terminale) {
    daTerminale = terminale;
}

void fingiControlliC1(controlliC1 regola) {
    regolaC1 = regola;
}

bool ingressoDaTerminale() {
    return daTerminale;
}

controlliC1 controlliDelloSchermo() {
    return regolaC1;
}
