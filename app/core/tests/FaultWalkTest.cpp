// Whole runs of the core with one file-system call failing at a time: every
// call of every kind, in turn, with each of the system's failures. Whatever
// fails, the user hears of it with its cause, the source keeps its bytes,
// and the output folder holds the earlier result or the whole new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/LayoutCatalogue.h"
#include "app/core/Splitter.h"
#include "app/core/tests/SourceFixtures.h"
#include "fileutils/Fileutils.h"
#include "platform/Faults.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using namespace fixtures;
using platform::Operation;
using platform::testing::Call;
using platform::testing::Faults;

namespace {

constexpr Operation kKinds[] = {Operation::Open,   Operation::Create, Operation::Read,         Operation::Write,
                                Operation::Sync,   Operation::Seek,   Operation::Size,         Operation::Stat,
                                Operation::Rename, Operation::Delete, Operation::CreateFolder, Operation::Lock,
                                Operation::List,   Operation::Close};

const char* KindName(Operation kind) {
    static const char* const names[] = {"Open",   "Create", "Read",   "Write", "Sync", "Seek",  "Size", "Stat",
                                        "Rename", "Delete", "Folder", "Lock",  "List", "Trash", "Close"};
    return names[static_cast<int>(kind)];
}

// A header, economic and patrimonial rows, and a limit of 3 rows: four
// movements.
std::vector<Row> SourceRows() {
    return {{"E", "10,00"}, {"E", "20,00"}, {"E", "30,00"},  {"E", "40,00"},  {"E", "50,00"},
            {"P", "-5,00"}, {"P", "-5,00"}, {"P", "-90,00"}, {"P", "-25,00"}, {"P", "-25,00"}};
}

const std::string kEarlier = "1;1;02/01/2025;60000001;E;CC1;1,00;Risultato precedente;\r\n";

// One failure the walk injects.
struct Fault {
    Operation kind;
    int n;
    std::error_code code;
    // A read or write cut to this many bytes, then failing with code.
    std::optional<std::size_t> bytes;
};

std::string Describe(const Fault& fault) {
    std::string text = std::string(KindName(fault.kind)) + " #" + std::to_string(fault.n) + " ";
    if (fault.bytes) text += "cut to " + std::to_string(*fault.bytes) + " bytes, ";
    return text + (fault.code ? fault.code.message() : "no error");
}

// What the user is told of a failure's cause, as Causes.cpp words it.
std::wstring CauseWords(const std::error_code& code) {
    if (code == Faults::DiskFull()) return L" è pieno: libera spazio e riprova";
    if (code == Faults::AccessDenied()) return L"Non hai il permesso di ";
    if (code == Faults::ReadFault()) return L" ha dato un errore di lettura o di scrittura: controlla il disco";
    return L"(codice " + std::to_wstring(code.value()) + L")";
}

// A program folder with the bundled layout, and a data folder with the
// source and, unless the run is to make its output folder, the complete
// result of an earlier run.
class Scene {
public:
    explicit Scene(bool earlier) {
        fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, program.path() / "Movimenti.trk");
        layout = TempFolder::Read((program.path() / "Movimenti.trk").string());
        source = data.Write("movimenti.csv", SourceText(SourceRows()));
        if (earlier) {
            fs::create_directory(data.path() / "MovimentiDatev");
            data.Write("MovimentiDatev/movimenti_BL.CSV", kEarlier);
        }
        options.layoutsFolder = platform::PathToWide(program.path().string() + "/");
        options.layoutName = L"Movimenti";
        options.sourcePath = platform::PathToWide(source);
        options.rowLimit = 3;
    }

