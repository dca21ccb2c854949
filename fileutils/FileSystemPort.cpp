/*
 * Hands each file-system call straight to its platform function, with results and errors
 * unchanged, through one shared object that has no state of its own.
 */
#include "fileutils/FileSystemPort.h"

namespace {

class NativeFileSystem final : public FileSystemPort {
public:
    platform::PathKind KindOf(const std::string& path, platform::SystemError& error) override {
        return platform::KindOf(path, error);
    }
    bool CreateFolder(const std::string& path, platform::SystemError& error) override {
        return platform::CreateFolder(path, error);
    }
    bool RemoveFile(const std::string& path, platform::SystemError& error) override {
        return platform::DeleteFile(path, error);
    }
    std::unique_ptr<platform::FindHandle> FindFirst(const std::wstring& pattern, platform::FindData& data,
                                                    platform::SystemError& error) override {
        return platform::FindFirst(pattern, data, error);
    }
};

}  // namespace

FileSystemPort& FileSystemPort::Native() {
    // Built on the first call and kept until the program exits, so callers may hold the reference
    // but do not own it.
    static NativeFileSystem fileSystem;
    return fileSystem;
}
