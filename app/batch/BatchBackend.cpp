#include "app/batch/BatchBackend.h"

#include "platform/Text.h"

BatchBackend::BatchBackend(std::FILE* errors, bool showProgress)
    : FErrors(errors), FShowProgress(showProgress) {}

int BatchBackend::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    ClearProgress();
    WriteText(FErrors, caption + L": " + text + L"\n");
    std::fflush(FErrors);
    return HeadlessBackend::MessageBox(text, caption, flags);
}

void BatchBackend::WriteText(std::FILE* stream, const std::wstring& text) {
    std::wstring lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') lines.push_back(text[i]);
    const std::string bytes = platform::WideToPath(lines);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void BatchBackend::ClearProgress() {
    if (!FProgressShown) return;
    std::fputs("\r\033[K", FErrors);
    std::fflush(FErrors);
    FProgressShown = false;
}

void BatchBackend::DrawProgress(int percent) {
    std::fprintf(FErrors, "\r%3d%%", percent);
    std::fflush(FErrors);
    FProgressShown = true;
}
