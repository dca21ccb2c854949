/*
 * Drives OrnFile against real files in a temporary folder and checks its answers, the state it
 * keeps and the bytes that end up on disk. A typical test sets a path, a record length and a mode,
 * opens, moves data through the single record buffer, closes, and reads the file back by other
 * means. The order matters: lines and records need the buffer that SetRecordLength gives, and
 * written data may stay buffered until Close. Error bits outlive the call that set them, so
 * several tests follow what sets and what clears them. The last test traces the virtual calls
 * between operations.
 */
#include "platform/FileSystem.h"
#include "records/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Asks the file system and not the object under test. It is true for a folder as well as for a
// file.
bool Exists(const std::string& path) { return fs::exists(path); }

// An open file with a record length set, ready for reads and writes.
std::unique_ptr<OrnFile> OpenFile(const std::string& path, std::int32_t mode, std::int32_t recordLength,
                                  bool crLf = true) {
    auto file = std::make_unique<OrnFile>(crLf);
    // Zero leaves the file without a buffer, for tests that set the length only after opening;
    // passing it on would make SetRecordLength answer false.
    if (recordLength != 0) {
        EXPECT_TRUE(file->SetRecordLength(recordLength));
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one. A failed open is reported and the caller goes on with a closed
    // file.
    EXPECT_TRUE(file->Open(path.c_str(), mode)) << path;
    return file;
}

// A text record: the text with its terminating zero, as lines are written.
void SetRecord(OrnFile& file, const std::string& text) {
    // The last argument starts again at the beginning of a blanked buffer, so nothing of an
    // earlier record remains. A failed ASSERT leaves only this helper, not the test that called
    // it.
    ASSERT_TRUE(file.AppendText(text.c_str(), static_cast<std::int32_t>(text.size()), true));
}

// A fixed-length record: the text over a blank record.
void SetFixed(OrnFile& file, const std::string& text) {
    // PutText writes no terminating zero and leaves the rest of the buffer as it was, so the
    // blanks must come first. With a length of 5, "uno" becomes "uno" and two blanks.
    file.ClearRecord();
    ASSERT_TRUE(file.PutText(text.c_str(), 0, static_cast<std::int32_t>(text.size())));
}

// ---------------------------------------------------------------- construction

TEST(OrnFile, ConstructorState) {
    for (const bool crLf : {false, true}) {
        const OrnFile file(crLf);
        EXPECT_EQ(file.FCrLf, crLf);
        EXPECT_FALSE(file.FActive);
        EXPECT_FALSE(file.FEof);
        EXPECT_EQ(file.FMode, omOpenOrCreate);
        // The length starts at 0, while the record number and count start at -1, which stands for
        // unknown; 0 would be a real number or count.
        EXPECT_EQ(file.FRecordLength, 0);
        EXPECT_EQ(file.FRecordNo, -1);
        EXPECT_EQ(file.FRecordCount, -1);
        EXPECT_EQ(file.Record(), nullptr);
        // A file without a path answers an empty string here and not null, so the result can be
        // used as a string without a check.
        EXPECT_STREQ(file.FilePath(), "");
        EXPECT_EQ(file.FOptions.FFlags, 0x7u);
    }
}

// ---------------------------------------------------------------- path and mode

TEST(OrnFile, SetFilePathSetsAndClearsNoFile) {
    OrnFile file(true);
    file.SetFilePath("dati.csv");
    EXPECT_STREQ(file.FilePath(), "dati.csv");
    EXPECT_FALSE(file.FOptions.Has(feNoFile));

    file.SetFilePath("");
    // The field itself is looked at, since FilePath answers a string even when no path is held.
    EXPECT_EQ(file.FFilePath, nullptr);
    EXPECT_TRUE(file.FOptions.Has(feNoFile));

    file.SetFilePath("altro.csv");
    file.SetFilePath(nullptr);
    EXPECT_EQ(file.FFilePath, nullptr);
    EXPECT_TRUE(file.FOptions.Has(feNoFile));
}

TEST(OrnFile, SetFilePathWConvertsToThePathCodePage) {
    TempFolder dir;
    OrnFile file(true);
    // The accented letter is outside ASCII, so the name comes out right only if the conversion to
    // the path code page is right.
    const std::wstring wide = platform::PathToWide(dir.path().string()) + L"/caff\u00E8.csv";
    file.SetFilePathW(wide.c_str());
    EXPECT_EQ(std::string(file.FilePath()), platform::WideToPath(wide));
    ASSERT_TRUE(file.SetRecordLength(4));
    // A null path makes Open use the one set earlier.
    ASSERT_TRUE(file.Open(nullptr, omCreate));
    SetRecord(file, "abcd");
    ASSERT_TRUE(file.WriteRecord(-1));
    file.Close();
    // C3 A8 is the UTF-8 form of U+00E8. Finding the record under this name shows that the file
    // was made under the converted path. The CR LF comes from WriteRecord, not from the buffer.
    EXPECT_EQ(TempFolder::Read(dir / "caff\xC3\xA8.csv"), "abcd\r\n");

    file.SetFilePathW(L"");
    EXPECT_TRUE(file.FOptions.Has(feNoFile));
}

TEST(OrnFile, SetModeStoresOutOfRangeValuesAsOpenOrCreate) {
    // The values -1 and 5 lie just outside the range 0 to 4, so a bound that is off by one would
    // store them unchanged.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {1, 1},  {2, 2}, {3, 3},
                                                           {4, 4}, {-1, 2}, {5, 2}, {100, 2}};
    OrnFile file(true);
    for (const auto& [mode, stored] : cases) {
        file.SetMode(mode);
        EXPECT_EQ(file.FMode, stored) << mode;
    }
}

TEST(OrnFile, PathCannotChangeWhileOpen) {
    TempFolder dir;
    const std::string first = dir.Write("primo.txt", "uno\r\n");
    const std::string second = dir.Write("secondo.txt", "due\r\n");
    auto file = OpenFile(first, omReadOnly, 10);

    // The path has to go on naming the file that the stream holds: a file left empty is deleted on
    // closing, and with a changed path another file could be hit.
    file->SetFilePath(second.c_str());
    EXPECT_EQ(std::string(file->FilePath()), first);
    file->SetFilePath("");
    EXPECT_EQ(std::string(file->FilePath()), first);
    // The refused clearing must not set the bit either, since the file still has its path.
    EXPECT_FALSE(file->FOptions.Has(feNoFile));

    // Open with another path closes the file and opens it again under its old path.
    ASSERT_EQ(file->ReadLine(0, false), 3);
    ASSERT_TRUE(file->Open(second.c_str(), omReadOnly));
    EXPECT_EQ(std::string(file->FilePath()), first);
    // The file has a single line, so reading it a second time shows that the stream was opened
    // afresh and stands at the start.
    ASSERT_EQ(file->ReadLine(0, false), 3);
    EXPECT_STREQ(file->Record(), "uno");
}

// ---------------------------------------------------------------- open modes

TEST(OrnFile, OpenModesOnExistingAndMissingFiles) {
    struct Case {
        std::int32_t mode;
        bool exists;
        bool opens;
        // Minus one where the open fails, because a closed file has no position.
        std::int32_t position;   // after opening
        const char* afterClose;  // file content after Close; null: no file
    };
    const Case cases[] = {
        {omUpdate, true, true, 0, "abcd"},         {omUpdate, false, false, -1, nullptr},
        {omCreate, true, true, 0, nullptr},  // emptied, then deleted as empty
        {omCreate, false, true, 0, nullptr},       {omOpenOrCreate, true, true, 0, "abcd"},
        {omOpenOrCreate, false, true, 0, nullptr}, {omReadOnly, true, true, 0, "abcd"},
        {omReadOnly, false, false, -1, nullptr},   {omAppend, true, true, 4, "abcd"},
        {omAppend, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.exists ? " existing" : " missing"));
        TempFolder dir;
        const std::string path = c.exists ? dir.Write("dati.txt", "abcd") : dir / "dati.txt";
        // Without line ends a record of length 4 is exactly the four bytes "abcd". With CR LF the
        // stride would be 6, the four bytes would be a partial record, and append mode would
        // refuse the file.
        OrnFile file(false);
        ASSERT_TRUE(file.SetRecordLength(4));

        EXPECT_EQ(file.Open(path.c_str(), c.mode), c.opens);
        EXPECT_EQ(file.FActive, c.opens);
        // The mode is stored even when the open fails, so a later Open or SetActive cannot count
        // on the old one.
        EXPECT_EQ(file.FMode, c.mode);
        EXPECT_EQ(file.GetPosition(0), c.position);
        // This works for all rows because each existing file opens and each failed open concerns a
        // missing file, which must not be created on the way.
        EXPECT_EQ(Exists(path), c.opens);
        if (c.opens) {
            // One record of four bytes, unless the file was emptied by omCreate or has just been
            // made.
            EXPECT_EQ(file.FRecordCount, c.mode == omCreate || !c.exists ? 0 : 1);
        }

        // Rows whose open failed come through here too, so Close must accept a file that is not
        // open.
        file.Close();
        EXPECT_FALSE(file.FActive);
        EXPECT_EQ(Exists(path), c.afterClose != nullptr);
        if (c.afterClose != nullptr) {
            EXPECT_EQ(TempFolder::Read(path), c.afterClose);
        }
    }
}

