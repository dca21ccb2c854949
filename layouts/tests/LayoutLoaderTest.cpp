#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "layouts/Track.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

// The build has to define ZIRORUZE_LAYOUTS_DIR as a string; the fixture and the bundled layout are
// both reached from it.
const std::string kLayouts = ZIRORUZE_LAYOUTS_DIR;

// Layout text written with \n; the file gets the given line end instead.
std::string WriteLayout(const TempFolder& folder, const std::string& text, const std::string& lineEnd = "\r\n") {
    // Works byte by byte and exchanges \n alone: with the default line end "A\nB" becomes the four
    // bytes A, CR, LF, B. A text that already held CR LF would come out with CR CR LF, so the
    // texts passed in carry plain \n.
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') {
            bytes += lineEnd;
        } else {
            bytes += c;
        }
    }
    return folder.Write("layout.trk", bytes);
}

// The two bits the loader uses for its own failures. Masking with them keeps a check from failing
// over a bit such as feNoFile, which has nothing to do with reading the layout.
constexpr std::uint32_t kLoaderBits = (1u << feLayoutNotOpened) | (1u << feLayoutTruncated);

// A small valid layout: two fields, one type.
const char* const kSmall = R"([TRACK]
TRK_NAME=T
REC_LEN=40
TYPES=1
ID_POS=1
VAR_LEN=1
[REC_01]
REC_NAME=R
REC_ID=
FIELDS=2
1) 1 5 Uno ALIAS=A
2) 6 5 Due ALIAS=B
)";

// Compares the fixture with values written out here, so a change to Example.trk has to be made in
// this test as well. The reload test further down also starts from this fixture and relies on its
// VAR_LEN being on.
TEST(LayoutLoader, ExampleLayoutLoadsWithEveryValue) {
    auto track = std::make_unique<OrnTrack>();
    ASSERT_TRUE(track->LoadLayout((kLayouts + "/tests/fixtures/Example.trk").c_str()));
    EXPECT_TRUE(track->FLoaded);
    EXPECT_EQ(track->FTrackName, "MOVIMENTI");
    EXPECT_EQ(track->FRecordLength, 120);
    EXPECT_TRUE(track->FVarLen);
    EXPECT_EQ(track->FIdPos, 1);
    EXPECT_EQ(track->FIdLen, 0);
    // feNoFile is masked out, so it may be set or clear here; no other bit may be left after a
    // good load.
    EXPECT_EQ(track->FOptions.FFlags & ~std::uint32_t{1u << feNoFile}, 0u);
    ASSERT_EQ(track->FTypeCount, 1);
    const OrnRecord* type = track->FTypes[0].get();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FRecName, "RIGA");
    EXPECT_EQ(type->FRecId, "");
    ASSERT_EQ(type->FFieldCount, 3);

    struct Expected {
        const char* alias;
        const char* description;
        std::int32_t start;
        std::int32_t length;
        std::uint8_t code;
    };
    // Positions count from 1 and each field starts where the one before it ends: 1 + 6 = 7, then 7
    // + 3 = 10. The last field takes positions 10 to 24, well inside the record of 120.
    const Expected expected[] = {
        {"MOV_NO", "Numero", 1, 6, ftInteger},
        {"MOV_PRG", "Riga", 7, 3, ftInteger},
        {"IMPORTO_RIGA", "Importo", 10, 15, ftFloat},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const OrnField* field = type->FFields[static_cast<std::size_t>(i)].get();
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(field->Alias(), expected[i].alias);
        EXPECT_STREQ(field->Description(), expected[i].description);
        EXPECT_EQ(field->FStart, expected[i].start);
        EXPECT_EQ(field->FLength, expected[i].length);
        EXPECT_EQ(field->FType->FCode, expected[i].code);
        // Looking up the alias has to lead back to the same slot, which ties the order of the
        // table to the order of the field lines.
        EXPECT_EQ(type->IndexOfField(expected[i].alias), i);
    }
}

