/* Faults planted in the program under test at a chosen call: loaded with
 * LD_PRELOAD, it stands in front of the C library's read, write, poll and
 * tcsetattr, and makes the call that the plan names fail, come short, or
 * meet a signal just before it, every time the test runs. The plan comes
 * from VEMBRO_FAULTS (processo.h sets it from avvio::guasti):
 *
 *   rule[;rule...]       rule: CALL[:FD]@N[+]=ACTION
 *
 *   CALL    read, write, poll or tcsetattr
 *   FD      a descriptor's number, or tty for any descriptor on a terminal;
 *           any descriptor when left out (poll: one of those it watches)
 *   N       the Nth call of that kind on that descriptor, from 1; N+ that
 *           one and every one after it
 *   ACTION  EAGAIN, EINTR, EIO or ENOSPC: the call fails with that error
 *           max:K: a read or write takes at most K bytes
 *           SIGWINCH, SIGCONT, SIGTSTP, SIGINT or SIGTERM: raised just
 *           before the real call, whose result stands
 *           pause: the process stops just before the real call, unseen by
 *           its handlers, until a SIGCONT from outside
 *           overflow: just before the real call, the process uses up its
 *           stack, and meets the SIGSEGV that ends it
 *           count: nothing; the rule only counts its calls
 *
 * Each rule counts its own calls. When VEMBRO_FAULT_COUNTS names a file,
 * the process writes there at its end (exit, or a return from main) how
 * many calls each rule saw, one line a rule in the plan's order. A plan it cannot read ends the process
 * at its start with status 99 and says why. Plain C, built without the
 * sanitizers: it calls the next read, write, poll or tcsetattr in the
 * search order, a sanitizer's or the C library's. A build with
 * _FORTIFY_SOURCE reads through __read_chk, which this does not catch. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

enum chiamata { leggi, scrivi, attendi, imposta };
enum azione { errore, massimo, segnale, sosta, trabocco, conta };

/* One rule of the plan. */
struct regola {
    enum chiamata chiamata;
    int fd;              /* -1: any; -2: any on a terminal */
    long n;              /* the call it acts on, from 1 */
    int inPoi;           /* and every one after it */
    enum azione azione;
    int valore;          /* the error, the most bytes, the signal */
    long viste;          /* calls of its kind on its descriptor so far */
};

#define REGOLE_MASSIME 16
static struct regola piano[REGOLE_MASSIME];
static int regole = 0;

static const char* const nomiChiamate[] = {"read", "write", "poll", "tcsetattr"};

static const struct {
    const char* nome;
    int numero;
} nomiErrori[] = {{"EAGAIN", EAGAIN}, {"EINTR", EINTR}, {"EIO", EIO}, {"ENOSPC", ENOSPC}},
  nomiSegnali[] = {{"SIGWINCH", SIGWINCH}, {"SIGCONT", SIGCONT}, {"SIGTSTP", SIGTSTP},
                   {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}};

#define QUANTI(a) (sizeof(a) / sizeof((a)[0]))

static void pianoIlleggibile(const char* regola) {
    fprintf(stderr, "VEMBRO_FAULTS: cannot read the rule \"%s\"\n", regola);
    _exit(99);
}

