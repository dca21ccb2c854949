// Paths on Windows are UTF-8 inside the program, as on POSIX, and UTF-16 at
// the system's calls. What one form cannot hold (bytes that are not UTF-8,
// a lone surrogate) becomes '?', which no Windows file name contains, so a
// path that cannot be converted never names another file.
#include <windows.h>

#include "platform/Text.h"

namespace platform {

std::wstring PathToWide(std::string_view path) {
    if (path.empty()) return {};
    const int size = static_cast<int>(path.size());
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length == 0) {
        std::wstring refused;
        for (const char c : path) refused += static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?';
        return refused;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
    return wide;
}

std::string WideToPath(std::wstring_view path) {
    if (path.empty()) return {};
    const int size = static_cast<int>(path.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path.data(), size, nullptr, 0, nullptr, nullptr);
    if (length == 0) {
        std::string refused;
        for (const wchar_t c : path) refused += c < 0x80 ? static_cast<char>(c) : '?';
        return refused;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::size_t PathLength(std::string_view path) { return PathToWide(path).size(); }

bool HoldsUnconverted(std::string_view path) {
    constexpr std::string_view kLongPathPrefix = "\\\\?\\";
    if (path.starts_with(kLongPathPrefix)) path.remove_prefix(kLongPathPrefix.size());
    return path.find('?') != std::string_view::npos;
}

}  // namespace platform
