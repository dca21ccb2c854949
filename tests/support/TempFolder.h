#pragma once
// A fresh temporary folder per test, removed with everything in it.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

class TempFolder {
public:
    TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
    // In the folder base instead of the system's temporary folder.
    explicit TempFolder(const std::filesystem::path& base) {
        // create_directory answers false for a name already taken, so two
        // tests running at once never share a folder.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate = base / ("ziroruze-" + std::to_string(random() % 1000000000));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no temporary folder could be made in " + base.string());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of an entry inside the folder, as the program's 8-bit paths
    // are: UTF-8.
    std::string operator/(const std::string& name) const { return Utf8(path_ / PathOf(name)); }

    // Writes a file of exactly these bytes and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string file = *this / name;
        std::ofstream(PathOf(file), std::ios::binary) << bytes;
        return file;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        // Through rdbuf, not istreambuf_iterator, on which mingw-w64's GCC 12
        // warns of a null dereference at -O3.
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static std::string Read(const std::string& file) { return Read(PathOf(file)); }
    static std::string Read(const char* file) { return Read(PathOf(file)); }

    // Between UTF-8 paths and the library's own: on Windows a path made from
    // a narrow string takes it in the ANSI code page, not as UTF-8.
    static std::filesystem::path PathOf(const std::string& utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }
    static std::string Utf8(const std::filesystem::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

private:
    std::filesystem::path path_;
};