/* Reads one rule, CALL[:FD]@N[+]=ACTION, into r. */
static void leggiRegola(char* testo, struct regola* r) {
    char* at = strchr(testo, '@');
    char* uguale = at != NULL ? strchr(at, '=') : NULL;
    if (uguale == NULL)
        pianoIlleggibile(testo);
    *at = '\0';
    *uguale = '\0';
    char* duePunti = strchr(testo, ':');
    if (duePunti != NULL)
        *duePunti = '\0';
    size_t i;
    for (i = 0; i < QUANTI(nomiChiamate) && strcmp(testo, nomiChiamate[i]) != 0; ++i) {
    }
    if (i == QUANTI(nomiChiamate))
        pianoIlleggibile(testo);
    r->chiamata = (enum chiamata)i;
    r->fd = duePunti == NULL ? -1 : strcmp(duePunti + 1, "tty") == 0 ? -2 : atoi(duePunti + 1);

    char* fine;
    r->n = strtol(at + 1, &fine, 10);
    r->inPoi = *fine == '+';
    if (r->n < 1 || *fine != (r->inPoi ? '+' : '\0') || (r->inPoi && fine[1] != '\0'))
        pianoIlleggibile(at + 1);

    const char* cosa = uguale + 1;
    if (strncmp(cosa, "max:", 4) == 0) {
        r->azione = massimo;
        r->valore = atoi(cosa + 4);
        if (r->valore < 1 || r->chiamata > scrivi)
            pianoIlleggibile(cosa);
        return;
    }
    if (strcmp(cosa, "pause") == 0) {
        r->azione = sosta;
        return;
    }
    if (strcmp(cosa, "overflow") == 0) {
        r->azione = trabocco;
        return;
    }
    if (strcmp(cosa, "count") == 0) {
        r->azione = conta;
        return;
    }
    for (i = 0; i < QUANTI(nomiErrori); ++i)
        if (strcmp(cosa, nomiErrori[i].nome) == 0) {
            r->azione = errore;
            r->valore = nomiErrori[i].numero;
            return;
        }
    for (i = 0; i < QUANTI(nomiSegnali); ++i)
        if (strcmp(cosa, nomiSegnali[i].nome) == 0) {
            r->azione = segnale;
            r->valore = nomiSegnali[i].numero;
            return;
        }
    pianoIlleggibile(cosa);
}

/* Reads the plan once, as the library is loaded. */
__attribute__((constructor)) static void leggiPiano(void) {
    const char* valore = getenv("VEMBRO_FAULTS");
    if (valore == NULL)
        return;
    static char copia[1024];
    snprintf(copia, sizeof copia, "%s", valore);
    char* resto = copia;
    for (char* testo; (testo = strsep(&resto, ";")) != NULL;) {
        if (*testo == '\0')
            continue;
        if (regole == REGOLE_MASSIME)
            pianoIlleggibile(testo);
        leggiRegola(testo, &piano[regole++]);
    }
}

/* The calls each rule saw, into the file that VEMBRO_FAULT_COUNTS names:
 * for a test that counts, say, the reads of the terminal. */
__attribute__((destructor)) static void scriviConteggi(void) {
    const char* percorso = getenv("VEMBRO_FAULT_COUNTS");
    FILE* file = percorso != NULL ? fopen(percorso, "w") : NULL;
    if (file == NULL)
        return;
    for (int i = 0; i < regole; ++i)
        fprintf(file, "%ld\n", piano[i].viste);
    fclose(file);
}

/* True when the rule names this descriptor. isatty's errno is not the
 * call's. */
static int suDescrittore(const struct regola* r, int fd) {
    const int errnoSalvato = errno;
    const int su = r->fd == -1 || r->fd == fd || (r->fd == -2 && isatty(fd));
    errno = errnoSalvato;
    return su;
}

/* The process stops as a stop from outside would stop it, but its
 * handlers never learn of it: the continue that ends the stop is taken
 * off before they can see it. */
static void fermaInSilenzio(void) {
    sigset_t soloCont, prima;
    sigemptyset(&soloCont);
    sigaddset(&soloCont, SIGCONT);
    sigprocmask(SIG_BLOCK, &soloCont, &prima);
    raise(SIGSTOP);
    struct sigaction ignora, gestore;
    memset(&ignora, 0, sizeof ignora);
    ignora.sa_handler = SIG_IGN;
    sigaction(SIGCONT, &ignora, &gestore);  /* discards the pending SIGCONT */
    sigaction(SIGCONT, &gestore, NULL);
    sigprocmask(SIG_SETMASK, &prima, NULL);
}

/* Calls itself with no end, a page of the stack at a time, until the
 * stack runs out. The page is used after the call, so that no compiler
 * turns the calls into a loop; the end it never reaches is a flag that
 * no compiler can read ahead. */
static volatile int senzaFine = 1;

