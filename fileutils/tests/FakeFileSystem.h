#pragma once
// A file system in memory that records every call: it lets the Windows path
// rules run on any machine and shows which paths an operation looked at.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fileutils/FileSystemPort.h"

class FakeFileSystem : public FileSystemPort {
public:
    platform::PathKind KindOf(const std::string& path, platform::SystemError& error) override {
        kindQueries.push_back(path);
        // Reset on each call, so Missing with an empty code means that nothing is there, and
        // Missing with a code that the look failed.
        error = {platform::Operation::Stat, path, {}};
        // Tested before entries, so a path that is in both still fails.
        if (unseen.count(path) != 0) {
            error.code = std::make_error_code(std::errc::io_error);
            return platform::PathKind::Missing;
        }
        const auto at = entries.find(path);
        return at == entries.end() ? platform::PathKind::Missing : at->second;
    }
    bool CreateFolder(const std::string& path, platform::SystemError& error) override {
        // Logged before the refusal, so created holds attempts, also the failed ones.
        created.push_back(path);
        if (refuseCreate.count(path) != 0) {
            error = {platform::Operation::CreateFolder, path, std::make_error_code(std::errc::permission_denied)};
            return false;
        }
        // Parent levels are not checked, and an entry already under this path is replaced.
        entries[path] = platform::PathKind::Folder;
        return true;
    }
    bool RemoveFile(const std::string& path, platform::SystemError&) override {
        // Only logged: entries and listing stay as they were, so a later search still finds the
        // file.
        removed.push_back(path);
        return true;
    }
    // Every pattern is answered with `listing`, in its order.
    std::unique_ptr<platform::FindHandle> FindFirst(const std::wstring& pattern, platform::FindData& data,
                                                    platform::SystemError&) override {
        patterns.push_back(pattern);
        // An empty listing gives null with the error untouched, even with cutShort set; that
        // switch needs at least one entry to take effect.
        if (listing.empty()) return nullptr;
        data = listing.front();
        // The handle gets its own copy, so changes to listing do not disturb a search under way.
        return std::make_unique<Handle>(listing, cutShort);
    }

    void AddFolder(const std::string& path) { entries[path] = platform::PathKind::Folder; }
    void AddFile(const std::wstring& name) { listing.push_back({name, false}); }
    void AddSubfolder(const std::wstring& name) { listing.push_back({name, true}); }

    std::map<std::string, platform::PathKind> entries;
    std::set<std::string> refuseCreate;
    // Paths whose look fails with an I/O error.
    std::set<std::string> unseen;
    std::vector<platform::FindData> listing;
    // Whether the listing fails with an I/O error after its entries.
    bool cutShort = false;

    std::vector<std::string> kindQueries;
    std::vector<std::string> created;
    std::vector<std::string> removed;
    std::vector<std::wstring> patterns;

private:
    class Handle : public platform::FindHandle {
    public:
        Handle(std::vector<platform::FindData> entries, bool cutShort)
            : entries_(std::move(entries)), cutShort_(cutShort) {}
        bool Next(platform::FindData& data, platform::SystemError& error) override {
            error = {platform::Operation::List, "", {}};
            if (next_ < entries_.size()) {
                data = entries_[next_++];
                return true;
            }
            // With two entries and cutShort, FindFirst gives the first, Next the second, and the
            // following Next answers false with the error; without cutShort the code stays empty.
            if (cutShort_) error.code = std::make_error_code(std::errc::io_error);
            return false;
        }

    private:
        std::vector<platform::FindData> entries_;
        bool cutShort_;
        // Starts at 1 because FindFirst has already delivered entry 0.
        std::size_t next_ = 1;
    };
};
