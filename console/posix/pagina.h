// How text lays out on a screen of a given size: where each row of it
// begins once long lines wrap at the screen's width. Plain data in and
// out, so that the unit tests try every rule; the character set is the
// locale's (LC_CTYPE).
#pragma once

#include <cstddef>
#include <string_view>

// Where the last screenful of a text begins: the text as a freshly
// cleared screen of righe rows and colonne columns shows it once all of it
// is written, the cursor after its last byte. The text begins at column
// daColonna of a line (a line cut short at its start); rientro is the
// column at which the screenful's first byte stands, when that is the
// text's first byte, and 0 otherwise.
struct schermata {
    std::size_t inizio = 0;
    int rientro = 0;
};
schermata ultimaSchermata(std::string_view testo, int daColonna, int righe, int colonne);

// The column at which a text leaves the cursor on a screen too wide to
// wrap, when it begins at column daColonna: 0 after a newline.
int colonnaDopo(std::string_view testo, int daColonna);
