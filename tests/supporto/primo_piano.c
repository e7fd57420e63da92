/* Gives the terminal on standard input to a process's group with no
 * continue, as no shell's fg does (fg also sends SIGCONT): so that a test
 * can see whether a job in the background that can't be stopped notices
 * by itself that the terminal is its own again. It holds on, keeping the
 * shell that ran it from taking the terminal back at its prompt, until
 * that group is gone, and gives up after a minute.
 *
 *   vembro_foreground PID */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const pid_t gruppo = argc == 2 && atoi(argv[1]) > 0 ? getpgid((pid_t)atoi(argv[1])) : -1;
    if (gruppo <= 0) {
        fprintf(stderr, "usage: vembro_foreground PID (of a process that runs)\n");
        return 2;
    }
    /* A process in the background that sets the terminal's foreground is
     * stopped by SIGTTOU, unless it ignores it. */
    signal(SIGTTOU, SIG_IGN);
    if (tcsetpgrp(STDIN_FILENO, gruppo) != 0) {
        perror("vembro_foreground: tcsetpgrp");
        return 1;
    }
    const struct timespec pausa = {0, 50 * 1000 * 1000};
    for (int volte = 0; volte < 60 * 20; ++volte) {
        if (kill(-gruppo, 0) != 0 && errno == ESRCH)
            return 0;
        nanosleep(&pausa, NULL);
    }
    fprintf(stderr, "vembro_foreground: the group %d is still there\n", (int)gruppo);
    return 1;
}
