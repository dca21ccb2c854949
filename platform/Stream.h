#pragma once
// A buffered file stream with 64-bit positions, over the C library's FILE.
// The per-byte read is inline so that line readers stay cheap.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

class Stream {
public:
    // stdio mode text ("rb", "rb+", "wb+"); null when the file cannot be opened.
    static std::unique_ptr<Stream> Open(const std::string& path, const char* mode);

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream();

    // The next byte, or EOF at the end of the stream or on an error.
    int GetByte() {
#if defined(_WIN32)
        return _getc_nolock(file_);
#else
        return getc_unlocked(file_);
#endif
    }
    std::size_t Read(void* data, std::size_t size);
    bool Write(const void* data, std::size_t size);
    bool AtEnd() const;

    // -1 when the position is unknown.
    std::int64_t Tell() const;
    // origin is SEEK_SET, SEEK_CUR or SEEK_END.
    bool Seek(std::int64_t offset, int origin);
    // Length of the stream; the position is kept. -1 when unknown.
    std::int64_t Length();

    // Flushes and closes; false when buffered data could not be written.
    bool Close();

private:
    Stream(std::FILE* file, std::unique_ptr<char[]> buffer);

    std::FILE* file_;
    std::unique_ptr<char[]> buffer_;
};

}  // namespace platform
