#include "guida.h"

#include <cerrno>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

using orologio = std::chrono::steady_clock;

// How many typed bytes may wait for the program to take them: far below
// the 4 KiB that the terminal's input queue holds, so that every write of
// ours goes in whole and a key of several bytes never arrives cut in two.
constexpr std::size_t finestra = 1024;

// How long the loop waits for output before it looks round again.
constexpr int attesaMs = 50;

}  // namespace

guida::guida(const avvio& a, std::chrono::seconds silenzioMassimo)
    : programma_(a), silenzioMassimo_(silenzioMassimo), ultimoSegno_(orologio::now()) {
    if (programma_.master() < 0)
        throw std::invalid_argument("the driver needs a program with a terminal");
}

void guida::schermo(const char*, std::size_t) {}

void guida::uscita(const char*, std::size_t) {}

void guida::esegui() {
    while (!fermato_) {
        attendi();
        if (!leggi())
            return;
        batti();
        scriviPendenti();
        if (orologio::now() - ultimoSegno_ > silenzioMassimo_) {
            bloccato_ = true;
            programma_.uccidi();
            return;
        }
    }
}

// Waits for output, or for the terminal to take more keys.
void guida::attendi() {
    pollfd attese[2] = {{terminaleAperto_ ? programma_.master() : -1, POLLIN, 0},
                        {programma_.tubo(), POLLIN, 0}};
    if (!pendenti_.empty())
        attese[0].events |= POLLOUT;
    if (poll(attese, 2, inAgguato() ? 1 : attesaMs) < 0 && errno != EINTR)
        throw std::runtime_error("poll failed");
    for (int i = 0; i < 2; ++i)
        daLeggere_[i] = attese[i].revents & (POLLIN | POLLHUP | POLLERR);
}

// Reads what the terminal showed and what came down the pipe, and hands it
// on. False once the output has ended: the pipe's, or the terminal's when
// no pipe is there. The terminal ends (EIO) when no process holds it any
// more.
bool guida::leggi() {
    char buffer[65536];
    const int fd[2] = {programma_.master(), programma_.tubo()};
    for (int i = 0; i < 2; ++i) {
        if (!daLeggere_[i])
            continue;
        const ssize_t letti = read(fd[i], buffer, sizeof buffer);
        if (letti < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (letti <= 0) {
            if (i == 1 || programma_.tubo() < 0)
                return false;
            terminaleAperto_ = false;
            continue;
        }
        ultimoSegno_ = orologio::now();
        const auto n = static_cast<std::size_t>(letti);
        if (i == 0)
            schermo(buffer, n);
        else
            uscita(buffer, n);
    }
    return true;
}

// Keys of one piece are queued even beyond the window when nothing typed
// waits: a piece longer than the window would otherwise never go.
bool guida::digita(const std::string& tasti) {
    const std::size_t inVolo = battuti_ > confermati_ ? battuti_ - confermati_ : 0;
    if (inVolo > 0 && inVolo + tasti.size() > finestra)
        return false;
    pendenti_ += tasti;
    battuti_ += tasti.size();
    return true;
}

// Hands the terminal as many queued keys as it takes now. What it took
// leaves the queue when the queue is empty, or half taken: a paste of
// megabytes is not moved down for each write.
void guida::scriviPendenti() {
    if (pendenti_.empty() || !terminaleAperto_)
        return;
    const ssize_t scritti = write(programma_.master(), pendenti_.data() + presi_, pendenti_.size() - presi_);
    if (scritti > 0)
        presi_ += static_cast<std::size_t>(scritti);
    if (presi_ == pendenti_.size()) {
        pendenti_.clear();
        presi_ = 0;
    } else if (presi_ > pendenti_.size() / 2) {
        pendenti_.erase(0, presi_);
        presi_ = 0;
    }
}

int guida::concludi(rusage* uso) {
    int stato = -1;
    if (!bloccato_ && !fermato_) {
        const auto scadenza = orologio::now() + silenzioMassimo_;
        while (orologio::now() < scadenza) {
            if (programma_.finito(stato, uso))
                return stato;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    programma_.uccidi();
    return programma_.attendi(uso);
}
