// Long random sessions from a seed: the fields on standard input and the
// keys, with the keys that end a wait only where the model says one is due.
#pragma once

#include <cstdint>

#include "partita.h"

// The same seed gives the same session.
partita genera(std::uint64_t seme);