    // Every file of the output folder and its bytes.
    std::map<std::string, std::string> Output() const {
        std::map<std::string, std::string> files;
        if (!fs::exists(data.path() / "MovimentiDatev")) return files;
        for (const auto& entry : fs::directory_iterator(data.path() / "MovimentiDatev"))
            files[entry.path().filename().string()] = TempFolder::Read(entry.path());
        return files;
    }
    // Everything outside the output folder as it should stand.
    void ExpectUntouchedOutside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // The output folder, once made, stays.
        if (names.size() == 1) names.insert(names.begin(), "MovimentiDatev");
        EXPECT_EQ(names, (std::vector<std::string>{"MovimentiDatev", "movimenti.csv"}));
        EXPECT_TRUE(TempFolder::Read(source) == SourceText(SourceRows())) << "the source changed";
        std::vector<std::string> layouts;
        for (const auto& entry : fs::directory_iterator(program.path()))
            layouts.push_back(entry.path().filename().string());
        EXPECT_EQ(layouts, std::vector<std::string>{"Movimenti.trk"});
        EXPECT_TRUE(TempFolder::Read((program.path() / "Movimenti.trk").string()) == layout);
    }

    TempFolder program;
    TempFolder data;
    std::string layout;
    std::string source;
    SplitterOptions options;
};

// What a pass through the workflow answered.
struct Outcome {
    bool succeeded = false;
    // The data rows the checks counted.
    int rows = 0;
    // Every message the user would see, in order.
    std::vector<std::wstring> messages;

    std::wstring Text() const {
        std::wstring text;
        for (const std::wstring& message : messages) text += message + L" | ";
        return text;
    }
};

// The layouts listed as the faces list them, then "Scegli" and "Esegui", or
// the checks alone as --check makes them.
Outcome Pass(Scene& scene, SplitterOptions::Mode mode) {
    Outcome outcome;
    Splitter splitter;
    // The walk may run on a tmpfs, whose earlier result no trash takes: the
    // user agrees to its deletion, as to the window's question.
    splitter.SetDeletionAnswer([](const std::wstring&, const std::vector<std::wstring>&) { return std::nullopt; });
    SplitterOptions options = scene.options;
    options.mode = mode;
    LayoutCatalogue catalogue;
    OrnFileUtilities utilities;
    if (!catalogue.List(options.layoutsFolder, utilities)) {
        outcome.messages.push_back(catalogue.Problem());
        return outcome;
    }
    EXPECT_EQ(catalogue.Names(), std::vector<std::wstring>{L"Movimenti"});
    const SourceChoice choice = splitter.ChooseSource(options.sourcePath);
    if (!choice.usable) {
        outcome.messages.push_back(choice.error);
        return outcome;
    }
    if (mode != SplitterOptions::Mode::CheckOnly) {
        if (auto problem = splitter.ReserveOutputFolder()) {
            outcome.messages.push_back(*problem);
            return outcome;
        }
    }
    const CheckResult check = splitter.Check(options);
    outcome.messages = check.errors;
    outcome.rows = check.rows;
    if (check.thrown) outcome.messages.push_back(ThrownText(check.thrown));
    if (!check.Passed() || mode == SplitterOptions::Mode::CheckOnly) {
        outcome.succeeded = check.Passed() && !check.thrown;
        return outcome;
    }
    const RunResult run = splitter.Run(options);
    outcome.messages.insert(outcome.messages.end(), run.errors.begin(), run.errors.end());
    if (run.failure) outcome.messages.push_back(*run.failure);
    if (run.thrown) outcome.messages.push_back(ThrownText(run.thrown));
    outcome.succeeded = run.Finished();
    return outcome;
}

// What a call's path is to the workflow.
enum class Role : std::uint8_t { Source, Layout, LayoutsFolder, Template, Temporary, Output, OutputFolder };

Role RoleOf(const std::string& path) {
    const auto endsWith = [&](const std::string& tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith(".trk")) return Role::Layout;
    if (endsWith("movimenti.csv")) return Role::Source;
    if (endsWith("temp.csv")) return Role::Template;
    if (endsWith("_BL.tmp")) return Role::Temporary;
    if (endsWith("_BL.CSV")) return Role::Output;
    if (path.find("MovimentiDatev") != std::string::npos) return Role::OutputFolder;
    return Role::LayoutsFolder;
}

bool Among(Role role, std::initializer_list<Role> roles) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