// Holds the bundled layout to minimum widths rather than exact ones, so a field may be widened
// without touching the test as long as the whole line still fits the record. The aliases and their
// order are fixed.
TEST(LayoutLoader, BundledMovementsLayoutLoadsWithEveryAlias) {
    auto track = std::make_unique<OrnTrack>();
    ASSERT_TRUE(track->LoadLayout((kLayouts + "/bundled/Movimenti.trk").c_str()));
    EXPECT_TRUE(track->FVarLen);
    EXPECT_EQ(track->FRecordLength, 512);
    ASSERT_EQ(track->FTypeCount, 1);
    const OrnRecord& type = *track->FTypes[0];
    const char* const aliases[] = {"MOV_NO",       "MOV_PRG",      "DATA",         "CONTO",
                                   "TIPO_ACCOUNT", "CENTRO_COSTO", "IMPORTO_RIGA", "DESCRIZIONE"};
    ASSERT_EQ(type.FFieldCount, 8);
    std::int32_t lineLength = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(aliases[i]);
        EXPECT_EQ(type.IndexOfField(aliases[i]), i);
        // Counts one character more than the length for each field. With eight fields the total is
        // the sum of the lengths plus 8, and that total must stay below the record length of 512.
        lineLength += type.FFields[static_cast<std::size_t>(i)]->FLength + 1;
    }
    EXPECT_LT(lineLength, track->FRecordLength);
    EXPECT_GE(type.FindField("CONTO")->FLength, 9);
    // The - 1 leaves out the terminating NUL, so the amount needs at least 11 characters: the
    // sign, seven digits, the comma and two decimals. The cast avoids comparing the signed length
    // with an unsigned size.
    EXPECT_GE(type.FindField("IMPORTO_RIGA")->FLength, static_cast<std::int32_t>(sizeof "-1234567,89" - 1));
    EXPECT_GE(type.FindField("DESCRIZIONE")->FLength, 60);
    EXPECT_EQ(type.FindField("IMPORTO_RIGA")->FType->FCode, ftFloat);
    // CR LF line ends, printable ASCII only.
    const std::string bytes = TempFolder::Read(kLayouts + "/bundled/Movimenti.trk");
    // Looks at the raw bytes, so line ends or accents changed by an editor show up with their
    // offset. The at > 0 test guards the look back when the very first byte is a LF. A TAB is
    // refused too, being below 0x20.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c == '\n') {
            ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "LF alone at " << at;
        } else if (c != '\r') {
            ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << int{c} << " at " << at;
        }
    }
}

// The track part ends at the first header after the four required keys, so
// VAR_LEN counts only before it.
TEST(LayoutLoader, VarLenCountsOnlyInTheTrackPart) {
    TempFolder folder;
    std::string withoutVarLen = kSmall;
    // The 10 is the length of "VAR_LEN=1\n", line end included. Should kSmall lose that line, find
    // gives npos and erase throws, so the test cannot pass by accident on an unchanged text.
    withoutVarLen.erase(withoutVarLen.find("VAR_LEN=1\n"), 10);
    auto track = std::make_unique<OrnTrack>();
    ASSERT_TRUE(track->LoadLayout(WriteLayout(folder, withoutVarLen).c_str()));
    EXPECT_FALSE(track->FVarLen);
    EXPECT_EQ(track->FTypes[0]->FFieldCount, 2);

    std::string inSection = withoutVarLen;
    // Places the key right after the [REC_01] header, among the keys of the section. It is passed
    // over there, not refused: the load still succeeds.
    inSection.insert(inSection.find("REC_NAME"), "VAR_LEN=1\n");
    // Both starting values are needed. From true alone, a loader that wrongly took the 1 would
    // pass; from false alone, one that wrongly reset the value would pass.
    for (const bool before : {false, true}) {
        auto again = std::make_unique<OrnTrack>();
        again->FVarLen = before;
        ASSERT_TRUE(again->LoadLayout(WriteLayout(folder, inSection).c_str()));
        EXPECT_EQ(again->FVarLen, before);
    }
}

