/*
 * Formats typed arguments into text and offers helpers for paths, numbers and program arguments.
 * FormatArgs reads the format once from left to right, takes the next argument for each conversion
 * and leaves numbers to FormatNumber. ParamCount and ParamStr go through Application, which must
 * exist before they are called.
 */
#include "vcl/SysUtils.h"

#include <charconv>
#include <system_error>

#include "vcl/Application.h"
#include "vcl/Exception.h"

namespace {
// Widening char by char is enough because to_chars writes only ASCII.
std::wstring Widen(const char* from, const char* to) { return std::wstring(from, to); }

std::wstring FormatNumber(const vcl::FormatArg& arg, wchar_t conversion, int precision) {
    // The largest double has 309 digits before the point, so it fits with the default six
    // decimals. A precision too large for the buffer makes to_chars set ec, which ends in the
    // exception below.
    char buffer[400];
    std::to_chars_result result{};
    if (conversion == L'f') {
        // %f takes an integer too: 3 with %.2f gives "3.00". The reverse, a double for %d, throws.
        const double value =
            std::holds_alternative<double>(arg) ? std::get<double>(arg) : static_cast<double>(std::get<long long>(arg));
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               precision < 0 ? 6 : precision);
    } else {
        if (!std::holds_alternative<long long>(arg))
            throw Exception(L"Formato non valido o incompatibile con l'argomento");
        result = std::to_chars(buffer, buffer + sizeof buffer, std::get<long long>(arg));
    }
    if (result.ec != std::errc()) throw Exception(L"Formato non valido o incompatibile con l'argomento");
    return Widen(buffer, result.ptr);
}
}  // namespace

namespace vcl {

std::wstring FormatArgs(const std::wstring& format, const std::vector<FormatArg>& args) {
    const Exception invalid(L"Formato non valido o incompatibile con l'argomento");
    std::wstring out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        if (++i >= format.size()) throw invalid;
        if (format[i] == L'%') {
            out += L'%';
            continue;
        }
        // "%-8.3s" reads as left-justified, width 8, precision 3: "abcdef" is cut to "abc" and
        // followed by five blanks.
        const bool leftJustify = format[i] == L'-';
        if (leftJustify) ++i;
        std::size_t width = 0;
        while (i < format.size() && format[i] >= L'0' && format[i] <= L'9') width = width * 10 + (format[i++] - L'0');
        int precision = -1;
        if (i < format.size() && format[i] == L'.') {
            // A dot without digits means precision 0, while no dot leaves -1: 2.7 gives "3" with
            // %.f and "2.700000" with %f.
            precision = 0;
            while (++i < format.size() && format[i] >= L'0' && format[i] <= L'9')
                precision = precision * 10 + (format[i] - L'0');
        }
        if (i >= format.size() || next >= args.size()) throw invalid;
        // Only a conversion uses up an argument, "%%" does not; arguments left over at the end are
        // ignored.
        const FormatArg& arg = args[next++];
        std::wstring piece;
        switch (format[i]) {
        case L's':
            if (!std::holds_alternative<std::wstring>(arg)) throw invalid;
            piece = std::get<std::wstring>(arg);
            if (precision >= 0 && piece.size() > static_cast<std::size_t>(precision))
                piece.resize(static_cast<std::size_t>(precision));
            break;
        case L'd':
        case L'i':
        case L'f':
            if (std::holds_alternative<std::wstring>(arg)) throw invalid;
            piece = FormatNumber(arg, format[i], precision);
            break;
        default: throw invalid;
        }
        // The width is a minimum, so a longer piece is kept whole.
        if (piece.size() < width) {
            const std::wstring pad(width - piece.size(), L' ');
            piece = leftJustify ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}

}  // namespace vcl

std::wstring ExtractFilePath(const std::wstring& path) {
    // The colon counts as a separator as well: "C:data.txt" splits into "C:" here and "data.txt"
    // in ExtractFileName.
    const std::size_t at = path.find_last_of(L"/\\:");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

std::wstring ExtractFileName(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"/\\:");
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

std::wstring IntToStr(long long value) { return vcl::FormatArgs(L"%d", {value}); }

int ParamCount() { return static_cast<int>(Application->GetBackend().Arguments().size()); }

std::wstring ParamStr(int index) {
    if (index == 0) return Application->ExeName;
    const std::vector<std::wstring> arguments = Application->GetBackend().Arguments();
    // The backend's list starts after the program path, so index 1 is its first element. With two
    // arguments, 2 gives the last one and 3 an empty text.
    if (index < 0 || static_cast<std::size_t>(index) > arguments.size()) return {};
    return arguments[static_cast<std::size_t>(index) - 1];
}