// Failures the workflow has no need to hear of: it does its work whole
// without the call's answer. The emptying of the output folder and the
// removal of the template after a run are best done: what stays goes with
// the next choice; so are the emptying's looks at the folder's entries, and
// the template's closing once the new result has taken its name. Whatever
// stands at the name of a file created anew is refused by the creation
// itself, and a file created anew has nothing to read. A read that answers fewer bytes without an error is no failure.
bool NeedNotBeNoticed(const Fault& fault, Role role, bool emptying, bool afterCommit) {
    if (fault.bytes && !fault.code) return true;
    if (afterCommit && role == Role::Template) return true;
    if (emptying && fault.kind == Operation::Stat && Among(role, {Role::OutputFolder, Role::Output})) return true;
    if (fault.kind == Operation::Delete &&
        Among(role, {Role::OutputFolder, Role::Output, Role::Template, Role::Temporary}))
        return true;
    if (fault.kind == Operation::Stat && Among(role, {Role::Template, Role::Temporary})) return true;
    // The output folder's making is tried again level by level, as for two
    // runs making it at the same moment.
    if (fault.kind == Operation::CreateFolder && role == Role::OutputFolder) return true;
    return fault.kind == Operation::Read && role == Role::Temporary;
}

// What a walk runs: the checks alone or with the run, over an earlier
// result or into an output folder the run makes.
struct Walked {
    const char* name;
    SplitterOptions::Mode mode;
    bool earlier;
};

void PrintTo(const Walked& walked, std::ostream* os) { *os << walked.name; }

class FaultWalk : public ::testing::TestWithParam<Walked> {
protected:
    bool Checking() const { return GetParam().mode == SplitterOptions::Mode::CheckOnly; }

    // The calls of a clean pass, and the result it writes.
    void CountCleanPass() {
        Scene scene(GetParam().earlier);
        Faults faults;
        const Outcome outcome = Pass(scene, GetParam().mode);
        ASSERT_TRUE(outcome.succeeded) << platform::WideToPath(outcome.Text());
        calls = faults.Calls();
        if (!Checking()) {
            result = scene.Output().at("movimenti_BL.CSV");
            ASSERT_NE(result, kEarlier);
        }
    }

    void Walk(const Fault& fault) {
        SCOPED_TRACE(Describe(fault));
        const Call& call = NthCall(fault.kind, fault.n);
        SCOPED_TRACE(call.path);
        Scene scene(GetParam().earlier);
        const std::map<std::string, std::string> before = scene.Output();
        Outcome outcome;
        {
            Faults faults;
            if (fault.bytes)
                faults.ShortNth(fault.kind, fault.n, *fault.bytes, fault.code);
            else
                faults.FailNth(fault.kind, fault.n, fault.code);
            outcome = Pass(scene, GetParam().mode);
            EXPECT_TRUE(faults.Fired()) << "the call was not made again";
        }
        const std::string text = platform::WideToPath(outcome.Text());
        const Role role = RoleOf(call.path);
        const Call* const commit = LastCall(Operation::Rename);
        const bool afterCommit = commit != nullptr && &call > commit;
        // The emptying lists the output folder, the first call on it to do so.
        const Call* const emptyingBegins = FirstCall(Operation::List, Role::OutputFolder);
        const bool emptying = emptyingBegins != nullptr && &call > emptyingBegins && !afterCommit;
        const bool causeNamed =
            !outcome.succeeded && fault.code && outcome.Text().find(CauseWords(fault.code)) != std::wstring::npos;
        if (outcome.succeeded) {
            EXPECT_TRUE(NeedNotBeNoticed(fault, role, emptying, afterCommit)) << "a failure went unnoticed";
        } else if (fault.code) {
            EXPECT_TRUE(causeNamed) << "the cause is not named: " << text;
        }
        ++(outcome.succeeded ? unnoticed : causeNamed ? told : causeless);
        scene.ExpectUntouchedOutside();
        const std::map<std::string, std::string> after = scene.Output();
        if (outcome.succeeded) {
            EXPECT_EQ(outcome.rows, static_cast<int>(SourceRows().size()));
        }
        if (Checking()) {
            EXPECT_EQ(after, before) << "the checks alone changed the output folder";
            return;
        }
        if (outcome.succeeded) {
            EXPECT_EQ(after.count("movimenti_BL.CSV"), 1u) << "a run that succeeded left no result";
        }
        for (const auto& [name, bytes] : after) {
            if (name == "movimenti_BL.CSV") {
                EXPECT_TRUE(bytes == kEarlier || bytes == result) << "a partial result: " << bytes.size() << " bytes";
                if (outcome.succeeded) {
                    EXPECT_TRUE(bytes == result) << "a run that succeeded left something else than its result";
                }
            } else {
                // What a failed pass may leave until the next choice.
                EXPECT_FALSE(outcome.succeeded && name == "movimenti_BL.tmp") << name;
                EXPECT_TRUE(name == "movimenti_BL.tmp" || name == "temp.csv") << name;
            }
        }
        // A clean pass after it leaves the new result alone; a pass that
        // left nothing else needs none.
        const std::map<std::string, std::string> expected{{"movimenti_BL.CSV", result}};
        if (after == expected) return;
        const Outcome again = Pass(scene, GetParam().mode);
        EXPECT_TRUE(again.succeeded) << platform::WideToPath(again.Text());
        EXPECT_TRUE(scene.Output() == expected) << "files left after a clean pass: " << scene.Output().size();
        scene.ExpectUntouchedOutside();
    }