TEST(OrnFile, OpenFailsWithoutAPathAndOnAFolder) {
    TempFolder dir;
    OrnFile file(true);
    // No path has been set on this object yet, so null has nothing to fall back on.
    EXPECT_FALSE(file.Open(nullptr, omOpenOrCreate));
    EXPECT_FALSE(file.Open("", omOpenOrCreate));
    EXPECT_FALSE(file.FActive);

    fs::create_directory(dir.path() / "cartella");
    for (const std::int32_t mode : {omUpdate, omOpenOrCreate, omReadOnly}) {
        EXPECT_FALSE(file.Open((dir / "cartella").c_str(), mode)) << mode;
        EXPECT_FALSE(file.FActive);
    }
    // A refused open must not remove what stands at the path, even though a file left empty is
    // deleted on closing.
    EXPECT_TRUE(fs::is_directory(dir.path() / "cartella"));
}

// Exclusive creation opens nothing that stands at the path: an earlier file
// keeps its bytes, and a link is neither followed nor replaced.
TEST(OrnFile, ExclusiveCreateMakesOnlyANewFile) {
    TempFolder dir;
    OrnFile file(true);
    // Set before Open, because it changes how omCreate treats an existing file: refused here,
    // where it is otherwise emptied.
    file.FExclusive = true;
    ASSERT_TRUE(file.Open((dir / "nuovo.csv").c_str(), omCreate));
    // Written straight to the stream, so no record length is needed and no line end is added. The
    // four bytes also keep Close from deleting the file as empty.
    EXPECT_TRUE(file.FStream->Write("riga", 4));
    file.Close();
    EXPECT_EQ(TempFolder::Read(dir / "nuovo.csv"), "riga");

    const std::string earlier = dir.Write("vecchio.csv", "earlier");
    EXPECT_FALSE(file.Open(earlier.c_str(), omCreate));
    EXPECT_FALSE(file.FActive);
    EXPECT_EQ(TempFolder::Read(earlier), "earlier");
#if !defined(_WIN32)
    const std::string target = dir.Write("utente.txt", "user data");
    fs::create_symlink(target, dir.path() / "link.csv");
    EXPECT_FALSE(file.Open((dir / "link.csv").c_str(), omCreate));
    // Opening for creation through the link would have emptied the target, so its unchanged bytes
    // show that the link was not followed.
    EXPECT_EQ(TempFolder::Read(target), "user data");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.csv"));
#endif
}

TEST(OrnFile, CloseDeletesAFileLeftEmptyByAWritableMode) {
    struct Case {
        std::int32_t mode;
        bool kept;
    };
    // The empty file existed before: it goes all the same, except read-only.
    const Case cases[] = {{omUpdate, false}, {omOpenOrCreate, false}, {omReadOnly, true}};
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string path = dir.Write("vuoto.txt", "");
        OrnFile file(true);
        // No record length is set: unlike append mode, these three modes open without one.
        ASSERT_TRUE(file.Open(path.c_str(), c.mode));
        file.SetActive(false);
        EXPECT_EQ(Exists(path), c.kept) << c.mode;
    }
}

TEST(OrnFile, ReopeningAnEmptyFileInOpenOrCreateModeCreatesItAgain) {
    TempFolder dir;
    const std::string path = dir / "nuovo.txt";
    OrnFile file(true);
    ASSERT_TRUE(file.Open(path.c_str(), omOpenOrCreate));
    // The reopen first closes, which deletes the empty file.
    EXPECT_TRUE(file.Open(nullptr, omOpenOrCreate));
    // The file exists again although the reopen began by deleting it, because this mode creates
    // what is missing.
    EXPECT_TRUE(file.FActive);
    EXPECT_TRUE(Exists(path));
    // In update mode the file must exist: the failed open leaves all closed.
    EXPECT_FALSE(file.Open(path.c_str(), omUpdate));
    EXPECT_FALSE(file.FActive);
    EXPECT_EQ(file.FStream, nullptr);
    // Open closed the file first and so deleted it, which left update mode nothing to open.
    EXPECT_FALSE(Exists(path));
}

TEST(OrnFile, AppendModeFailsOnPartialRecordsOrNoLength) {
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t recordLength;
        bool opens;
        std::int32_t records;
    };
    // A length of 3 with CR LF gives a stride of 5. Ten bytes are two records, eleven leave one
    // byte over, which is accepted, and twelve leave two, which refuses the open. Without a length
    // there is no stride and so no record boundary to append at.
    const Case cases[] = {
        {"whole records", "abc\r\ndef\r\n", 3, true, 2},
        {"one byte over", "abc\r\ndef\r\n\x1A", 3, true, 2},
        {"two bytes over", "abc\r\ndef\r\nxy", 3, false, -1},
        {"no record length", "abc\r\n", 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.Write("dati.txt", c.bytes);
        OrnFile file(true);
        if (c.recordLength != 0) {
            ASSERT_TRUE(file.SetRecordLength(c.recordLength));
        }
        EXPECT_EQ(file.Open(path.c_str(), omAppend), c.opens);
        EXPECT_EQ(file.FActive, c.opens);
        // A refused append must also give up the stream that it had to open in order to measure
        // the file.
        EXPECT_EQ(file.FStream != nullptr, c.opens);
        EXPECT_EQ(file.FRecordCount, c.records);
        file.Close();
        // Neither a refused open nor a close without writes may change the bytes, a last 0x1A
        // included.
        EXPECT_EQ(TempFolder::Read(path), c.bytes);
    }
}

TEST(OrnFile, AppendingALineOverwritesTheEndOfFileByte) {
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "abc\r\ndef\r\n\x1A");
    // The two records fill offsets 0 to 9 and the 0x1A stands at 10. The first appended line must
    // begin at 10, or the byte would remain in the middle of the data.
    auto file = OpenFile(path, omAppend, 3);
    EXPECT_TRUE(file->FEofMark);
    SetRecord(*file, "ghi");
    ASSERT_TRUE(file->WriteLine(false));
    // The first write removed the byte, so the mark must go too. The second line then starts at
    // offset 15, right after the first, and overwrites nothing.
    EXPECT_FALSE(file->FEofMark);
    SetRecord(*file, "jkl");
    ASSERT_TRUE(file->WriteLine(false));
    file->Close();
    EXPECT_EQ(TempFolder::Read(path), "abc\r\ndef\r\nghi\r\njkl\r\n");
}

