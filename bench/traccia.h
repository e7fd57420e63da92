// The program's system calls, one by one, from what strace -f -tt writes:
// each call as the figures show it, the menu cycles they fall in, and
// what each descriptor of the program is.
#pragma once

#include <map>
#include <string>
#include <vector>

// One system call: its name, and as the figures show it, with the
// descriptor it works on and the error it failed with: "read(3)",
// "read(3) EAGAIN", "ioctl(3, TCGETS)"; a poll with the descriptors it
// waits for and how long, in milliseconds: "poll([7, 3], -1)".
struct chiamata {
    std::string nome;
    std::string vista;
    std::vector<int> fd;  // the descriptors it works on
    bool quadro = false;  // a write that holds the clear: a menu drawn
};

// The calls of a trace, in order. Lines that are no call (a signal, the
// exit) are left out; a call cut in two by another process's is taken
// once, where it began.
std::vector<chiamata> leggiTraccia(const std::string& percorso);

// The calls cut into menu cycles, as the pilot counts them: the first
// piece runs from the start to the first menu drawn, each of the others
// from the call after a menu drawn to the next menu drawn, and the last
// from the last menu drawn to the end.
std::vector<std::vector<chiamata>> perCiclo(const std::vector<chiamata>& chiamate);

// What each descriptor that the program opened is, by its number, the
// last that took it: "/dev/tty", "pipe", "dup of 3".
std::map<int, std::string> descrittori(const std::string& percorso);

// "poll, read(3), write(1)": the calls of a cycle as a list, a call or a
// group of up to four calls that repeats written once and counted:
// "write(1) ×12", "(ioctl(3, TIOCGPGRP), write(1)) ×12".
std::string elenca(const std::vector<chiamata>& ciclo);