__attribute__((noinline)) static int trabocca(volatile char* sotto) {
    volatile char pagina[4096];
    pagina[0] = sotto != NULL ? sotto[0] : 0;
    if (!senzaFine)
        return pagina[0];
    return trabocca(pagina) + pagina[sizeof pagina - 1];
}

/* The rule that acts on this call, with the calls of each rule counted; a
 * signal, a stop or an overflow it plants is carried out here, and no rule
 * is given back for it. fds holds the descriptors of the call (poll's
 * several). */
static const struct regola* guasto(enum chiamata chiamata, const int* fds, size_t quanti) {
    const struct regola* scelta = NULL;
    for (int i = 0; i < regole; ++i) {
        struct regola* r = &piano[i];
        int nostra = 0;
        for (size_t j = 0; j < quanti; ++j)
            nostra = nostra || suDescrittore(r, fds[j]);
        if (r->chiamata != chiamata || !nostra)
            continue;
        ++r->viste;
        if (scelta != NULL || !(r->viste == r->n || (r->inPoi && r->viste > r->n)))
            continue;
        if (r->azione == segnale)
            raise(r->valore);
        else if (r->azione == sosta)
            fermaInSilenzio();
        else if (r->azione == trabocco)
            trabocca(NULL);
        else if (r->azione != conta)
            scelta = r;
    }
    return scelta;
}

/* The next definition of a call in the search order, into *vera (a
 * pointer to a function, which ISO C does not let a void* become). */
static void prossima(const char* nome, void* vera, size_t dimensione) {
    void* funzione = dlsym(RTLD_NEXT, nome);
    if (funzione == NULL) {
        fprintf(stderr, "VEMBRO_FAULTS: no %s after this library\n", nome);
        _exit(99);
    }
    memcpy(vera, &funzione, dimensione);
}

/* For read and write alike: -1, with errno, when the rule is an error;
 * else the count cut to the rule's most. */
static int tagliaOFallisce(enum chiamata chiamata, int fd, size_t* quanti) {
    const struct regola* r = guasto(chiamata, &fd, 1);
    if (r != NULL && r->azione == errore) {
        errno = r->valore;
        return -1;
    }
    if (r != NULL && *quanti > (size_t)r->valore)
        *quanti = (size_t)r->valore;
    return 0;
}

/* read: an error, or at most K bytes. */
ssize_t read(int fd, void* dati, size_t quanti) {
    static ssize_t (*vera)(int, void*, size_t);
    if (vera == NULL)
        prossima("read", &vera, sizeof vera);
    return tagliaOFallisce(leggi, fd, &quanti) < 0 ? -1 : vera(fd, dati, quanti);
}

/* write: an error, or at most K bytes. */
ssize_t write(int fd, const void* dati, size_t quanti) {
    static ssize_t (*vera)(int, const void*, size_t);
    if (vera == NULL)
        prossima("write", &vera, sizeof vera);
    return tagliaOFallisce(scrivi, fd, &quanti) < 0 ? -1 : vera(fd, dati, quanti);
}

/* poll: an error; the rule's descriptor is any of those watched. */
int poll(struct pollfd* attese, nfds_t quante, int limite) {
    static int (*vera)(struct pollfd*, nfds_t, int);
    if (vera == NULL)
        prossima("poll", &vera, sizeof vera);
    int fds[8];
    size_t n = 0;
    for (; n < quante && n < QUANTI(fds); ++n)
        fds[n] = attese[n].fd;
    const struct regola* r = guasto(attendi, fds, n);
    if (r != NULL) {
        errno = r->valore;
        return -1;
    }
    return vera(attese, quante, limite);
}

/* tcsetattr: an error. */
int tcsetattr(int fd, int quando, const struct termios* modo) {
    static int (*vera)(int, int, const struct termios*);
    if (vera == NULL)
        prossima("tcsetattr", &vera, sizeof vera);
    const struct regola* r = guasto(imposta, &fd, 1);
    if (r != NULL) {
        errno = r->valore;
        return -1;
    }
    return vera(fd, quando, modo);
}
