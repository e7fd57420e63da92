// The wait: the one place where the program waits, for the terminal (or
// standard input) and for the events that signal handlers report. It acts
// on none of them: it tells the loop that waits what woke it, and that
// loop takes the terminal again or draws the screen again, as a key loop
// is handed a resize as a key of its own. The bytes typed at the terminal
// are read here too.
#pragma once

#include <cstddef>

namespace attesa {

// What ended a wait: something to read, the time up, or an event (a new
// window size; a continue after a stop, which may also bring a new size).
enum class risveglio { pronto, scaduto, ridimensionato, ripreso };

// Waits until fd has something to read, an event comes, or the clock
// reaches scadenza (orologio::mai: no limit). What waits to be written
// goes out first. While the terminal is another job's, the terminal
// itself is not waited for: a job in the background stops, as any job
// that reads its terminal does, until it is in the foreground again.
risveglio aspetta(int fd, long long scadenza);

// How a read from the terminal ended: a byte, the time up, the terminal
// gone (a hang-up, an error that won't pass), or an event.
enum class lettura { byte, scaduta, chiusa, ridimensionato, ripreso };

// The next byte typed at the terminal, waiting at most until scadenza. A
// byte read earlier comes first. Keys are read from the terminal one byte
// at a time, so that what is typed after the last key stays for whoever
// reads the terminal next; a field, and a paste (aBlocchi), take every
// byte that is there in one read.
lettura leggiByte(unsigned char& byte, long long scadenza, bool aBlocchi);

// Puts bytes taken from the terminal back in front of those not yet
// taken, for the next reads, in the same order; with those, no more than
// BUFSIZ bytes.
void rimetti(const unsigned char* byte, std::size_t quanti);

// True when a byte is there to be read, or comes before scadenza. An event
// that comes meanwhile does not end the wait: it is put back, for the loop
// that waits, to act on once the wait is over.
bool byteEntro(long long scadenza);

}  // namespace attesa
