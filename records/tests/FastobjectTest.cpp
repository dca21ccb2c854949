/*
 * Checks the flag word and the object name that record classes carry, without opening a file.
 * Plain supplies just the two error-text overrides, so naming can be tested apart from any file
 * logic. OrnFile then serves as a real descendant, held through the base type so that names, bits
 * and error texts are reached as general code would reach them. Each test builds its own objects
 * and shares no state.
 */
#include "records/Fastobject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "records/File.h"
#include "records/Options.h"

namespace {

// The smallest concrete member of the family.
class Plain : public OrnFastObject {
public:
    const char* ErrorText(std::int32_t) const override { return "plain"; }
    const wchar_t* ErrorTextW(std::int32_t) const override { return L"plain"; }
};

TEST(OrnOptions, CodeNStandsForBitTwoToTheN) {
    // 0x5 is binary 101, so codes 0 and 2 are set and code 1 is not.
    OrnOptions options(0x5);
    EXPECT_EQ(options.FFlags, 0x5u);
    EXPECT_TRUE(options.Has(0));
    EXPECT_FALSE(options.Has(1));
    EXPECT_TRUE(options.Has(2));

    options.Set(3);
    options.Set(13);
    // Code 31 is the highest a 32-bit word can hold; shifting by 32 or more would be undefined.
    options.Set(31);
    EXPECT_EQ(options.FFlags, 0x5u | 0x8u | 0x2000u | 0x80000000u);
    options.Set(3);  // setting twice changes nothing
    EXPECT_EQ(options.FFlags, 0x5u | 0x8u | 0x2000u | 0x80000000u);

    options.Clear(0);
    options.Clear(31);
    options.Clear(7);  // a clear bit stays clear
    EXPECT_EQ(options.FFlags, 0x4u | 0x8u | 0x2000u);
    EXPECT_TRUE(options.Has(13));
    EXPECT_FALSE(options.Has(31));
}

TEST(OrnFastObject, StartsWithNoBitsAndNoName) {
    Plain object;
    EXPECT_EQ(object.FOptions.FFlags, 0u);
    EXPECT_EQ(object.ObjectName(), nullptr);
}

TEST(OrnFastObject, SetObjectNameKeepsAnOwnedCopy) {
    std::unique_ptr<OrnFastObject> object = std::make_unique<Plain>();
    char name[] = "Primo";
    object->SetObjectName(name);
    ASSERT_NE(object->ObjectName(), nullptr);
    // A different address, and a text that survives the change to name[0] below, show that the
    // caller may reuse its buffer at once.
    EXPECT_NE(object->ObjectName(), name);
    name[0] = 'X';
    EXPECT_STREQ(object->ObjectName(), "Primo");

    // Renaming replaces the first copy (the sanitizer build sees a leak).
    object->SetObjectName("Secondo nome pi\xF9 lungo");
    EXPECT_STREQ(object->ObjectName(), "Secondo nome pi\xF9 lungo");

    // An empty name means no name: ObjectName then answers null, not an empty string, and clearing
    // twice is allowed.
    object->SetObjectName("");
    EXPECT_EQ(object->ObjectName(), nullptr);
    object->SetObjectName("");
    EXPECT_EQ(object->ObjectName(), nullptr);
}

TEST(OrnFastObject, FileNamesItselfAndSetsItsInitialCodes) {
    std::unique_ptr<OrnFastObject> file = std::make_unique<OrnFile>(true);
    EXPECT_STREQ(file->ObjectName(), "OrnFile");
    EXPECT_EQ(file->FOptions.FFlags, 0x7u);  // no path, no length, no buffer
    file->SetObjectName("");
    EXPECT_EQ(file->ObjectName(), nullptr);
}

TEST(OrnFastObject, FileErrorTextsAreItalianAndAlikeInBothWidths) {
    struct Case {
        std::int32_t code;
        const char* text;
        const wchar_t* wide;
    };
    // Codes 0 to 4 have texts of their own. Each other code tried, negative ones and both ends of
    // int included, gets the common text, so a code must be checked before it could serve as an
    // index.
    const Case cases[] = {
        {0, "Nessun file aperto ", L"Nessun file aperto "},
        {1, "Lungh. rec. indefinita ", L"Lungh. rec. indefinita "},
        {2, "Record non allocato ", L"Record non allocato "},
        {3, "File I/O error ", L"File I/O error "},
        {4, "Posizionam. sul File ", L"Posizionam. sul File "},
        {5, "Errore non definito ", L"Errore non definito "},
        {6, "Errore non definito ", L"Errore non definito "},
        {7, "Errore non definito ", L"Errore non definito "},
        {8, "Errore non definito ", L"Errore non definito "},
        {13, "Errore non definito ", L"Errore non definito "},
        {-1, "Errore non definito ", L"Errore non definito "},
        {INT_MIN, "Errore non definito ", L"Errore non definito "},
        {INT_MAX, "Errore non definito ", L"Errore non definito "},
    };
    const OrnFile file(false);
    const OrnFastObject& base = file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(base.ErrorText(c.code), c.text);
        // Wrapped in std::wstring so that the characters are compared and not the two pointers.
        EXPECT_EQ(std::wstring(base.ErrorTextW(c.code)), c.wide);
    }
}

}  // namespace
