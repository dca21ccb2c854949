#include "fileutils/FileSystemPort.h"

namespace {

class NativeFileSystem final : public FileSystemPort {
public:
    platform::PathKind KindOf(const std::string& path) override { return platform::KindOf(path); }
    bool CreateFolder(const std::string& path) override { return platform::CreateFolder(path); }
    bool RemoveFile(const std::string& path) override { return platform::DeleteFile(path); }
    std::unique_ptr<platform::FindHandle> FindFirst(const std::wstring& pattern, platform::FindData& data) override {
        return platform::FindFirst(pattern, data);
    }
};

}  // namespace

FileSystemPort& FileSystemPort::Native() {
    static NativeFileSystem fileSystem;
    return fileSystem;
}
