// Bytes as a failure message or a report shows them.
#pragma once

#include <cstddef>
#include <string>

// The text in double quotes, with an escape for every byte that is not
// printable ASCII (\n, \t, \r, \" and \\, and \xNN for the rest); of a text
// longer than massimo, the start and the end, with how many bytes were
// left out between them.
std::string leggibile(const std::string& testo, std::size_t massimo = 400);
