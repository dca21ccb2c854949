#include "platform/Stream.h"

#include <sys/types.h>

#if !defined(_WIN32)
#include <signal.h>
#endif

#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/FaultHooks.h"
#if defined(ZIRORUZE_MEMORY_FILES)
#include "platform/MemoryFiles.h"
#endif
#include "platform/NativeFile.h"

namespace platform {
namespace {

std::int64_t FileTell(std::FILE* file) {
#if defined(_WIN32)
    return _ftelli64(file);
#else
    return ftello(file);
#endif
}

std::FILE* FileOpen(const std::string& path, const char* mode) {
#if defined(_WIN32)
    // UTF-8 paths reach the system as UTF-16; the narrow fopen would take
    // them for the ANSI code page.
    return _wfopen(PathToWide(path).c_str(), PathToWide(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// The largest file size any stream may write while a FullDisk lives; -1
// without one. Atomic, as the streams' workers write too.
std::atomic<std::int64_t> fullDiskLimit{-1};

// What the system says when a write passes the limit.
std::error_code FullDiskCode() {
#if defined(_WIN32)
    return {112 /* ERROR_DISK_FULL */, std::system_category()};
#else
    return {EFBIG, std::system_category()};
#endif
}

// The code a C library call that failed left: the system's own, else the
// runtime's errno (msvcrt reports some failures that way), else an I/O error.
std::error_code CallError() {
    if (const std::error_code code = LastError()) return code;
    if (errno != 0) return {errno, std::generic_category()};
    return std::make_error_code(std::errc::io_error);
}

// Before every C library call whose failure is kept: no stale code is taken
// for its own.
void ClearErrors() {
    ClearLastError();
    errno = 0;
}

// The system's code when the positioning fails.
bool FileSeek(std::FILE* file, const std::string& path, std::int64_t offset, int origin, std::error_code& code) {
    ClearErrors();
    bool placed = !faults::Fails(Operation::Seek, path);
#if defined(_WIN32)
    placed = placed && _fseeki64(file, offset, origin) == 0;
#else
    placed = placed && fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
    if (!placed) code = CallError();
    return placed;
}

Operation OpenOperation(const char* mode) {
    if (std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr) return Operation::Create;
    return std::strchr(mode, '+') != nullptr ? Operation::Write : Operation::Open;
}

// The kind of call an open is: of a file that stands, or of a new one.
Operation OpenKind(const char* mode) {
    return OpenOperation(mode) == Operation::Create ? Operation::Create : Operation::Open;
}

// A write past a file-size limit (RLIMIT_FSIZE) then fails with EFBIG and is
// reported as a full disk is, instead of the signal ending the process. Done
// at every open, where every program's files are written, so that no program
// can forget it and none can undo it for a stream opened later.
void IgnoreFileSizeSignal() {
#if !defined(_WIN32)
    signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace

Stream::FullDisk::FullDisk(std::int64_t bytes) { fullDiskLimit = bytes; }

Stream::FullDisk::~FullDisk() { fullDiskLimit = -1; }

// A thread that runs one of the stream's jobs at a time.
class Stream::Worker {
public:
    explicit Worker(Stream& stream) : stream_(stream), thread_([this] { Run(); }) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void Start(void (Stream::*job)()) {
        {
            const std::lock_guard lock(mutex_);
            job_ = job;
        }
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return job_ == nullptr; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return job_ != nullptr || stopping_; });
            if (job_ == nullptr) return;
            const auto job = job_;
            lock.unlock();
            (stream_.*job)();
            lock.lock();
            job_ = nullptr;
            changed_.notify_all();
        }
    }

    Stream& stream_;
    std::mutex mutex_;
    std::condition_variable changed_;
    void (Stream::*job_)() = nullptr;
    bool stopping_ = false;
    std::thread thread_;
};

std::unique_ptr<Stream> Stream::Open(const std::string& path, const char* mode, SystemError& error) {
    IgnoreFileSizeSignal();
#if defined(ZIRORUZE_MEMORY_FILES)
    // glibc reads an unbuffered FILE of its own making byte by byte: the
    // FILE keeps its buffer.
    if (std::FILE* held = memory::Open(path, mode)) return Adopt(held, path, memory::kStreamBufferSize, false);
#endif
    ClearErrors();
    std::FILE* file = faults::Fails(OpenKind(mode), path) ? nullptr : FileOpen(path, mode);
    if (file == nullptr) {
        error = {OpenOperation(mode), path, CallError()};
        return nullptr;
    }
    return Adopt(file, path);
}

std::unique_ptr<Stream> Stream::CreateNew(const std::string& path, SystemError& error) {
    IgnoreFileSizeSignal();
    std::error_code code = faults::Code(Operation::Create, path);
    std::FILE* file = code ? nullptr : CreateNewFile(path, code);
    if (file == nullptr) {
        error = {Operation::Create, path, code};
        return nullptr;
    }
    return Adopt(file, path);
}

std::unique_ptr<Stream> Stream::Adopt(std::FILE* file, std::string path, std::size_t bufferSize, bool unbuffered) {
    // The stream buffers; the FILE passes every call straight to the system.
    if (unbuffered) std::setvbuf(file, nullptr, _IONBF, 0);
    auto stream =
        std::unique_ptr<Stream>(new Stream(file, std::move(path), std::make_unique_for_overwrite<char[]>(bufferSize)));
    stream->bufferSize_ = bufferSize;
    stream->base_ = FileTell(file);
    return stream;
}

Stream::Stream(std::FILE* file, std::string path, std::unique_ptr<char[]> buffer)
    : file_(file), path_(std::move(path)), buffer_(std::move(buffer)), next_(buffer_.get()), end_(buffer_.get()) {}

bool Stream::Place(std::int64_t offset, int origin) {
    std::error_code code;
    if (FileSeek(file_, path_, offset, origin, code)) return true;
    Keep(Operation::Seek, code);
    return false;
}

void Stream::Keep(Operation operation, std::error_code code) {
    if (!failure_) failure_ = SystemError{operation, path_, code};
}

Stream::~Stream() { Close(); }

bool Stream::Close() {
    if (file_ == nullptr) {
        return true;
    }
    const bool flushed = Flush();
    worker_.reset();
    // The FILE holds no bytes of its own, but a file system may store at
    // the close what its writes took (NFS, a quota): a failed close after
    // writes is bytes not put on the disk, as a failed sync. A stream only
    // read loses nothing by it. Its hook is a Close, told apart from the
    // flush to the disk, which Sync alone makes.
    std::error_code code = written_ ? faults::Code(Operation::Close, path_) : std::error_code();
    ClearErrors();
    if (std::fclose(file_) != 0 && written_ && !code) code = CallError();
    if (code) Keep(Operation::Sync, code);
    file_ = nullptr;
    failed_ = false;
    return flushed && !code;
}

bool Stream::Sync() {
    if (file_ == nullptr) {
        return false;
    }
    const bool flushed = Flush();
    std::error_code code;
    if (SyncFile(file_, path_, code)) return flushed;
    Keep(Operation::Sync, code);
    return false;
}

int Stream::Underflow() {
    if (!Fill()) {
        return EOF;
    }
    return static_cast<unsigned char>(*next_++);
}

bool Stream::Fill() {
    if (atEnd_ || readFailed_ || file_ == nullptr) {
        return false;
    }
    if (mode_ == Mode::Writing && !Settle()) {
        return false;
    }
    const bool onwards = mode_ == Mode::Reading;
    if (onwards && base_ >= 0) {
        base_ += end_ - buffer_.get();
    }
    mode_ = Mode::Reading;
    std::size_t got = 0;
    std::error_code code;
    if (job_ == Job::ReadAhead) {
        worker_->Wait();
        job_ = Job::None;
        std::swap(buffer_, spare_);
        got = jobSize_;
        code = jobCode_;
    } else {
        got = ReadIn(buffer_.get(), code);
    }
    next_ = buffer_.get();
    end_ = next_ + got;
    if (code) {
        // The bytes read before the failure are the caller's; nothing after.
        Keep(Operation::Read, code);
        readFailed_ = true;
        return got != 0;
    }
    if (got == 0) {
        // Nothing read and no error is the end, whatever the runtime's flag says.
        atEnd_ = true;
        return false;
    }
    // Reading on through a file: the next buffer is read while this one is
    // used. A short read is the end, or near it.
    if (onwards && got == bufferSize_ && StartWorker()) {
        job_ = Job::ReadAhead;
        worker_->Start(&Stream::ReadAhead);
    }
    return true;
}

std::size_t Stream::Read(void* data, std::size_t size) {
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        if (next_ == end_ && !Fill()) {
            break;
        }
        const std::size_t count = std::min(static_cast<std::size_t>(end_ - next_), size - done);
        std::memcpy(out + done, next_, count);
        next_ += count;
        done += count;
    }
    return done;
}

bool Stream::Flush() {
    if (!Finish() || mode_ != Mode::Writing || pending_ == 0) {
        return !failed_;
    }
    const std::size_t size = std::exchange(pending_, 0);
    // A failed flush drops what it could not write, as the C library does.
    std::error_code code;
    const std::size_t written = WriteOut(buffer_.get(), size, code);
    if (written == size) {
        base_ += static_cast<std::int64_t>(written);
        return !failed_;
    }
    Failed(code);
    return false;
}

void Stream::Failed(std::error_code code) {
    Keep(Operation::Write, code);
    failed_ = true;
    std::clearerr(file_);
    base_ = FileTell(file_);
}

bool Stream::Settle() {
    // The C library wants a positioning between reading and writing on the
    // FILE too, so one is made at every change of direction.
    bool ok = Finish();
    if (mode_ == Mode::Writing) {
        ok = Flush() && ok;
    } else if (mode_ == Mode::Reading && base_ >= 0) {
        base_ += next_ - buffer_.get();
    }
    if (mode_ != Mode::Idle && (base_ < 0 || !Place(base_, SEEK_SET))) {
        base_ = -1;
    }
    next_ = end_ = buffer_.get();
    mode_ = Mode::Idle;
    return ok;
}

bool Stream::Write(const void* data, std::size_t size) {
    if (file_ == nullptr || failed_) {
        return false;
    }
    if (mode_ != Mode::Writing) {
        Settle();
        mode_ = Mode::Writing;
        pending_ = 0;
    }
    written_ = true;
    if (pending_ + size > bufferSize_ && !PassOn()) {
        return false;
    }
    if (size >= bufferSize_) {
        if (!Finish()) {
            return false;
        }
        std::error_code code;
        const std::size_t written = WriteOut(static_cast<const char*>(data), size, code);
        if (written != size) {
            Failed(code);
            return false;
        }
        base_ += static_cast<std::int64_t>(written);
        return true;
    }
    std::memcpy(buffer_.get() + pending_, data, size);
    pending_ += size;
    return true;
}

bool Stream::PassOn() {
    if (!Finish()) {
        return false;
    }
    if (pending_ == 0) {
        return true;
    }
    if (!StartWorker()) {
        return Flush();
    }
    std::swap(buffer_, spare_);
    next_ = end_ = buffer_.get();
    jobSize_ = pending_;
    job_ = Job::WriteBehind;
    worker_->Start(&Stream::WriteBehind);
    base_ += static_cast<std::int64_t>(pending_);
    pending_ = 0;
    return true;
}

bool Stream::StartWorker() {
    if (worker_) {
        return true;
    }
    try {
        spare_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
        worker_ = std::make_unique<Worker>(*this);
    } catch (const std::system_error&) {
        // No thread to be had: the stream does its own reading and writing.
        return false;
    }
    return true;
}

// The codes are the worker's own, taken on its thread.
void Stream::ReadAhead() {
    jobCode_.clear();
    jobSize_ = ReadIn(spare_.get(), jobCode_);
}

void Stream::WriteBehind() {
    jobCode_.clear();
    jobWritten_ = WriteOut(spare_.get(), jobSize_, jobCode_) == jobSize_;
}

std::size_t Stream::ReadIn(char* buffer, std::error_code& code) {
    const std::size_t room = faults::Room(Operation::Read, path_, bufferSize_, code);
    ClearErrors();
    const std::size_t got = std::fread(buffer, 1, room, file_);
    if (std::ferror(file_) != 0) {
        code = CallError();
        std::clearerr(file_);
    }
    return got;
}

std::size_t Stream::WriteOut(const char* data, std::size_t size, std::error_code& code) {
    const std::int64_t limit = fullDiskLimit;
    std::size_t room = size;
    if (limit >= 0) {
        const std::int64_t at = std::max<std::int64_t>(FileTell(file_), 0);
        room = static_cast<std::size_t>(std::clamp<std::int64_t>(limit - at, 0, static_cast<std::int64_t>(size)));
    }
    std::error_code injected;
    room = faults::Room(Operation::Write, path_, room, injected);
    ClearErrors();
    const std::size_t written = std::fwrite(data, 1, room, file_);
    if (written != room) {
        code = CallError();
    } else if (injected) {
        code = injected;
    } else if (written != size) {
        code = FullDiskCode();
    }
    return written;
}

bool Stream::Finish() {
    const Job job = std::exchange(job_, Job::None);
    if (job == Job::None) {
        return true;
    }
    worker_->Wait();
    if (job == Job::ReadAhead) {
        // The file goes back to the end of the bytes the caller has.
        if (jobSize_ > 0) {
            Place(-static_cast<std::int64_t>(jobSize_), SEEK_CUR);
        }
        return true;
    }
    if (jobWritten_) {
        return true;
    }
    // What follows a failed write is dropped with it, as a failed flush
    // drops what it could not write.
    pending_ = 0;
    Failed(jobCode_);
    return false;
}

std::int64_t Stream::Tell() const {
    if (base_ < 0) {
        return -1;
    }
    switch (mode_) {
    case Mode::Reading: return base_ + (next_ - buffer_.get());
    case Mode::Writing: return base_ + static_cast<std::int64_t>(pending_);
    case Mode::Idle: break;
    }
    return base_;
}

bool Stream::Seek(std::int64_t offset, int origin) {
    if (file_ == nullptr) {
        return false;
    }
    if (origin == SEEK_CUR) {
        const std::int64_t here = Tell();
        if (here < 0) {
            return false;
        }
        offset += here;
        origin = SEEK_SET;
    }
    // Within the bytes read ahead the buffer stays, as the C library keeps
    // it. The file is still positioned where it stands: a C runtime may keep
    // the end of the file below the FILE, where clearerr does not reach and
    // only a seek clears it (msvcrt does), and bytes added since must show.
    if (mode_ == Mode::Reading && origin == SEEK_SET && base_ >= 0 && offset >= base_ &&
        offset <= base_ + (end_ - buffer_.get())) {
        Finish();
        std::clearerr(file_);
        if (Place(0, SEEK_CUR)) {
            next_ = buffer_.get() + (offset - base_);
            atEnd_ = false;
            readFailed_ = false;
            return true;
        }
    }
    // Buffered writes that cannot be written, or a write that failed before,
    // make the positioning fail, and the stream stays where it was. Told so,
    // the caller goes on from a position of its own: the failure is spent.
    if (!Settle()) {
        failed_ = false;
        return false;
    }
    if ((origin == SEEK_SET && offset < 0) || !Place(offset, origin)) {
        return false;
    }
    base_ = origin == SEEK_SET ? offset : FileTell(file_);
    atEnd_ = false;
    readFailed_ = false;
    return true;
}

std::int64_t Stream::Length() {
    // A length without the bytes that failed to reach the file would pass
    // for the length of what was written.
    if (file_ == nullptr || !Flush()) {
        return -1;
    }
    ClearErrors();
    if (faults::Fails(Operation::Size, path_)) {
        Keep(Operation::Size, CallError());
        return -1;
    }
    // The FILE stands at the end of what is buffered; it is put back there.
    const std::int64_t here = FileTell(file_);
    if (here < 0) {
        Keep(Operation::Size, CallError());
        return -1;
    }
    if (!Place(0, SEEK_END)) {
        return -1;
    }
    const std::int64_t length = FileTell(file_);
    if (length < 0) Keep(Operation::Size, CallError());
    return Place(here, SEEK_SET) ? length : -1;
}

}  // namespace platform