// The header that ends the track part is read again: with LF alone the
// move back lands one byte early, which the header search passes over.
TEST(LayoutLoader, HeaderEndingTheTrackPartIsReadAgainWithEitherLineEnd) {
    TempFolder folder;
    std::string text = kSmall;
    // Leaves ID_POS as the last key of the track part, so that [REC_01] is the very next line and
    // has to serve twice: once to end that part and once to open the section.
    text.erase(text.find("VAR_LEN=1\n"), 10);
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd.size());
        auto track = std::make_unique<OrnTrack>();
        ASSERT_TRUE(track->LoadLayout(WriteLayout(folder, text, lineEnd).c_str()));
        // The name and both fields come from the section, so they can be right only if reading
        // resumed at or before its header. The layout has one type and no later header that could
        // take its place.
        EXPECT_EQ(track->FTypes[0]->FRecName, "R");
        EXPECT_EQ(track->FTypes[0]->FFieldCount, 2);
    }
}

using Stop = OrnTrack::LayoutStop::Reason;

struct RefusedCase {
    const char* name;
    const char* text;
    // Where and why the loader stopped: the line, and the section, the
    // fields FIELDS declares and those found, where they concern it.
    Stop reason;
    int line;
    int section = 0;
    int declared = 0;
    int found = 0;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class LayoutRefused : public testing::TestWithParam<RefusedCase> {};

// Bit nine stands for more than a file that ends early: values out of range and sections out of
// order give it too, with the same wording. Bit eight has to stay clear, since the file itself
// could be opened.
TEST_P(LayoutRefused, SetsBitNineAndAnswersFalse) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    EXPECT_FALSE(track->LoadLayout(WriteLayout(folder, GetParam().text).c_str()));
    EXPECT_FALSE(track->FLoaded);
    EXPECT_TRUE(track->FOptions.Has(feLayoutTruncated));
    EXPECT_FALSE(track->FOptions.Has(feLayoutNotOpened));
    EXPECT_STREQ(track->ErrorText(feLayoutTruncated), "Interruzione inattesa del file tracciato");
}

