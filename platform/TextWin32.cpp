// Paths on Windows are bytes in the system's ANSI code page.
#include <windows.h>

#include "platform/Text.h"

namespace platform {

std::wstring PathToWide(std::string_view path) {
    if (path.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

std::string WideToPath(std::wstring_view path) {
    if (path.empty()) return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

}  // namespace platform
