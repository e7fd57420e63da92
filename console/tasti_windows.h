// Keys from the key events of a Windows console, as ReadConsoleInputW
// gives them: one event when a key goes down and one when it comes up,
// with the key's virtual code, the character it types (none for an arrow
// or a function key) and the modifiers held. The rule works on a copy of
// those fields, so that it builds and is tried on any system.
#pragma once

#include <cstdint>

// The fields of a console key event that the rule reads.
struct eventoTasto {
    bool giu = true;                 // the key went down, not up
    std::uint16_t virtuale = 0;      // its virtual key code
    char16_t carattere = 0;          // the UTF-16 unit it types; 0 for none
    std::uint32_t modificatori = 0;  // the console's bits for the keys held
};

// The console's bits for Alt and Ctrl among the modifiers. AltGr is the
// right Alt with the left Ctrl.
constexpr std::uint32_t altDestro = 0x1;
constexpr std::uint32_t altSinistro = 0x2;
constexpr std::uint32_t ctrlDestro = 0x4;
constexpr std::uint32_t ctrlSinistro = 0x8;

// An event that is no key of its own: a key let go, a modifier pressed
// alone, the first half of a character beyond U+FFFF.
constexpr int nessunTasto = -1;

// The code of the key that the event is, as leggiTasto returns it: the
// character for a key that types one from ASCII (a control code such as
// Enter, Esc or Ctrl+C included); tastoSpeciale for any other letter, for
// a key that types nothing (an arrow, a function key) and for Alt with a
// key; nessunTasto for the rest.
int codiceTasto(const eventoTasto& evento);
