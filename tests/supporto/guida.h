// The program on a pseudo-terminal of its own, driven as a user at that
// terminal would drive it, with keys typed ahead: the loop that the pilot
// and the session player share. It waits for the program's output, hands
// it to the tool, types what the tool queues (no further ahead of the
// program than a small window), and kills a program that stays silent too
// long. What the tool types and what it makes of the output is its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "processo.h"

class guida {
public:
    // Starts the program; it must have a terminal.
    guida(const avvio& a, std::chrono::seconds silenzioMassimo);
    virtual ~guida() = default;
    guida(const guida&) = delete;
    guida& operator=(const guida&) = delete;

    // Runs until the program's output ends (its pipe, when one of its
    // streams goes there, else its terminal), the tool stops the run, or
    // the program hangs.
    void esegui();

    // After the run: the exit status, or 128 + the signal that ended it,
    // and the resources it used. A program whose output ended gets the
    // silence allowed to end; one that hung, one stopped and one that
    // lingers are killed.
    int concludi(rusage* uso = nullptr);

    // True when the program showed nothing for the silence allowed: it was
    // killed.
    bool bloccato() const { return bloccato_; }
    // True when the tool stopped the run.
    bool fermato() const { return fermato_; }

    pid_t pid() const { return programma_.pid(); }
    // A signal to the program's process group, as the terminal's keys send
    // them; a new size of its terminal, which the program learns by SIGWINCH.
    void segnala(int segnale) { programma_.segnala(segnale); }
    void ridimensiona(unsigned short righe, unsigned short colonne) {
        programma_.ridimensiona(righe, colonne);
    }

protected:
    // What the terminal showed since the last call: the echo, what the
    // program writes to its terminal.
    virtual void schermo(const char* dati, std::size_t quanti);
    // What the program wrote to the pipe since the last call.
    virtual void uscita(const char* dati, std::size_t quanti);
    // Called once each time round: queues (with digita) what may be typed
    // now.
    virtual void batti() = 0;
    // True while the tool waits for something that no output announces (the
    // program asleep in its read): the loop then looks again within a
    // millisecond.
    virtual bool inAgguato() const { return false; }

    // Queues keys behind those not yet typed, when they fit the window:
    // false, and nothing queued, when the bytes typed and not yet taken by
    // the program would then be too many.
    bool digita(const std::string& tasti);
    // The program has surely taken so many more of the bytes typed (it
    // drew the menu that follows them).
    void conferma(std::size_t byte) { confermati_ += byte; }
    // True while bytes queued wait for the terminal to take them.
    bool inCoda() const { return !pendenti_.empty(); }
    // Ends the run at the end of this round.
    void ferma() { fermato_ = true; }

private:
    void attendi();
    bool leggi();
    void scriviPendenti();

    processo programma_;
    const std::chrono::seconds silenzioMassimo_;
    std::chrono::steady_clock::time_point ultimoSegno_;
    std::string pendenti_;          // typed, not yet taken by the terminal,
    std::size_t presi_ = 0;         // but for so many bytes at its front
    std::size_t battuti_ = 0;       // bytes queued in all
    std::size_t confermati_ = 0;    // bytes that the program surely took
    bool terminaleAperto_ = true;   // the terminal can still be read
    bool daLeggere_[2] = {};        // the terminal, the pipe: something to read
    bool bloccato_ = false;
    bool fermato_ = false;
};
