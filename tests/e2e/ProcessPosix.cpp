/*
 * Starts a program with fork and execv, collects its standard output and error through two pipes,
 * and reports how it ended. RunProcess builds the argument array and the pipes before the fork.
 * The child then connects them in StartChild, while the parent closes its write ends, lets Drain
 * read until both streams end, and only then waits for the exit status.
 */
#include "tests/e2e/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps the original descriptors out of the new program; the copies that
        // dup2 makes in StartChild lack the flag and stay open.
        if (pipe2(fds_.data(), O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int Read() const { return fds_[0]; }
    int Write() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) {
            close(fd);
            // -1 marks the end as closed, so the destructor does not close a number that may have
            // been reused since.
            fd = -1;
        }
    }
    std::array<int, 2> fds_{-1, -1};
};

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void StartChild(const char* program, char* const* argv, int out, int err, const ProcessOptions& options) {
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0) {
        _exit(127);
    }
    if (options.fileSizeLimit) {
        // Unlike a handler, an ignored signal stays ignored across execv.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        if (sigaction(SIGXFSZ, &ignore, nullptr) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(127);
        }
    }
    // The alarm outlives exec, and its default action ends the child.
    if (options.timeoutSeconds != 0) alarm(options.timeoutSeconds);
    execv(program, argv);
    // Reached only when execv fails, so the caller sees exit status 127 rather than an exception.
    _exit(127);
}

// Reads both pipes to their ends together, so that neither can fill and block the child.
void Drain(int out, int err, std::string& outText, std::string& errText) {
    std::array<pollfd, 2> fds{pollfd{out, POLLIN, 0}, pollfd{err, POLLIN, 0}};
    std::array<std::string*, 2> texts{&outText, &errText};
    std::array<char, 65536> buffer{};
    int open = 2;
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                texts[i]->append(buffer.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll skips negative descriptors, so a finished stream drops out while the other
                // is still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

std::optional<std::string> CannotLimitFileSize() { return std::nullopt; }

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into texts, so it must not grow or change before the child has called
    // execv.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) StartChild(program.c_str(), argv.data(), out.Write(), err.Write(), options);

    // While the parent holds a write end, read cannot report end of file and Drain would not
    // return.
    out.CloseWrite();
    err.CloseWrite();
    ProcessResult result;
    Drain(out.Read(), err.Read(), result.out, result.err);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}
