// The user's own layouts beside the program's, in the window: one list, and
// a name in both read from the user's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/core/Texts.h"
#include "app/core/tests/SourceFixtures.h"
#include "app/tests/WindowFixture.h"
#include "platform/Text.h"
#include "tests/support/ScopedUserLayouts.h"
#include "vcl/Application.h"

namespace fs = std::filesystem;

namespace {

using namespace fixtures;

class UserLayouts : public WindowFixture {
protected:
    void UserLayout(const std::string& name, const std::string& bytes) {
        fs::create_directories(userFolder);
        home.Write(TempFolder::Utf8(userFolder.lexically_relative(home.path()) / name), bytes);
    }
    std::vector<std::wstring> Items() {
        std::vector<std::wstring> items;
        for (int i = 0; i < form().cboTrack->Items->Count(); ++i) items.push_back(form().cboTrack->Items->Strings(i));
        return items;
    }
    std::string Source() {
        const std::string source = data / "movimenti.csv";
        data.Write("movimenti.csv", SourceText({{"E", "12,50"}, {"P", "-12,50"}}));
        return source;
    }

    ScopedUserLayouts userLayouts;
    TempFolder& home = userLayouts.home;
    fs::path& userFolder = userLayouts.folder;
};

// The program's copy cannot be loaded: checks that pass read the user's.
TEST_F(UserLayouts, ANameInBothIsListedOnceAndTheUsersFileIsChecked) {
    program.Write("Movimenti.trk", "non è un tracciato");
    UserLayout("MOVIMENTI.trk", TempFolder::Read(ZIRORUZE_BUNDLED_LAYOUT));
    UserLayout("anagrafica.trk", TempFolder::Read(ZIRORUZE_BUNDLED_LAYOUT));
    Start();
    ASSERT_EQ(Items(), (std::vector<std::wstring>{L"anagrafica", L"MOVIMENTI"}));
    EXPECT_TRUE(Boxes().empty());
    form().cboTrack->ItemIndex = 1;
    Choose(Source());
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{});
    EXPECT_EQ(Log(), std::vector<std::wstring>{texts::kChecksPassed});
    EXPECT_TRUE(form().spbExecute->Enabled);
}

// A layout of the user's only, the program's folder holding none: no
// message, and the layout is chosen as a lone program's one is.
TEST_F(UserLayouts, TheUsersLayoutsAloneAreListedWithoutAMessage) {
    fs::remove(program.path() / "Movimenti.trk");
    UserLayout("Paghe.trk", TempFolder::Read(ZIRORUZE_BUNDLED_LAYOUT));
    Start();
    EXPECT_EQ(Items(), std::vector<std::wstring>{L"Paghe"});
    EXPECT_EQ(form().cboTrack->ItemIndex.Get(), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Application->Terminated);
    Choose(Source());
    EXPECT_EQ(Log(), std::vector<std::wstring>{texts::kChecksPassed});
    EXPECT_TRUE(fs::is_directory(OutputFolder()));
}

// Neither folder offers a layout: the program's message names both and the
// program ends; the user's folder stays as it was, not there.
TEST_F(UserLayouts, NeitherFolderOfferingOneEndsTheProgramNamingBoth) {
    fs::remove(program.path() / "Movimenti.trk");
    Start();
    const std::wstring user = platform::PathToWide(TempFolder::Utf8(userFolder / ""));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{texts::NoLayouts(platform::PathToWide(program / ""), user)});
    EXPECT_EQ(ui.terminateRequests, 1);
    EXPECT_FALSE(fs::exists(userFolder));
}

}  // namespace
