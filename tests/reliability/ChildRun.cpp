/*
 * Forks a program with its output directed into two temporary files, which are read back only
 * after the child has been reaped. FChild is the state the methods share: positive while a child
 * is still to be reaped, -1 once Wait has collected it. Signals go out only in the first state, so
 * a pid the system may have reused is never hit.
 */
#include "tests/reliability/ChildRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// The child wrote through a duplicate of this descriptor and so moved the shared offset to the
// end; without the rewind nothing would be read.
std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    return text;
}

}  // namespace

ChildRun::ChildRun(const std::string& program, const std::vector<std::string>& args)
    : FOut(std::tmpfile()), FErr(std::tmpfile()) {
    if (FOut == nullptr || FErr == nullptr) throw std::runtime_error("tmpfile failed");
    // Built before the fork because allocating is not async-signal-safe. argv points into texts,
    // which must stay unchanged until exec.
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    FChild = fork();
    if (FChild < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (FChild == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(fileno(FOut), STDOUT_FILENO) < 0 ||
            dup2(fileno(FErr), STDERR_FILENO) < 0)
            _exit(127);
        execv(program.c_str(), argv.data());
        // _exit leaves the stdio buffers copied from the parent unflushed. A failed exec reaches
        // the caller only as exit status 127 from Wait.
        _exit(127);
    }
}

ChildRun::~ChildRun() {
    if (FChild > 0) {
        kill(FChild, SIGKILL);
        waitpid(FChild, nullptr, 0);
    }
    std::fclose(FOut);
    std::fclose(FErr);
}

void ChildRun::Kill(int signal) {
    if (FChild > 0) kill(FChild, signal);
}

ProcessResult ChildRun::Wait() {
    ProcessResult result;
    int status = 0;
    while (waitpid(FChild, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    FChild = -1;
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = ReadAll(FOut);
    result.err = ReadAll(FErr);
    return result;
}

std::vector<ProcessResult> ChildRun::Together(const std::string& program, const std::vector<std::string>& args,
                                              int count) {
    std::vector<std::unique_ptr<ChildRun>> children;
    // Every child starts before the first wait, so they overlap; results keep the starting order.
    for (int i = 0; i < count; ++i) children.push_back(std::make_unique<ChildRun>(program, args));
    std::vector<ProcessResult> results;
    for (const auto& child : children) results.push_back(child->Wait());
    return results;
}
