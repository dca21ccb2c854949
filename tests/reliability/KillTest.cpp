// ziroruze-batch killed outright at many moments of a long run: afterwards
// the folder holds no output, or the whole output of a complete run, never
// a part under the finished result's name; the source keeps its bytes.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/reliability/BadRun.h"
#include "tests/reliability/ChildRun.h"

namespace fs = std::filesystem;

namespace {

const std::string kBatch = ZIRORUZE_BATCH;
constexpr int kKills = 30;

// Economic rows, then as many patrimonial ones that balance them.
std::string LongSource(int rows) {
    std::string text = "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n";
    text.reserve(static_cast<std::size_t>(rows) * 60);
    for (int row = 1; row <= rows; ++row) {
        const bool economic = row <= rows / 2;
        text += "1;" + std::to_string(row) + ";02/01/2025;" +
                (economic ? "610100001;E;CC01;12,34" : "240100001;P;;-12,34") + ";Riga " + std::to_string(row) + "\r\n";
    }
    return text;
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    if (!left || !right) return false;
    constexpr std::size_t kChunk = 1 << 20;
    std::string x(kChunk, '\0'), y(kChunk, '\0');
    for (;;) {
        left.read(x.data(), kChunk);
        right.read(y.data(), kChunk);
        if (left.gcount() != right.gcount()) return false;
        if (left.gcount() == 0) return true;
        if (x.compare(0, static_cast<std::size_t>(left.gcount()), y, 0, static_cast<std::size_t>(right.gcount())) != 0)
            return false;
    }
}

// The source as it was: the bytes of its pristine copy, its mode and its
// time. Compared in chunks, since the source is read after every kill.
::testing::AssertionResult SourceKept(const std::string& source, const std::string& pristine, const FileState& before) {
    std::error_code error;
    const auto mode = static_cast<unsigned>(fs::status(source, error).permissions());
    if (!SameBytes(source, pristine)) return ::testing::AssertionFailure() << source << " changed its bytes";
    if (mode != before.mode || fs::last_write_time(source, error) != before.modified)
        return ::testing::AssertionFailure() << source << " changed its mode or modification time";
    return ::testing::AssertionSuccess();
}

TEST(Kill, AKilledRunLeavesNoOutputOrACompleteOne) {
    const char* configured = std::getenv("ZIRORUZE_KILL_ROWS");
    const int rows = configured != nullptr ? std::atoi(configured) : 2000000;
    BadRun run(LongSource(rows), TempFolder::Read(ZIRORUZE_BUNDLED_LAYOUT));
    const fs::path root = run.SourceFolder().parent_path();
    // Where a run writes its output until the output is whole.
    const fs::path partial = fs::path(run.OutputPath()).replace_extension("tmp");
    const std::vector<std::string> args{"--layouts", (root / "tracciati").string(), run.Source()};
    const std::string reference = (root / "completo.csv").string();

    const std::string pristine = (root / "originale.csv").string();

    run.Run();
    ASSERT_EQ(run.Result().exitStatus, 0) << run.Result().Describe();
    fs::rename(run.OutputPath(), reference);
    const FileState source = run.SourceNow();
    fs::copy_file(run.Source(), pristine);

    // The tool alone, started as the killed runs are: the kills are spread
    // over its time, not over the test's own reading of the files.
    const auto started = std::chrono::steady_clock::now();
    ChildRun timed(kBatch, args);
    const ProcessResult timedResult = timed.Wait();
    const auto whole = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(timedResult.exitStatus, 0) << timedResult.Describe();
    ASSERT_TRUE(SameBytes(run.OutputPath(), reference));
    fs::remove(run.OutputPath());

    int complete = 0;
    int midRun = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " of " + std::to_string(kKills));
        ChildRun child(kBatch, args);
        // Spread from the start to a little beyond the end of a whole run.
        std::this_thread::sleep_for(whole * kill / (kKills - 2));
        child.Kill(SIGKILL);
        const ProcessResult result = child.Wait();
        if (fs::exists(fs::symlink_status(run.OutputPath()))) {
            ++complete;
            EXPECT_TRUE(SameBytes(run.OutputPath(), reference)) << result.Describe();
        } else if (fs::exists(fs::symlink_status(partial))) {
            ++midRun;
        }
        EXPECT_TRUE(SourceKept(run.Source(), pristine, source));
    }
    std::printf("%d rows, a whole run %.2f s; of %d killed runs, %d were writing their output, %d had finished it\n",
                rows, std::chrono::duration<double>(whole).count(), kKills, midRun, complete);
    // The source is long enough that the kills land while the output is
    // written, not only before it is opened or after it is named.
    EXPECT_GE(midRun, kKills / 3) << "too few kills landed mid-run: set ZIRORUZE_KILL_ROWS higher";
}

}  // namespace
