// The probe: /proc and the terminal device, read without disturbing them.
#include "sonda.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "processo.h"

namespace e2e::sonda {

namespace {

// A file of the process's directory in /proc.
std::optional<std::string> leggiProc(pid_t pid, const char* nome) {
    return leggiSeEsiste("/proc/" + std::to_string(pid) + "/" + nome);
}

// The terminal device, opened so that neither we nor it are changed: not
// as a controlling terminal, and without waiting.
descrittore apri(const std::string& tty) {
    return descrittore(open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

}  // namespace

std::optional<std::string> statoProcesso(pid_t pid, int campo) {
    if (pid <= 0)
        return std::nullopt;
    const auto testo = leggiProc(pid, "stat");
    // The command's name may itself hold spaces or brackets, so the last ')' ends it: in "42 (a)
    // b) S 1", field 0 is S and field 1 is 1.
    const size_t fineNome = testo ? testo->rfind(')') : std::string::npos;
    if (fineNome == std::string::npos)
        return std::nullopt;
    std::istringstream campi(testo->substr(fineNome + 1));
    std::string valore;
    for (int i = 0; i <= campo; ++i)
        campi >> valore;
    return valore;
}

bool vivo(pid_t pid) {
    const auto stato = statoProcesso(pid, 0);
    return stato && *stato != "Z" && *stato != "X";
}

long numeroDiStato(pid_t pid, const std::string& voce) {
    if (pid <= 0)
        return -1;
    const auto testo = leggiProc(pid, "status");
    // The newline ties the name to the start of a line; otherwise "voluntary_ctxt_switches" would
    // also match inside "nonvoluntary_ctxt_switches".
    const std::string chiave = "\n" + voce + ":";
    const size_t dove = testo ? testo->find(chiave) : std::string::npos;
    if (dove == std::string::npos)
        return -1;
    // atol skips the blanks after the colon and stops at the unit, so "  1536 kB" gives 1536.
    return std::atol(testo->c_str() + dove + chiave.size());
}

long sonni(pid_t pid) {
    return numeroDiStato(pid, "voluntary_ctxt_switches");
}

long tempoProcessore(pid_t pid) {
    // Counted from the state, 11 and 12 are utime and stime, fields 14 and 15 of the whole line. A
    // process that is gone adds 0.
    return std::atol(statoProcesso(pid, 11).value_or("0").c_str()) +
           std::atol(statoProcesso(pid, 12).value_or("0").c_str());
}

bool inModoTasto(const std::string& tty) {
    const descrittore terminale = apri(tty);
    termios modo{};
    return terminale.fd() >= 0 && tcgetattr(terminale.fd(), &modo) == 0 &&
           (modo.c_lflag & (ICANON | ECHO)) == 0;
}

bool pronto(const std::string& tty, pid_t pid) {
    {
        // The block closes the device before /proc is read, and ends the local inAttesa, which
        // would hide the function called below. A terminal that can't be opened counts as having
        // nothing queued.
        const descrittore terminale = apri(tty);
        int inAttesa = 0;
        if (terminale.fd() >= 0 && ioctl(terminale.fd(), FIONREAD, &inAttesa) == 0 && inAttesa > 0)
            return false;
    }
    if (pid <= 0)
        return true;
    const auto stato = statoProcesso(pid, 0);
    // A stopped or ended process will take no more keys, so waiting longer for it would be
    // useless.
    if (!stato || *stato == "Z" || *stato == "X" || *stato == "T" || *stato == "t")
        return true;
    if (*stato != "S")
        return false;
    // Names the kernel function the process sleeps in. Outside poll and select, or when it can't
    // be read, the sleep counts as ready; inside them, inAttesa decides.
    const std::string dove = leggiProc(pid, "wchan").value_or("");
    if (dove.find("poll") == std::string::npos && dove.find("select") == std::string::npos)
        return true;
    return inAttesa(pid);
}

}  // namespace e2e::sonda
