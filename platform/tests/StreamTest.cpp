#include "platform/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

// A file's bytes and a position: what every operation of the stream must
// agree with, whatever it keeps buffered.
struct Model {
    std::string bytes;
    std::size_t position = 0;

    std::string Read(std::size_t count) {
        const std::size_t taken = std::min(count, bytes.size() - position);
        std::string out = bytes.substr(position, taken);
        position += taken;
        return out;
    }
    void Write(const std::string& data) {
        bytes.replace(position, std::min(data.size(), bytes.size() - position), data);
        position += data.size();
    }
};

std::string Pattern(std::mt19937& random, std::size_t count) {
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>('a' + random() % 26);
    return out;
}

// Random reads (byte by byte, in blocks, by Peek and Skip, and on through
// several buffers, which the stream reads ahead), writes, seeks from every
// origin and length queries, with sizes around the buffer's, on a file
// opened for update; every result and the final file match the model.
TEST(Stream, MixedOperationsMatchAPlainByteModel) {
    platform::SystemError error;
    TempFolder dir;
    std::mt19937 random(20251);
    Model model;
    constexpr std::size_t kBuffer = platform::Stream::kBufferSize;
    model.bytes = Pattern(random, 4 * kBuffer);
    const std::string path = dir.Write("dati.bin", model.bytes);
    auto stream = platform::Stream::Open(path, "rb+", error);
    ASSERT_TRUE(stream);

    const std::size_t sizes[] = {1, 7, 4096, kBuffer - 1, kBuffer, kBuffer + 1, kBuffer * 3 / 2};
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::size_t count = sizes[random() % std::size(sizes)] % (step % 5 == 0 ? ~0u : 300u);
        switch (random() % 8) {
        case 0: {
            std::string got;
            for (std::size_t i = 0; i < count; ++i) {
                const int c = stream->GetByte();
                if (c == EOF) break;
                got.push_back(static_cast<char>(c));
            }
            ASSERT_EQ(got, model.Read(count));
            break;
        }
        case 1: {
            std::string got(count, '\0');
            got.resize(stream->Read(got.data(), count));
            ASSERT_EQ(got, model.Read(count));
            break;
        }
        case 2: {
            const std::string_view ahead = stream->Peek();
            ASSERT_EQ(ahead.empty(), model.position == model.bytes.size());
            const std::size_t taken = std::min(count, ahead.size());
            ASSERT_EQ(std::string(ahead.substr(0, taken)), model.Read(taken));
            stream->Skip(taken);
            break;
        }
        case 3: {
            const std::string data = Pattern(random, count);
            ASSERT_TRUE(stream->Write(data.data(), data.size()));
            model.Write(data);
            break;
        }
        case 4: {
            const std::size_t target = random() % (model.bytes.size() + 1);
            ASSERT_TRUE(stream->Seek(static_cast<std::int64_t>(target), SEEK_SET));
            model.position = target;
            break;
        }
        case 5: {
            const auto back = -static_cast<std::int64_t>(random() % (model.position + 1));
            if (random() % 2 == 0) {
                ASSERT_TRUE(stream->Seek(back, SEEK_CUR));
                model.position = static_cast<std::size_t>(static_cast<std::int64_t>(model.position) + back);
            } else {
                const auto fromEnd = -static_cast<std::int64_t>(random() % (model.bytes.size() + 1));
                ASSERT_TRUE(stream->Seek(fromEnd, SEEK_END));
                model.position = static_cast<std::size_t>(static_cast<std::int64_t>(model.bytes.size()) + fromEnd);
            }
            break;
        }
        case 6: ASSERT_EQ(stream->Length(), static_cast<std::int64_t>(model.bytes.size())); break;
        default: {
            const std::size_t target = count * 3;
            std::string got;
            while (got.size() < target) {
                const std::string_view ahead = stream->Peek();
                if (ahead.empty()) break;
                const std::size_t taken = std::min(ahead.size(), target - got.size());
                got.append(ahead.substr(0, taken));
                stream->Skip(taken);
            }
            ASSERT_EQ(got, model.Read(target));
            break;
        }
        }
        ASSERT_EQ(stream->Tell(), static_cast<std::int64_t>(model.position));
    }
    ASSERT_TRUE(stream->Close());
    EXPECT_EQ(TempFolder::Read(path), model.bytes);
}

// Positions just inside, at and just past the end of the bytes read ahead.
TEST(Stream, SeeksAroundTheReadAheadLandOnTheRightByte) {
    platform::SystemError error;
    TempFolder dir;
    std::mt19937 random(7);
    const std::string bytes = Pattern(random, platform::Stream::kBufferSize * 5 / 2);
    auto stream = platform::Stream::Open(dir.Write("dati.bin", bytes), "rb", error);
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->GetByte(), static_cast<unsigned char>(bytes[0]));
    const std::int64_t ahead = static_cast<std::int64_t>(stream->Peek().size()) + 1;
    for (const std::int64_t target : {ahead - 1, ahead, ahead + 1, std::int64_t{0}, ahead + 1}) {
        ASSERT_TRUE(stream->Seek(target, SEEK_SET));
        EXPECT_EQ(stream->GetByte(), static_cast<unsigned char>(bytes[static_cast<std::size_t>(target)])) << target;
        EXPECT_EQ(stream->Tell(), target + 1);
    }
}

