// The one path normaliser of both faces, on the machine's own paths.

#include "fileutils/AbsolutePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Text.h"

namespace {

std::string CurrentFolder() {
    const std::u8string folder = std::filesystem::current_path().u8string();
    return std::string(folder.begin(), folder.end());
}

std::string InCurrentFolder(const std::string& name) {
    const std::u8string joined = (std::filesystem::current_path() / std::u8string(name.begin(), name.end())).u8string();
    return std::string(joined.begin(), joined.end());
}

#if defined(_WIN32)
std::string InParentFolder(const std::string& name) {
    const std::u8string joined =
        (std::filesystem::current_path().parent_path() / std::u8string(name.begin(), name.end())).u8string();
    return std::string(joined.begin(), joined.end());
}
#endif

struct Case {
    const char* given;
    std::string expected;
};

TEST(AbsolutePathTest, TakesOnlyRelativeNamesInTheCurrentFolder) {
    const Case cases[] = {
        {"", ""},
        {"movimenti.csv", InCurrentFolder("movimenti.csv")},
        {"conti \xc3\xa8 movimenti.csv", InCurrentFolder("conti \xc3\xa8 movimenti.csv")},
#if defined(_WIN32)
        {"Z:\\dati\\..\\movimenti.csv", "Z:\\dati\\..\\movimenti.csv"},
        {"Z:/dati/movimenti.csv", "Z:/dati/movimenti.csv"},
        {"\\\\server\\dati\\movimenti.csv", "\\\\server\\dati\\movimenti.csv"},
        // A network root without a share and a verbatim path are never
        // taken in the current folder.
        {"\\\\server", "\\\\server"},
        {"\\\\?\\Z:\\movimenti.csv", "\\\\?\\Z:\\movimenti.csv"},
        {"dati\\movimenti.csv", InCurrentFolder("dati\\movimenti.csv")},
        // The system folds a relative name as it joins it.
        {"../dati/./movimenti.csv", InParentFolder("dati\\movimenti.csv")},
#else
        {"/home/conti/../movimenti.csv", "/home/conti/../movimenti.csv"},
        // Nothing is folded: the name stays as it was typed.
        {"../dati/./movimenti.csv", InCurrentFolder("../dati/./movimenti.csv")},
        // A backslash is a character of the name.
        {"\\\\server\\dati", InCurrentFolder("\\\\server\\dati")},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(AbsolutePath(std::string(c.given)), c.expected);
        EXPECT_EQ(AbsolutePath(platform::PathToWide(c.given)), platform::PathToWide(c.expected));
    }
}

#if defined(_WIN32)
// A drive-relative name is taken in that drive's current folder.
TEST(AbsolutePathTest, TakesADriveRelativeNameOnItsDrive) {
    const std::string absolute = AbsolutePath(std::string("C:movimenti.csv"));
    EXPECT_TRUE(absolute.starts_with("C:\\")) << absolute;
    EXPECT_TRUE(absolute.ends_with("\\movimenti.csv")) << absolute;
}
#endif

TEST(AbsolutePathTest, KeepsAWidePathThatNeedsNothing) {
    // A lone surrogate does not survive the trip to UTF-8 and back.
    const std::wstring lone =
        std::wstring(CurrentFolder().empty() ? L"" : platform::PathToWide(CurrentFolder())) + L"/x" + wchar_t(0xD800);
    ASSERT_NE(platform::PathToWide(platform::WideToPath(lone)), lone);
    EXPECT_EQ(AbsolutePath(lone), lone);
}

}  // namespace
