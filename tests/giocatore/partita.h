// A session that the player plays: the fields waiting on standard input,
// and the keys pressed, one menu cycle at a time.
#pragma once

#include <string>
#include <vector>

// One menu cycle: the key pressed at the menu (its bytes: one key, as the
// program decodes keys) and, when the command then waits for a key, the
// key that ends the wait.
struct ciclo {
    std::string tasto;
    std::string attesa;  // empty when no wait is due
};

// A whole session. The last cycle's key is e.
struct partita {
    std::string campi;          // standard input, a file
    std::vector<ciclo> cicli;
    bool utf8 = true;           // the locale: C.UTF-8, or else C (bytes of 8 bits)
};
