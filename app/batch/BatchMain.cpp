// ziroruze-batch: the window's workflow without a display. It drives the
// workflow core as the window's clicks do: the log lines go to standard
// output and the message boxes to standard error.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/batch/BatchBackend.h"
#include "app/batch/BatchOptions.h"
#include "app/batch/FaultsCsv.h"
#include "app/core/LayoutCatalogue.h"
#include "app/core/LayoutFit.h"
#include "app/core/LayoutMaker.h"
#include "app/core/Report.h"
#include "app/core/SourceFile.h"
#include "app/core/Splitter.h"
#include "app/core/Texts.h"
#include "app/core/TrackOpener.h"
#include "fileutils/AbsolutePath.h"
#include "fileutils/Fileutils.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"

namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kWrongUsage = 2;

int UsageError(const std::string& message) {
    platform::WriteText(stderr,
                        platform::PathToWide("ziroruze-batch: " + message + " (ziroruze-batch --help per l'uso)\n"));
    return kWrongUsage;
}

// The library's paths take and give UTF-8 only as char8_t text: on Windows a
// narrow string would go through the ANSI code page.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void ShowError(const std::wstring& text) { Application->MessageBox(text, texts::kErrorCaption, MB_OK | MB_ICONERROR); }

void Log(const std::wstring& line) { BatchBackend::WriteText(stdout, line + L"\n"); }

void Show(const std::vector<ReportLine>& report) {
    for (const ReportLine& line : report) {
        switch (line.kind) {
        case ReportLine::Kind::Log: Log(line.text); break;
        // Under the box that counts them.
        case ReportLine::Kind::FaultRow: BatchBackend::WriteText(stderr, line.text + L"\n"); break;
        case ReportLine::Kind::Error: ShowError(line.text); break;
        }
    }
}

// What a lower layer threw, shown as the window's default error report.
void ShowThrown(const std::exception_ptr& thrown) {
    Application->HandleEvent([&] { std::rethrow_exception(thrown); });
}

// The layout --make-layout names, made from the file into the user's
// layouts folder; false when it is refused.
bool MakeLayout(const BatchOptions& options) {
    LayoutRequest request;
    request.source = platform::PathToWide(AbsolutePath(options.file));
    request.name = platform::PathToWide(options.makeLayout);
    for (const auto& [alias, column] : options.columns)
        request.columns.emplace_back(alias, platform::PathToWide(column));
    request.userFolder = platform::LayoutsFolder();
    request.programFolder = ExtractFilePath(Application->ExeName);
    const LayoutMade made = LayoutMaker::Make(request);
    if (!made.Made()) {
        ShowError(made.missing.empty() ? made.refusal
                                       : texts::WithCause(made.refusal, texts::ColumnOption(made.missing)));
        return false;
    }
    Log(texts::LayoutMade(LayoutCatalogue::BareName(request.name), made.path));
    return true;
}

// The batch tool's user: the layouts folder, the layout, the limit, the
// account and the source of the command line, then "Scegli" and "Esegui".
class BatchRun {
public:
    BatchRun(BatchBackend& backend, const BatchOptions& options) : FBackend(backend), FCommand(options) {
        // No one to ask: earlier files the trash cannot take go for good only
        // with the option that says so.
        FSplitter.SetDeletionAnswer([this](const std::wstring& folder, const std::vector<std::wstring>& names) {
            return FCommand.deleteEarlier ? std::nullopt
                                          : std::optional<std::wstring>(texts::EarlierFilesRefused(names, folder));
        });
    }

