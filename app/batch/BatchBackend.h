#pragma once

#include <cstdio>
#include <string>

#include "vcl/HeadlessBackend.h"

// The headless backend with the batch tool's console: every message box
// goes to standard error as "caption: text", and the progress, when
// standard error is a terminal, is drawn there as a percentage.
class BatchBackend : public vcl::HeadlessBackend {
public:
    BatchBackend(std::FILE* errors, bool showProgress);

    int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) override;

    // Writes a wide text as the console takes it (see platform::WriteText),
    // a CR LF inside it taken as one line end.
    static void WriteText(std::FILE* stream, const std::wstring& text);

    bool ShowsProgress() const { return FShowProgress; }
    // Removes the percentage before anything else is written below it.
    void ClearProgress();
    void DrawProgress(int percent);

private:
    std::FILE* FErrors;
    bool FShowProgress;
    bool FProgressShown = false;
};
