#pragma once
// Text conversion at the system's boundaries: values are Windows-1252 bytes,
// paths are UTF-8 bytes (converted to UTF-16 only at the Windows calls).
// Nothing here depends on the process locale.

#include <string>
#include <string_view>

namespace platform {

// One wide character per byte; every byte survives the round trip.
wchar_t Cp1252ToWide(unsigned char byte);
std::wstring Cp1252ToWide(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
char WideToCp1252(wchar_t ch);
std::string WideToCp1252(std::wstring_view text);
// Appends without allocating once `out` has grown.
void AppendCp1252ToWide(std::string_view bytes, std::wstring& out);
void AssignWideToCp1252(std::wstring_view text, std::string& out);

std::wstring PathToWide(std::string_view path);
std::string WideToPath(std::wstring_view path);
// The length the platform's path limit counts: bytes on POSIX, UTF-16
// characters on Windows.
std::size_t PathLength(std::string_view path);
// Whether a path holds the '?' that the conversions put for a character they
// could not convert: on Windows, where no file name holds one (the "\\?\"
// prefix of long paths aside); never on POSIX, where '?' is a character.
bool HoldsUnconverted(std::string_view path);

}  // namespace platform
