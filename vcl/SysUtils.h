#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vcl {
using FormatArg = std::variant<long long, double, std::wstring>;
std::wstring FormatArgs(const std::wstring& format, const std::vector<FormatArg>& args);

inline FormatArg ToFormatArg(const std::wstring& s) { return s; }
inline FormatArg ToFormatArg(const wchar_t* s) { return std::wstring(s != nullptr ? s : L""); }
inline FormatArg ToFormatArg(double d) { return d; }
template <class T>
requires std::is_integral_v<T> FormatArg ToFormatArg(T i) { return static_cast<long long>(i); }
}  // namespace vcl

// The run-time library's Format: %s (text), %d and %i (integers), %f with
// an optional precision (%.2f), %%; a width and the '-' flag as in printf.
// Numbers are written with a dot as decimal separator, whatever the locale.
// A conversion whose argument is missing or of another kind throws Exception.
template <class... Args>
std::wstring Format(const std::wstring& format, const Args&... args) {
    return vcl::FormatArgs(format, {vcl::ToFormatArg(args)...});
}

// The folder part of a path, with its trailing separator ("" when there is none).
std::wstring ExtractFilePath(const std::wstring& path);
// The name part of a path, extension included.
std::wstring ExtractFileName(const std::wstring& path);
std::wstring IntToStr(long long value);

// The number of arguments the program was started with, and one of them:
// 0 is the program's own path, beyond the last an empty text. The backend
// supplies them.
int ParamCount();
std::wstring ParamStr(int index);