TEST(OrnFile, SetActiveOpensOrAnswersTheItalianTextAndTheSystemsFailure) {
    TempFolder dir;
    OrnFile file(true);
    // There is neither a path nor a system call to blame here, so the text speaks of the file name
    // alone.
    EXPECT_FALSE(file.SetActive(true));
    EXPECT_EQ(file.OpenFailureText(), L"Nome del file \r\n non valido");

    const std::string missing = dir / "perch\xC3\xA9.csv";
    file.SetFilePath(missing.c_str());
    file.SetMode(omUpdate);
    ASSERT_TRUE(file.SetRecordLength(8));
    EXPECT_FALSE(file.SetActive(true));
    // Folder, separator and name are joined by hand because the text is expected with the native
    // separator. The two bytes C3 A9 of the path must come out as the single wide character
    // U+00E9.
    EXPECT_EQ(file.OpenFailureText(), L"Apertura di " + platform::PathToWide(dir.path().string()) +
                                          std::wstring(1, platform::NativeSeparator()) +
                                          L"perch\u00E9.csv\r\n non riuscita");
    ASSERT_TRUE(file.Failure());
    // The failure keeps the path in its narrow form, exactly as it was given to SetFilePath.
    EXPECT_EQ(file.Failure()->path, missing);
    EXPECT_EQ(platform::CauseOf(*file.Failure()), platform::Cause::NotFound);
    // Left closed with path, mode and buffer kept.
    EXPECT_FALSE(file.FActive);
    EXPECT_EQ(std::string(file.FilePath()), missing);
    EXPECT_EQ(file.FMode, omUpdate);
    // With the buffer still there, the caller can change the mode and try again without another
    // setup, as the next lines do.
    EXPECT_NE(file.Record(), nullptr);
    EXPECT_FALSE(Exists(missing));

    file.SetMode(omOpenOrCreate);
    EXPECT_TRUE(file.SetActive(true));
    EXPECT_TRUE(file.FActive);
    // A successful open clears both the text and the failure of the earlier attempt, so an old
    // message cannot be shown for a good open.
    EXPECT_TRUE(file.OpenFailureText().empty());
    EXPECT_FALSE(file.Failure());
    file.SetActive(false);
    EXPECT_FALSE(file.FActive);

    // A folder is never opened as a file.
    file.SetFilePath(dir.path().string().c_str());
    file.SetMode(omReadOnly);
    EXPECT_FALSE(file.SetActive(true));
    ASSERT_TRUE(file.Failure());
    // Comparing the code with std::errc goes through the generic condition, so the system's own
    // number does not matter.
    EXPECT_EQ(file.Failure()->code, std::errc::is_a_directory);
}

// A read the system refuses is an I/O error with its failure kept, never
// the end of the data: records and lines alike. POSIX lets a folder be
// opened as a stream and refuses its reading; OrnFile itself never opens
// one, so the stream is put in by hand.
TEST(OrnFile, AFailedReadIsAnIOErrorWithItsCause) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows does not open a folder as a file";
#else
    TempFolder dir;
    // Both ways of reading are tried because each answers a failure in its own form: -1 from
    // ReadLine, false from ReadRecord.
    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "ReadLine" : "ReadRecord");
        OrnFile file(true);
        ASSERT_TRUE(file.SetRecordLength(8));
        file.SetFilePath(dir.path().string().c_str());
        platform::SystemError error;
        file.FStream = platform::Stream::Open(dir.path().string(), "rb", error);
        ASSERT_TRUE(file.FStream);
        // Set by hand along with the stream, since the reads refuse a file that is not active.
        file.FActive = true;
        if (lines) {
            EXPECT_EQ(file.ReadLine(0, false), -1);
        } else {
            EXPECT_FALSE(file.ReadRecord(-1));
        }
        EXPECT_TRUE(file.FOptions.Has(feIOError));
        ASSERT_TRUE(file.Failure());
        EXPECT_EQ(file.Failure()->operation, platform::Operation::Read);
        EXPECT_EQ(file.Failure()->code, std::errc::is_a_directory);
    }
    // The real end is no error.
    auto file = OpenFile(dir.Write("one.txt", "abc\r\n"), omReadOnly, 8);
    EXPECT_EQ(file->ReadLine(0, false), 3);
    // The end of the data gives -1 just as a failed read does; FEof and feIOError are what tell
    // the two apart.
    EXPECT_EQ(file->ReadLine(0, false), -1);
    EXPECT_TRUE(file->FEof);
    EXPECT_FALSE(file->FOptions.Has(feIOError));
    EXPECT_FALSE(file->Failure());
#endif
}

TEST(OrnFile, SetActiveInAppendModeStandsAtTheEnd) {
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "abc\r\n");
    OrnFile file(true);
    file.SetFilePath(path.c_str());
    // SetMode stores the mode without opening, so the record length can still be set before
    // SetActive. Append mode would fail without it.
    file.SetMode(omAppend);
    ASSERT_TRUE(file.SetRecordLength(3));
    file.SetActive(true);
    // One record of 3 and its CR LF make 5 bytes, so position 5 is the end of the file.
    EXPECT_EQ(file.GetPosition(0), 5);
}

// ---------------------------------------------------------------- counting

TEST(OrnFile, CountRecordsAcceptsAtMostOneByteOver) {
    struct Case {
        std::int32_t recordLength;
        bool crLf;
        bool lfOnly;
        std::size_t size;
        std::int32_t count;
    };
    // The stride is the length plus 2 with CR LF, or the length alone without. For 20 with CR LF
    // it is 22: 220 bytes hold 10 records, 221 leave one byte over and still count 10, 222 leave
    // two and the count is unknown. With LF alone a length of 21 gives a stride of 20, and a
    // length of 1 gives 0, which must answer -1 and not divide.
    const Case cases[] = {
        {20, true, false, 220, 10},
        {20, true, false, 221, 10},
        {20, true, false, 222, -1},
        {20, true, false, 0, 0},
        {20, true, false, 1, 0},
        {20, true, false, 23, 1},
        {20, false, false, 200, 10},
        {20, false, false, 201, 10},
        {20, false, false, 219, -1},
        // Lines of LF alone count records of one byte less.
        {21, false, true, 200, 10},
        {1, false, true, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recordLength << (c.crLf ? " crlf" : "") << (c.lfOnly ? " lf" : "")
                                        << " size " << c.size);
        TempFolder dir;
        const std::string path = dir.Write("dati.txt", std::string(c.size, 'x'));
        OrnFile file(c.crLf);
        // Set by hand before anything is counted, because it changes the stride.
        file.FLfOnly = c.lfOnly;
        file.SetFilePath(path.c_str());
        ASSERT_TRUE(file.SetRecordLength(c.recordLength));
        // Closed: the size comes from the directory.
        EXPECT_EQ(file.CountRecords(), c.count);
        EXPECT_EQ(file.FRecordCount, c.count);
        // Open: the stream's length.
        file.FRecordCount = 99;
        ASSERT_TRUE(file.Open(nullptr, omReadOnly));
        // The count planted before the open would still be there if opening did not count again.
        EXPECT_EQ(file.FRecordCount, c.count);
    }
}

TEST(OrnFile, CountRecordsIsUnknownWithoutLengthOrFile) {
    TempFolder dir;
    OrnFile file(true);
    file.SetFilePath(dir.Write("dati.txt", "abc\r\n").c_str());
    EXPECT_EQ(file.CountRecords(), -1);  // no record length

    ASSERT_TRUE(file.SetRecordLength(3));
    file.SetFilePath((dir / "manca.txt").c_str());
    EXPECT_EQ(file.CountRecords(), -1);  // missing file
    file.SetFilePath("");
    EXPECT_EQ(file.CountRecords(), -1);  // no path
    // The unknown answer is stored as well as returned, so the field does not keep a count that
    // belongs to another file.
    EXPECT_EQ(file.FRecordCount, -1);
}

// ---------------------------------------------------------------- line reads

struct LineCase {
    const char* name;
    std::string bytes;
    std::int32_t recordLength;
    // Zero leaves the limit to the record length. A larger value can enlarge the buffer.
    std::int32_t maxLength;
    bool filter;
    // Successive reads from one open file, in order. A result of -1 goes with an empty record.
    std::vector<std::pair<std::int32_t, std::string>> reads;  // result, text
};

