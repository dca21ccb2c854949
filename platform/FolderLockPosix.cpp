#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FaultHooks.h"
#include "platform/FolderLock.h"

namespace platform {
namespace {

class PosixFolderLock final : public FolderLock {
public:
    explicit PosixFolderLock(int fd) : fd_(fd) {}
    // Closing the descriptor releases the lock.
    ~PosixFolderLock() override { close(fd_); }

private:
    int fd_;
};

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& folder, Outcome& outcome, SystemError& error) {
    outcome = Outcome::Failed;
    const int fd = faults::Fails(Operation::Lock, folder)
                       ? -1
                       : open(WithoutTrailingSlashes(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = {Operation::Lock, folder, LastError()};
        return nullptr;
    }
    // flock belongs to the open folder, so a second open in the same
    // process is refused too, as a second window would be.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = {Operation::Lock, folder, LastError()};
        if (errno == EWOULDBLOCK) outcome = Outcome::Busy;
        close(fd);
        return nullptr;
    }
    outcome = Outcome::Taken;
    return std::make_unique<PosixFolderLock>(fd);
}

}  // namespace platform
