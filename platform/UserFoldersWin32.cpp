/*
 * Takes both folders from the shell's known folders, with %APPDATA% preferred for the layouts. An
 * empty string stands for failure throughout.
 */
#include <windows.h>
// After windows.h.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/UserFolders.h"

namespace platform {
namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr) folder = path;
    // Freed whether or not the call succeeded; a null pointer is accepted.
    CoTaskMemFree(path);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring Environment(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    // When the buffer is too small, the length returned counts the ending null: a value of 300
    // characters gives 301, and the second call then returns 300.
    if (length > value.size()) {
        value.resize(length);
        length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    }
    // An unset variable gives 0, and a value that grew between the calls is dropped too.
    value.resize(length < value.size() ? length : 0);
    return value;
}

// A drive and its root (C:\\ or C:/) or a network share.
bool IsAbsolute(const std::wstring& path) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // "C:name" is refused, being relative to the drive's current folder.
    if (path.size() >= 3 && path[1] == L':' && separator(path[2])) return true;
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

}  // namespace

std::wstring DocumentsFolder() { return KnownFolder(FOLDERID_Documents); }

std::wstring LayoutsFolder() {
    std::wstring data = Environment(L"APPDATA");
    if (!IsAbsolute(data)) data = KnownFolder(FOLDERID_RoamingAppData);
    if (data.empty()) return {};
    if (data.back() != L'\\' && data.back() != L'/') data += L'\\';
    return data + L"Ziroruze\\Tracciati\\";
}

}  // namespace platform
