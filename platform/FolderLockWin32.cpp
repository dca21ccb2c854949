#include <windows.h>

#include <utility>

#include <mutex>
#include <set>
#include <string>

#include "platform/FaultHooks.h"
#include "platform/FolderLock.h"
#include "platform/Text.h"

namespace platform {
namespace {

// A folder cannot carry a byte-range lock on Windows: the lock is a mutex
// named after the folder's identity on its volume, the same whatever path
// names the folder. An abandoned mutex (its holder killed) is taken over.
// A mutex is taken again by the thread that holds it: the names held in
// this process are refused here, as another process would be.
std::mutex heldGuard;
std::set<std::wstring> held;

class Win32FolderLock final : public FolderLock {
public:
    Win32FolderLock(HANDLE mutex, std::wstring name) : mutex_(mutex), name_(std::move(name)) {}
    ~Win32FolderLock() override {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
        const std::lock_guard lock(heldGuard);
        held.erase(name_);
    }

private:
    HANDLE mutex_;
    std::wstring name_;
};

// The folder's volume and index, read through the folder itself, never a
// reparse point it may be.
// A file or a link in the folder's place is refused as a path that is not
// a folder (ERROR_DIRECTORY).
bool FolderIdentity(const std::string& folder, std::wstring& name, std::error_code& code) {
    const HANDLE handle = CreateFileW(PathToWide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        code = LastError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    if (!known) code = LastError();
    CloseHandle(handle);
    if (!known) return false;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        code = {ERROR_DIRECTORY, std::system_category()};
        return false;
    }
    name = L"Global\\ziroruze-folder-" + std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
           std::to_wstring(info.nFileIndexHigh) + L"-" + std::to_wstring(info.nFileIndexLow);
    return true;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& folder, Outcome& outcome, SystemError& error) {
    outcome = Outcome::Failed;
    error = {Operation::Lock, folder, faults::Code(Operation::Lock, folder)};
    std::wstring name;
    if (error.code || !FolderIdentity(folder, name, error.code)) return nullptr;
    const std::lock_guard lock(heldGuard);
    if (held.count(name) != 0) {
        outcome = Outcome::Busy;
        error.code = {ERROR_LOCK_VIOLATION, std::system_category()};
        return nullptr;
    }
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        error.code = LastError();
        return nullptr;
    }
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        if (waited == WAIT_TIMEOUT) {
            outcome = Outcome::Busy;
            error.code = {ERROR_LOCK_VIOLATION, std::system_category()};
        } else {
            error.code = LastError();
        }
        CloseHandle(mutex);
        return nullptr;
    }
    held.insert(name);
    outcome = Outcome::Taken;
    return std::make_unique<Win32FolderLock>(mutex, name);
}

}  // namespace platform
