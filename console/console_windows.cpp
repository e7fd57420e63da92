// The console on Windows.
//
// Keys come from the console through _getch, which reads one keystroke at
// a time without echo and without Enter, and never from standard input, so
// the fields typed for a record are never taken for keys. The screen is
// cleared through the console's own functions, not by running "cls": that
// would start a command interpreter on every redraw. _getch reads Ctrl+C
// as a key of its own; it is handed on as the signal it stands for, so
// that Ctrl+C ends the program at the menu as it does everywhere else.
// _getch leaves no console mode changed, so there is nothing to restore.
#include "console.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include <conio.h>
#include <windows.h>

namespace {

// The two lead codes with which _getch announces a function key, an arrow
// or Alt with a key; the key's own code follows as a second one.
constexpr int leadZero = 0x00;
constexpr int leadEsteso = 0xe0;

// The code of Ctrl+C.
constexpr int ctrlC = 0x03;

// The console's screen, open for the whole run.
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

// True when the process has a console keyboard to read keys from.
bool tastieraPresente() {
    HANDLE tastiera = apriDispositivo(L"CONIN$");
    const bool presente = eConsole(tastiera);
    if (tastiera != INVALID_HANDLE_VALUE)
        CloseHandle(tastiera);
    return presente;
}

}  // namespace

void apriConsole() {
    if (!tastieraPresente())
        nessunTerminale();
    schermo = trovaSchermo();
    if (!eConsole(schermo))
        nessunTerminale();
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

// A special key comes as a lead code and a second code; both are taken,
// so that the second one can never pass for a key of its own. EOF means
// the console can no longer be read; Ctrl+C ends the run, unless a handler
// says otherwise.
int leggiTasto() {
    std::cout.flush();
    const int codice = _getch();
    if (codice == EOF)
        nessunTerminale();
    if (codice == ctrlC)
        std::raise(SIGINT);
    if (codice != leadZero && codice != leadEsteso)
        return codice;
    _getch();
    return tastoSpeciale;
}

bool ingressoDaTerminale() {
    return eConsole(GetStdHandle(STD_INPUT_HANDLE));
}

// The console's code pages use 0x80-0x9f for letters, and it acts on none
// of them.
controlliC1 controlliDelloSchermo() {
    return controlliC1::nessuno;
}
