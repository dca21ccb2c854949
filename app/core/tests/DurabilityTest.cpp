// What a run asks of the disk, seen through the platform's fault hooks: the
// order of the steps that make its result durable, and a source changed
// behind its back while it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/Report.h"
#include "app/core/Splitter.h"
#include "app/core/tests/SourceFixtures.h"
#include "platform/Faults.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using namespace fixtures;
using platform::Operation;
using platform::testing::Call;
using platform::testing::Faults;

namespace {

class Durability : public ::testing::Test {
protected:
    Durability() {
        fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, program.path() / "Movimenti.trk");
        options.layoutsFolder = platform::PathToWide(program.path().string() + "/");
        options.layoutName = L"Movimenti";
    }

    // "Scegli" and the checks.
    CheckResult Check(const std::string& source) {
        options.sourcePath = platform::PathToWide(source);
        EXPECT_TRUE(splitter.ChooseSource(options.sourcePath).usable);
        EXPECT_EQ(splitter.ReserveOutputFolder(), std::nullopt);
        return splitter.Check(options);
    }
    std::string Output(const std::string& name) const { return data / ("MovimentiDatev/" + name); }

    TempFolder program;
    TempFolder data;
    SplitterOptions options;
    Splitter splitter;
};

// Whether path names the entry name, whichever separator comes before it.
bool Names(const std::string& path, const std::string& name) {
    return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           (path[path.size() - name.size() - 1] == '/' || path[path.size() - name.size() - 1] == '\\');
}

// Where the first call of kind on the entry name stands among calls, from
// `from`; calls.size() when there is none.
std::size_t Find(const std::vector<Call>& calls, Operation kind, const std::string& name, std::size_t from = 0) {
    for (std::size_t at = from; at < calls.size(); ++at)
        if (calls[at].kind == kind && Names(calls[at].path, name)) return at;
    return calls.size();
}

// The result's bytes reach the disk under the temporary name before it
// takes the final one, and the new name reaches the disk with its folder
// (POSIX; Windows's write-through move carries both): a crash between the
// steps leaves the earlier result or the whole new one.
TEST_F(Durability, TheResultIsOnTheDiskBeforeItTakesItsNameAndTheNameAfter) {
    const std::vector<Row> rows = WorkedExampleRows();
    ASSERT_TRUE(Check(data.Write("movimenti.csv", SourceText(rows))).Passed());
    std::vector<Call> calls;
    {
        Faults faults;
        const RunResult run = splitter.Run(options);
        ASSERT_TRUE(run.Finished()) << platform::WideToPath(run.failure.value_or(L""));
        calls = faults.Calls();
    }
    const std::string temporary = "movimenti_BL.tmp";
    const std::string final = "movimenti_BL.CSV";
    const std::size_t created = Find(calls, Operation::Create, temporary);
    const std::size_t firstWrite = Find(calls, Operation::Write, temporary);
    const std::size_t rename = Find(calls, Operation::Rename, final);
    ASSERT_LT(created, firstWrite) << "the result was not written through its temporary file";
    ASSERT_LT(rename, calls.size()) << "the result never took its name";
    ASSERT_EQ(Find(calls, Operation::Rename, final, rename + 1), calls.size());

    // The last write, the flush to the disk, the rename, the folder's flush:
    // a close is a call of its own kind and stands for no flush.
    std::size_t lastWrite = firstWrite;
    for (std::size_t at = firstWrite; at < calls.size(); at = Find(calls, Operation::Write, temporary, at + 1))
        lastWrite = at;
    const std::size_t synced = Find(calls, Operation::Sync, temporary, lastWrite);
    EXPECT_LT(lastWrite, rename) << "written after the rename";
    EXPECT_LT(synced, rename) << "renamed before its bytes were flushed to the disk";
#if !defined(_WIN32)
    EXPECT_LT(Find(calls, Operation::Sync, "MovimentiDatev", rename), calls.size())
        << "the folder was not flushed after the rename";
#endif
    EXPECT_EQ(TempFolder::Read(Output(final)), ExpectedOutput(rows, {{1, 197, TransitOf(rows, 1, 197)},
                                                                     {198, 300, TransitOf(rows, 198, 300)},
                                                                     {301, 400, TransitOf(rows, 301, 400)}}));
}