// The line is the file's whatever its line ends, a header read again included.
TEST_P(LayoutRefused, KeepsTheLineAndTheReasonItStoppedAt) {
    const RefusedCase& c = GetParam();
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd.size() == 2 ? "CR LF" : "LF");
        TempFolder folder;
        OrnTrack track;
        ASSERT_FALSE(track.LoadLayout(WriteLayout(folder, c.text, lineEnd).c_str()));
        ASSERT_TRUE(track.LayoutStopped());
        const OrnTrack::LayoutStop& stop = *track.LayoutStopped();
        EXPECT_EQ(stop.reason, c.reason);
        EXPECT_EQ(stop.line, c.line);
        EXPECT_EQ(stop.section, c.section);
        EXPECT_EQ(stop.declared, c.declared);
        EXPECT_EQ(stop.found, c.found);
        // A layout loaded afterwards forgets it.
        ASSERT_TRUE(track.LoadLayout(WriteLayout(folder, kSmall, lineEnd).c_str()));
        EXPECT_FALSE(track.LayoutStopped());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutRefused,
    testing::Values(RefusedCase{"EndsInTrackPart", "[TRACK]\nTRK_NAME=T\nREC_LEN=40\nTYPES=1\n", Stop::TrackKeysMissing,
                                4},
                    RefusedCase{"TypesZero", "TRK_NAME=T\nREC_LEN=40\nTYPES=0\nID_POS=1\nVAR_LEN=1\n[REC_01]\n",
                                Stop::TrackKeysInvalid, 5},
                    RefusedCase{"TypesNegative", "TRK_NAME=T\nREC_LEN=40\nTYPES=-1\nID_POS=1\nVAR_LEN=1\n[REC_01]\n",
                                Stop::TrackKeysInvalid, 5},
                    RefusedCase{"TypesWithBlankBeforeEquals",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES = 2\nID_POS=1\nVAR_LEN=1\n[REC_01]\nREC_NAME=R\n",
                                Stop::TrackKeysMissing, 7},
                    RefusedCase{"RecLenZero",
                                "TRK_NAME=T\nREC_LEN=0\nTYPES=1\nID_POS=1\nVAR_LEN=1\n[REC_01]\n"
                                "REC_NAME=R\nREC_ID=\nFIELDS=0\n",
                                Stop::TrackKeysInvalid, 5},
                    RefusedCase{"RecLenNegative",
                                "TRK_NAME=T\nREC_LEN=-8\nTYPES=1\nID_POS=1\nVAR_LEN=1\n[REC_01]\n"
                                "REC_NAME=R\nREC_ID=\nFIELDS=0\n",
                                Stop::TrackKeysInvalid, 5},
                    RefusedCase{"RecLenAboveBound",
                                "TRK_NAME=T\nREC_LEN=65537\nTYPES=1\nID_POS=1\nVAR_LEN=1\n[REC_01]\n"
                                "REC_NAME=R\nREC_ID=\nFIELDS=0\n",
                                Stop::TrackKeysInvalid, 5},
                    // Counts no layout file of this size can hold, refused before any
                    // table is made for them.
                    RefusedCase{"TypesBeyondTheFile",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=2147483647\nID_POS=1\nVAR_LEN=1\n"
                                "[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=0\n",
                                Stop::TrackKeysInvalid, 5},
                    RefusedCase{"FieldsBeyondTheFile",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n[REC_01]\n"
                                "REC_NAME=R\nREC_ID=\nFIELDS=2000000000\n1) 1 1 A\n",
                                Stop::FieldCountInvalid, 9, 1},
                    RefusedCase{"FieldsNegative",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n[REC_01]\n"
                                "REC_NAME=R\nREC_ID=\nFIELDS=-2\n",
                                Stop::FieldCountInvalid, 9, 1},
                    RefusedCase{"FieldLengthNegative",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n[REC_01]\n"
                                "REC_NAME=R\nREC_ID=\nFIELDS=2\n1) 1 5 A\n2) 6 -5 B\n",
                                Stop::NegativeLength, 11, 1, 2, 2},
                    RefusedCase{"IdentifierBeyondRecord",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=38\nVAR_LEN=1\n"
                                "[REC_01]\nREC_NAME=R\nREC_ID=0001\nFIELDS=0\n",
                                Stop::IdBeyondRecord, 9},
                    RefusedCase{"NoSectionHeader", "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n;\n",
                                Stop::SectionMissing, 6, 1},
                    RefusedCase{"SectionsOutOfOrder",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=2\nID_POS=1\nVAR_LEN=1\n"
                                "[REC_02]\nREC_NAME=B\nREC_ID=\nFIELDS=0\n"
                                "[REC_01]\nREC_NAME=A\nREC_ID=\nFIELDS=0\n",
                                Stop::SectionMissing, 13, 2},
                    RefusedCase{"EndsInSectionKeys",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n"
                                "[REC_01]\nREC_NAME=R\nFIELDS=1\n",
                                Stop::RecordKeysMissing, 8, 1},
                    // The track part ends at the section's header, which is read again.
                    RefusedCase{"HeaderReadAgainThenEndsInFieldLines",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\n[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=2\n"
                                "1) 1 5 A\n",
                                Stop::FieldLinesMissing, 9, 1, 2, 1},
                    RefusedCase{"EndsInFieldLines",
                                "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n"
                                "[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=3\n1) 1 5 A\n; 2) 6 5 B\n",
                                Stop::FieldLinesMissing, 11, 1, 3, 1}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// The bounds themselves are accepted, and so is a field reaching beyond the
// record: writing it is refused later.
TEST(LayoutLoader, AcceptsTheBoundsOfRecordLengthAndIdentifierArea) {
    // The identifier starts at 65533 and has four characters, so it ends at 65533 + 4 - 1 = 65536,
    // the last position of the record. The field would end at 65530 + 20 - 1 = 65549, which the
    // load lets through.
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    ASSERT_TRUE(track->LoadLayout(WriteLayout(folder,
                                              "TRK_NAME=T\nREC_LEN=65536\nTYPES=1\nID_POS=65533\n"
                                              "VAR_LEN=0\n[REC_01]\nREC_NAME=R\nREC_ID=0001\nFIELDS=1\n"
                                              "1) 65530 20 Oltre ALIAS=X\n")
                                      .c_str()));
    EXPECT_EQ(track->FRecordLength, 65536);
    EXPECT_EQ(track->FIdLen, 4);
    EXPECT_EQ(track->FTypes[0]->FFields[0]->FStart, 65530);
}

TEST(LayoutLoader, AFailedLoadKeepsWhatWasRead) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    // Announces three fields and gives one, so the load fails only after the track part, the
    // section keys and the first field have been stored.
    ASSERT_FALSE(track->LoadLayout(WriteLayout(folder,
                                               "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n"
                                               "[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=3\n1) 1 5 A ALIAS=A\n")
                                       .c_str()));
    // Nothing is rolled back: the count says 3 although a single field line was read. After a
    // failed load, a caller has to go by the answer or FLoaded and not by counts that look
    // complete.
    EXPECT_EQ(track->FRecordLength, 40);
    ASSERT_EQ(track->FTypeCount, 1);
    EXPECT_EQ(track->FTypes[0]->FFieldCount, 3);
    EXPECT_STREQ(track->FTypes[0]->FFields[0]->Alias(), "A");
}

TEST(LayoutLoader, MissingFileAnswersFalseWithoutErrorBit) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    EXPECT_FALSE(track->LoadLayout((folder / "nothing.trk").c_str()));
    // An absent layout is told by the answer alone. A caller that looks only at the error bits
    // would miss it.
    EXPECT_EQ(track->FOptions.FFlags & kLoaderBits, 0u);
}

