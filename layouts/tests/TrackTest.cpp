/*
 * Drives OrnTrack through real files: a layout text is written to a temporary folder and loaded,
 * then data is opened and read back, or records are built and posted and the resulting bytes
 * compared. LoadTrack supplies the track wherever a layout is needed, and Field looks values up in
 * whichever record type is active at that moment. Written files are compared only after Close.
 * Tests that use files declare the folder before the track, so the track is destroyed first.
 * Positions in the layouts count from 1, and a field line gives the start, then the length.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layouts/Track.h"
#include "tests/support/TempFolder.h"

namespace {

// Loads a layout written with \n (stored with CR LF) into a new track.
std::unique_ptr<OrnTrack> LoadTrack(const TempFolder& folder, const std::string& text) {
    std::string bytes;
    for (const char c : text) {
        // Both branches build a std::string so that they share one type. The text must come with
        // bare LF, since a CR LF in it would turn into CR CR LF.
        bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    auto track = std::make_unique<OrnTrack>();
    // The path is a temporary string that lives until LoadLayout returns. The outcome is left in
    // FLoaded for the caller to check.
    track->LoadLayout(folder.Write("layout.trk", bytes).c_str());
    return track;
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Needs an active record, since ActiveRecord answers null without one, and an alias that this
// record type has. The reference points into the track and must not outlive it.
const OrnField& Field(const OrnTrack& track, const char* alias) { return *track.ActiveRecord()->FindField(alias); }

// One type, records of 20 characters: A at 1..5, B at 6..20.
const char* const kFixed20 =
    "TRK_NAME=F\nREC_LEN=20\nTYPES=1\nID_POS=1\n[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=2\n"
    "1) 1 5 Primo ALIAS=A\n2) 6 15 Secondo ALIAS=B\n";

// Two types told apart by the identifier at positions 1 and 2.
const char* const kTwoTypes =
    "TRK_NAME=D\nREC_LEN=10\nTYPES=2\nID_POS=1\nVAR_LEN=1\n"
    "[REC_01]\nREC_NAME=Testa\nREC_ID=01\nFIELDS=1\n1) 3 8 Testo ALIAS=TESTO\n"
    "[REC_02]\nREC_NAME=Riga\nREC_ID=02\nFIELDS=2\n1) 3 4 A ALIAS=A\n2) 7 4 B ALIAS=B\n";

// Records of 120 characters: A at 1..5.
const char* const kFixed120 =
    "TRK_NAME=L\nREC_LEN=120\nTYPES=1\nID_POS=1\n[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=1\n1) 1 5 Primo ALIAS=A\n";

struct OpenCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    const char* layout;
    std::string data;
    bool varLen;
    bool crLf;
    bool lfOnly;
    // The number of whole records, or -1 where they are not counted: in line mode and for a file
    // shorter than one record.
    std::int32_t recordCount;
    std::vector<std::string> firstFields;  // field A of each record read, in order
};

// Failures name the case rather than dump its bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class TrackOpen : public testing::TestWithParam<OpenCase> {};

// The first bytes decide line ends and fixed or line mode; the records then
// read in that mode, empty lines passed over.
TEST_P(TrackOpen, ChoosesModeFromFirstBytesAndReadsEveryRecord) {
    const OpenCase& c = GetParam();
    TempFolder folder;
    auto track = LoadTrack(folder, c.layout);
    // Stops here on a layout that did not load, which would otherwise show up as a wrong mode
    // further down.
    ASSERT_TRUE(track->FLoaded);
    ASSERT_TRUE(track->Open(folder.Write("data.txt", c.data).c_str(), omReadOnly));
    EXPECT_EQ(track->FVarLen, c.varLen);
    EXPECT_EQ(track->FCrLf, c.crLf);
    EXPECT_EQ(track->FLfOnly, c.lfOnly);
    EXPECT_EQ(track->FRecordCount, c.recordCount);
    EXPECT_FALSE(track->FOptions.Has(feNotWholeRecords));
    std::vector<std::string> read;
    // Each call with -1 takes the record after the last one. The layouts used here have a single
    // type, so no identifier can end the loop early.
    while (track->ReadRecord(-1)) {
        read.push_back(Field(*track, "A").FValue);
    }
    EXPECT_EQ(read, c.firstFields);
}

// With CR LF a record of 20 takes 22 bytes: 66 bytes make 3 records, and 45 make 2 with the 0x1A
// byte left out of the count. The mixed lines come to 63 bytes, no multiple of 22, so line mode is
// chosen. There the 30-character line yields two records, one of 20 characters and one of the
// remaining 10, which is why "ccccc" appears as a fourth value.
INSTANTIATE_TEST_SUITE_P(
    Files, TrackOpen,
    testing::Values(OpenCase{"WholeCrLfRecords",
                             kFixed20,
                             Repeat("abcdeFGHIJKLMNOPQRST\r\n", 3),
                             false,
                             true,
                             false,
                             3,
                             {"abcde", "abcde", "abcde"}},
                    OpenCase{"WholeRecordsAndEofByte",
                             kFixed20,
                             Repeat("vwxyz123456789012345\r\n", 2) + "\x1A",
                             false,
                             true,
                             false,
                             2,
                             {"vwxyz", "vwxyz"}},
                    // 5, 20 and 30 characters and an empty line: no whole number of records.
                    OpenCase{"CrLfLinesOfOtherLengths",
                             kFixed20,
                             "11111\r\n\r\n22222bbbbbbbbbbbbbbb\r\n33333ccccccccccccccccccccccccc\r\n",
                             true,
                             true,
                             false,
                             -1,
                             {"11111", "22222", "33333", "ccccc"}},
                    // Three 120-character records with LF alone: 363 bytes are no whole
                    // number of 119-byte records.
                    OpenCase{"LfOnlyLines",
                             kFixed120,
                             Repeat("lf" + std::string(118, 'x') + "\n", 3),
                             true,
                             false,
                             true,
                             -1,
                             {"lfxxx", "lfxxx", "lfxxx"}},
                    // Shorter than one record: opens, and nothing is read.
                    OpenCase{"ShorterThanOneRecord", kFixed20, "abc\r\n", false, true, false, -1, {}}),
    [](const testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

TEST(TrackOpen, NoLineEndsAndNoWholeRecordsSetsBitThirteen) {
    TempFolder folder;
    auto track = LoadTrack(folder, kFixed20);
    // 45 bytes are two records of 20 and 5 left over. Open answers false but leaves the file
    // active, so a false result alone does not mean that there is nothing to close.
    EXPECT_FALSE(track->Open(folder.Write("data.txt", std::string(45, 'z')).c_str(), omReadOnly));
    EXPECT_TRUE(track->FOptions.Has(feNotWholeRecords));
    EXPECT_TRUE(track->FActive);
    EXPECT_STREQ(track->ErrorText(feNotWholeRecords), "Il file non contiene un numero finito di record");

    // The next successful open clears it (a new path needs the file closed).
    track->Close();
    EXPECT_TRUE(track->Open(folder.Write("whole.txt", std::string(40, 'z')).c_str(), omReadOnly));
    EXPECT_FALSE(track->FOptions.Has(feNotWholeRecords));
    EXPECT_FALSE(track->FVarLen);
    EXPECT_EQ(track->FRecordCount, 2);
}

// A second open of the same LF-only file keeps its line ends.
TEST(TrackOpen, ReopeningAnLfOnlyFileKeepsLfOnly) {
    TempFolder folder;
    auto track = LoadTrack(folder, kFixed20);
    // Two lines of 25 characters and an LF, 52 bytes in all, which do not divide into records of
    // 20.
    const std::string path = folder.Write("data.txt", Repeat(std::string(25, 'q') + "\n", 2));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // There is no Close between the rounds, so the second Open finds the same path already
        // open and has to arrive at the same flags.
        ASSERT_TRUE(track->Open(path.c_str(), omReadOnly));
        EXPECT_FALSE(track->FCrLf);
        EXPECT_TRUE(track->FLfOnly);
        EXPECT_TRUE(track->FVarLen);
    }
}

// One file after another on the same track, each with expectations that
// hold for a new track too.
struct ReuseStep {
    // Also names the data file. Names must differ within a sequence, because the track still has
    // the previous step's file open when the next one is written.
    const char* name;
    std::string data;
    bool varLen;
    bool crLf;
    bool lfOnly;
    std::vector<std::string> firstFields;
};

// What a track decides for a file and reads from it.
struct OpenedAs {
    bool opened;
    bool varLen;
    bool crLf;
    bool lfOnly;
    std::vector<std::string> firstFields;

    // Compares all five members, so one EXPECT_EQ covers the flags and the values read, and
    // PrintTo shows both sides when they differ.
    bool operator==(const OpenedAs&) const = default;
};

OpenedAs OpenAndRead(OrnTrack& track, const std::string& path) {
    track.Close();
    // Braced initialisers are evaluated from left to right, so Open has run before the three flags
    // are read. The Close before it lets a reused track take a new path.
    OpenedAs result{track.Open(path.c_str(), omReadOnly), track.FVarLen, track.FCrLf, track.FLfOnly, {}};
    while (result.opened && track.ReadRecord(-1)) {
        result.firstFields.push_back(Field(track, "A").FValue);
    }
    return result;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OpenedAs.
void PrintTo(const OpenedAs& o, std::ostream* os) {
    *os << "opened " << o.opened << " varLen " << o.varLen << " crLf " << o.crLf << " lfOnly " << o.lfOnly << " fields "
        << testing::PrintToString(o.firstFields);
}

// A reused track reads each file as itself: neither the line ends nor the
// line mode of an earlier file carry over, and line mode chosen for one
// file leaves the layout's own setting to the next.
TEST(TrackOpen, EachFileOnAReusedTrackIsReadAsItself) {
    const std::string longCrLf = "11111\r\n\r\n22222bbbbbbbbbbbbbbb\r\n33333ccccccccccccccccccccccccc\r\n";
    // The setting goes in ahead of the first record section, where the layout's general settings
    // stand. The array below keeps a pointer into this string, so it must outlive the array.
    const std::string lines20 = std::string(kFixed20).insert(std::string(kFixed20).find("[REC_01]"), "VAR_LEN=1\n");
    // The order of the steps matters, as each expects something the step before would spoil if it
    // carried over. "ab" with LF follows a CR LF file in line mode and must be back in fixed mode,
    // where its 2 characters make no record. "xy" shows no line end and must return to CR LF after
    // a file that had none. Under VAR_LEN=1 the same "ab" is read as a line, and even whole
    // records of 22 bytes stay in line mode.
    const struct {
        const char* layout;
        std::vector<ReuseStep> steps;
    } sequences[] = {
        {kFixed20,
         {{"LongCrLf", longCrLf, true, true, false, {"11111", "22222", "33333", "ccccc"}},
          {"ShortLfOnly", "ab\n", false, false, true, {}},
          {"FixedWithoutLineEnds", Repeat("abcdeFGHIJKLMNOPQRST", 2), false, false, false, {"abcde", "abcde"}},
          {"ShortWithoutLineEnd", "xy", false, true, false, {}},
          {"LongLfOnly", Repeat(std::string(20, 'q') + "\n", 2), true, false, true, {"qqqqq", "qqqqq"}},
          {"WholeCrLfRecords", Repeat("abcdeFGHIJKLMNOPQRST\r\n", 2), false, true, false, {"abcde", "abcde"}}}},
        {lines20.c_str(),
         {{"LongCrLf", longCrLf, true, true, false, {"11111", "22222", "33333", "ccccc"}},
          {"ShortLfOnly", "ab\n", true, false, true, {"ab"}},
          {"WholeCrLfRecords", Repeat("abcdeFGHIJKLMNOPQRST\r\n", 2), true, true, false, {"abcde", "abcde"}}}},
    };
    for (const auto& sequence : sequences) {
        TempFolder folder;
        auto track = LoadTrack(folder, sequence.layout);
        ASSERT_TRUE(track->FLoaded);
        for (const ReuseStep& step : sequence.steps) {
            SCOPED_TRACE(step.name);
            const std::string path = folder.Write(std::string(step.name) + ".txt", step.data);
            const OpenedAs expected{true, step.varLen, step.crLf, step.lfOnly, step.firstFields};
            EXPECT_EQ(OpenAndRead(*track, path), expected);
            // A new track opens the same file, which proves that the expected values do not depend
            // on what was read earlier.
            auto fresh = LoadTrack(folder, sequence.layout);
            EXPECT_EQ(OpenAndRead(*fresh, path), expected);
        }
    }
}

TEST(TrackRead, IdentifierChoosesTheType) {
    TempFolder folder;
    auto track = LoadTrack(folder, kTwoTypes);
    ASSERT_TRUE(track->FLoaded);
    // Lines may be shorter than REC_LEN: "01HEADER" has 8 characters of 10, and TESTO, declared at
    // 3..10, gets just the 6 that are there.
    ASSERT_TRUE(track->Open(folder.Write("data.txt", "01HEADER\r\n02aaaabbbb\r\n03zzzz\r\n").c_str(), omReadOnly));

    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(track->FActiveType, 0);
    EXPECT_EQ(Field(*track, "TESTO").FValue, "HEADER");

    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(track->FActiveType, 1);
    EXPECT_EQ(Field(*track, "A").FValue, "aaaa");
    EXPECT_EQ(Field(*track, "B").FValue, "bbbb");

    // Identifier 03 belongs to neither type, so the read fails with a flag of its own and the type
    // of the previous record does not stay active.
    EXPECT_FALSE(track->ReadRecord(-1));
    EXPECT_TRUE(track->FOptions.Has(feRecordUndeclared));
    EXPECT_EQ(track->FActiveType, -1);
    // The text is in a single-byte encoding, where E8 is an accented e. The space after it ends
    // the hex escape.
    EXPECT_STREQ(track->ErrorText(feRecordUndeclared), "Il record letto non \xE8 stato dichiarato");
    EXPECT_EQ(track->ActiveRecord(), nullptr);
    EXPECT_STREQ(OrnTrack::NoActiveRecordText(), L"Nessun record attivo: operazione non valida");
}

TEST(TrackRead, SingleTypeTakesEveryRecordWhateverItsIdentifier) {
    TempFolder folder;
    auto track = LoadTrack(folder,
                           "TRK_NAME=S\nREC_LEN=10\nTYPES=1\nID_POS=1\nVAR_LEN=1\n"
                           "[REC_01]\nREC_NAME=Solo\nREC_ID=01\nFIELDS=1\n1) 3 4 A ALIAS=A\n");
    // The second line carries 99 while the only type declares 01. With one type the identifier is
    // not compared, so both lines are read as type 0.
    ASSERT_TRUE(track->Open(folder.Write("data.txt", "01aaaa\r\n99bbbb\r\n").c_str(), omReadOnly));
    for (const char* expected : {"aaaa", "bbbb"}) {
        ASSERT_TRUE(track->ReadRecord(-1));
        EXPECT_EQ(track->FActiveType, 0);
        EXPECT_EQ(Field(*track, "A").FValue, expected);
    }
}

TEST(TrackRead, FreshTrackHasNoActiveRecord) {
    auto track = std::make_unique<OrnTrack>();
    EXPECT_EQ(track->ActiveRecord(), nullptr);
    // Clearing a track without types leaves none active either.
    track->ClearRecord();
    EXPECT_EQ(track->FActiveType, -1);
    EXPECT_EQ(track->ActiveRecord(), nullptr);
}

// Type 0 with identifier 01, type 1 with identifier 02 at 5..6; type 1 has
// the constant field K ("P") and V at 8..11.
const char* const kNewRecord =
    "TRK_NAME=N\nREC_LEN=12\nTYPES=2\nID_POS=5\nVAR_LEN=0\n"
    "[REC_01]\nREC_NAME=Riga\nREC_ID=01\nFIELDS=1\n1) 1 2 Uno ALIAS=U\n"
    "[REC_02]\nREC_NAME=Riga\nREC_ID=02\nFIELDS=2\n1) 1 1 \"P\" ALIAS=K\n2) 8 4 Valore ALIAS=V\n";

TEST(TrackWrite, NewRecordStampsIdentifierAndConstantFields) {
    TempFolder folder;
    auto track = LoadTrack(folder, kNewRecord);
    ASSERT_TRUE(track->FLoaded);
    const std::string path = folder / "out.txt";
    ASSERT_TRUE(track->Open(path.c_str(), omCreate));

    // Starting a record blanks the buffer and stamps the identifier at 5..6. The constant K has
    // its value already, but its "P" reaches the buffer only when the record is posted.
    ASSERT_TRUE(track->NewRecord(1));
    EXPECT_EQ(track->FActiveType, 1);
    EXPECT_EQ(std::string(track->Record()), "    02      ");
    EXPECT_EQ(Field(*track, "K").FValue, "P");
    EXPECT_EQ(Field(*track, "V").FValue, "");
    track->ActiveRecord()->FindField("V")->SetValue("77");
    ASSERT_TRUE(track->PostRecord(-1));

    ASSERT_TRUE(track->NewRecord(0));
    track->ActiveRecord()->FindField("U")->SetValue("zz");
    ASSERT_TRUE(track->PostRecord(-1));
    track->Close();
    // K lands at 1, the identifier at 5..6 and "77" at 8..9. The second line has no "P", so
    // nothing of the first record is left in the buffer.
    EXPECT_EQ(TempFolder::Read(path), "P   02 77   \r\nzz  01      \r\n");
}

TEST(TrackWrite, NewRecordAndSelectTypeOfAMissingTypeAnswerFalse) {
    TempFolder folder;
    auto track = LoadTrack(folder, kNewRecord);
    // No file is open here: building a record needs only the loaded layout.
    ASSERT_TRUE(track->NewRecord(0));
    EXPECT_FALSE(track->NewRecord(2));
    EXPECT_FALSE(track->NewRecord(-1));
    EXPECT_EQ(track->FActiveType, 0);

    // A refused index leaves the active type alone, while a valid one also replaces the stamped
    // identifier, 01 from the NewRecord above becoming 02.
    EXPECT_FALSE(track->SelectType(2));
    EXPECT_EQ(track->FActiveType, 0);
    EXPECT_TRUE(track->SelectType(1));
    EXPECT_EQ(track->FActiveType, 1);
    EXPECT_EQ(std::string(track->Record()), "    02      ");
}

TEST(TrackWrite, NewRecordByNameStartsEveryMatchTheLastStaysActive) {
    TempFolder folder;
    auto track = LoadTrack(folder, kNewRecord);
    // Names match regardless of case, and both types are called "Riga", so type 1, the later one,
    // ends up active.
    EXPECT_TRUE(track->NewRecordByName("RIGA"));
    EXPECT_EQ(track->FActiveType, 1);
    EXPECT_EQ(std::string(track->Record()), "    02      ");
    // By identifier when no name matches; nothing changes when neither does.
    EXPECT_TRUE(track->NewRecordByName("01"));
    EXPECT_EQ(track->FActiveType, 0);
    // The answer is true even when nothing matched, so only FActiveType tells a caller which type
    // is in use.
    EXPECT_TRUE(track->NewRecordByName("nessuno"));
    EXPECT_EQ(track->FActiveType, 0);
    EXPECT_EQ(std::string(track->Record()), "    01      ");
}

TEST(TrackWrite, PostRecordFillIdOverwritesTheIdentifierArea) {
    TempFolder folder;
    auto track = LoadTrack(folder, kNewRecord);
    const std::string path = folder / "out.txt";
    ASSERT_TRUE(track->Open(path.c_str(), omCreate));
    ASSERT_TRUE(track->NewRecord(1));
    // The fill covers positions 5..6 on the way out: blanks hide the 02 in the first line, and
    // stars take its place in the second. The constant at position 1 is stored as in a plain post.
    ASSERT_TRUE(track->PostRecordFillId(-1, ' '));
    ASSERT_TRUE(track->PostRecordFillId(-1, '*'));
    track->Close();
    EXPECT_EQ(TempFolder::Read(path), "P           \r\nP   **      \r\n");
}

// C at 10..17, I at 1..3, O at 18..22 reaching beyond the record of 20.
const char* const kStore =
    "TRK_NAME=W\nREC_LEN=20\nTYPES=1\nID_POS=1\nVAR_LEN=0\n[REC_01]\nREC_NAME=R\nREC_ID=\nFIELDS=4\n"
    "1) 10 8 Campo ALIAS=C\n2) 1 3 Id ALIAS=I\n3) 18 5 Oltre ALIAS=O\n4) 5 2\n";

// Values are left-aligned; the rest of a field and every blank value keep
// what the buffer held; a field beyond the record sets bit 6 and the record
// is still written.
TEST(TrackWrite, StoreFieldsLeftAlignsAndKeepsTheBufferElsewhere) {
    TempFolder folder;
    auto track = LoadTrack(folder, kStore);
    ASSERT_TRUE(track->FLoaded);
    const std::string path = folder / "out.txt";
    ASSERT_TRUE(track->Open(path.c_str(), omCreate));
    track->ClearRecord();
    OrnRecord& record = *track->ActiveRecord();
    // Twelve characters for a field of 8: only "ABCDEFGH" is stored, at 10..17.
    record.FindField("C")->FValue = "ABCDEFGHIJKL";
    record.FindField("I")->FValue = "XYZ";
    // The fourth field has no alias, so it is reached by index. Its value does not reach the file:
    // positions 5 and 6 stay blank.
    record.FFields[3]->FValue = "ignored";
    ASSERT_TRUE(track->PostRecord(-1));
    EXPECT_FALSE(track->FOptions.Has(feRecOverflow));

    // The buffer is not cleared between posts. "ab" covers positions 10 and 11 and the old
    // "CDEFGH" stays behind it, while the blank value leaves "XYZ" in place.
    record.FindField("C")->FValue = "ab";
    record.FindField("I")->FValue = " \t ";
    ASSERT_TRUE(track->PostRecord(-1));

    // The field would fill 18..22 of a 20-character record. Nothing of it is stored, not even the
    // three characters that would fit, and PostRecord still answers true, so the flag is the only
    // sign.
    record.FindField("O")->FValue = "12345";
    EXPECT_TRUE(track->PostRecord(-1));
    EXPECT_TRUE(track->FOptions.Has(feRecOverflow));
    track->Close();
    EXPECT_EQ(TempFolder::Read(path),
              "XYZ      ABCDEFGH   \r\n"
              "XYZ      abCDEFGH   \r\n"
              "XYZ      abCDEFGH   \r\n");
}

TEST(TrackWrite, ClearRecordWithOneTypeEmptiesItsValues) {
    TempFolder folder;
    auto track = LoadTrack(folder, kStore);
    track->ClearRecord();
    OrnRecord& record = *track->ActiveRecord();
    record.FindField("C")->FValue = "c";
    record.FindField("I")->FValue = "i";
    track->AppendText("junk", 0, false);

    track->ClearRecordFrom(1);
    EXPECT_EQ(record.FindField("C")->FValue, "c");
    EXPECT_EQ(record.FindField("I")->FValue, "");
    EXPECT_EQ(std::string(track->Record()), std::string(20, ' '));
    EXPECT_EQ(track->FWritePos, 0);

    track->ClearRecord();
    EXPECT_EQ(track->FActiveType, 0);
    EXPECT_EQ(record.FindField("C")->FValue, "");
}

TEST(TrackWrite, ClearRecordWithSeveralTypesLeavesNoneActive) {
    TempFolder folder;
    auto track = LoadTrack(folder, kNewRecord);
    ASSERT_TRUE(track->NewRecord(1));
    track->ClearRecord();
    // With several types a blank record belongs to none of them, so the field is reached through
    // FTypes instead of ActiveRecord. The constant keeps its value.
    EXPECT_EQ(track->FActiveType, -1);
    EXPECT_EQ(track->FTypes[1]->FindField("K")->FValue, "P");
    EXPECT_EQ(std::string(track->Record()), std::string(12, ' '));
}

// An identifier shorter than the identifier length is stamped and compared
// padded with blanks, so a record written reads back as its type.
TEST(TrackGuards, ShortIdentifierIsPaddedWithBlanks) {
    TempFolder folder;
    auto track = LoadTrack(folder,
                           "TRK_NAME=G\nREC_LEN=8\nTYPES=2\nID_POS=1\nVAR_LEN=1\n"
                           "[REC_01]\nREC_NAME=Corto\nREC_ID=1\nFIELDS=1\n1) 3 6 A ALIAS=A\n"
                           "[REC_02]\nREC_NAME=Lungo\nREC_ID=02\nFIELDS=1\n1) 3 6 B ALIAS=B\n");
    ASSERT_TRUE(track->FLoaded);
    // The length comes from the longer identifier, "02", so "1" is handled as "1" and a blank.
    ASSERT_EQ(track->FIdLen, 2);
    const std::string path = folder / "out.txt";
    ASSERT_TRUE(track->Open(path.c_str(), omCreate));
    ASSERT_TRUE(track->NewRecord(0));
    EXPECT_EQ(std::string(track->Record()), "1       ");
    track->ActiveRecord()->FindField("A")->SetValue("valore");
    ASSERT_TRUE(track->PostRecord(-1));
    track->Close();
    ASSERT_EQ(TempFolder::Read(path), "1 valore\r\n");

    // Reads the file back in the same track: the blank at position 2 must count as part of the
    // identifier for type 0 to be found.
    ASSERT_TRUE(track->Open(path.c_str(), omReadOnly));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(track->FActiveType, 0);
    EXPECT_EQ(Field(*track, "A").FValue, "valore");
}

// An identifier area reaching out of the record touches only the part of
// it inside the record.
TEST(TrackGuards, IdentifierAreaOutsideTheRecordStaysInsideTheBuffer) {
    TempFolder folder;
    auto track = LoadTrack(folder, kNewRecord);
    ASSERT_TRUE(track->FLoaded);
    // Set after loading, to put the two-character area at 12..13 of a 12-character record. Only
    // the "0" of "02" fits, and the terminator after the record must survive.
    track->FIdPos = 12;
    ASSERT_TRUE(track->NewRecord(1));
    EXPECT_EQ(std::string(track->Record()), std::string(11, ' ') + "0");
    EXPECT_EQ(track->Record()[12], '\0');

    const std::string path = folder / "out.txt";
    ASSERT_TRUE(track->Open(path.c_str(), omCreate));
    // The area now lies wholly before the record, so neither the stamp nor the fill changes a
    // character, and only the constant "P" is written.
    track->FIdPos = -5;
    ASSERT_TRUE(track->NewRecord(1));
    ASSERT_TRUE(track->PostRecordFillId(-1, '#'));
    track->Close();
    EXPECT_EQ(TempFolder::Read(path), "P           \r\n");
}

}  // namespace