// A listing of the output folder that fails half-way is no empty folder:
// the earlier files stay, none is removed, and the result does not take its
// name over them.
TEST_F(Durability, AnOutputFolderListedOnlyInPartKeepsItsFilesAndStopsTheRun) {
    const std::string source = data.Write("movimenti.csv", SourceText(WorkedExampleRows()));
    const std::string earlier[] = {"a_BL.CSV", "b_BL.CSV", "c_BL.CSV", "movimenti_BL.CSV"};
    // A clean run tells which of the run's listings is the output folder's,
    // after the layouts folder's.
    int opening = 0;
    {
        ASSERT_TRUE(Check(source).Passed());
        Faults faults;
        ASSERT_TRUE(splitter.Run(options).Finished());
        for (const Call& call : faults.Calls()) {
            if (call.kind != Operation::List) continue;
            ++opening;
            if (call.path.find("MovimentiDatev") != std::string::npos) break;
        }
    }
    for (const std::string& name : earlier) data.Write("MovimentiDatev/" + name, name);
    ASSERT_TRUE(Check(source).Passed());
    RunResult run;
    {
        Faults faults;
        // The listing's opening, then one call per entry: the third entry
        // is not read.
        faults.FailNth(Operation::List, opening + 3, Faults::ReadFault());
        run = splitter.Run(options);
        ASSERT_TRUE(faults.Fired());
    }
    EXPECT_FALSE(run.Finished());
    // The folder as the run names it, with its separator.
    const std::wstring folder = run.outputPath.substr(0, run.outputPath.find_last_of(L"\\/") + 1);
    const std::wstring failure = run.failure.value_or(L"");
    EXPECT_EQ(failure.substr(0, failure.find(L"\r\n")),
              L"Impossibile svuotare la cartella " + folder +
                  L": l'elenco dei suoi file non si è potuto leggere per intero. I file restano tutti al loro posto e "
                  L"il nuovo risultato non è stato salvato: controlla la cartella e riprova");
    // Then the system's cause.
    EXPECT_NE(failure.find(L"\r\nIl disco che contiene "), std::wstring::npos) << platform::WideToPath(failure);
    EXPECT_NE(failure.find(L" ha dato un errore di lettura o di scrittura: controlla il disco"), std::wstring::npos)
        << platform::WideToPath(failure);
    EXPECT_TRUE(run.emptied.trashed.empty());
    EXPECT_TRUE(run.emptied.deleted.empty());
    for (const std::string& name : earlier) EXPECT_EQ(TempFolder::Read(Output(name)), name);
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(Output("movimenti_BL.tmp"))));
}

// A source larger than four of the stream's buffers, whatever their size:
// the run reads most of it from the file again, never from what the checks
// left buffered.
std::vector<Row> LargeRows() {
    const std::size_t half = 2 * platform::Stream::kBufferSize / 20 + 1;
    std::vector<Row> rows(half, Row{"E", "1,00", "Costo del periodo"});
    rows.resize(2 * half, Row{"P", "-1,00", "Debito del periodo"});
    return rows;
}

std::vector<Row> SmallRows() { return {{"E", "1,00", "Costo del periodo"}, {"P", "-1,00", "Debito del periodo"}}; }

std::wstring Changed(const std::wstring& source) {
    return L"Il file " + source +
           L" è cambiato dopo i controlli preliminari: esecuzione interrotta. Scegli di nuovo il file per "
           L"ricontrollarlo";
}

// A source rewritten in place while the run reads it, its size and time put
// back, passes the look at its size and time: only the recount of its rows
// against the checks' tells, from the changed bytes the run reads.
TEST_F(Durability, ASourceChangedInPlaceDuringTheRunWithItsSizeAndTimePutBackStopsIt) {
    const std::string text = SourceText(LargeRows());
    ASSERT_GT(text.size(), 4 * platform::Stream::kBufferSize);
    const std::string source = data.Write("movimenti.csv", text);
    ASSERT_TRUE(Check(source).Passed());

    // The last row's amount, one the run reaches long after it has started.
    std::string changed = text;
    const std::size_t amount = changed.rfind(";-1,00;");
    changed.replace(amount, 7, ";-2,00;");
    const fs::path sourcePath = TempFolder::PathOf(source);
    const fs::file_time_type time = fs::last_write_time(sourcePath);
    bool rewritten = false;
    RunResult run;
    {
        Faults faults;
        // The run has begun when it creates its output.
        faults.BeforeNth(Operation::Create, 1, [&] {
            std::fstream file(sourcePath, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(amount));
            file.write(changed.data() + amount, 7);
            file.close();
            fs::last_write_time(sourcePath, time);
            rewritten = fs::file_size(sourcePath) == text.size() && fs::last_write_time(sourcePath) == time;
        });
        run = splitter.Run(options);
        ASSERT_TRUE(faults.Fired());
    }
    ASSERT_TRUE(rewritten) << "the size and time were not put back";
    ASSERT_TRUE(TempFolder::Read(source) == changed);
    EXPECT_FALSE(run.Finished());
    EXPECT_EQ(run.failure, std::optional<std::wstring>(Changed(options.sourcePath)));
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(Output("movimenti_BL.CSV"))));
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(Output("movimenti_BL.tmp"))));
}

