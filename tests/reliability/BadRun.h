#pragma once
// One run of ziroruze-batch on a source file in a fresh folder, with what it
// takes to judge the run afterwards: the source's bytes, mode and time from
// just before the run, the files left in the output folder, and everything
// the tool printed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/Process.h"
#include "tests/support/TempFolder.h"

// What a run must not change about a file.
struct FileState {
    std::string bytes;
    // Permission bits; on Windows 0444 or 0666 (more for programs) after the
    // read-only attribute.
    unsigned mode = 0;
    std::filesystem::file_time_type modified{};

    static FileState Of(const std::string& path);
};

// Equal bytes, mode and modification time; otherwise what differs.
::testing::AssertionResult Kept(const FileState& before, const FileState& after);

// Without root the tool runs as it is; as root it runs as "nobody" through
// setpriv, so that file modes mean what they mean to an accountant. Empty
// when that is possible, else why not. On Windows the tests themselves must
// run as an ordinary user: wine lets root write read-only files.
std::optional<std::string> CannotRunUnprivileged();

class BadRun {
public:
    static constexpr const char* kSourceName = "movimenti.csv";

    // <folder>/tracciati/Movimenti.trk holds the layout, <folder>/dati the source.
    BadRun(const std::string& sourceBytes, const std::string& layoutBytes);
    // The same with the work folder made in base.
    BadRun(const std::string& sourceBytes, const std::string& layoutBytes, const std::filesystem::path& base);
    // A folder a case made read-only is opened again, so that it can be removed.
    ~BadRun();
    BadRun(const BadRun&) = delete;
    BadRun& operator=(const BadRun&) = delete;

    // Runs the tool on the source with --layouts and the options given.
    void Run(std::vector<std::string> options = {}, const ProcessOptions& process = {});
    // The same as an unprivileged user (see CannotRunUnprivileged), the
    // source's folder handed over to that user first.
    void RunUnprivileged(std::vector<std::string> options = {});

    const ProcessResult& Result() const { return FResult; }
    std::filesystem::path SourceFolder() const { return FFolder.path() / "dati"; }
    std::string Source() const { return (SourceFolder() / kSourceName).string(); }
    std::filesystem::path OutputFolder() const { return SourceFolder() / "MovimentiDatev"; }
    std::string OutputPath() const { return (OutputFolder() / "movimenti_BL.CSV").string(); }

    // The source as it was just before the run and as it is now.
    const FileState& SourceBefore() const { return FSourceBefore; }
    FileState SourceNow() const { return FileState::Of(Source()); }

    // The names of the files in the output folder, sorted; none when it is
    // missing or not a folder.
    std::vector<std::string> OutputFiles() const;

    // A text with LF line ends as the tool prints it: {dati} stands for the
    // source's folder, and a '/' in the path after it for the platform's
    // separator.
    std::string Expand(std::string text) const;

    // The work folder with every entry and what the tool printed.
    std::string Context() const;

private:
    std::vector<std::string> Arguments(std::vector<std::string> options) const;

    TempFolder FFolder;
    FileState FSourceBefore;
    ProcessResult FResult;
};
