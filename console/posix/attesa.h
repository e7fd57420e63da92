// The wait: the one place where the program waits, for the terminal (or
// standard input) and for the events that signal handlers report, and the
// one place that acts on those events: after a continue it takes the
// terminal again, and after a continue or a new window size it draws the
// screen again. The bytes typed at the terminal are read here too.
#pragma once

namespace attesa {

// How a wait ended.
enum class risveglio { pronto, scaduto };

// Waits until fd has something to read, or limite milliseconds have
// passed (-1: no limit). What waits to be written goes out first.
risveglio aspetta(int fd, int limite);

// How a read from the terminal ended.
enum class lettura { byte, scaduta, chiusa };

// The next byte typed at the terminal, waiting at most limite
// milliseconds (-1: no limit); chiusa at a hang-up or an error that won't
// pass. A byte read earlier comes first. Keys are read from the terminal
// one byte at a time, so that what is typed after the last key stays for
// whoever reads the terminal next; a field (aBlocchi) takes every byte
// that is there in one read.
lettura leggiByte(unsigned char& byte, int limite, bool aBlocchi);

// True when a byte is there to be read, without waiting.
bool byteDisponibile();

}  // namespace attesa
