// The console on Windows.
//
// Keys come from the console's keyboard as key events (ReadConsoleInputW),
// one keystroke at a time without echo and without Enter, and never from
// standard input, so the fields typed for a record are never taken for
// keys; each event becomes a key by the rule of tasti_windows.h, so that a
// special key is one key and any letter is one key. Fields come through
// the console's own line input. The screen is cleared through the
// console's own functions, not by running "cls": that would start a
// command interpreter on every redraw. The console's modes stay as they
// are, so there is nothing to restore, and Ctrl+C stays the console's:
// whether a key or a field is being read, it calls the handler below,
// which hands it on as the signal it stands for. So Ctrl+C ends the
// program as it does everywhere else, with one exit status at the menu
// and in a field.
#include "console.h"

#include <csignal>
#include <iostream>

#include <windows.h>

#include "tasti_windows.h"

namespace {

static_assert(altDestro == RIGHT_ALT_PRESSED && altSinistro == LEFT_ALT_PRESSED &&
                  ctrlDestro == RIGHT_CTRL_PRESSED && ctrlSinistro == LEFT_CTRL_PRESSED,
              "the modifier bits of tasti_windows.h are the console's");

// The code of Ctrl+C, when a console delivers it as a key.
constexpr int ctrlC = 0x03;

// The console's keyboard and screen, open for the whole run.
HANDLE tastiera = INVALID_HANDLE_VALUE;
HANDLE schermo = INVALID_HANDLE_VALUE;

// True when the handle belongs to a console rather than a file or a pipe.
bool eConsole(HANDLE h) {
    DWORD modo;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &modo) != 0;
}

// Opens one of the console's own devices, CONIN$ or CONOUT$, whatever
// standard input and output were redirected to.
HANDLE apriDispositivo(const wchar_t* nome) {
    return CreateFileW(nome, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The screen that standard output shows, or the console's own when
// standard output goes elsewhere.
HANDLE trovaSchermo() {
    HANDLE uscita = GetStdHandle(STD_OUTPUT_HANDLE);
    if (eConsole(uscita))
        return uscita;
    return apriDispositivo(L"CONOUT$");
}

// Ctrl+C: the signal it stands for, as a key read at the menu raises it.
// With no handler of the program's own for the signal, the run ends there
// with the exit status of SIGINT's default action.
BOOL WINAPI suCtrlC(DWORD evento) {
    if (evento != CTRL_C_EVENT)
        return FALSE;
    static_cast<void>(std::raise(SIGINT));  // SIGINT is valid: raise can't fail
    return TRUE;
}

// The fields of a key event that the rule of tasti_windows.h reads.
eventoTasto comeEvento(const KEY_EVENT_RECORD& tasto) {
    eventoTasto evento;
    evento.giu = tasto.bKeyDown != 0;
    evento.virtuale = tasto.wVirtualKeyCode;
    evento.carattere = static_cast<char16_t>(tasto.uChar.UnicodeChar);
    evento.modificatori = tasto.dwControlKeyState;
    return evento;
}

}  // namespace

void apriConsole() {
    tastiera = apriDispositivo(L"CONIN$");
    if (!eConsole(tastiera))
        nessunTerminale();
    schermo = trovaSchermo();
    if (!eConsole(schermo))
        nessunTerminale();
    SetConsoleCtrlHandler(suCtrlC, TRUE);
}

int chiudiConsole(int stato) {
    std::cout.flush();
    return stato;
}

// Blanks over the whole buffer with the current colours, then the cursor
// to the top-left corner, which also brings the window back to the top.
void pulisciSchermo() {
    std::cout.flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(schermo, &info))
        return;
    const COORD angolo = {0, 0};
    const DWORD celle = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD scritte;
    FillConsoleOutputCharacterW(schermo, L' ', celle, angolo, &scritte);
    FillConsoleOutputAttribute(schermo, info.wAttributes, celle, angolo, &scritte);
    SetConsoleCursorPosition(schermo, angolo);
}

// Events go by until one is a key: a key let go, a modifier alone, the
// mouse and the window's changes are none. A console that can no longer
// be read ends the run. Ctrl+C, should a console deliver it as a key,
// ends the run as its handler does, unless a handler of the signal says
// otherwise.
int leggiTasto() {
    std::cout.flush();
    for (;;) {
        INPUT_RECORD ricevuto;
        DWORD letti = 0;
        if (!ReadConsoleInputW(tastiera, &ricevuto, 1, &letti))
            nessunTerminale();
        if (letti != 1 || ricevuto.EventType != KEY_EVENT)
            continue;
        const int codice = codiceTasto(comeEvento(ricevuto.Event.KeyEvent));
        if (codice == ctrlC)
            static_cast<void>(std::raise(SIGINT));  // as in suCtrlC: it can't fail
        if (codice != nessunTasto)
            return codice;
    }
}

bool ingressoDaTerminale() {
    return eConsole(GetStdHandle(STD_INPUT_HANDLE));
}

// The console's code pages use 0x80-0x9f for letters, and it acts on none
// of them.
controlliC1 controlliDelloSchermo() {
    return controlliC1::nessuno;
}