// A row added to the source after the checks stops the run, whether the
// stream's buffer holds the source whole or not, and whether the run has
// yet to read it or has read it all: the look at its size and time before
// the result takes its name tells what the recount cannot see.
struct Change {
    const char* name;
    bool large;
    // The call of the run before which the row is added: its output's
    // creation, or the flush of the output, after every read of the source.
    Operation before;
};

void PrintTo(const Change& change, std::ostream* os) { *os << change.name; }

class SourceChange : public Durability, public ::testing::WithParamInterface<Change> {};

TEST_P(SourceChange, ARowAddedAfterTheChecksStopsTheRun) {
    std::vector<Row> rows = GetParam().large ? LargeRows() : SmallRows();
    const std::string source = data.Write("movimenti.csv", SourceText(rows));
    ASSERT_TRUE(Check(source).Passed());
    rows.push_back({"E", "5,00", "Aggiunta"});
    const std::string grown = SourceText(rows);
    RunResult run;
    {
        Faults faults;
        faults.BeforeNth(GetParam().before, 1, [&] { data.Write("movimenti.csv", grown); });
        run = splitter.Run(options);
        ASSERT_TRUE(faults.Fired());
    }
    ASSERT_TRUE(TempFolder::Read(source) == grown);
    EXPECT_FALSE(run.Finished());
    EXPECT_EQ(run.failure, std::optional<std::wstring>(Changed(options.sourcePath)));
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(Output("movimenti_BL.CSV"))));
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(Output("movimenti_BL.tmp"))));
}

INSTANTIATE_TEST_SUITE_P(Durability, SourceChange,
                         ::testing::Values(Change{"SmallBeforeTheRunReadsIt", false, Operation::Create},
                                           Change{"LargeBeforeTheRunReadsIt", true, Operation::Create},
                                           Change{"SmallOnceTheRunHasReadIt", false, Operation::Sync},
                                           Change{"LargeOnceTheRunHasReadIt", true, Operation::Sync}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// An earlier file that the trash refuses though it could take it stays
// where it was and the log names it: nothing goes for good without a yes.
TEST_F(Durability, AnEarlierFileTheTrashRefusesStaysAndIsNamed) {
    const std::string source = data.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    fs::create_directory(data.path() / "MovimentiDatev");
    const std::string earlier = data.Write("MovimentiDatev/altro_BL.CSV", "di ieri");
    if (!platform::TrashTakes(earlier)) GTEST_SKIP() << "no trash takes the files of the temporary folder";
    // The n-th Delete call of a pass moves the earlier file into the trash.
    int n = 0;
    {
        Faults counting;
        ASSERT_TRUE(Check(source).Passed());
        ASSERT_TRUE(splitter.Run(options).Finished());
        const std::vector<Call> calls = counting.Calls();
        for (const Call& call : calls) {
            if (call.kind != Operation::Delete) continue;
            ++n;
            if (call.path.ends_with("altro_BL.CSV")) break;
        }
    }
    ASSERT_GT(n, 0);
    fs::remove(Output("movimenti_BL.CSV"));
    data.Write("MovimentiDatev/altro_BL.CSV", "di ieri");
    Faults faults;
    faults.FailNth(Operation::Delete, n, Faults::AccessDenied());
    ASSERT_TRUE(Check(source).Passed());
    const RunResult run = splitter.Run(options);
    EXPECT_TRUE(faults.Fired());
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(TempFolder::Read(earlier), "di ieri");
    const std::wstring folder =
        platform::PathToWide((data.path() / "MovimentiDatev").string() + platform::NativeSeparator());
    EXPECT_EQ(run.emptied.kept, std::vector<std::wstring>{L"altro_BL.CSV"});
    const std::vector<ReportLine> report = Report::OfRun(run);
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[report.size() - 2].text,
              L"Rimasto 1 file nella cartella " + folder +
                  L" (non è stato possibile spostarlo nel cestino, e senza conferma il programma non lo cancella): "
                  L"altro_BL.CSV");
}

}  // namespace
