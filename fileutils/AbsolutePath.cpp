#include "fileutils/AbsolutePath.h"

#include <filesystem>
#include <system_error>

#include "platform/Text.h"

std::string AbsolutePath(const std::string& utf8) {
#if defined(_WIN32)
    if (utf8.starts_with("\\\\")) return utf8;
#endif
    // The library takes and gives UTF-8 only as char8_t text: on Windows a
    // narrow string would go through the ANSI code page.
    const std::filesystem::path given(std::u8string(utf8.begin(), utf8.end()));
    if (utf8.empty() || given.is_absolute()) return utf8;
    std::error_code error;
    const std::u8string absolute = std::filesystem::absolute(given, error).u8string();
    if (error) return utf8;
    return std::string(absolute.begin(), absolute.end());
}

std::wstring AbsolutePath(const std::wstring& path) {
    const std::string given = platform::WideToPath(path);
    const std::string absolute = AbsolutePath(given);
    return absolute == given ? path : platform::PathToWide(absolute);
}
