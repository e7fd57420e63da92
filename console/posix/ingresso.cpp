/*
 * Refills std::cin from a file or a pipe, a buffer at a time: unless input is a regular file or
 * poll finds it ready, underflow first waits through attesa, handing each event to the callback,
 * then reads.
 */
#include "ingresso.h"

#include <cerrno>
#include <cstdio>
#include <ios>
#include <system_error>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "attesa.h"
#include "orologio.h"

namespace ingresso {
namespace {

class righeDaFile : public std::streambuf {
public:
    explicit righeDaFile(void (*dopoEvento)(bool)) : dopoEvento_(dopoEvento) {
        struct stat come {};
        // A regular file never keeps a read waiting, so it skips poll and wait; if fstat fails,
        // input counts as not regular.
        regolare_ = fstat(STDIN_FILENO, &come) == 0 && S_ISREG(come.st_mode);
    }

protected:
    int_type underflow() override {
        for (;;) {
            if (!regolare_ && !pronto())
                aspetta();
            const ssize_t letti = read(STDIN_FILENO, buffer_, sizeof buffer_);
            if (letti > 0) {
                setg(buffer_, buffer_, buffer_ + letti);
                return traits_type::to_int_type(*gptr());
            }
            if (letti == 0)
                return traits_type::eof();
            // EINTR and EAGAIN go round to the poll again; another error is thrown, and std::cin's
            // reads turn it into badbit.
            if (errno != EINTR && errno != EAGAIN)
                throw std::ios_base::failure("lettura dei dati in ingresso",
                                             std::error_code(errno, std::generic_category()));
        }
    }

private:
    // Waits until standard input has something, acting on each event.
    void aspetta() {
        for (;;) {
            const attesa::risveglio quale = attesa::aspetta(STDIN_FILENO, orologio::mai);
            if (quale == attesa::risveglio::pronto)
                return;
            dopoEvento_(quale == attesa::risveglio::ripreso);
        }
    }

    // True when a read would not wait.
    static bool pronto() {
        pollfd attesa{STDIN_FILENO, POLLIN, 0};
        // A hang-up or an error also counts as ready, so that read reports it; a failed poll (-1)
        // leads to the wait.
        return poll(&attesa, 1, 0) > 0;
    }

    void (*dopoEvento_)(bool);
    char buffer_[BUFSIZ] = {};
    bool regolare_ = false;
};

}  // namespace

std::streambuf* daFile(void (*dopoEvento)(bool ripreso)) {
    return new righeDaFile(dopoEvento);
}

}  // namespace ingresso
