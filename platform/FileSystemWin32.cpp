#include <windows.h>
// windows.h names its own DeleteFile macro.
#undef DeleteFile

#include <cstdint>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace platform {
namespace {

void Deliver(const WIN32_FIND_DATAW& found, FindData& data) {
    data.fileName = found.cFileName;
    data.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class Win32FindHandle final : public FindHandle {
public:
    explicit Win32FindHandle(HANDLE handle) : handle_(handle) {}
    ~Win32FindHandle() override { FindClose(handle_); }

    bool Next(FindData& data) override {
        WIN32_FIND_DATAW found;
        if (!FindNextFileW(handle_, &found)) return false;
        Deliver(found, data);
        return true;
    }

private:
    HANDLE handle_;
};

}  // namespace

std::size_t MaxPathLength() { return MAX_PATH - 1; }

char NativeSeparator() { return '\\'; }

// The file system matches the pattern itself, without regard to case.
std::unique_ptr<FindHandle> FindFirst(const std::wstring& pattern, FindData& data) {
    WIN32_FIND_DATAW found;
    const HANDLE handle = FindFirstFileW(pattern.c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    Deliver(found, data);
    return std::make_unique<Win32FindHandle>(handle);
}

PathKind KindOf(const std::string& path) {
    if (path.empty()) return PathKind::Missing;
    const DWORD attributes = GetFileAttributesW(PathToWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

bool CreateFolder(const std::string& path) { return CreateDirectoryW(PathToWide(path).c_str(), nullptr) != 0; }

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(PathToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Windows itself refuses to delete a read-only file or a folder this way.
bool DeleteFile(const std::string& path) { return DeleteFileW(PathToWide(path).c_str()) != 0; }

std::int32_t FileSize32(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExW(PathToWide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.nFileSizeHigh != 0 || data.nFileSizeLow > INT32_MAX) return -1;
    return static_cast<std::int32_t>(data.nFileSizeLow);
}

std::wstring ExecutableFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return L".\\";
    path.erase(separator + 1);
    return path;
}

}  // namespace platform