// The path exists but is no file that can be read, and this sets bit eight, unlike a path where
// nothing exists.
TEST(LayoutLoader, FolderCannotBeOpenedAsLayout) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    EXPECT_FALSE(track->LoadLayout(folder.path().string().c_str()));
    EXPECT_TRUE(track->FOptions.Has(feLayoutNotOpened));
    EXPECT_STREQ(track->ErrorText(feLayoutNotOpened), "Impossibile aprire il file tracciato");
}

// Keys: split at the last equals sign, looked up in 9-character slots
// (case included), numbers read at the head of the value. A line that begins
// with a blank is ignored: " TYPES" would otherwise select REC_LEN's slot.
TEST(LayoutLoader, KeyLinesFollowTheKeyTable) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    // Several lines aim at the same key, and the last valid one counts: TYPES goes from 2147483647
    // to 3 to 1, and the huge value does no harm because a later line replaces it. "TRK_NAME=A=B"
    // splits into the key "TRK_NAME=A", which is not in the table, so the earlier name stays.
    ASSERT_TRUE(track->LoadLayout(WriteLayout(folder,
                                              "TRK_NAME=Prima  \n"
                                              "TRK_NAME=A=B\n"
                                              "trk_name=minuscolo\n"
                                              "LEN=  0077xyz\n"
                                              " TYPES=5\n"
                                              "TYPES=2147483647\n"
                                              "TYPES=3\n"
                                              "TYPES=1\n"
                                              "ID_POS=2\n"
                                              " VAR_LEN=1\n"
                                              "VAR_LEN=0\n"
                                              "[REC_01]\n"
                                              "REC_NAME=Nome con blank \n"
                                              "; REC_ID=99\n"
                                              "ID=AB\n"
                                              "FIELDS=0\n")
                                      .c_str()));
    // Blanks at the end of a value belong to it, here as in the record name below.
    EXPECT_EQ(track->FTrackName, "Prima  ");
    // Comes from the line "LEN=  0077xyz": the partial key LEN is enough to select REC_LEN, blanks
    // before the number are skipped, the zeros do not make it octal, and reading stops at the x.
    // In the same way ID selects REC_ID further down.
    EXPECT_EQ(track->FRecordLength, 77);
    EXPECT_EQ(track->FTypeCount, 1);
    EXPECT_EQ(track->FIdPos, 2);
    EXPECT_FALSE(track->FVarLen);
    EXPECT_EQ(track->FTypes[0]->FRecName, "Nome con blank ");
    EXPECT_EQ(track->FTypes[0]->FRecId, "AB");
    EXPECT_EQ(track->FIdLen, 2);
}

