#pragma once
// Lowers the largest file the process may write, so that writes past the
// limit fail as on a full disk; restored however the test ends. On POSIX
// this is the system's own limit (RLIMIT_FSIZE, with SIGXFSZ ignored);
// Windows has none, so there the streams' simulated full disk stands in.

#include <cstdint>

#if defined(_WIN32)

#include "platform/Stream.h"

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes) : FDisk(static_cast<std::int64_t>(bytes)) {}

private:
    platform::Stream::FullDisk FDisk;
};

#else

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FSavedSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        signal(SIGXFSZ, FSavedSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit FSaved{};
    sighandler_t FSavedSignal;
};

#endif
