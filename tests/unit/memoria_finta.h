// Memory that runs out when a unit test asks it to: every allocation of
// the test program goes through the operator new of memoria_finta.cpp.
#pragma once

#include <cstddef>

// Makes allocations of at least soglia bytes fail with std::bad_alloc
// until nessunLimite is given again; with 0, only the next allocation
// fails, whatever its size.
constexpr std::size_t nessunLimite = static_cast<std::size_t>(-1);
void negaMemoria(std::size_t soglia);