TEST(OrnFile, ReadLine) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    // With a length of 10 a read stops at 12 characters, the length plus two, so the thirty
    // characters come back as 12, 12 and 6. A maximum of 5 cuts at exactly 5. A maximum of 25
    // exceeds the limit, raises the record length to 25, and so cuts at 27 and leaves 3.
    const LineCase cases[] = {
        {"CR LF removed", "ab\r\n", 10, 0, false, {{2, "ab"}, {-1, ""}}},
        {"LF alone", "ab\ncd\n", 10, 0, false, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
        {"CR not before LF kept", "a\rb\n", 10, 0, false, {{3, "a\rb"}}},
        {"empty lines", "\r\n\nx\n", 10, 0, false, {{0, ""}, {0, ""}, {1, "x"}, {-1, ""}}},
        {"last line without LF", "ab\r\ncde", 10, 0, false, {{2, "ab"}, {3, "cde"}, {-1, ""}}},
        {"empty file", "", 10, 0, false, {{-1, ""}}},
        {"line beginning with 0x1A",
         "\x1A"
         "ab\r\n",
         10,
         0,
         false,
         {{-1, ""}}},
        {"0x1A ends a line and is dropped",
         "ab\x1A"
         "cd\n",
         10,
         0,
         false,
         {{2, "ab"}, {2, "cd"}}},
        {"trailing 0x1A", "ab\r\n\x1A", 10, 0, false, {{2, "ab"}, {-1, ""}}},
        {"long line split by the record length",
         thirty + "\r\nz\r\n",
         10,
         0,
         false,
         {{12, thirty.substr(0, 12)}, {12, thirty.substr(12, 12)}, {6, thirty.substr(24)}, {1, "z"}}},
        {"split just before CR LF", "abcdefghijkl\r\nz\n", 10, 0, false, {{12, "abcdefghijkl"}, {0, ""}, {1, "z"}}},
        {"maximum below the limit", "abcdefgh\n", 10, 5, false, {{5, "abcde"}, {3, "fgh"}}},
        {"maximum above the limit grows the buffer",
         thirty + "\n",
         10,
         25,
         false,
         {{27, thirty.substr(0, 27)}, {3, thirty.substr(27)}}},
        {"filter blanks control and high bytes, keeps CR", "\t\xE8\x7F\x01\rx~ \r\n", 10, 0, true, {{8, "    \rx~ "}}},
        {"no filter keeps them", "\t\xE8\x7F\x01\rx~ \r\n", 10, 0, false, {{8, "\t\xE8\x7F\x01\rx~ "}}},
        {"filter keeps a CR not before LF", "a\r\r\n", 10, 0, true, {{2, "a\r"}}},
    };
    // A 0x1A ends a line much as LF does and is dropped, but at the beginning of a line it answers
    // -1 even when more bytes follow. The filter turns tabs, other control bytes, 0x7F and high
    // bytes into blanks one for one, so the length does not change.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        auto file = OpenFile(dir.Write("dati.txt", c.bytes), omReadOnly, c.recordLength);
        // What is left of a cut line is the next read. A line cut right before its CR LF is
        // therefore followed by an empty one.
        for (const auto& [result, text] : c.reads) {
            // ASSERT, because once one read goes wrong the later ones start at the wrong place and
            // would only add noise.
            ASSERT_EQ(file->ReadLine(c.maxLength, c.filter), result);
            EXPECT_EQ(std::string(file->Record()), text);
        }
        // The length changes only for a maximum above the length plus two: 25 does it, 5 does not.
        if (c.maxLength > c.recordLength + 2) {
            EXPECT_EQ(file->FRecordLength, c.maxLength);
        }
    }
}

TEST(OrnFile, ReadLineSetsEofAtTheEnd) {
    TempFolder dir;
    auto file = OpenFile(dir.Write("dati.txt", "ab\ncd"), omReadOnly, 10);
    EXPECT_EQ(file->ReadLine(0, false), 2);
    EXPECT_FALSE(file->FEof);
    EXPECT_EQ(file->ReadLine(0, false), 2);
    // The last line has no LF, so the end is met while reading it and FEof comes together with
    // good text. A loop that tests FEof before using the line would lose it.
    EXPECT_TRUE(file->FEof);
    EXPECT_EQ(file->ReadLine(0, false), -1);
    // Byte 1 is the "b" of the first line, so the next read gives one character. Positioning also
    // takes FEof back.
    ASSERT_TRUE(file->Seek(1, SEEK_SET, 0));
    EXPECT_FALSE(file->FEof);
    EXPECT_EQ(file->ReadLine(0, false), 1);
    EXPECT_EQ(file->ReadLine(0, false), 2);
    EXPECT_TRUE(file->FEof);
    ASSERT_TRUE(file->Rewind());
    // Rewind must clear FEof as Seek does, or loops that test it would stop before the first line.
    EXPECT_FALSE(file->FEof);
    EXPECT_EQ(file->ReadLine(0, false), 2);
    EXPECT_STREQ(file->Record(), "ab");
}

TEST(OrnFile, ReadLineNeedsAnOpenFileAndABuffer) {
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "ab\n");
    OrnFile file(true);
    ASSERT_TRUE(file.Open(path.c_str(), omReadOnly));
    EXPECT_EQ(file.ReadLine(0, false), -1);  // no buffer
    // With a buffer in place, the refusal after Close can only come from the file being closed.
    ASSERT_TRUE(file.SetRecordLength(4));
    file.Close();
    EXPECT_EQ(file.ReadLine(0, false), -1);  // closed
}

// ---------------------------------------------------------------- marks

struct MarkCase {
    const char* name;
    std::string bytes;
    // True as soon as the first two bytes could begin a mark, even if none is recognized. Whether
    // anything is skipped is told by the length, which is then 0.
    bool hasBom;
    std::uint8_t bomLength;
    std::uint8_t encoding;
    bool filter;
    std::int32_t result;  // of the first line read
    std::string text;
};

TEST(OrnFile, ByteOrderMarks) {
    // Reading goes by bytes up to the LF. After a little-endian mark that leaves A, 0, B, 0, CR,
    // 0, which is 6 bytes; after a big-endian one a zero comes first and another just before the
    // LF, which makes 7. The CR stays in both, because a zero stands between it and the LF. UTF-32
    // is recognized, but its lines are refused with -1.
    const MarkCase cases[] = {
        {"none", "abc\r\n", false, 0, enc8Bit, false, 3, "abc"},
        {"UTF-8",
         "\xEF\xBB\xBF"
         "abc\r\n",
         true, 3, enc8Bit, false, 3, "abc"},
        {"UTF-16 LE",
         "\xFF\xFE"
         "A\0B\0\r\0\n\0"s,
         true, 2, encUtf16LE, false, 6, "A"},
        {"UTF-16 LE filtered",
         "\xFF\xFE"
         "A\0B\0\r\0\n\0"s,
         true, 2, encUtf16LE, true, 6, "A B \r "},
        {"UTF-16 BE filtered",
         "\xFE\xFF"
         "\0A\0B\0\r\0\n"s,
         true, 2, encUtf16BE, true, 7, " A B \r "},
        {"UTF-16 BE",
         "\xFE\xFF"
         "\0A\0B\0\r\0\n"s,
         true, 2, encUtf16BE, false, 7, ""},
        {"UTF-32 LE", "\xFF\xFE\0\0A\0\0\0\n\0\0\0"s, true, 4, encUtf32LE, false, -1, ""},
        {"UTF-32 BE", "\0\0\xFE\xFF\0\0\0A\0\0\0\n"s, true, 4, encUtf32BE, false, -1, ""},
        {"mark alone", "\xFF\xFE", true, 2, encUtf16LE, false, -1, ""},
        // Candidates without a known mark: nothing skipped.
        {"two zero bytes", "\0\0AB\n"s, true, 0, enc8Bit, true, 4, "  AB"},
        {"UTF-8 mark then FF",
         "\xEF\xBB\xBF\xFF"
         "a\n",
         true, 0, enc8Bit, false, 5,
         "\xEF\xBB\xBF\xFF"
         "a"},
        {"second byte not a candidate",
         "\xFF"
         "A\n",
         false, 0, enc8Bit, false, 2,
         "\xFF"
         "A"},
        {"one byte", "\xFF", false, 0, enc8Bit, false, 1, "\xFF"},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // Opened without a record length, so that no sample can pass for a file of whole records,
        // which would not be inspected.
        auto file = OpenFile(dir.Write("dati.txt", c.bytes), omReadOnly, 0);
        EXPECT_EQ(file->FHasBom, c.hasBom);
        EXPECT_EQ(file->FBomLength, c.bomLength);
        EXPECT_EQ(file->FEncoding, c.encoding);
        EXPECT_EQ(file->GetPosition(0), 0);  // inspection leaves the stream where it was
        ASSERT_TRUE(file->SetRecordLength(10));
        EXPECT_EQ(file->ReadLine(0, c.filter), c.result);
        // The text is taken up to its first zero byte. Without the filter the two UTF-16 lines
        // therefore show "A" and nothing, although their results are 6 and 7.
        EXPECT_EQ(std::string(file->Record()), c.text);
        // Rewinding skips the mark again.
        ASSERT_TRUE(file->Rewind());
        EXPECT_EQ(file->ReadLine(0, c.filter), c.result);
        EXPECT_EQ(std::string(file->Record()), c.text);
    }
}

