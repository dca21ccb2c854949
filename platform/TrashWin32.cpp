// The Recycle Bin through the shell's file operation with undo.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include "platform/FaultHooks.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace platform {

bool TrashTakes(const std::string& path) {
    // Only a fixed disk has a Recycle Bin: the shell deletes a file of a
    // network share or a removable disk for good, without a word.
    const std::wstring wide = PathToWide(path);
    std::wstring root(wide.size() + 2, L'\0');
    if (!GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size()))) return false;
    return GetDriveTypeW(root.c_str()) == DRIVE_FIXED;
}

bool MoveToTrash(const std::string& path, std::string& trash, SystemError& error) {
    // The move takes the file out of its folder, as a deletion does.
    if (const std::error_code code = faults::Code(Operation::Delete, path)) {
        error = {Operation::Trash, path, code};
        return false;
    }
    if (!TrashTakes(path)) {
        error = {Operation::Trash, path, {ERROR_NOT_SUPPORTED, std::system_category()}};
        return false;
    }
    // The operation takes a list of paths, each ended by a null, the list by
    // another.
    std::wstring from = PathToWide(path);
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int result = SHFileOperationW(&operation);
    if (result != 0 || operation.fAnyOperationsAborted) {
        // The shell's own codes are not system codes: the file stays.
        error = {Operation::Trash, path, {ERROR_CANCELLED, std::system_category()}};
        return false;
    }
    trash.clear();
    return true;
}

}  // namespace platform