// The identifier length is that of the last REC_ID of the file, counted
// before backslash-b becomes a blank.
TEST(LayoutLoader, IdentifierLengthComesFromTheLastRecId) {
    TempFolder folder;
    struct Case {
        const char* first;
        const char* second;
        std::int32_t length;
        const char* secondId;
    };
    // The first two cases swap a short and a long identifier, which tells "the last" from both
    // "the longest" and "the first". In the third, the text A\b has three characters, so the
    // length is 3 although the stored identifier is "A " with two.
    const Case cases[] = {{"01", "0002", 4, "0002"}, {"0002", "01", 2, "01"}, {"01", "A\\b", 3, "A "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        auto track = std::make_unique<OrnTrack>();
        const std::string text = std::string("TRK_NAME=T\nREC_LEN=40\nTYPES=2\nID_POS=1\nVAR_LEN=1\n") +
                                 "[REC_01]\nREC_NAME=A\nREC_ID=" + c.first + "\nFIELDS=0\n" +
                                 "[REC_02]\nREC_NAME=B\nREC_ID=" + c.second + "\nFIELDS=0\n";
        ASSERT_TRUE(track->LoadLayout(WriteLayout(folder, text).c_str()));
        EXPECT_EQ(track->FIdLen, c.length);
        EXPECT_EQ(track->FTypes[0]->FRecId, c.first);
        EXPECT_EQ(track->FTypes[1]->FRecId, c.secondId);
    }
}

// Field lines: words at blanks (a TAB reads as a blank), attributes found
// anywhere on the line; a line of fewer than four words defines an empty
// field and uses up its number.
TEST(LayoutLoader, FieldLinesDefineFieldsInOrder) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    // The start comes before the length on a field line, and both are decimal despite their
    // leading zeros: 0010 is 10, not 8. The "nota" line does not begin with a digit and uses up no
    // number, so the line after it still defines the third field.
    ASSERT_TRUE(track->LoadLayout(WriteLayout(folder,
                                              "TRK_NAME=T\nREC_LEN=40\nTYPES=1\nID_POS=1\nVAR_LEN=1\n"
                                              "[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=6\n"
                                              "1) 0001 0006 \"E\" ALIAS=COSTANTE TYPE=ftDate\n"
                                              "2) 0007 0003\n"
                                              "nota senza cifra iniziale\n"
                                              "3)\t0010\t0004\tTab ALIAS=TAB\n"
                                              "4) 0014 0002 Tipo TYPE=ftFloat ALIAS=DOPO\n"
                                              "5) 0016 0002 Senza\n"
                                              "6) 0018 0003 Due\"\" ALIAS=X TYPE=3\n")
                                      .c_str()));
    const OrnRecord& type = *track->FTypes[0];
    ASSERT_EQ(type.FFieldCount, 6);
    struct Expected {
        const char* description;
        const char* alias;
        std::int32_t start;
        std::int32_t length;
        std::uint8_t code;
    };
    // Quotes at the end of the description are dropped and one at its start is kept, so "E" in
    // quotes leaves a quote and E, and Due"" leaves Due. The second line has only three words,
    // hence the empty field. In the fourth, TYPE stands before ALIAS and the field ends up as
    // ftString; where TYPE comes after ALIAS it is taken, by name or by number.
    const Expected expected[] = {
        {"\"E", "COSTANTE", 1, 6, ftDate}, {nullptr, nullptr, 0, 0, ftString},  {"Tab", "TAB", 10, 4, ftString},
        {"Tipo", "DOPO", 14, 2, ftString}, {"Senza", nullptr, 16, 2, ftString}, {"Due", "X", 18, 3, ftInteger},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const OrnField* field = type.FFields[static_cast<std::size_t>(i)].get();
        ASSERT_NE(field, nullptr);
        // A null description or alias means that the line gave none, which is not the same as an
        // empty text.
        if (expected[i].description == nullptr) {
            EXPECT_EQ(field->Description(), nullptr);
        } else {
            EXPECT_STREQ(field->Description(), expected[i].description);
        }
        if (expected[i].alias == nullptr) {
            EXPECT_EQ(field->Alias(), nullptr);
        } else {
            EXPECT_STREQ(field->Alias(), expected[i].alias);
        }
        EXPECT_EQ(field->FStart, expected[i].start);
        EXPECT_EQ(field->FLength, expected[i].length);
        EXPECT_EQ(field->FType->FCode, expected[i].code);
    }
}