TEST(OrnFile, BothUtf16ByteOrdersGiveTheSameLettersOnceZerosAreBlanked) {
    TempFolder dir;
    // The little-endian line has 8 bytes before its LF and the big-endian one 9, because its first
    // zero and the zero before the LF both belong to it. Only the letters can agree, not the
    // lengths.
    auto little = OpenFile(dir.Write("le.txt",
                                     "\xFF\xFE"
                                     "A\0B\0;\0C\0\n\0"s),
                           omReadOnly, 20);
    auto big = OpenFile(dir.Write("be.txt",
                                  "\xFE\xFF"
                                  "\0A\0B\0;\0C\0\n"s),
                        omReadOnly, 20);
    auto letters = [](OrnFile& file) {
        EXPECT_GT(file.ReadLine(0, true), 0);
        std::string text = file.Record();
        // This removes real blanks along with the blanked zeros, so the samples contain none.
        std::erase(text, ' ');
        return text;
    };
    EXPECT_EQ(letters(*little), "AB;C");
    EXPECT_EQ(letters(*big), "AB;C");
}

TEST(OrnFile, AFileOfWholeRecordsIsNotInspected) {
    TempFolder dir;
    // Four bytes with a record length of 4: the mark is read as data.
    auto file = OpenFile(dir.Write("dati.txt",
                                   "\xEF\xBB\xBF"
                                   "a"),
                         omReadOnly, 4, false);
    EXPECT_FALSE(file->FHasBom);
    EXPECT_EQ(file->FBomLength, 0);
    // All four bytes come back, the three of the mark included; a skipped mark would leave only
    // "a".
    EXPECT_EQ(file->ReadLine(0, false), 4);
    EXPECT_STREQ(file->Record(),
                 "\xEF\xBB\xBF"
                 "a");

    // Nor is its end byte looked at.
    auto withEnd = OpenFile(dir.Write("fine.txt", "abc\x1A"), omReadOnly, 2, false);
    EXPECT_FALSE(withEnd->FEofMark);
    // Four bytes with a length of 3 leave one over, so this file is examined and its 0x1A found.
    // With a length of 2 the same bytes were two whole records.
    auto examined = OpenFile(dir.Write("esaminato.txt", "abc\x1A"), omReadOnly, 3, false);
    EXPECT_TRUE(examined->FEofMark);
}

TEST(OrnFile, AFileWithoutAMarkIsReadAsEightBitAfterAMarkedOne) {
    TempFolder dir;
    const std::string marked = dir.Write("utf32.txt", "\xFF\xFE\0\0A\0\0\0\n\0\0\0"s);
    const std::string plain = dir.Write("plain.txt", "abc\n");
    OrnFile file(true);
    ASSERT_TRUE(file.SetRecordLength(10));
    ASSERT_TRUE(file.Open(marked.c_str(), omReadOnly));
    // Each failed read takes one byte, so a loop waiting for the end ends.
    int calls = 0;
    // The cap of 100 turns a read that makes no progress into a failed test instead of an endless
    // loop.
    while (!file.FEof && calls < 100) {
        EXPECT_EQ(file.ReadLine(0, false), -1);
        ++calls;
    }
    EXPECT_EQ(calls, 9);  // the 8 bytes after the mark, then the end
    file.Close();
    file.SetFilePath(plain.c_str());
    ASSERT_TRUE(file.Open(nullptr, omReadOnly));
    // The mark and encoding belong to one opened file. Left over from the first, they would make
    // each line of this one be refused as UTF-32.
    EXPECT_FALSE(file.FHasBom);
    EXPECT_EQ(file.FEncoding, enc8Bit);
    EXPECT_EQ(file.ReadLine(0, false), 3);
    EXPECT_STREQ(file.Record(), "abc");
}

// ---------------------------------------------------------------- records

TEST(OrnFile, ReadRecordSequentiallyAndByNumber) {
    TempFolder dir;
    // Each record takes 7 bytes, 5 of text and the CR LF, so 22 bytes are three records and one
    // byte over.
    const std::string path = dir.Write("dati.txt", "uno  \r\ndue  \r\ntre  \r\n\x1A");
    auto file = OpenFile(path, omReadOnly, 5);
    EXPECT_EQ(file->FRecordCount, 3);

    for (const char* expected : {"uno  ", "due  ", "tre  "}) {
        // Minus one reads the record at the current position, so repeated calls walk through the
        // file.
        ASSERT_TRUE(file->ReadRecord(-1));
        EXPECT_STREQ(file->Record(), expected);
    }
    EXPECT_EQ(file->FRecordNo, 2);
    EXPECT_FALSE(file->ReadRecord(-1));  // only the 0x1A is left
    EXPECT_TRUE(file->FEof);
    EXPECT_FALSE(file->FOptions.Has(feIOError));

    ASSERT_TRUE(file->ReadRecord(1));
    EXPECT_FALSE(file->FEof);
    EXPECT_STREQ(file->Record(), "due  ");
    // After a read by number this stands one past the record just read, where the stream now is.
    EXPECT_EQ(file->FRecordNo, 2);
    ASSERT_TRUE(file->ReadRecord(-1));
    EXPECT_STREQ(file->Record(), "tre  ");

    // Record 10 of three and the negative number below both answer false without an I/O error, so
    // feIOError alone does not cover every failed read.
    EXPECT_FALSE(file->ReadRecord(10));
    EXPECT_TRUE(file->FEof);
    EXPECT_FALSE(file->ReadRecord(-5));
    EXPECT_TRUE(file->FEof);
    EXPECT_FALSE(file->FOptions.Has(feIOError));
}

TEST(OrnFile, ReadRecordRefusesWithoutBuffer) {
    TempFolder dir;
    OrnFile file(true);
    ASSERT_TRUE(file.Open(dir.Write("dati.txt", "abc\r\n").c_str(), omReadOnly));
    // Opening without a record length is allowed, but there is no buffer to read into.
    EXPECT_FALSE(file.ReadRecord(-1));
    ASSERT_TRUE(file.SetRecordLength(3));
    EXPECT_TRUE(file.ReadRecord(-1));
    // Zero answers false and yet has an effect: the buffer is released while the file stays open.
    ASSERT_FALSE(file.SetRecordLength(0));
    EXPECT_FALSE(file.ReadRecord(0));
}

TEST(OrnFile, WriteAndRewriteRecords) {
    TempFolder dir;
    const std::string path = dir / "dati.txt";
    auto file = OpenFile(path, omCreate, 5);
    for (const char* text : {"uno", "due", "tre"}) {
        SetFixed(*file, text);  // blank-padded to the record length
        ASSERT_TRUE(file->WriteRecord(-1));
    }
    // The count follows each write at the end, with no need to count the file again.
    EXPECT_EQ(file->FRecordCount, 3);
    SetFixed(*file, "DUE");
    ASSERT_TRUE(file->WriteRecord(1));

    // Read record 0, then write straight after it: the write replaces record 1.
    ASSERT_TRUE(file->ReadRecord(0));
    EXPECT_STREQ(file->Record(), "uno  ");
    SetFixed(*file, "due!");
    ASSERT_TRUE(file->WriteRecord(-1));

    // Rewrite record 2 just read: the buffer is read back and the stream is after it.
    ASSERT_TRUE(file->ReadRecord(2));
    SetFixed(*file, "TRE");
    // RewriteRecord goes back one stride, writes the buffer over the record just read and reads it
    // in again. It therefore needs the stream to stand right after that record.
    ASSERT_TRUE(file->RewriteRecord());
    EXPECT_STREQ(file->Record(), "TRE  ");
    // In record units: record 2 has been passed, so the next one would be 3.
    EXPECT_EQ(file->GetPosition(1), 3);
    file->Close();
    EXPECT_EQ(TempFolder::Read(path), "uno  \r\ndue! \r\nTRE  \r\n");
}

TEST(OrnFile, WriteRecordWithoutLineEnds) {
    TempFolder dir;
    const std::string path = dir / "dati.txt";
    auto file = OpenFile(path, omCreate, 3, false);
    SetFixed(*file, "ab");
    ASSERT_TRUE(file->WriteRecord(-1));
    // Without line ends the stride is 3, and this text fills it with no blank left.
    SetFixed(*file, "cde");
    ASSERT_TRUE(file->WriteRecord(-1));
    // Written as the buffer stands: the zero after an appended text included.
    SetRecord(*file, "f");
    ASSERT_TRUE(file->WriteRecord(-1));
    file->Close();
    // The three records are "ab" with a blank, "cde", and "f" with a zero and a blank. The s
    // suffix keeps the zero, which would end a plain string literal.
    EXPECT_EQ(TempFolder::Read(path), "ab cdef\0 "s);
}

