// Lines read while the system fails: a line cut short by a failed read is
// no line, while a read that merely answers fewer bytes loses nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

#include "platform/Faults.h"
#include "records/File.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::Operation;
using platform::testing::Faults;

struct CutCase {
    const char* name;
    // Bytes the first read moves before it fails with code (none: it
    // answers fewer bytes and the next read goes on).
    std::size_t bytes;
    std::error_code code;
    // What ReadLine answers first: a length, or -1.
    std::int32_t first;
    bool ioError;
};

TEST(OrnFileFaults, ALineCutShortByAFailedReadIsNoLine) {
    const CutCase cases[] = {
        {"cut inside the first line", 5, Faults::ReadFault(), -1, true},
        {"cut just before its line end", 10, Faults::ReadFault(), -1, true},
        {"cut before any byte", 0, Faults::ReadFault(), -1, true},
        {"short read without an error", 5, {}, 10, false},
    };
    TempFolder dir;
    const std::string path = dir.Write("righe.txt", "abcdefghij\r\nxyz\r\n");
    for (const CutCase& c : cases) {
        for (const bool filter : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (filter ? ", filtered" : ""));
            OrnFile file(true);
            ASSERT_TRUE(file.SetRecordLength(40));
            file.SetFilePath(path.c_str());
            Faults faults;
            faults.ShortNth(Operation::Read, 1, c.bytes, c.code);
            platform::SystemError error;
            // The stream alone, without the look at the file's head that
            // Open makes: the first read is the line's.
            file.FStream = platform::Stream::Open(path, "rb", error);
            ASSERT_TRUE(file.FStream);
            file.FActive = true;
            EXPECT_EQ(file.ReadLine(0, filter), c.first);
            EXPECT_TRUE(faults.Fired());
            EXPECT_EQ(file.FOptions.Has(feIOError), c.ioError);
            if (c.ioError) {
                ASSERT_TRUE(file.Failure());
                EXPECT_EQ(file.Failure()->code, c.code);
                EXPECT_EQ(file.Failure()->operation, Operation::Read);
            } else {
                EXPECT_STREQ(file.Record(), "abcdefghij");
                EXPECT_EQ(file.ReadLine(0, filter), 3);
                EXPECT_FALSE(file.Failure());
            }
        }
    }
}

}  // namespace