TEST(Stream, TheEndIsStickyUntilTheNextPositioning) {
    platform::SystemError error;
    TempFolder dir;
    const std::string path = dir.Write("dati.txt", "ab");
    auto reader = platform::Stream::Open(path, "rb", error);
    auto writer = platform::Stream::Open(path, "rb+", error);
    ASSERT_TRUE(reader && writer);

    EXPECT_EQ(reader->GetByte(), 'a');
    EXPECT_EQ(reader->GetByte(), 'b');
    EXPECT_FALSE(reader->AtEnd());
    EXPECT_EQ(reader->GetByte(), EOF);
    EXPECT_TRUE(reader->AtEnd());

    // Bytes added by someone else are seen only after a positioning.
    ASSERT_TRUE(writer->Seek(0, SEEK_END));
    ASSERT_TRUE(writer->Write("c", 1));
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ(reader->GetByte(), EOF);
    EXPECT_TRUE(reader->Peek().empty());
    ASSERT_TRUE(reader->Seek(0, SEEK_CUR));
    EXPECT_FALSE(reader->AtEnd());
    EXPECT_EQ(reader->GetByte(), 'c');
}

TEST(Stream, ARefusedPositioningKeepsThePosition) {
    platform::SystemError error;
    TempFolder dir;
    auto stream = platform::Stream::Open(dir.Write("dati.txt", "abcdef"), "rb", error);
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->GetByte(), 'a');
    EXPECT_FALSE(stream->Seek(-5, SEEK_CUR));
    EXPECT_FALSE(stream->Seek(-1, SEEK_SET));
    EXPECT_EQ(stream->Tell(), 1);
    EXPECT_EQ(stream->GetByte(), 'b');
}

// Buffered bytes that cannot be written fail the next positioning or the
// close, never silently; a write larger than the buffer fails at once. The
// system's file-size limit and the simulated full disk must fail alike.
// A write cut by a file-size limit or a full disk is kept as one, with the
// system's code: EFBIG under RLIMIT_FSIZE, the process going on.
void ExpectFullDisk(const std::optional<platform::SystemError>& failure, const std::string& path) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->operation, platform::Operation::Write);
    EXPECT_EQ(failure->path, path);
    EXPECT_EQ(failure->code.category(), std::system_category());
    EXPECT_EQ(platform::CauseOf(*failure), platform::Cause::DiskFull) << failure->code.message();
}

template <class Limit>
class StreamWriteFailure : public ::testing::Test {};
using Limits = ::testing::Types<FileSizeLimit, platform::Stream::FullDisk>;
TYPED_TEST_SUITE(StreamWriteFailure, Limits);

TYPED_TEST(StreamWriteFailure, WritesThatCannotReachTheFileAreReported) {
    using Limit = TypeParam;
    TempFolder dir;
    platform::SystemError error;
    const std::string small(1000, 'x');
    const std::string large(platform::Stream::kBufferSize + 1, 'y');
    {
        auto stream = platform::Stream::Open(dir / "uno.txt", "wb+", error);
        Limit limit(500);
        ASSERT_TRUE(stream->Write(small.data(), small.size()));
        EXPECT_FALSE(stream->Seek(0, SEEK_CUR));
        EXPECT_TRUE(stream->Seek(0, SEEK_SET));  // the failed bytes were dropped
        EXPECT_FALSE(stream->Write(large.data(), large.size()));
        ExpectFullDisk(stream->Failure(), dir / "uno.txt");
    }
    {
        auto stream = platform::Stream::Open(dir / "due.txt", "wb+", error);
        Limit limit(500);
        ASSERT_TRUE(stream->Write(small.data(), small.size()));
        EXPECT_FALSE(stream->Close());
    }
    EXPECT_EQ(TempFolder::Read(dir / "due.txt"), small.substr(0, 500));

    // Many small writes, buffers written behind the caller: the one that
    // fails is reported by a later write, also when the close would succeed.
    std::string written;
    bool failed = false;
    {
        auto stream = platform::Stream::Open(dir / "tre.txt", "wb+", error);
        {
            Limit limit(200 * 1024);
            std::mt19937 random(5);
            // Enough for three buffers: the second hand-over reports the first.
            for (std::size_t i = 0; i < 3 * platform::Stream::kBufferSize / 1000 && !failed; ++i) {
                const std::string line = Pattern(random, 1000);
                failed = !stream->Write(line.data(), line.size());
                written += line;
            }
        }
        failed = !stream->Close() || failed;
        ExpectFullDisk(stream->Failure(), dir / "tre.txt");
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(TempFolder::Read(dir / "tre.txt").substr(0, 200 * 1024), written.substr(0, 200 * 1024));
}

// A buffer written behind the caller reaches the file, the last one does
// not fit: the length asked then, and the close, report the cut file.
TEST(Stream, ALengthAfterAFailedFlushReportsItAndSoDoesTheClose) {
    platform::SystemError error;
    TempFolder dir;
    const std::string line(1024, 'z');
    auto stream = platform::Stream::Open(dir / "cut.txt", "wb+", error);
    ASSERT_TRUE(stream);
    {
        FileSizeLimit limit(600 * 1024);
        for (int i = 0; i < 768; ++i) ASSERT_TRUE(stream->Write(line.data(), line.size()));
        EXPECT_EQ(stream->Length(), -1);
        EXPECT_EQ(stream->Length(), -1);
        EXPECT_FALSE(stream->Write(line.data(), line.size()));
        EXPECT_FALSE(stream->Sync());
    }
    EXPECT_FALSE(stream->Close());
    EXPECT_EQ(std::filesystem::file_size(dir / "cut.txt"), 600u * 1024u);
}

}  // namespace

