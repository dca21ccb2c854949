/*
 * Serves C streams from strings in a process-wide map. Put fills an entry, and Open wraps it with
 * fopencookie in a FILE whose reads, writes, seeks and close come back to the callbacks here.
 * Streams on one path share the bytes, but each has its own Cursor. The mutex covers map lookups
 * and Put's assignment, not the callbacks, so threads using one path at once must order their own
 * calls.
 */
#include "platform/MemoryFiles.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace platform::memory {
namespace {

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

// Nodes of a map stay put: an open FILE keeps its string's address.
std::map<std::string, std::string, std::less<>>& Files() {
    static std::map<std::string, std::string, std::less<>> files;
    return files;
}

// Borrows the map's string, so it must not outlive the entry.
struct Cursor {
    std::string* bytes;
    off64_t position = 0;
    bool append = false;
};

ssize_t ReadBytes(void* cookie, char* data, std::size_t size) {
    auto& cursor = *static_cast<Cursor*>(cookie);
    const auto length = static_cast<off64_t>(cursor.bytes->size());
    // A seek may leave the position past the end; this reads as end of file and keeps the
    // subtraction below positive.
    if (cursor.position >= length) return 0;
    const std::size_t count = std::min(size, static_cast<std::size_t>(length - cursor.position));
    std::memcpy(data, cursor.bytes->data() + cursor.position, count);
    cursor.position += static_cast<off64_t>(count);
    return static_cast<ssize_t>(count);
}

ssize_t WriteBytes(void* cookie, const char* data, std::size_t size) {
    auto& cursor = *static_cast<Cursor*>(cookie);
    std::string& bytes = *cursor.bytes;
    if (cursor.append) cursor.position = static_cast<off64_t>(bytes.size());
    // With 3 bytes held and the position at 5, writing 2 grows the string to 7.
    const auto at = static_cast<std::size_t>(cursor.position);
    // A write past the end fills the gap with zeros, as a file does.
    if (bytes.size() < at + size) bytes.resize(at + size);
    std::memcpy(bytes.data() + at, data, size);
    cursor.position += static_cast<off64_t>(size);
    return static_cast<ssize_t>(size);
}

int SeekBytes(void* cookie, off64_t* offset, int origin) {
    auto& cursor = *static_cast<Cursor*>(cookie);
    off64_t base = 0;
    switch (origin) {
    case SEEK_SET: break;
    case SEEK_CUR: base = cursor.position; break;
    case SEEK_END: base = static_cast<off64_t>(cursor.bytes->size()); break;
    default: return -1;
    }
    // From base 10, an offset of -10 lands on 0 and -11 is refused, leaving the position
    // unchanged.
    if (*offset < -base) {
        errno = EINVAL;
        return -1;
    }
    cursor.position = base + *offset;
    *offset = cursor.position;
    return 0;
}

int CloseBytes(void* cookie) {
    delete static_cast<Cursor*>(cookie);
    return 0;
}

}  // namespace

void Put(const std::string& path, std::string_view bytes) {
    const std::lock_guard lock(Lock());
    Files()[path].assign(bytes);
}

const std::string* Get(const std::string& path) {
    const std::lock_guard lock(Lock());
    const auto found = Files().find(path);
    // The pointer outlives the lock: it holds until Clear, and later writes show through it.
    return found == Files().end() ? nullptr : &found->second;
}

void Clear() {
    const std::lock_guard lock(Lock());
    Files().clear();
}

bool Holds(const std::string& path) { return Get(path) != nullptr; }

std::FILE* Open(const std::string& path, const char* mode) {
    std::string* bytes = nullptr;
    {
        const std::lock_guard lock(Lock());
        const auto found = Files().find(path);
        // Even "w" creates no entry, so Stream::Open goes on to the disk for unknown paths.
        if (found == Files().end()) return nullptr;
        bytes = &found->second;
    }
    auto* cursor = new Cursor{bytes};
    if (std::strchr(mode, 'w') != nullptr) bytes->clear();
    cursor->append = std::strchr(mode, 'a') != nullptr;
    std::FILE* file = fopencookie(cursor, mode, {ReadBytes, WriteBytes, SeekBytes, CloseBytes});
    // Without a FILE, CloseBytes will not run to free the cursor.
    if (file == nullptr) delete cursor;
    return file;
}

}  // namespace platform::memory