TEST(LayoutLoader, SeveralSectionsFillTheirTypes) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    // The keys of a section may come in any order, as in the first one, where FIELDS leads. Text
    // after the closing bracket of a header is ignored, and field numbers start again at 1 in each
    // section.
    ASSERT_TRUE(track->LoadLayout(WriteLayout(folder,
                                              "TRK_NAME=T\nREC_LEN=40\nTYPES=2\nID_POS=1\nVAR_LEN=1\n"
                                              "[REC_01]\nFIELDS=1\nREC_ID=01\nREC_NAME=Testa\n"
                                              "1) 3 4 Uno ALIAS=UNO\n"
                                              "[REC_02]   qualsiasi cosa\nREC_NAME=Corpo\nREC_ID=02\n"
                                              "FIELDS=2\n1) 3 2 A ALIAS=A\n2) 5 2 B ALIAS=B\n")
                                      .c_str()));
    ASSERT_EQ(track->FTypeCount, 2);
    EXPECT_EQ(track->FTypes[0]->FRecName, "Testa");
    EXPECT_EQ(track->FTypes[0]->FFieldCount, 1);
    EXPECT_EQ(track->FTypes[1]->FRecName, "Corpo");
    EXPECT_EQ(track->FTypes[1]->FRecId, "02");
    EXPECT_EQ(track->FTypes[1]->IndexOfField("B"), 1);
}

// A second layout replaces the types and keeps what it does not set.
TEST(LayoutLoader, ReloadReplacesTheTypes) {
    TempFolder folder;
    auto track = std::make_unique<OrnTrack>();
    ASSERT_TRUE(track->LoadLayout((kLayouts + "/tests/fixtures/Example.trk").c_str()));
    // This text has no VAR_LEN on purpose and two types where the fixture has one, so both what is
    // kept and what is replaced can be seen.
    ASSERT_TRUE(track->LoadLayout(WriteLayout(folder,
                                              "TRK_NAME=B\nREC_LEN=30\nTYPES=2\nID_POS=3\n"
                                              "[REC_01]\nREC_NAME=X\nREC_ID=1\nFIELDS=0\n"
                                              "[REC_02]\nREC_NAME=Y\nREC_ID=2\nFIELDS=0\n")
                                      .c_str()));
    EXPECT_EQ(track->FTrackName, "B");
    EXPECT_EQ(track->FRecordLength, 30);
    // Still the value from the fixture. A track used for a second layout carries such settings
    // over, so a caller that wants the default has to set it before loading.
    EXPECT_TRUE(track->FVarLen);
    ASSERT_EQ(track->FTypeCount, 2);
    EXPECT_EQ(track->FTypes[1]->FRecName, "Y");
}

TEST(TypeTable, AddTypeCopiesDefinitionsAndLeavesNewSlotEmpty) {
    auto track = std::make_unique<OrnTrack>();
    // A new track has a count of -1, yet the first call gives a count of 1 and not 0, with a
    // record already in slot 0.
    track->AddType();
    ASSERT_EQ(track->FTypeCount, 1);
    OrnRecord& first = *track->FTypes[0];
    first.FRecName = "Uno";
    first.SetId("01");
    first.SetFieldCount(1);
    // The length comes before the start in this call, the reverse of a field line: 4 is the length
    // and 2 the start.
    first.DefineField(0, "Descr", "ALIAS", 4, 2, "ftFloat");
    first.FFields[0]->FValue = "val";

    track->AddType();
    ASSERT_EQ(track->FTypeCount, 2);
    EXPECT_EQ(track->FTypes[1], nullptr);
    // The record is fetched anew because growing the table puts a copy in slot 0. The copy carries
    // the definitions but neither the field type, which becomes ftUnknown, nor the value, so types
    // should be added before values are filled in.
    const OrnRecord& copy = *track->FTypes[0];
    EXPECT_EQ(copy.FRecName, "Uno");
    EXPECT_EQ(copy.FRecId, "01");
    const OrnField& field = *copy.FFields[0];
    EXPECT_STREQ(field.Alias(), "ALIAS");
    EXPECT_EQ(field.FStart, 2);
    EXPECT_EQ(field.FLength, 4);
    EXPECT_EQ(field.FType->FCode, ftUnknown);
    EXPECT_EQ(field.FValue, "");

    // Number 2 is one past the end of a table of two, so the call adds the slot and also puts a
    // record into it, which AddType did not do for slot 1.
    track->PrepareType(2);
    ASSERT_EQ(track->FTypeCount, 3);
    EXPECT_NE(track->FTypes[2], nullptr);
    // Here the slot exists but is empty, and only the record is made.
    track->PrepareType(1);
    EXPECT_NE(track->FTypes[1], nullptr);

    // Afterwards the count is 0, not the -1 of a new track, and the table itself is gone, so
    // FTypes must not be indexed.
    track->FreeTypes();
    EXPECT_EQ(track->FTypeCount, 0);
    EXPECT_EQ(track->FTypes, nullptr);
}

