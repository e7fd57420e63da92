// What a text that the program writes looks like on the pane: lines of
// cells, tabs as blanks, long lines wrapped, and where the cursor stands.
#pragma once

#include <string>
#include <vector>

#include "testi.h"

namespace e2e {

// A cell of the pane: x is the column, y the line, both from 0.
struct posizione {
    int x;
    int y;
    bool operator==(const posizione& altra) const { return x == altra.x && y == altra.y; }
};

struct schermata {
    std::vector<std::string> righe;  // one for each line of the pane
    posizione cursore;
};

// The text prima, then the text dopo, written from the pane's top left
// corner, with the cursor just after prima (a line editor moved it back
// there). Each tab goes on to the next multiple of 8 columns (the last
// column at most), a line longer than the pane goes on on the next one,
// and a character of several bytes takes one column. Of a text longer than
// the pane, the last lines, as the pane keeps them when it scrolls.
// The pane is of the tests' size, or as wide as larghezza says.
schermata sulPannello(const std::string& prima, const std::string& dopo = "",
                      int larghezza = testi::larghezzaSchermo);

}  // namespace e2e
