#pragma once
// Fuzz targets hand the record layer their bytes as a file of a private
// temporary folder: held in memory where the platform has memory files
// (platform/MemoryFiles.h), so that no input touches the disk; otherwise
// written to the disk, rewritten for every input.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#if defined(ZIRORUZE_MEMORY_FILES)
#include "platform/MemoryFiles.h"
#endif

namespace fuzz {

inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/ziroruze-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) abort();
        return pattern;
    }();
    return folder;
}

inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
#if defined(ZIRORUZE_MEMORY_FILES)
    platform::memory::Put(path, std::string_view(reinterpret_cast<const char*>(data), size));
#else
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) abort();
    std::fclose(file);
#endif
    return path;
}

}  // namespace fuzz
