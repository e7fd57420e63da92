// Signals and hang-ups wherever the program waits: it ends by the signal
// itself (or, when its terminal is gone, with 2), and the terminal's
// settings are as they were before it started.
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "sessioni.h"

using namespace e2e;
using namespace testi;

namespace {

std::vector<sessione> sessioni() {
    return {
        {"ctrl_c_al_menu", {schermo(menu(0)), premi("C-c"), esce(130)}},
        {"ctrl_c_a_un_campo",
         {premi("1"), riga("Mario"), schermo(menu(0) + promptNome + "Mario\n" + promptCognome), premi("C-c"),
          esce(130)}},
        {"ctrl_c_a_meta_campo",
         {premi("1"), riga("Mario"), digita("Ros"), schermo(menu(0) + promptNome + "Mario\n" + promptCognome + "Ros"),
          premi("C-c"), esce(130)}},
        {"ctrl_c_in_attesa_di_un_tasto", {premi("2"), schermo(menu(0) + elenco({})), premi("C-c"), esce(130)}},
        {"ctrl_barra_al_menu", {schermo(menu(0)), premi("C-\\"), esce(131)}},
        {"sigterm_in_attesa_di_un_tasto",
         {premi("3"), schermo(menu(0) + nessunElemento), segnale(SIGTERM), esce(128 + SIGTERM)}},
        {"sighup_in_attesa_di_un_tasto",
         {premi("2"), schermo(menu(0) + elenco({})), segnale(SIGHUP), esce(128 + SIGHUP)}},
        {"sigterm_al_menu", {schermo(menu(0)), segnale(SIGTERM), esce(128 + SIGTERM)}},
        // Stopped and continued from outside: the wait goes on in key mode,
        // so the key is taken at once, unechoed.
        {"sigstop_poi_sigcont_al_menu",
         {schermo(menu(0)), segnale(SIGSTOP), segnale(SIGCONT), premi("4"), schermo(menu(0)), premi("e"),
          esce(1)}},

        // Closing the terminal ends the program: its next read finds no
        // terminal, and it ends with 2. (The recording shell survives the
        // hang-up, so no SIGHUP comes; SIGHUP itself is a row above.) The
        // same with hang-ups ignored, as under nohup, wherever the program
        // waits.
        memcheck({"riaggancio_al_menu", {schermo(menu(0)), riaggancia(), fine(2)}}),
        {"riaggancio_ignorato_al_menu", {schermo(menu(0)), riaggancia(), fine(2)}, senzaHup()},
        {"riaggancio_ignorato_a_un_campo",
         {premi("1"), schermo(menu(0) + promptNome), riaggancia(), fine(2)}, senzaHup()},
        {"riaggancio_ignorato_in_attesa_di_un_tasto",
         {premi("2"), schermo(menu(0) + elenco({})), riaggancia(), fine(2)}, senzaHup()},

        // A signal that whoever started the program chose to ignore stays
        // ignored: under nohup, kill -HUP leaves the program running, and
        // so does kill -TERM after trap '' TERM.
        {"sighup_ignorato_come_sotto_nohup",
         {schermo(menu(0)), segnale(SIGHUP), premi("2"), schermo(menu(0) + elenco({})), premi("x"), premi("e"),
          esce(1)},
         senzaHup()},
        {"sigterm_ignorato_da_chi_lo_avvia",
         {schermo(menu(0)), segnale(SIGTERM), premi("2"), schermo(menu(0) + elenco({})), premi("x"), premi("e"),
          esce(1)},
         conPreambolo("trap '' TERM")},
    };
}

// Signals that end the program by their default action, sent from
// outside at the menu and at a half-typed field: the common ones, and the
// rarer ones that a list written by hand is apt to miss (SIGIO, SIGPWR,
// SIGSTKFLT and the real-time signals).
std::vector<sessione> daFuori() {
    std::vector<sessione> righe;
    const std::pair<const char*, int> quali[] = {
        {"usr1", SIGUSR1}, {"pipe", SIGPIPE},       {"segv", SIGSEGV},    {"alrm", SIGALRM},
        {"abrt", SIGABRT}, {"io", SIGIO},           {"pwr", SIGPWR},      {"stkflt", SIGSTKFLT},
        {"rtmin", SIGRTMIN}, {"rtmax", SIGRTMAX}};
    for (const auto& [nome, numero] : quali) {
        righe.push_back({std::string("sig") + nome + "_al_menu",
                         {schermo(menu(0)), segnale(numero), esce(128 + numero)}});
        righe.push_back({std::string("sig") + nome + "_a_meta_campo",
                         {premi("1"), digita("Mar"), schermo(menu(0) + promptNome + "Mar"), segnale(numero),
                          esce(128 + numero)}});
    }
    return righe;
}

INSTANTIATE_TEST_SUITE_P(Segnali, Sessione, testing::ValuesIn(sessioni()), nomeDi);
INSTANTIATE_TEST_SUITE_P(SegnaliDaFuori, Sessione, testing::ValuesIn(daFuori()), nomeDi);

}  // namespace