    int Execute() {
        if (const std::optional<int> status = ChooseLayout()) return *status;
        const std::wstring source = platform::PathToWide(AbsolutePath(FCommand.file));
        if (const std::optional<int> status = ChooseSource(source)) return *status;
        if (const std::optional<int> status = ChooseFittingLayout(source)) return *status;
        if (const std::optional<int> status = ChooseFaultsList(source)) return *status;
        FOptions.sourcePath = source;
        FOptions.rowLimit = FCommand.rows;
        FOptions.transitAccount = platform::PathToWide(FCommand.transit);
        // Nothing changes between the two clicks: the run is written as the
        // checks read the source.
        FOptions.mode =
            FCommand.checkOnly ? SplitterOptions::Mode::CheckOnly : SplitterOptions::Mode::SplitWhileChecking;
        if (FBackend.ShowsProgress()) FOptions.progress = [this](int step) { ShowProgress(step); };
        if (!Check()) return kFailed;
        if (FCommand.checkOnly) return kSucceeded;
        return Run() ? kSucceeded : kFailed;
    }

private:
    // The layouts of the folder, as the window lists them, and the one the
    // command line names; a status when there is none to use.
    std::optional<int> ChooseLayout() {
        OrnFileUtilities utilities;
        const std::u8string inFolder = (PathOf(FCommand.layoutsFolder) / "ziroruze-batch").u8string();
        const std::wstring folder =
            FCommand.layoutsFolder.empty()
                ? ExtractFilePath(Application->ExeName)
                : ExtractFilePath(platform::PathToWide(AbsolutePath(std::string(inFolder.begin(), inFolder.end()))));
        utilities.SetProgramFolderW(folder.c_str());
        const wchar_t* programFolder = utilities.GetProgramFolderW();
        FOptions.layoutsFolder = programFolder != nullptr ? programFolder : L"";
        // --layouts names the one folder; else the user's own is listed too.
        const std::wstring userFolder = FCommand.layoutsFolder.empty() ? platform::LayoutsFolder() : L"";
        LayoutCatalogue& catalogue = FCatalogue;
        if (!catalogue.List(FOptions.layoutsFolder, userFolder, utilities)) {
            ShowError(catalogue.Problem());
            return kFailed;
        }
        const std::vector<std::wstring>& layouts = catalogue.Names();
        if (FCommand.layout.empty()) {
            // Chosen by the source once it is known.
            if (layouts.size() != 1) return std::nullopt;
            FOptions.layoutName = layouts[0];
            FOptions.layoutsFolder = catalogue.FolderOf(layouts[0]);
            return std::nullopt;
        }
        FOptions.layoutName = catalogue.Find(platform::PathToWide(FCommand.layout));
        if (!FOptions.layoutName)
            return UsageError("tracciato record \"" + FCommand.layout +
                              "\" non trovato; quelli disponibili sono: " + LayoutNames(layouts));
        FOptions.layoutsFolder = catalogue.FolderOf(*FOptions.layoutName);
        return std::nullopt;
    }

    // With several layouts and none named, the one the source fits, when it
    // alone fits; else the choice is the user's.
    std::optional<int> ChooseFittingLayout(const std::wstring& source) {
        if (FOptions.layoutName) return std::nullopt;
        OrnFileUtilities utilities;
        const std::vector<std::wstring> fitting = LayoutFit::Fitting(source, FCatalogue, utilities);
        const std::vector<std::wstring>& layouts = FCatalogue.Names();
        if (fitting.size() != 1)
            return UsageError(std::to_string(layouts.size()) + " tracciati record disponibili (" +
                              LayoutNames(layouts) + "): scegline uno con --layout");
        FOptions.layoutName = fitting.front();
        FOptions.layoutsFolder = FCatalogue.FolderOf(fitting.front());
        Log(texts::LayoutChosenAsFitting(fitting.front()));
        return std::nullopt;
    }

    // The listed layouts' names, for a message.
    static std::string LayoutNames(const std::vector<std::wstring>& layouts) {
        std::string names;
        for (const std::wstring& layout : layouts) {
            if (!names.empty()) names += ", ";
            names += platform::WideToPath(layout);
        }
        return names;
    }

    // What the open dialog would refuse, then the core's own refusal.
    std::optional<int> ChooseSource(const std::wstring& source) {
        // No dialog hands over a path longer than the platform can name, nor
        // one the program's own paths cannot hold, nor one that lost a
        // character the command line held (a lone UTF-16 surrogate).
        const std::string bytes = platform::WideToPath(source);
        if (platform::PathLength(bytes) > platform::MaxPathLength() || platform::PathToWide(bytes) != source ||
            platform::HoldsUnconverted(bytes)) {
            ShowError(L"Percorso del file non utilizzabile: " + source);
            return kFailed;
        }
        // The dialog would not have let a missing file through; anything
        // but a regular file is refused with what it is.
        if (const auto problem = SourceFile::Problem(source)) {
            ShowError(*problem);
            return kFailed;
        }
        const SourceChoice choice = FSplitter.ChooseSource(source);
        if (!choice.usable) {
            ShowError(choice.error);
            return kFailed;
        }
        return std::nullopt;
    }

