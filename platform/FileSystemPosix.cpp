#include "platform/FileSystem.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/Text.h"

namespace platform {
namespace {

wchar_t FoldCase(wchar_t ch) {
    if ((ch >= L'A' && ch <= L'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) {
        return static_cast<wchar_t>(ch + 0x20);
    }
    return ch;
}

// Windows wildcard match without regard to case: * any run, ? one character.
bool Matches(std::wstring_view pattern, std::wstring_view name) {
    std::size_t p = 0, n = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == L'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

class PosixFindHandle final : public FindHandle {
public:
    PosixFindHandle(DIR* dir, std::string folder, std::wstring pattern)
        : dir_(dir), folder_(std::move(folder)), pattern_(std::move(pattern)) {}
    ~PosixFindHandle() override { closedir(dir_); }

    bool Next(FindData& data) override {
        while (const dirent* entry = readdir(dir_)) {
            std::wstring name = PathToWide(entry->d_name);
            if (!Matches(pattern_, name)) continue;
            data.fileName = std::move(name);
            data.isDirectory = KindOf(folder_ + "/" + entry->d_name) == PathKind::Folder;
            return true;
        }
        return false;
    }

private:
    DIR* dir_;
    std::string folder_;
    std::wstring pattern_;
};

}  // namespace

std::size_t MaxPathLength() { return PATH_MAX - 1; }

char NativeSeparator() { return '/'; }

std::unique_ptr<FindHandle> FindFirst(const std::wstring& pattern, FindData& data) {
    const std::size_t slash = pattern.rfind(L'/');
    std::wstring folder = slash == std::wstring::npos ? L"." : pattern.substr(0, slash);
    if (folder.empty()) folder = L"/";
    std::wstring last = slash == std::wstring::npos ? pattern : pattern.substr(slash + 1);
    if (last.empty()) return nullptr;
    if (last == L"*.*") last = L"*";

    const std::string folderPath = WideToPath(folder);
    DIR* dir = opendir(folderPath.c_str());
    if (dir == nullptr) return nullptr;
    auto handle = std::make_unique<PosixFindHandle>(dir, folderPath, std::move(last));
    if (!handle->Next(data)) return nullptr;
    return handle;
}

PathKind KindOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return PathKind::Missing;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

bool CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool DeleteFile(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return unlink(path.c_str()) == 0;
}

std::int32_t FileSize32(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
    if (st.st_size > INT32_MAX) return -1;
    return static_cast<std::int32_t>(st.st_size);
}

std::wstring ExecutableFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return L"./";
    std::string path(buffer, static_cast<std::size_t>(length));
    path.erase(path.rfind('/') + 1);
    return PathToWide(path);
}

}  // namespace platform
