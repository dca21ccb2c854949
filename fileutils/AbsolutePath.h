#pragma once
// A path as an open dialog hands it over: absolute. A name given in a
// terminal is taken in the current folder; nothing else is changed.

#include <string>

// UTF-8 bytes in and out. Empty and absolute paths come back as given, and
// so, on Windows, does any path that starts with two backslashes (a network
// root or a \\?\ path, which the library would take for the start of a
// relative name). A path the current folder cannot be joined to comes back
// as given too.
std::string AbsolutePath(const std::string& utf8);
// The same for a wide path; one that needs nothing comes back unconverted.
std::wstring AbsolutePath(const std::wstring& path);
