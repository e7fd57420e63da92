#include "tasti_windows.h"

#include "console.h"

namespace {

// The virtual codes of the keys that only modify others: Shift, Ctrl and
// Alt (each also for its left and right key), the two Windows keys, and
// the locks.
bool modificatore(std::uint16_t virtuale) {
    switch (virtuale) {
    case 0x10:  // Shift
    case 0x11:  // Ctrl
    case 0x12:  // Alt
    case 0x14:  // Caps Lock
    case 0x5b:  // left Windows key
    case 0x5c:  // right Windows key
    case 0x90:  // Num Lock
    case 0x91:  // Scroll Lock
    case 0xa0:  // left and right Shift, Ctrl and Alt
    case 0xa1:
    case 0xa2:
    case 0xa3:
    case 0xa4:
    case 0xa5:
        return true;
    default:
        return false;
    }
}

bool primaMetaSurrogata(char16_t c) {
    return c >= 0xd800 && c <= 0xdbff;
}

// Alt held for a key of its own, not as half of AltGr, with which a
// keyboard types letters such as @ or [.
bool conAlt(std::uint32_t modificatori) {
    const bool alt = (modificatori & (altSinistro | altDestro)) != 0;
    const bool ctrl = (modificatori & (ctrlSinistro | ctrlDestro)) != 0;
    return alt && !ctrl;
}

}  // namespace

// A letter beyond ASCII is one key that chooses nothing, as on a
// terminal: its code in any code page could match no menu choice anyway,
// and a code above 0xff would, cut to a char. A character beyond U+FFFF
// comes as two halves; the second one is the key.
int codiceTasto(const eventoTasto& evento) {
    if (!evento.giu || modificatore(evento.virtuale) || primaMetaSurrogata(evento.carattere))
        return nessunTasto;
    if (evento.carattere == 0 || conAlt(evento.modificatori) || evento.carattere >= 0x80)
        return tastoSpeciale;
    return evento.carattere;
}
