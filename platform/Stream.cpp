#include "platform/Stream.h"

#include <sys/types.h>

namespace platform {
namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
}

std::unique_ptr<Stream> Stream::Open(const std::string& path, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        return nullptr;
    }
    auto buffer = std::make_unique<char[]>(kBufferSize);
    std::setvbuf(file, buffer.get(), _IOFBF, kBufferSize);
    return std::unique_ptr<Stream>(new Stream(file, std::move(buffer)));
}

Stream::Stream(std::FILE* file, std::unique_ptr<char[]> buffer)
    : file_(file), buffer_(std::move(buffer)) {}

Stream::~Stream() { Close(); }

bool Stream::Close() {
    if (file_ == nullptr) {
        return true;
    }
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

std::size_t Stream::Read(void* data, std::size_t size) { return std::fread(data, 1, size, file_); }

bool Stream::Write(const void* data, std::size_t size) {
    return std::fwrite(data, 1, size, file_) == size;
}

bool Stream::AtEnd() const { return std::feof(file_) != 0; }

std::int64_t Stream::Tell() const {
#if defined(_WIN32)
    return _ftelli64(file_);
#else
    return ftello(file_);
#endif
}

bool Stream::Seek(std::int64_t offset, int origin) {
#if defined(_WIN32)
    return _fseeki64(file_, offset, origin) == 0;
#else
    return fseeko(file_, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::int64_t Stream::Length() {
    const std::int64_t here = Tell();
    if (here < 0 || !Seek(0, SEEK_END)) {
        return -1;
    }
    const std::int64_t length = Tell();
    Seek(here, SEEK_SET);
    return length;
}

}  // namespace platform
