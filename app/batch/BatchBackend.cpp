/*
 * Shares one error stream between message boxes and a percentage redrawn in place; FProgressShown
 * records whether there is a percentage to wipe first.
 */
#include "app/batch/BatchBackend.h"

#include "platform/Console.h"

BatchBackend::BatchBackend(std::FILE* errors, bool showProgress) : FErrors(errors), FShowProgress(showProgress) {}

int BatchBackend::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    ClearProgress();
    WriteText(FErrors, caption + L": " + text + L"\n");
    std::fflush(FErrors);
    return HeadlessBackend::MessageBox(text, caption, flags);
}

void BatchBackend::WriteText(std::FILE* stream, const std::wstring& text) {
    std::wstring lines;
    lines.reserve(text.size());
    // Drops a CR only when an LF follows: "a\r\nb" becomes "a\nb", while a lone or final CR stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') lines.push_back(text[i]);
    platform::WriteText(stream, lines);
}

void BatchBackend::ClearProgress() {
    if (!FProgressShown) return;
    // Blanks over the widest percentage: not every console knows ESC [K.
    std::fputs("\r    \r", FErrors);
    std::fflush(FErrors);
    FProgressShown = false;
}

void BatchBackend::DrawProgress(int percent) {
    // Without a newline the next CR can overwrite it; 7 gives "  7%", the four columns
    // ClearProgress blanks.
    std::fprintf(FErrors, "\r%3d%%", percent);
    std::fflush(FErrors);
    FProgressShown = true;
}