TEST(TypeTable, PrepareTypeEmptiesTheValuesOfAnExistingType) {
    auto track = std::make_unique<OrnTrack>();
    track->SetTypeCount(1);
    track->PrepareType(0);
    OrnRecord& type = *track->FTypes[0];
    type.SetFieldCount(1);
    type.DefineField(0, "D", "A", 5, 1);
    type.FFields[0]->FValue = "abc";
    // The second call finds a record in the slot and keeps it, fields included; only the values
    // go. That is why the address is compared below, and why references to the type stay good.
    track->PrepareType(0);
    EXPECT_EQ(track->FTypes[0].get(), &type);
    EXPECT_EQ(type.FFields[0]->FValue, "");
}

TEST(TrackErrorText, OwnCodesThenTheFilesInBothWidths) {
    auto track = std::make_unique<OrnTrack>();
    // The calls go through the base type, to show that a caller who knows only OrnFastObject still
    // gets the track's own wording.
    const OrnFastObject& object = *track;
    const char* const texts[] = {
        "Impossibile aprire il file tracciato",    "Interruzione inattesa del file tracciato",
        "Tipo record non definito sul tracciato",  "Il record letto non \xE8 stato dichiarato",
        "Trovato Carriage return senza Line Feed", "Il file non contiene un numero finito di record",
    };
    // The track's own codes run from 8 to 13, so code - 8 is the place in the list: 8 reads the
    // first text and 13 the sixth.
    for (int code = 8; code <= 13; ++code) {
        EXPECT_STREQ(object.ErrorText(code), texts[code - 8]);
    }
    EXPECT_STREQ(object.ErrorTextW(feRecordUndeclared), L"Il record letto non \u00E8 stato dichiarato");
    // Codes outside the track's range fall to the wording for files, and a code unknown there gets
    // the general text.
    EXPECT_STREQ(object.ErrorText(feIOError), "File I/O error ");
    EXPECT_STREQ(object.ErrorText(5), "Errore non definito ");
    EXPECT_STREQ(object.ErrorText(-1), "Errore non definito ");

    // Every code gives the same wording in both widths.
    std::vector<std::int32_t> codes = {INT_MIN, INT_MAX};
    for (std::int32_t code = -1; code <= 32; ++code) {
        codes.push_back(code);
    }
    for (const std::int32_t code : codes) {
        SCOPED_TRACE(code);
        // The narrow text is Windows-1252, so it is converted before the comparison; widening byte
        // by byte would not be right for every character of that code page.
        EXPECT_EQ(std::wstring(object.ErrorTextW(code)), platform::Cp1252ToWide(object.ErrorText(code)));
    }
    EXPECT_STREQ(track->ObjectName(), "OrnTrack");
    EXPECT_TRUE(track->FCrLf);
    // -1 marks a table that was never set up, and no type is active yet either.
    EXPECT_EQ(track->FTypeCount, -1);
    EXPECT_EQ(track->FActiveType, -1);
}

}  // namespace
