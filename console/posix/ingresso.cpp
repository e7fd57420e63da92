#include "ingresso.h"

#include <cerrno>
#include <cstdio>
#include <ios>
#include <system_error>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "attesa.h"

namespace ingresso {
namespace {

class righeDaFile : public std::streambuf {
public:
    righeDaFile() {
        struct stat come {};
        regolare_ = fstat(STDIN_FILENO, &come) == 0 && S_ISREG(come.st_mode);
    }

protected:
    int_type underflow() override {
        for (;;) {
            if (!regolare_ && !pronto())
                attesa::aspetta(STDIN_FILENO, -1);
            const ssize_t letti = read(STDIN_FILENO, buffer_, sizeof buffer_);
            if (letti > 0) {
                setg(buffer_, buffer_, buffer_ + letti);
                return traits_type::to_int_type(*gptr());
            }
            if (letti == 0)
                return traits_type::eof();
            if (errno != EINTR && errno != EAGAIN)
                throw std::ios_base::failure("lettura dei dati in ingresso",
                                             std::error_code(errno, std::generic_category()));
        }
    }

private:
    // True when a read would not wait.
    static bool pronto() {
        pollfd attesa{STDIN_FILENO, POLLIN, 0};
        return poll(&attesa, 1, 0) > 0;
    }

    char buffer_[BUFSIZ] = {};
    bool regolare_ = false;
};

}  // namespace

std::streambuf* daFile() {
    return new righeDaFile;
}

}  // namespace ingresso