    // The list of faulty rows, refused before the checks read anything when
    // it would replace what is not an earlier list.
    std::optional<int> ChooseFaultsList(const std::wstring& source) {
        if (FCommand.faults.empty()) return std::nullopt;
        OrnFileUtilities utilities;
        TrackOpener opener(utilities);
        opener.Choose(FOptions.layoutsFolder, FOptions.layoutName);
        std::optional<std::wstring> problem;
        const std::string layout = opener.LayoutPath(problem);
        // Through the wide path, as the source's own.
        FFaults.emplace(platform::WideToPath(platform::PathToWide(AbsolutePath(FCommand.faults))));
        if (!problem) problem = FFaults->Problem(platform::WideToPath(source), layout);
        if (!problem) return std::nullopt;
        FFaults.reset();
        ShowError(*problem);
        return kFailed;
    }

    bool Check() {
        // The checks alone touch no folder; a run is refused before it does
        // when its account cannot be written.
        if (!FCommand.checkOnly) {
            if (auto problem = FSplitter.TransitProblem(FOptions)) {
                ShowError(*problem);
                return false;
            }
            if (auto problem = FSplitter.ReserveOutputFolder()) {
                ShowError(*problem);
                return false;
            }
        }
        // Every faulty row goes into the list as the checks find it.
        if (FFaults) FOptions.faultRow = [this](const FaultRow& fault) { FFaults->Add(fault); };
        CheckResult result = FSplitter.Check(FOptions);
        FBackend.ClearProgress();
        LayoutFit::NameOtherFitting(result, FOptions.sourcePath, FOptions.layoutName, FCatalogue, true);
        const std::optional<std::wstring> unwritten = FFaults ? FFaults->Close() : std::nullopt;
        if (result.thrown) {
            ShowThrown(result.thrown);
            return false;
        }
        Show(Report::OfChecks(result));
        if (unwritten) ShowError(*unwritten);
        return result.Passed() && !unwritten;
    }

    bool Run() {
        const RunResult result = FSplitter.Run(FOptions);
        FBackend.ClearProgress();
        Show(Report::OfRun(result));
        if (result.thrown) ShowThrown(result.thrown);
        return result.Finished();
    }

    void ShowProgress(int step) {
        if (step <= 0) {
            FBackend.ClearProgress();
            return;
        }
        FBackend.DrawProgress(step * 100 / FOptions.progressSteps);
    }

    BatchBackend& FBackend;
    const BatchOptions& FCommand;
    SplitterOptions FOptions;
    LayoutCatalogue FCatalogue;
    std::optional<FaultsCsv> FFaults;
    Splitter FSplitter;
};

}  // namespace

int main(int argc, char* argv[]) {
    const auto parsed = ParseBatchOptions(platform::CommandLineArguments(argc, argv));
    if (const auto* error = std::get_if<BatchUsageError>(&parsed)) return UsageError(error->message);
    const auto& options = std::get<BatchOptions>(parsed);
    if (options.help) {
        platform::WriteText(stdout, platform::PathToWide(BatchUsage()));
        return kSucceeded;
    }

    BatchBackend backend(stderr, platform::IsConsole(stderr));
    Application->SetBackend(&backend);
    Application->Title = L"Ziroruze";
    Application->ErrorCaption = texts::kErrorCaption;
    Application->OutOfMemoryMessage = texts::OutOfMemory();
    // A layout just made is then tried as --check would try it.
    BatchOptions run = options;
    if (!options.makeLayout.empty()) {
        run.layout = options.makeLayout;
        run.checkOnly = true;
    }
    const int status = options.makeLayout.empty() || MakeLayout(options) ? BatchRun(backend, run).Execute() : kFailed;
    Application->SetBackend(nullptr);
    std::fflush(stdout);
    return status;
}