TEST(OrnFile, WritingOperationsRefuse) {
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "abc\r\n");
    auto readOnly = OpenFile(path, omReadOnly, 3);
    // A record is read first, so that RewriteRecord has one to go back to and its refusal can only
    // come from the mode.
    ASSERT_TRUE(readOnly->ReadRecord(0));
    EXPECT_FALSE(readOnly->WriteRecord(-1));
    EXPECT_FALSE(readOnly->WriteRecord(0));
    EXPECT_FALSE(readOnly->RewriteRecord());
    EXPECT_FALSE(readOnly->WriteLine(false));
    // A refusal because of the mode sets no error bit, so the false answer is the only sign of it.
    EXPECT_EQ(readOnly->FOptions.FFlags, 0u);
    readOnly->Close();
    EXPECT_EQ(TempFolder::Read(path), "abc\r\n");

    OrnFile closed(true);
    ASSERT_TRUE(closed.SetRecordLength(3));
    closed.SetFilePath(path.c_str());
    EXPECT_FALSE(closed.WriteRecord(-1));
    EXPECT_FALSE(closed.RewriteRecord());
    EXPECT_FALSE(closed.WriteLine(false));

    auto update = OpenFile(path, omUpdate, 3);
    // Only -1 means the current position; another negative number is a place that cannot be
    // reached and sets feSeekError.
    EXPECT_FALSE(update->WriteRecord(-2));
    EXPECT_TRUE(update->FOptions.Has(feSeekError));
    EXPECT_FALSE(update->RewriteRecord());  // one stride before the start
    update->Close();
    // None of the refused writes may have touched the bytes.
    EXPECT_EQ(TempFolder::Read(path), "abc\r\n");
}

// ---------------------------------------------------------------- lines written

TEST(OrnFile, WriteLine) {
    TempFolder dir;
    struct Case {
        bool crLf;
        bool formFeed;
        const char* expected;
    };
    // The form feed takes the place of the CR LF and is not added to it. With neither, lines
    // follow each other directly and "ab" and "c" join to "abc".
    const Case cases[] = {
        {true, false, "ab\r\nc\r\n"},
        {false, false, "abc"},
        {true, true, "ab\fc\f"},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "righe.txt";
        // All cases use one path; omCreate empties what the case before left there.
        auto file = OpenFile(path, omCreate, 10, c.crLf);
        SetRecord(*file, "ab");
        ASSERT_TRUE(file->WriteLine(c.formFeed));
        // A length of 0 takes the whole text. PutText adds no terminating zero, so the next line
        // has to set one to end the record after "c".
        ASSERT_TRUE(file->PutText("c", 0, 0));
        file->Record()[1] = '\0';  // written up to the terminating zero
        ASSERT_TRUE(file->WriteLine(c.formFeed));
        file->Close();
        EXPECT_EQ(TempFolder::Read(path), c.expected);
    }
}

TEST(OrnFile, WriteLineRefusesWhileAnyBitIsSet) {
    TempFolder dir;
    const std::string path = dir / "righe.txt";
    auto file = OpenFile(path, omCreate, 4);
    SetRecord(*file, "ab");
    // Three characters from offset 2 would need 5 places and the record has 4, so nothing is
    // written and the overflow bit is set.
    EXPECT_FALSE(file->PutText("xyz", 2, 0));
    EXPECT_TRUE(file->FOptions.Has(feRecOverflow));
    EXPECT_FALSE(file->WriteLine(false));
    // Rewind clears only the I/O error.
    EXPECT_TRUE(file->Rewind());
    EXPECT_FALSE(file->WriteLine(false));
    // SeekToEnd refuses for the same reason: the overflow bit is still set after Rewind.
    EXPECT_FALSE(file->SeekToEnd());
}

TEST(OrnFile, AFailedWriteStopsLineWritingUntilRewind) {
    TempFolder dir;
    const std::string path = dir / "grande.txt";
    constexpr std::int32_t kLength = 512 * 1024;  // beyond the stream's buffer
    // The record is larger than what the stream can hold back, so WriteLine itself meets the
    // system's refusal and not a later call.
    auto file = OpenFile(path, omCreate, kLength);
    SetRecord(*file, std::string(kLength, 'x'));
    {
        // The inner block ends the limit, so that the writes after it run with room on the disk.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(file->WriteLine(false));
        EXPECT_TRUE(file->FOptions.Has(feIOError));
        EXPECT_EQ(std::string(file->ErrorText(feIOError)), "File I/O error ");
        ASSERT_TRUE(file->Failure());
        EXPECT_EQ(file->Failure()->operation, platform::Operation::Write);
        EXPECT_EQ(platform::CauseOf(*file->Failure()), platform::Cause::DiskFull);
        EXPECT_FALSE(file->WriteLine(false));
    }
    // The limit is gone, yet the line is still refused: now the error bit stops it and not the
    // system.
    EXPECT_FALSE(file->WriteLine(false));
    ASSERT_TRUE(file->Rewind());
    EXPECT_EQ(file->FOptions.FFlags, 0u);
    // Rewind went back to the beginning, so this line is written over whatever part of the first
    // reached the file.
    EXPECT_TRUE(file->WriteLine(false));
}

TEST(OrnFile, ClosingReportsBufferedDataThatCouldNotBeWritten) {
    TempFolder dir;
    const std::string path = dir / "piccolo.txt";
    auto file = OpenFile(path, omCreate, 100);
    SetRecord(*file, std::string(100, 'x'));
    FileSizeLimit limit(1000);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(file->WriteLine(false));  // all still buffered
    // Closing has to write out 20 lines of 102 bytes, 2040 in all, against a limit of 1000. The
    // loss is read from the error bit and the failure after the close.
    file->SetActive(false);
    EXPECT_TRUE(file->FOptions.Has(feIOError));
    ASSERT_TRUE(file->Failure());
    EXPECT_EQ(platform::CauseOf(*file->Failure()), platform::Cause::DiskFull);
    // Kept, because a partly written file is not an empty one.
    EXPECT_TRUE(Exists(path));
}

