#pragma once
// A buffered file stream with 64-bit positions. The stream keeps its own
// buffer over an unbuffered C library FILE, so that line readers can scan
// the buffered bytes in bulk instead of one call per byte, and so that
// switching between reading and writing needs no positioning by the caller.
// Reading on through a file, the next buffer is read on a thread of the
// stream's own while the caller uses this one; a long run of writes goes to
// the file on that thread, one buffer behind the caller, and a write that
// fails there is reported by the next call that writes, positions, measures
// or closes. A failed write is kept, and every later write, measure, sync
// and close reports it, until a positioning reports it or the close.
// A read that fails ends the reading as the end of the file does, until the
// next positioning, but AtEnd stays false. The first failure of a read, a
// write, a sync, a positioning or a measure is kept with the system's code
// (Failure).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SystemError.h"

namespace platform {

class Stream {
public:
    // Large enough that reading and writing cost few system calls and few
    // hand-overs to the worker, small enough that three open tracks, two of
    // them with a spare buffer, stay well inside the memory budget.
#if defined(ZIRORUZE_FUZZ)
    // Fuzz builds keep it small: every input crosses the buffer's end, and
    // no input pays for a large allocation under the sanitizers.
    static constexpr std::size_t kBufferSize = 4096;
#else
    static constexpr std::size_t kBufferSize = 512 * 1024;
#endif

    // stdio mode text ("rb", "rb+", "wb+"); null when the file cannot be
    // opened, the error saying why: an Open for "r", a Write for "r+", a
    // Create for "w" and "a".
    static std::unique_ptr<Stream> Open(const std::string& path, const char* mode, SystemError& error);
    // A new file for reading and writing; null when the path names anything
    // already (a link is never followed) or the file cannot be created.
    static std::unique_ptr<Stream> CreateNew(const std::string& path, SystemError& error);

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream();

    // The next byte, or EOF at the end of the stream or on an error. The end
    // is sticky until the next positioning, as in the C library.
    int GetByte() {
        if (next_ != end_) {
            return static_cast<unsigned char>(*next_++);
        }
        return Underflow();
    }
    // The bytes buffered ahead of the read position, filling the buffer when
    // none are left; empty where GetByte would answer EOF. Valid until the
    // next call that reads, writes or positions.
    std::string_view Peek() {
        if (next_ == end_ && !Fill()) {
            return {};
        }
        return {next_, static_cast<std::size_t>(end_ - next_)};
    }
    // Takes count bytes of those Peek returned.
    void Skip(std::size_t count) { next_ += count; }

    std::size_t Read(void* data, std::size_t size);
    bool Write(const void* data, std::size_t size);
    // Whether a read met the end of the file; false after a failed read.
    bool AtEnd() const { return atEnd_; }
    // The first read, write, sync, positioning or measure that failed, kept
    // until the stream goes.
    const std::optional<SystemError>& Failure() const { return failure_; }

    // -1 when the position is unknown.
    std::int64_t Tell() const;
    // origin is SEEK_SET, SEEK_CUR or SEEK_END. Writes still buffered are
    // written first; false when that fails or the position is refused.
    bool Seek(std::int64_t offset, int origin);
    // Length of the stream with the bytes still buffered for writing; the
    // position is kept. -1 when unknown, or when a write failed.
    std::int64_t Length();

    // Writes what is buffered and has the system put it on the disk; false
    // when either fails.
    bool Sync();

    // Writes what is buffered and closes; false when buffered data could
    // not be written, or the close of a stream written to failed: the file
    // system did not keep bytes it took, which is kept as a failed Sync.
    bool Close();

    // A full disk for tests, on every platform: while one lives, no stream
    // writes a byte beyond `bytes` into any file, as no process writes
    // beyond RLIMIT_FSIZE on POSIX; the write that would is cut short there.
    class FullDisk {
    public:
        explicit FullDisk(std::int64_t bytes);
        ~FullDisk();
        FullDisk(const FullDisk&) = delete;
        FullDisk& operator=(const FullDisk&) = delete;
    };

private:
    enum class Mode : std::uint8_t { Idle, Reading, Writing };

    Stream(std::FILE* file, std::string path, std::unique_ptr<char[]> buffer);
    // Takes an open FILE and buffers of bufferSize bytes for it; the FILE
    // is made unbuffered unless told otherwise.
    static std::unique_ptr<Stream> Adopt(std::FILE* file, std::string path, std::size_t bufferSize = kBufferSize,
                                         bool unbuffered = true);

    int Underflow();
    // Reads ahead into the empty buffer; false at the end or on an error.
    bool Fill();
    // Leaves reading or writing: buffered writes go to the file, read-ahead
    // is dropped and the file placed at the stream's position.
    bool Settle();
    // False when buffered bytes could not be written, now or before.
    bool Flush();
    // Notes a write that failed; the stream goes on from where the file is.
    void Failed(std::error_code code);
    // Keeps the first failure.
    void Keep(Operation operation, std::error_code code);
    // Positions the file; a failure is kept.
    bool Place(std::int64_t offset, int origin);
    // The reading of `got` bytes into the buffer by fread has ended: a
    // failure is kept and ends the reading.
    void NoteRead(std::size_t got, std::error_code code);
    // Hands the full buffer to the worker to write and takes the other one.
    bool PassOn();
    // Whether the worker is there, made on first use.
    bool StartWorker();
    // The worker's jobs, on the spare buffer.
    void ReadAhead();
    void WriteBehind();
    // Every read into a buffer from the file; the count of bytes read, and
    // the system's code when the read failed.
    std::size_t ReadIn(char* buffer, std::error_code& code);
    // Every write to the file; the count of bytes written, and the
    // system's code when short.
    std::size_t WriteOut(const char* data, std::size_t size, std::error_code& code);
    // Waits for the worker's job, if any, and drops a buffer read ahead;
    // false when a write failed.
    bool Finish();

    class Worker;
    enum class Job : std::uint8_t { None, ReadAhead, WriteBehind };

    std::FILE* file_;
    std::string path_;
    std::unique_ptr<char[]> buffer_;
    // kBufferSize, but for a file held in memory in a fuzz or test build.
    std::size_t bufferSize_ = kBufferSize;
    // The buffer the worker reads into or writes from, while job_ runs.
    std::unique_ptr<char[]> spare_;
    std::unique_ptr<Worker> worker_;
    Job job_ = Job::None;
    std::size_t jobSize_ = 0;
    bool jobWritten_ = true;
    // Why the worker's job fell short; clear when it did not.
    std::error_code jobCode_;
    // Reading: [next_, end_) are the bytes read ahead. Otherwise both stand
    // at the buffer's start, so that GetByte always goes to Underflow.
    char* next_;
    char* end_;
    // Writing: the bytes buffered and not yet written.
    std::size_t pending_ = 0;
    // File position of the buffer's first byte; -1 when unknown.
    std::int64_t base_ = 0;
    Mode mode_ = Mode::Idle;
    bool atEnd_ = false;
    // A read failed; reading answers nothing until a positioning.
    bool readFailed_ = false;
    // A write failed and no positioning or close has reported it yet.
    bool failed_ = false;
    // Bytes were written: a failed close may have lost them.
    bool written_ = false;
    std::optional<SystemError> failure_;
};

}  // namespace platform
