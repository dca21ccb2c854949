/*
 * Fetches the arguments as wide text, and writes wide to a console but as converted bytes to a
 * file or pipe.
 */
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <memory>

#include "platform/Console.h"
#include "platform/Text.h"

namespace platform {
namespace {

HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

}  // namespace

std::vector<std::string> CommandLineArguments(int, char*[]) {
    int count = 0;
    // The system allocates this array and LocalFree must release it. On failure it is null and the
    // result is empty.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) args.push_back(WideToPath(wide.get()[i]));
    return args;
}

bool IsConsole(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

void WriteText(std::FILE* stream, std::wstring_view text) {
    std::wstring lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const wchar_t c : text) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    // WriteConsoleW bypasses the stream's buffer, so earlier output must go first to keep its
    // order, and before the mode changes.
    std::fflush(stream);
    if (IsConsole(stream)) {
        DWORD written = 0;
        WriteConsoleW(HandleOf(stream), lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
        return;
    }
    // Binary, so that the runtime adds no CR of its own to the CR LF.
    const int previous = _setmode(_fileno(stream), _O_BINARY);
    const std::string bytes = WideToPath(lines);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Flushed while still binary, or the restored text mode would add a second CR.
    std::fflush(stream);
    if (previous != -1) _setmode(_fileno(stream), previous);
}

}  // namespace platform
