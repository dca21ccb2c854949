#pragma once
// A program started as a child process and left running, to be killed at a
// chosen moment or waited for; what it prints goes to files of its own, so
// that several children can run at once without anyone reading their pipes.

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/Process.h"

class ChildRun {
public:
    // Starts program with args (argv[0] is the program path), stdin from
    // /dev/null. Throws std::runtime_error when it cannot be started.
    ChildRun(const std::string& program, const std::vector<std::string>& args);
    // A child still running is killed and reaped.
    ~ChildRun();
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    void Kill(int signal);
    // Waits for the end and gathers what the child printed.
    ProcessResult Wait();

    // Starts count copies of one command together and waits for them all.
    static std::vector<ProcessResult> Together(const std::string& program, const std::vector<std::string>& args,
                                               int count);

private:
    std::FILE* FOut;
    std::FILE* FErr;
    pid_t FChild = -1;
};
