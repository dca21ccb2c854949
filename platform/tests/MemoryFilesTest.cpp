/*
 * Puts byte strings under a path in memory and checks that platform::Stream and KindOf treat that
 * path like a file on disk. Bytes travel from memory::Put through a Stream opened on the same path
 * and come back through memory::Get. The set of held paths lives outside the fixture, so the tests
 * share it and the fixture empties it after each one. Contents are compared after Close, when no
 * written byte can still sit in the stream's buffer.
 */
#include "platform/MemoryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Stream.h"

namespace {

const std::string kPath = "/memory-files-test/held.dat";

class MemoryFiles : public ::testing::Test {
protected:
    // Runs after each test, passed or failed, so no held path leaks into the next one. The tests
    // that expect kPath to be missing depend on this.
    ~MemoryFiles() override { platform::memory::Clear(); }

    // An ASSERT cannot be used in a function that returns a value, so a failed open is only
    // recorded here. Callers must check for null again before they use the stream.
    std::unique_ptr<platform::Stream> Open(const char* mode) {
        platform::SystemError error;
        auto stream = platform::Stream::Open(kPath, mode, error);
        EXPECT_NE(stream, nullptr);
        return stream;
    }
};

TEST_F(MemoryFiles, AHeldPathIsAFileThatReadsItsBytes) {
    EXPECT_EQ(platform::KindOf(kPath), platform::PathKind::Missing);
    // The length is passed because a plain literal would end at the embedded zero and hold only
    // "one".
    platform::memory::Put(kPath, std::string("one\0two", 7));
    EXPECT_EQ(platform::KindOf(kPath), platform::PathKind::File);
    auto stream = Open("rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Length(), 7);
    char bytes[16] = {};
    EXPECT_EQ(stream->Read(bytes, sizeof bytes), 7U);
    EXPECT_EQ(std::string(bytes, 7), std::string("one\0two", 7));
    EXPECT_TRUE(stream->AtEnd());
    // Three back from the end of 7 bytes is index 4, the 't'. Reading it moves to 5, and the
    // refused seek below must leave the position there.
    ASSERT_TRUE(stream->Seek(-3, SEEK_END));
    EXPECT_EQ(stream->GetByte(), 't');
    EXPECT_FALSE(stream->Seek(-1, SEEK_SET));
    EXPECT_EQ(stream->Tell(), 5);
}

TEST_F(MemoryFiles, APathNotHeldStillOpensFromTheDisk) {
    platform::SystemError error;
    EXPECT_EQ(platform::Stream::Open(kPath, "rb", error), nullptr);
    EXPECT_EQ(platform::memory::Open(kPath, "rb"), nullptr);
}

TEST_F(MemoryFiles, CreatingEmptiesAndAppendingWritesAtTheEnd) {
    platform::memory::Put(kPath, "earlier");
    auto created = Open("wb+");
    ASSERT_NE(created, nullptr);
    // The open alone empties the held bytes, before anything is written.
    EXPECT_EQ(*platform::memory::Get(kPath), "");
    ASSERT_TRUE(created->Write("abc", 3));
    ASSERT_TRUE(created->Close());
    EXPECT_EQ(*platform::memory::Get(kPath), "abc");

    auto appended = Open("ab");
    ASSERT_NE(appended, nullptr);
    ASSERT_TRUE(appended->Write("de", 2));
    ASSERT_TRUE(appended->Close());
    EXPECT_EQ(*platform::memory::Get(kPath), "abcde");
}

// A write beyond the end leaves zeros between, as a file does.
TEST_F(MemoryFiles, AWriteBeyondTheEndFillsTheGapWithZeros) {
    platform::memory::Put(kPath, "ab");
    auto stream = Open("rb+");
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->Seek(5, SEEK_SET));
    ASSERT_TRUE(stream->Write("z", 1));
    EXPECT_EQ(stream->Length(), 6);
    ASSERT_TRUE(stream->Close());
    EXPECT_EQ(*platform::memory::Get(kPath), std::string("ab\0\0\0z", 6));
}

// Random reads, writes and seeks over several of the small buffers a memory
// file's stream takes, read ahead included: the bytes and every answer agree
// with a plain string.
TEST_F(MemoryFiles, MixedOperationsMatchAPlainString) {
    std::mt19937 random(11);
    std::string model(3 * platform::memory::kStreamBufferSize + 17, '\0');
    for (char& c : model) c = static_cast<char>('a' + random() % 26);
    platform::memory::Put(kPath, model);
    auto stream = Open("rb+");
    ASSERT_NE(stream, nullptr);
    std::size_t position = 0;
    for (int step = 0; step < 2000; ++step) {
        // Runs from 0 to 99 bytes more than one buffer, so empty requests and ones that span
        // buffers both occur.
        const std::size_t count = random() % (platform::memory::kStreamBufferSize + 100);
        switch (random() % 3) {
        case 0: {
            std::string got(count, '\0');
            got.resize(stream->Read(got.data(), count));
            const std::string expected = model.substr(std::min(position, model.size()), count);
            ASSERT_EQ(got, expected) << "step " << step;
            position += got.size();
            break;
        }
        case 1: {
            const std::string data(count, static_cast<char>('A' + step % 26));
            ASSERT_TRUE(stream->Write(data.data(), data.size()));
            // The model grows first, so that replace overwrites exactly count bytes instead of
            // inserting some.
            if (model.size() < position + count) model.resize(position + count);
            model.replace(position, count, data);
            position += count;
            break;
        }
        default:
            // The extra one lets the seek land on the end itself, where a read gives nothing and a
            // write appends.
            position = random() % (model.size() + 1);
            ASSERT_TRUE(stream->Seek(static_cast<std::int64_t>(position), SEEK_SET));
            break;
        }
        ASSERT_EQ(stream->Tell(), static_cast<std::int64_t>(position)) << "step " << step;
    }
    ASSERT_EQ(stream->Length(), static_cast<std::int64_t>(model.size()));
    ASSERT_TRUE(stream->Close());
    EXPECT_EQ(*platform::memory::Get(kPath), model);
}

}  // namespace
