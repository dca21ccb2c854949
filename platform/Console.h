#pragma once
// A console program's side of the system: its arguments and its text on
// standard output and standard error.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments after the program's name, as UTF-8 paths are (see Text.h).
// On Windows they are taken wide from the system, since argv holds them in
// the ANSI code page, where most names outside it are lost.
std::vector<std::string> CommandLineArguments(int argc, char* argv[]);

// Whether the stream is a console or terminal, not a file or a pipe.
bool IsConsole(std::FILE* stream);

// Writes a text with LF line ends. On a Windows console it goes wide, so
// that every letter shows whatever the console's code page; elsewhere as
// UTF-8, with CR LF line ends on Windows.
void WriteText(std::FILE* stream, std::wstring_view text);

}  // namespace platform
