/*
 * Hands the arguments, the terminal test and the text to the POSIX and C library calls.
 */
#include <unistd.h>

#include "platform/Console.h"
#include "platform/Text.h"

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char* argv[]) {
    // Needs argc of at least 1, or the range would run backwards.
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool IsConsole(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

void WriteText(std::FILE* stream, std::wstring_view text) {
    const std::string bytes = WideToPath(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

}  // namespace platform
