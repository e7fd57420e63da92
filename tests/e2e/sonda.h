// What the program and its terminal are doing, seen from outside: the
// program's state in /proc and the terminal device's queue and modes.
// Above all, whether whatever reads the terminal has taken all that was
// typed and waits for more: a key that only draws the screen again leaves
// the screen as it was, so the screen cannot tell.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace e2e::sonda {

// A field of the process's /proc/PID/stat, counted from the state (0)
// after the command's name; nothing when the process is gone.
std::optional<std::string> statoProcesso(pid_t pid, int campo);

// True while the process exists and is not a zombie.
bool vivo(pid_t pid);

// A number of the process's /proc/PID/status, by the name before its
// colon ("VmStk", "VmRSS": in kB); -1 when the process or the line is gone.
long numeroDiStato(pid_t pid, const std::string& voce);

// How many times the process has gone to sleep of its own accord (in a
// read, a poll, a stop): it grows each time a key wakes it.
long sonni(pid_t pid);

// Processor time (user + system, in clock ticks) the process has used.
long tempoProcessore(pid_t pid);

// True when the terminal is in the program's key mode: no line editing,
// no echo.
bool inModoTasto(const std::string& tty);

// True when the terminal holds no input not yet read, and the program
// (when pid is known, above 0) is asleep in a read or in a wait with no
// time limit, stopped, or gone. A program asleep in a wait with a limit is
// still inside a key, deciding whether an Esc stands alone.
bool pronto(const std::string& tty, pid_t pid);

}  // namespace e2e::sonda
