#pragma once
// Runs a program as a child process and gathers what it printed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ProcessOptions {
    // Largest file the child may write (RLIMIT_FSIZE); SIGXFSZ is ignored in
    // the child so that a write beyond it fails with EFBIG instead of killing
    // it. Only where CannotLimitFileSize answers empty.
    std::optional<std::uint64_t> fileSizeLimit;
    // Seconds after which the child is ended by SIGALRM, so that a child
    // that would block for ever fails the test instead of hanging it.
    unsigned timeoutSeconds = 0;
};

// Empty where a child's file size can be limited, else why not.
std::optional<std::string> CannotLimitFileSize();

struct ProcessResult {
    int exitStatus = -1;  // -1 when the child did not exit normally
    int signal = 0;       // the signal that ended the child, 0 when it exited
    std::string out;
    std::string err;

    // Exit status or signal and both streams, for a failure message.
    std::string Describe() const;
};

// Runs program with args (argv[0] is the program path), standard input from
// the null device. Arguments are UTF-8; on Windows a surrogate encoded alone
// (WTF-8) reaches the child as that lone UTF-16 unit. Throws
// std::runtime_error when the child cannot be started.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});
