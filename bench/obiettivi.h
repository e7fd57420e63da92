// Every target that the benchmark judges, in one place: its name, which
// the report shows beside it and VEMBRO_BENCH_REPORTED takes (see
// tabella.h), and the figure it must not exceed. A name may stand for
// several rows of the report (one for each size, or each kind of cycle).
#pragma once

#include <stdexcept>
#include <string_view>

struct limite {
    std::string_view nome;
    double massimo;
};

inline constexpr limite limiti[] = {
    // Bulk sessions, output to a file: bytes per record, names of 15
    // bytes (the allocator may add a little now and then; see misura.cpp),
    // and CPU time per record or cycle at the largest N over the smallest.
    {"memory-per-record", 96},
    {"cpu-growth", 1.3},
    // System calls per menu cycle, standard output on the terminal, the
    // fields from a file: keys typed ahead, then at a person's pace (each
    // key once the frame before it is drawn). The delete counts its key,
    // the one that answers its message.
    {"syscalls-ahead-idle", 2},
    {"syscalls-ahead-add", 2},
    {"syscalls-ahead-delete", 4},
    {"syscalls-paced-idle", 3},
    {"syscalls-paced-add", 5},
    {"syscalls-paced-delete", 7},
    {"writes-per-frame", 1},
    // Reads of the terminal for 64 KiB pasted, at the menu and at a field:
    // a few dozen, not one a byte.
    {"paste-reads", 64},
    // Seconds from a paste typed to the frame that follows, per MiB
    // pasted (a small paste gets paste-least), and the time of 10 MiB over
    // that of 1 MiB.
    {"paste-field-per-mib", 1},
    {"paste-menu-per-mib", 0.6},
    {"paste-least", 0.06},
    {"paste-field-growth", 12},
    // The listing, over a plain loop that writes the same bytes.
    {"listing-over-loop", 1.2},
};

// The figure a target must not exceed; a name that is not in the table
// does not compile where a constant is wanted.
constexpr double massimo(std::string_view nome) {
    for (const limite& l : limiti)
        if (l.nome == nome)
            return l.massimo;
    throw std::invalid_argument("no such target");
}
