// ziroruze-batch: the window's own workflow without a display. The headless
// backend answers the open dialog with the file given, the log lines go to
// standard output and the message boxes to standard error.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "app/batch/BatchBackend.h"
#include "app/batch/BatchOptions.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "vcl/Application.h"

namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kWrongUsage = 2;

int UsageError(const std::string& message) {
    std::fprintf(stderr, "ziroruze-batch: %s (ziroruze-batch --help per l'uso)\n", message.c_str());
    return kWrongUsage;
}

// The path as the real open dialog hands it over: absolute.
std::wstring AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return platform::PathToWide(error ? path : absolute.string());
}

// Prints the log lines of memUser as they are added, and lets them go: a
// long run adds a line per movement, and nobody reads them back here.
class LogPrinter {
public:
    explicit LogPrinter(TStringList& lines) : FLines(lines) {
        FLines.OnChange = [this](TObject*) { Print(); };
    }
    void Print() {
        if (FLines.Count() == 0) return;
        for (int i = 0; i < FLines.Count(); ++i) BatchBackend::WriteText(stdout, FLines[i] + L"\n");
        FLast = FLines[FLines.Count() - 1];
        FHasLast = true;
        FLines.Clear();
    }
    const std::wstring* Last() const { return FHasLast ? &FLast : nullptr; }

private:
    TStringList& FLines;
    std::wstring FLast;
    bool FHasLast = false;
};

// The user's part, on a window already started: layout, limit, transit
// account, "Scegli", and "Esegui" when the checks pass.
int Drive(TForm1& form, BatchBackend& backend, const BatchOptions& options) {
    if (!options.layout.empty()) {
        const int index = form.cboTrack->Items->IndexOf(platform::PathToWide(options.layout));
        if (index < 0) return UsageError("tracciato record \"" + options.layout + "\" non trovato");
        form.cboTrack->ItemIndex = index;
    } else if (form.cboTrack->Items->Count() != 1) {
        return UsageError(std::to_string(form.cboTrack->Items->Count()) +
                          " tracciati record disponibili: scegline uno con --layout");
    }
    form.lbeBlockNum->Text = std::to_wstring(options.rows);
    form.lbeSicTransit->Text = platform::PathToWide(options.transit);
    // Nothing changes between the two clicks: the run is written as the
    // checks read the source.
    form.FWriteWhileChecking = !options.checkOnly;

    LogPrinter log(*form.memUser->Lines);
    const std::wstring source = AbsolutePath(options.file);
    // No dialog hands over a path longer than the platform can name.
    if (platform::WideToPath(source).size() > platform::MaxPathLength()) {
        Application->MessageBox(L"Percorso del file non utilizzabile: " + source, L"Errore!",
                                MB_OK | MB_ICONERROR);
        return kFailed;
    }
    backend.openDialogAnswers.assign({source});
    form.spbOpenSource->Click();
    if (!backend.openDialogs.empty() && !backend.openDialogs.back().answer) {
        // The dialog would not have let a missing file through.
        Application->MessageBox(L"Il file " + source + L" non esiste", L"Errore!", MB_OK | MB_ICONERROR);
        return kFailed;
    }
    if (!backend.messageBoxes.empty() || !form.spbExecute->Enabled) return kFailed;
    if (options.checkOnly) return kSucceeded;

    form.spbExecute->Click();
    const std::wstring* last = log.Last();
    const bool finished = last != nullptr && *last == L"Esecuzione del programma terminata";
    return finished && backend.messageBoxes.empty() ? kSucceeded : kFailed;
}

}  // namespace

int main(int argc, char* argv[]) {
    const auto parsed = ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<BatchUsageError>(&parsed)) return UsageError(error->message);
    const auto& options = std::get<BatchOptions>(parsed);
    if (options.help) {
        std::fputs(BatchUsage(), stdout);
        return kSucceeded;
    }

    BatchBackend backend(stderr, isatty(STDERR_FILENO) == 1);
    if (!options.layoutsFolder.empty())
        backend.exeName = AbsolutePath((std::filesystem::path(options.layoutsFolder) / "ziroruze-batch").string());
    // A start-up that ends before the window is used has shown its error.
    int status = kFailed;
    backend.onRun = [&] { status = Drive(*Form1, backend, options); };
    Application->SetBackend(&backend);
    ProgramEntry();
    Application->SetBackend(nullptr);
    std::fflush(stdout);
    return status;
}
