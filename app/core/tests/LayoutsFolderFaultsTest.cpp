// The layouts folder and its files when the system fails a look, a listing
// or an open: the folder or file concerned is named with the system's
// cause, never taken for a missing, empty or unreadable one.
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "app/core/LayoutAccess.h"
#include "app/core/LayoutCatalogue.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "platform/Faults.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::Operation;
using platform::testing::Faults;

std::wstring Wide(const std::string& path) { return platform::PathToWide(path); }

// The first line of a message and, on the next, the cause of the system's
// code: a read fault of the disk, by its meaning.
void ExpectToldWithCode(const std::wstring& problem, const std::wstring& first, const std::error_code& code) {
    EXPECT_TRUE(problem.starts_with(first + L"\r\n")) << platform::WideToPath(problem);
    ASSERT_EQ(code, Faults::ReadFault());
    EXPECT_TRUE(
        problem.ends_with(L" ha dato un errore di lettura o di scrittura: controlla il disco, o copia il file "
                          L"su un altro disco, e riprova"))
        << platform::WideToPath(problem);
}

TEST(LayoutsFolderFaults, AFailedLookListingOrOpenIsToldWithItsCause) {
    TempFolder program;
    const std::wstring folder = Wide(program.path().string() + platform::NativeSeparator());
    const std::wstring file = Wide(program.Write("Movimenti.trk", "[TRACK]\r\n"));
    struct Case {
        const char* call;
        Operation kind;
        bool ofFolder;
    };
    const Case cases[] = {
        {"look at the folder", Operation::Stat, true},
        {"listing of the folder", Operation::List, true},
        {"look at the file", Operation::Stat, false},
        {"open of the file", Operation::Open, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Faults faults;
        faults.FailNth(c.kind, 1, Faults::ReadFault());
        const auto problem = c.ofFolder ? LayoutAccess::FolderProblem(folder) : LayoutAccess::FileProblem(file);
        EXPECT_TRUE(faults.Fired());
        ExpectToldWithCode(problem.value_or(L""),
                           c.ofFolder ? texts::LayoutsFolderUnreadable(folder) : texts::LayoutUnreadable(file),
                           Faults::ReadFault());
    }

    // A denied access keeps its short reason.
    Faults denied;
    denied.FailNth(Operation::Open, 1, Faults::AccessDenied());
    EXPECT_EQ(LayoutAccess::FileProblem(file).value_or(L""),
              texts::LayoutUnreadable(file) + L" (permesso di lettura negato): controlla il file e i suoi permessi");
}

TEST(LayoutsFolderFaults, AListingCutShortAfterTheLayoutsIsNoCatalogue) {
    TempFolder program;
    program.Write("Alfa.trk", "[TRACK]\r\n");
    program.Write("Beta.trk", "[TRACK]\r\n");
    const std::wstring folder = Wide(program.path().string() + platform::NativeSeparator());
    int calls = 0;
    {
        Faults counting;
        OrnFileUtilities utilities;
        LayoutCatalogue whole;
        ASSERT_TRUE(whole.List(folder, utilities));
        ASSERT_EQ(whole.Names().size(), 2u);
        calls = counting.Count(Operation::List);
    }

    // The last call is the one that finds the end, after both layouts.
    Faults faults;
    faults.FailNth(Operation::List, calls, Faults::ReadFault());
    OrnFileUtilities utilities;
    LayoutCatalogue cut;
    EXPECT_FALSE(cut.List(folder, utilities));
    EXPECT_TRUE(faults.Fired());
    EXPECT_TRUE(cut.Names().empty());
    ExpectToldWithCode(cut.Problem(), texts::LayoutsFolderUnreadable(folder), Faults::ReadFault());
}

}  // namespace