    const Call& NthCall(Operation kind, int n) const {
        int seen = 0;
        for (const Call& call : calls)
            if (call.kind == kind && ++seen == n) return call;
        throw std::logic_error("no such call");
    }
    // The first call of kind on a path of role in a clean pass; null when
    // there is none.
    const Call* FirstCall(Operation kind, Role role) const {
        const auto first = std::find_if(calls.begin(), calls.end(),
                                        [&](const Call& c) { return c.kind == kind && RoleOf(c.path) == role; });
        return first == calls.end() ? nullptr : &*first;
    }
    // The last call of kind in a clean pass; null when there is none.
    const Call* LastCall(Operation kind) const {
        const auto last = std::find_if(calls.rbegin(), calls.rend(), [&](const Call& c) { return c.kind == kind; });
        return last == calls.rend() ? nullptr : &*last;
    }
    int CountOf(Operation kind) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind; }));
    }

    std::vector<Call> calls;
    std::string result;
    // Failures reported with their cause, without it, and not at all.
    int told = 0;
    int causeless = 0;
    int unnoticed = 0;
};

TEST_P(FaultWalk, EveryFailingCallLeavesTheEarlierOrTheWholeResultAndIsToldWhereItMatters) {
    CountCleanPass();
    ASSERT_FALSE(calls.empty());
    int walked = 0;
    for (const Operation kind : kKinds) {
        for (int n = 1; n <= CountOf(kind); ++n) {
            for (const std::error_code code : {Faults::DiskFull(), Faults::ReadFault(), Faults::AccessDenied()}) {
                Walk({kind, n, code, std::nullopt});
                ++walked;
            }
            if (kind == Operation::Read) {
                Walk({kind, n, {}, 7});
                ++walked;
            }
            if (kind == Operation::Read || kind == Operation::Write) {
                Walk({kind, n, Faults::DiskFull(), 7});
                ++walked;
            }
            if (HasFatalFailure()) return;
        }
    }
    // The walk reached the calls that read the source and write the result.
    EXPECT_GT(CountOf(Operation::Read), 0);
    if (!Checking()) {
        EXPECT_GT(CountOf(Operation::Write), 0);
        EXPECT_GT(CountOf(Operation::Rename), 0);
    }
    // The listings of the layouts and of the output folder, and the output
    // folder's making and its flush.
    EXPECT_GT(CountOf(Operation::List), 0);
    if (!Checking() && !GetParam().earlier) {
        EXPECT_EQ(CountOf(Operation::CreateFolder), 1);
#if !defined(_WIN32)
        EXPECT_GT(CountOf(Operation::Sync), 2) << "the new folder's entry was not flushed";
#endif
    }
    std::cout << walked << " failures injected: " << told << " reported with their cause, " << causeless
              << " without it, " << unnoticed << " unnoticed\n";
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultWalk,
                         ::testing::Values(Walked{"ChecksAndRun", SplitterOptions::Mode::CheckThenRun, true},
                                           Walked{"ChecksAlone", SplitterOptions::Mode::CheckOnly, true},
                                           Walked{"ChecksAndRunIntoANewFolder", SplitterOptions::Mode::CheckThenRun,
                                                  false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