// Buffered data that cannot reach the file is reported as an I/O error by
// the next read, positioning or measure, and the file goes on from there.
TEST(OrnFile, BufferedDataThatCouldNotBeWrittenIsReportedByTheNextOperation) {
    struct Case {
        const char* name;
        std::function<void(OrnFile&)> operation;
    };
    // The answers differ: both reads fail, while Seek succeeds and FileSize gives the 1000 bytes
    // that fitted. After Seek or FileSize, only the error bit tells that written data was lost.
    const Case cases[] = {
        {"ReadRecord", [](OrnFile& file) { EXPECT_FALSE(file.ReadRecord(-1)); }},
        {"ReadLine", [](OrnFile& file) { EXPECT_EQ(file.ReadLine(0, true), -1); }},
        {"Seek", [](OrnFile& file) { EXPECT_TRUE(file.Seek(0, SEEK_SET, 0)); }},
        {"FileSize", [](OrnFile& file) { EXPECT_EQ(file.FileSize(), 1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        auto file = OpenFile(dir / "piccolo.txt", omCreate, 100);
        SetRecord(*file, std::string(100, 'x'));
        FileSizeLimit limit(1000);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(file->WriteLine(false));  // all still buffered
        // The bit must still be clear here, or the operation below would get the credit for an
        // error found while writing.
        ASSERT_FALSE(file->FOptions.Has(feIOError));
        c.operation(*file);
        EXPECT_TRUE(file->FOptions.Has(feIOError));
    }
}

// ---------------------------------------------------------------- positioning

TEST(OrnFile, SeekAndGetPosition) {
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "uno\r\ndue\r\ntre\r\n\x1A");
    auto file = OpenFile(path, omReadOnly, 3);

    // The last argument chooses the unit, 1 for records and 0 for bytes. With a stride of 5,
    // record 2 begins at byte 10.
    ASSERT_TRUE(file->Seek(2, SEEK_SET, 1));
    EXPECT_EQ(file->GetPosition(0), 10);
    EXPECT_EQ(file->GetPosition(1), 2);
    EXPECT_EQ(file->FRecordNo, 2);
    ASSERT_TRUE(file->ReadRecord(-1));
    EXPECT_STREQ(file->Record(), "tre");

    // Reading "tre" left the stream at 15, so two records back is byte 5.
    ASSERT_TRUE(file->Seek(-2, SEEK_CUR, 1));
    EXPECT_EQ(file->GetPosition(0), 5);
    ASSERT_TRUE(file->Seek(-100, SEEK_CUR, 0));  // before the start: the start
    EXPECT_EQ(file->GetPosition(0), 0);
    ASSERT_TRUE(file->Seek(3, SEEK_CUR, 0));
    EXPECT_EQ(file->GetPosition(0), 3);

    // From the end the 0x1A counts as part of the file.
    ASSERT_TRUE(file->Seek(-1, SEEK_END, 0));
    // The file has 16 bytes, so one back from the end is 15, right on the 0x1A. The line read from
    // there begins with that byte and answers -1.
    EXPECT_EQ(file->GetPosition(0), 15);
    EXPECT_EQ(file->ReadLine(0, false), -1);

    // A failed placing leaves the stream where it was.
    ASSERT_TRUE(file->Seek(5, SEEK_SET, 0));
    // An absolute position below zero is refused, whereas a relative move past the start stops at
    // the start.
    EXPECT_FALSE(file->Seek(-1, SEEK_SET, 0));
    EXPECT_EQ(file->GetPosition(0), 5);
    EXPECT_FALSE(file->FEof);
    EXPECT_EQ(file->ReadLine(0, false), 3);
    EXPECT_STREQ(file->Record(), "due");
}

TEST(OrnFile, PositionsAreUnknownWhenClosedOrWithoutStride) {
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "abc\n");
    OrnFile file(false);
    EXPECT_EQ(file.GetPosition(0), -1);
    EXPECT_FALSE(file.Seek(0, SEEK_SET, 0));
    EXPECT_FALSE(file.Rewind());
    ASSERT_TRUE(file.Open(path.c_str(), omReadOnly));
    // Position 0 is a real answer, which is why -1 has to stand for unknown.
    EXPECT_EQ(file.GetPosition(0), 0);
    EXPECT_EQ(file.GetPosition(1), -1);  // no record length: no stride
}

// ---------------------------------------------------------------- sizes

TEST(OrnFile, FileSize) {
    TempFolder dir;
    OrnFile file(true);
    EXPECT_EQ(file.FileSize(), -1);  // no path
    file.SetFilePath((dir / "manca.txt").c_str());
    EXPECT_EQ(file.FileSize(), -1);  // missing
    const std::string path = dir.Write("dati.txt", "abc\r\ndef\r\n");
    file.SetFilePath(path.c_str());
    EXPECT_EQ(file.FileSize(), 10);  // closed

    ASSERT_TRUE(file.SetRecordLength(3));
    ASSERT_TRUE(file.Open(nullptr, omUpdate));
    ASSERT_TRUE(file.ReadRecord(0));
    // Measuring an open file must not move it: the position checked next is still the one after
    // record 0.
    EXPECT_EQ(file.FileSize(), 10);
    EXPECT_EQ(file.GetPosition(0), 5);  // kept
    // The stream stands after record 0, so without this move the write would replace record 1 and
    // the size would stay at 10.
    ASSERT_TRUE(file.Seek(0, SEEK_END, 0));
    SetRecord(file, "ghi");
    ASSERT_TRUE(file.WriteRecord(-1));
    EXPECT_EQ(file.FileSize(), 15);  // written data counts while buffered
}

// A sparse file of just over 2 GiB: 64-bit positions inside, -1 for 32-bit
// results that do not fit.
TEST(OrnFile, FilesOverTwoGigabytes) {
    TempFolder dir;
    const std::string path = dir / "grande.txt";
    constexpr std::int64_t kRecords = 97612894;  // x 22 bytes > 2^31
    // The product is 2147483668, which is 20 over 2^31. The last record therefore begins at
    // 2147483646, still within 32 bits, and ends beyond them.
    constexpr std::int64_t kSize = kRecords * 22 + 1;
    {
        std::ofstream out(path, std::ios::binary);
        out << "primo               \r\n";
    }
    // Extending the file fills the gap with zeros, which a file system with sparse files need not
    // store.
    fs::resize_file(path, kSize);
    {
        // Opening for both input and output keeps the contents; output alone would empty the file.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp((kRecords - 1) * 22);
        out << "ultimo              \r\n\x1A";
    }

    auto file = OpenFile(path, omReadOnly, 20);
    EXPECT_TRUE(file->FEofMark);
    // The size in bytes does not fit the 32-bit result, while the number of records below does.
    EXPECT_EQ(file->FileSize(), -1);
    EXPECT_EQ(file->FRecordCount, kRecords);

    ASSERT_TRUE(file->ReadRecord(kRecords - 1));
    EXPECT_STREQ(file->Record(), "ultimo              ");
    EXPECT_EQ(file->GetPosition(0), -1);
    // The same place as the line above: unknown in bytes, but a valid number in records.
    EXPECT_EQ(file->GetPosition(1), kRecords);
    EXPECT_FALSE(file->ReadRecord(-1));
    EXPECT_TRUE(file->FEof);

    ASSERT_TRUE(file->Seek(kRecords - 1, SEEK_SET, 1));
    EXPECT_EQ(file->ReadLine(0, false), 20);
    EXPECT_STREQ(file->Record(), "ultimo              ");
    // This is 2147483668 bytes back, more than a 32-bit offset can hold, so the product of count
    // and stride has to be worked out in 64 bits.
    ASSERT_TRUE(file->Seek(-kRecords, SEEK_CUR, 1));
    ASSERT_TRUE(file->ReadRecord(-1));
    EXPECT_STREQ(file->Record(), "primo               ");

    // Over 2^31 records of one byte: the count does not fit.
    auto bytes = OpenFile(path, omReadOnly, 1, false);
    EXPECT_EQ(bytes->FRecordCount, -1);
    // With a stride of 1 there are 2147483669 records, too many for the 32-bit count, and asking
    // again gives the same answer as opening.
    EXPECT_EQ(bytes->CountRecords(), -1);
    bytes->Close();
    file->Close();
    EXPECT_EQ(file->FileSize(), -1);  // closed: from the directory entry
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(path)), kSize);
}

// ---------------------------------------------------------------- erasing

TEST(OrnFile, EraseFile) {
    TempFolder dir;
    OrnFile file(true);
    EXPECT_FALSE(file.EraseFile());  // no path

    file.SetFilePath((dir / "manca.txt").c_str());
    EXPECT_FALSE(file.EraseFile());

    const std::string closed = dir.Write("chiuso.txt", "abc");
    file.SetFilePath(closed.c_str());
    EXPECT_TRUE(file.EraseFile());
    EXPECT_FALSE(Exists(closed));

    const std::string open = dir.Write("aperto.txt", "abc");
    ASSERT_TRUE(file.Open(open.c_str(), omUpdate));
    // An open file is closed first and then removed, so the caller need not call Close.
    EXPECT_TRUE(file.EraseFile());
    EXPECT_FALSE(file.FActive);
    EXPECT_FALSE(Exists(open));

    // Closing an empty file deletes it already: still reported as erased.
    const std::string empty = dir.Write("vuoto.txt", "");
    ASSERT_TRUE(file.Open(empty.c_str(), omUpdate));
    // By the time the file is to be removed it is already gone, and that must not count as a
    // failure here, although a missing file does above.
    EXPECT_TRUE(file.EraseFile());
    EXPECT_FALSE(Exists(empty));

    fs::create_directory(dir.path() / "cartella");
    file.SetFilePath((dir / "cartella").c_str());
    // The folder is empty, and a general remove call such as std::filesystem::remove would delete
    // it; EraseFile must refuse it.
    EXPECT_FALSE(file.EraseFile());
    EXPECT_TRUE(fs::is_directory(dir.path() / "cartella"));
}

// ---------------------------------------------------------------- record buffer

