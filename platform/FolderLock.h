#pragma once
// One process at a time in an output folder. The lock is held on the folder
// itself, not on a file in it: the deletion of the folder's files cannot
// break it and nothing is left behind. The system releases it when its
// holder ends, however it ends, so no folder stays locked after a kill.

#include <memory>
#include <string>

#include "platform/SystemError.h"

namespace platform {

class FolderLock {
public:
    enum class Outcome { Taken, Busy, Failed };

    // Takes the lock of the folder without waiting: null with Busy when
    // another holder has it, Failed when the folder cannot be opened (it is
    // missing, not a folder, or a link, which is never followed). The error
    // says why when null: Busy is EWOULDBLOCK on POSIX, ERROR_LOCK_VIOLATION
    // on Windows, whose mutex has no code of its own for it.
    static std::unique_ptr<FolderLock> Take(const std::string& folder, Outcome& outcome, SystemError& error);

    virtual ~FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

protected:
    FolderLock() = default;
};

}  // namespace platform