namespace {

TEST(StreamCreateNew, WritesANewFileAndSyncsIt) {
    platform::SystemError error;
    TempFolder dir;
    auto stream = platform::Stream::CreateNew(dir / "new.csv", error);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->Write("abc", 3));
    EXPECT_TRUE(stream->Sync());
    EXPECT_EQ(TempFolder::Read(dir / "new.csv"), "abc");
    ASSERT_TRUE(stream->Seek(0, SEEK_SET));
    EXPECT_EQ(stream->GetByte(), 'a');
    EXPECT_TRUE(stream->Close());
}

// Nothing that stands at the path is opened, emptied or written through.
TEST(StreamCreateNew, RefusesAnExistingFileAFolderAndAnyLink) {
    platform::SystemError error;
    TempFolder dir;
    const std::string existing = dir.Write("out.csv", "earlier");
    std::filesystem::create_directory(dir.path() / "folder");
    EXPECT_FALSE(platform::Stream::CreateNew(existing, error));
    EXPECT_FALSE(platform::Stream::CreateNew(dir / "folder", error));
    EXPECT_EQ(TempFolder::Read(existing), "earlier");
#if !defined(_WIN32)
    const std::string target = dir.Write("target.txt", "user data");
    std::filesystem::create_symlink(target, dir.path() / "link.csv");
    std::filesystem::create_symlink(dir / "nothing", dir.path() / "dangling.csv");
    EXPECT_FALSE(platform::Stream::CreateNew(dir / "link.csv", error));
    EXPECT_FALSE(platform::Stream::CreateNew(dir / "dangling.csv", error));
    EXPECT_EQ(TempFolder::Read(target), "user data");
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing"));
#endif
}

TEST(StreamCreateNew, SyncReportsAWriteThatCouldNotBeMade) {
#if defined(_WIN32)
    GTEST_SKIP() << "the file-size limit is POSIX only";
#else
    TempFolder dir;
    platform::SystemError error;
    auto stream = platform::Stream::CreateNew(dir / "full.csv", error);
    ASSERT_TRUE(stream);
    const FileSizeLimit limit(16);
    ASSERT_TRUE(stream->Write(std::string(64, 'x').data(), 64));
    EXPECT_FALSE(stream->Sync());
#endif
}

// A read the system refuses is a read error with its code, never the end
// of the data: here a folder, which POSIX lets "rb" open and read() refuses.
TEST(StreamFailure, AFailedReadIsKeptAndIsNotTheEnd) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows does not open a folder as a file";
#else
    TempFolder dir;
    platform::SystemError error;
    auto stream = platform::Stream::Open(dir.path().string(), "rb", error);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetByte(), EOF);
    EXPECT_TRUE(stream->Peek().empty());
    char byte;
    EXPECT_EQ(stream->Read(&byte, 1), 0u);
    EXPECT_FALSE(stream->AtEnd());
    ASSERT_TRUE(stream->Failure());
    EXPECT_EQ(stream->Failure()->operation, platform::Operation::Read);
    EXPECT_EQ(stream->Failure()->path, dir.path().string());
    EXPECT_EQ(stream->Failure()->code, std::errc::is_a_directory);
#endif
}

// A file-size limit ends no process that writes through a stream: with
// SIGXFSZ at its default, the write past the limit fails with EFBIG.
TEST(StreamFailure, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
#if defined(_WIN32)
    GTEST_SKIP() << "the file-size limit is POSIX only";
#else
    TempFolder dir;
    platform::SystemError error;
    signal(SIGXFSZ, SIG_DFL);
    auto stream = platform::Stream::CreateNew(dir / "limited.csv", error);
    ASSERT_TRUE(stream);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = stream->Write(std::string(64, 'x').data(), 64) && stream->Sync();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    ASSERT_TRUE(stream->Failure());
    EXPECT_EQ(stream->Failure()->code, std::errc::file_too_large);
    EXPECT_EQ(platform::CauseOf(*stream->Failure()), platform::Cause::DiskFull);
#endif
}

}  // namespace
