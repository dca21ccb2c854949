#include "vcl/win32/Win32Graphics.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>

#include "vcl/win32/Dpi.h"

namespace vcl::win32 {

namespace {

int CALLBACK FamilyFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FamilyInstalled(const std::wstring& family) {
    if (family.empty() || family.size() >= LF_FACESIZE) return false;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    bool found = false;
    const WindowDC screen(nullptr);
    EnumFontFamiliesExW(screen.Get(), &query, FamilyFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

LOGFONTW MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        LOGFONTW fallback{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(fallback), &fallback);
        return fallback;
    }
    return metrics.lfMessageFont;
}

// The controls are sized for Segoe UI, which takes under 0.4 em per
// character of Italian text (Label1: 122 pixels for 25 characters at 12). A
// wider substitute is made smaller until its text takes that room, so that
// labels sized for Segoe UI keep clear of their neighbours. (Narrowing it
// with lfWidth instead loses the bold weight under wine.)
void FitToDesign(LOGFONTW& face) {
    constexpr double kDesignEmPerChar = 0.39;
    static constexpr wchar_t kSample[] = L"Tracciato record del file";
    constexpr int kSampleLength = static_cast<int>(std::size(kSample)) - 1;
    const UniqueFont font(CreateFontIndirectW(&face));
    // Declared after the font, so released (and the font deselected) first.
    const WindowDC screen(nullptr, font.get());
    SIZE sample{};
    TEXTMETRICW metrics{};
    const bool measured =
        GetTextExtentPoint32W(screen.Get(), kSample, kSampleLength, &sample) && GetTextMetricsW(screen.Get(), &metrics);
    const int em = metrics.tmHeight - metrics.tmInternalLeading;
    if (!measured || em <= 0) return;
    const double emPerChar = static_cast<double>(sample.cx) / kSampleLength / em;
    if (emPerChar > kDesignEmPerChar)
        face.lfHeight = static_cast<LONG>(std::lround(face.lfHeight * kDesignEmPerChar / emPerChar));
}

}  // namespace

std::optional<COLORREF> ColorRefOf(TColor color) {
    if (color == clDefault) return std::nullopt;
    if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

UniqueFont FontFor(const TFont& font, UINT dpi) {
    LOGFONTW face = MessageFont(dpi);
    const std::wstring& family = font.Name.Get();
    const bool designFace = FamilyInstalled(family);
    if (designFace) {
        wcsncpy(face.lfFaceName, family.c_str(), LF_FACESIZE - 1);
        face.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    // VCL's height: negative for the character height, positive for the
    // cell height, both in pixels at 96 dots per inch.
    const int height = Scaled(std::abs(font.Height.Get()), dpi);
    face.lfHeight = font.Height < 0 ? -height : height;
    face.lfWidth = 0;
    const TFontStyles style = font.Style;
    face.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    face.lfItalic = style.Contains(fsItalic);
    face.lfUnderline = style.Contains(fsUnderline);
    face.lfStrikeOut = style.Contains(fsStrikeOut);
    if (!designFace) FitToDesign(face);
    return UniqueFont(CreateFontIndirectW(&face));
}

}  // namespace vcl::win32