TEST(OrnFile, SetRecordLength) {
    OrnFile file(true);
    EXPECT_FALSE(file.SetRecordLength(0));
    // Both bits are set from construction, so the refused length only has to leave them alone.
    EXPECT_TRUE(file.FOptions.Has(feRecNotAllocated));
    EXPECT_TRUE(file.FOptions.Has(feRecLenUndefined));

    ASSERT_TRUE(file.SetRecordLength(12));
    EXPECT_EQ(file.FRecordLength, 12);
    EXPECT_FALSE(file.FOptions.Has(feRecNotAllocated));
    EXPECT_FALSE(file.FOptions.Has(feRecLenUndefined));

    // Zero releases the buffer and keeps the old length.
    EXPECT_FALSE(file.SetRecordLength(0));
    EXPECT_EQ(file.Record(), nullptr);
    EXPECT_EQ(file.FRecordLength, 12);
    EXPECT_TRUE(file.FOptions.Has(feRecNotAllocated));
    // Length and buffer are tracked apart: the length of 12 is still known, so only the buffer's
    // bit is set.
    EXPECT_FALSE(file.FOptions.Has(feRecLenUndefined));

    // A negative length acts like zero: there is no buffer afterwards and the last good length
    // stays.
    EXPECT_FALSE(file.SetRecordLength(-3));
    EXPECT_EQ(file.FRecordLength, 12);
    EXPECT_TRUE(file.FOptions.Has(feRecNotAllocated));
}

TEST(OrnFile, SetRecordLengthCountsAnOpenFile) {
    TempFolder dir;
    OrnFile file(true);
    ASSERT_TRUE(file.Open(dir.Write("dati.txt", "abc\r\ndef\r\n").c_str(), omReadOnly));
    EXPECT_EQ(file.FRecordCount, -1);
    ASSERT_TRUE(file.SetRecordLength(3));
    // Setting the length gives an open file its stride, so it is counted at once: 10 bytes at 5
    // each are 2 records.
    EXPECT_EQ(file.FRecordCount, 2);
}

TEST(OrnFile, ClearAndAppendText) {
    OrnFile file(true);
    EXPECT_FALSE(file.AppendText("abc", 0, false));  // no buffer
    ASSERT_TRUE(file.SetRecordLength(12));
    file.ClearRecord();
    // Twelve blanks read as a C string need a zero after them, so the buffer must be longer than
    // the record.
    EXPECT_EQ(std::string(file.Record()), std::string(12, ' '));

    // 15 bytes into 12: cut, still true.
    EXPECT_TRUE(file.AppendText("abcdefghijklmno", 0, true));
    EXPECT_STREQ(file.Record(), "abcdefghijkl");
    EXPECT_EQ(file.FWritePos, 12);
    // The write position is already 12 of 12, so nothing more goes in. AppendText answers true all
    // the same, and a caller cannot learn from it that text was cut.
    EXPECT_TRUE(file.AppendText("xyz", 0, false));
    EXPECT_STREQ(file.Record(), "abcdefghijkl");

    EXPECT_TRUE(file.AppendText("uno", 0, true));
    // The length of 4 takes "due;" and leaves the rest of the text out.
    EXPECT_TRUE(file.AppendText("due;tre", 4, false));  // length given
    EXPECT_STREQ(file.Record(), "unodue;");
    EXPECT_EQ(file.FWritePos, 7);
    // Offset 7 holds the terminating zero, and behind it are the blanks put there when the
    // appending started anew.
    EXPECT_EQ(std::string(file.Record() + 8, 4), "    ");

    // A new buffer starts appending from its beginning.
    ASSERT_TRUE(file.SetRecordLength(5));
    EXPECT_EQ(file.FWritePos, 0);
    EXPECT_TRUE(file.AppendText("abcdefgh", 0, false));
    EXPECT_STREQ(file.Record(), "abcde");
}

TEST(OrnFile, PutText) {
    OrnFile file(true);
    EXPECT_TRUE(file.PutText(nullptr, 0, 0));  // nothing to do, even without a buffer
    EXPECT_TRUE(file.PutText("", 0, 0));
    EXPECT_FALSE(file.PutText("abc", 0, 0));
    ASSERT_TRUE(file.SetRecordLength(12));
    file.ClearRecord();

    // Offset 7 and 5 characters end exactly at 12, the last position allowed.
    EXPECT_TRUE(file.PutText("12345", 7, 0));
    EXPECT_STREQ(file.Record(), "       12345");
    // Two characters replace blanks and no zero follows them, so the "12345" further on remains
    // part of the text.
    EXPECT_TRUE(file.PutText("abcdef", 0, 2));
    EXPECT_STREQ(file.Record(), "ab     12345");
    EXPECT_FALSE(file.FOptions.Has(feRecOverflow));

    // Offset 8 and 5 characters would end at 13. Unlike AppendText, which cuts, PutText refuses
    // the whole text and leaves the record unchanged.
    EXPECT_FALSE(file.PutText("12345", 8, 0));
    EXPECT_TRUE(file.FOptions.Has(feRecOverflow));
    EXPECT_FALSE(file.PutText("x", -1, 0));
    EXPECT_STREQ(file.Record(), "ab     12345");
    EXPECT_STREQ(file.ErrorText(feRecOverflow), "Errore non definito ");
}

// ---------------------------------------------------------------- overrides

// Records the calls that OrnFile makes through its virtual table.
class SpyFile : public OrnFile {
public:
    SpyFile() : OrnFile(true) {}
    // Each override adds its name before it calls the base, so nested calls appear after the call
    // that made them.
    std::vector<std::string> calls;

    std::int32_t CountRecords() override {
        calls.emplace_back("CountRecords");
        // The qualified name calls the base version directly; an unqualified call would come back
        // to this override without end.
        return OrnFile::CountRecords();
    }
    bool Open(const char* path, std::int32_t mode) override {
        calls.emplace_back("Open");
        return OrnFile::Open(path, mode);
    }
    void Close() override {
        calls.emplace_back("Close");
        OrnFile::Close();
    }
    bool EraseFile() override {
        calls.emplace_back("EraseFile");
        return OrnFile::EraseFile();
    }
    bool SeekToEnd() override {
        calls.emplace_back("SeekToEnd");
        return OrnFile::SeekToEnd();
    }
    bool ReadRecord(std::int32_t number) override {
        calls.emplace_back("ReadRecord");
        return OrnFile::ReadRecord(number);
    }
    void ClearRecord() override {
        calls.emplace_back("ClearRecord");
        OrnFile::ClearRecord();
    }
};

TEST(OrnFile, OperationsCallEachOtherThroughTheVirtualTable) {
    using Calls = std::vector<std::string>;
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "abc\r\n");
    SpyFile file;
    file.SetFilePath(path.c_str());
    file.SetMode(omAppend);
    ASSERT_TRUE(file.SetRecordLength(3));
    // Path, mode and length make none of the recorded calls while the file is closed: there is
    // nothing yet to count.
    EXPECT_EQ(file.calls, Calls{});

    file.SetActive(true);
    // Append mode goes through SeekToEnd and counts on the way, so a class that overrides these
    // sees them in this order while the file is being opened.
    EXPECT_EQ(file.calls, (Calls{"Open", "SeekToEnd", "CountRecords", "CountRecords"}));

    file.calls.clear();
    ASSERT_TRUE(file.AppendText("x", 0, true));
    // Only a start from the beginning blanks the buffer, which is why this call passes true.
    EXPECT_EQ(file.calls, Calls{"ClearRecord"});

    file.calls.clear();
    ASSERT_TRUE(file.ReadRecord(0));
    ASSERT_TRUE(file.RewriteRecord());
    // The first is the test's own call; the second is RewriteRecord reading back what it wrote.
    EXPECT_EQ(file.calls, (Calls{"ReadRecord", "ReadRecord"}));

    file.calls.clear();
    ASSERT_TRUE(file.SetRecordLength(5));
    // A new length on an open file changes the stride, so the records are counted again.
    EXPECT_EQ(file.calls, Calls{"CountRecords"});

    file.calls.clear();
    file.SetActive(false);
    // The file holds data, so Close does not go on to EraseFile.
    EXPECT_EQ(file.calls, Calls{"Close"});

    const std::string empty = dir / "vuoto.txt";
    ASSERT_TRUE(file.Open(empty.c_str(), omCreate));
    file.calls.clear();
    file.SetActive(false);
    // Close appears once. EraseFile closes a file that is open, so Close must have marked this one
    // closed beforehand, or the two would call each other without end.
    EXPECT_EQ(file.calls, (Calls{"Close", "EraseFile"}));
    EXPECT_FALSE(Exists(empty));
}

}  // namespace
