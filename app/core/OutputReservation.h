#pragma once
// The output folder held for one check and run: made when missing, locked
// against another run of the program, and emptied of the earlier files
// only once the checks have passed, into the user's trash where the volume
// has one. The lock goes with the reservation, however the workflow ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/OutputPlace.h"
#include "platform/FolderLock.h"

class OrnFileUtilities;

// What an emptying did with the folder's files.
struct Emptying {
    // With its trailing separator.
    std::wstring folder;
    // Moved into the trash, and the trash's folder where the system tells it.
    int trashed = 0;
    std::wstring trash;
    // Deleted for good: they could not go into a trash.
    int deleted = 0;
    // Why the folder could not be listed whole: nothing was removed.
    std::optional<std::wstring> failure;
};

class OutputReservation {
public:
    // Why the folder may not be emptied or written: a link, the source's
    // own folder or one above it, or a folder that holds the source's real
    // file; none when it may. Touches nothing.
    static std::optional<std::wstring> Problem(const std::wstring& folder, const std::wstring& source);

    // Makes place's folder when missing, locks it and removes what a run
    // that was stopped may have left of the program's own files (the
    // template and the temporary result); the problem when the folder
    // cannot be made or locked, or another run holds it.
    std::optional<std::wstring> Take(const OutputPlace& place, OrnFileUtilities& utilities);
    // Moves the earlier files of the held folder into the trash, or deletes
    // them where there is none, calling afterEach after each; the template
    // and the temporary result stay, as do read-only files and subfolders.
    // Links go as links. A listing that fails, at its start or half-way,
    // removes nothing and says why.
    Emptying Empty(OrnFileUtilities& utilities, const std::function<void()>& afterEach);
    // Lets the folder go.
    void Release() { FLock.reset(); }

private:
    std::unique_ptr<platform::FolderLock> FLock;
    OutputPlace FPlace;
};
