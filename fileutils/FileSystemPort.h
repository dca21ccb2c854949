#pragma once
// The file-system calls of the utilities behind one replaceable layer, so that
// tests can watch them and make them fail; Native() forwards to platform/.

#include <memory>
#include <string>

#include "platform/FileSystem.h"

class FileSystemPort {
public:
    virtual ~FileSystemPort() = default;

    // Missing with the error's code set when the look failed.
    virtual platform::PathKind KindOf(const std::string& path, platform::SystemError& error) = 0;
    virtual bool CreateFolder(const std::string& path, platform::SystemError& error) = 0;
    virtual bool RemoveFile(const std::string& path, platform::SystemError& error) = 0;
    virtual std::unique_ptr<platform::FindHandle> FindFirst(const std::wstring& pattern, platform::FindData& data,
                                                            platform::SystemError& error) = 0;

    static FileSystemPort& Native();
};
