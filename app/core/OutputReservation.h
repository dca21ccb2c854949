#pragma once
// The output folder held for one check and run: made when missing, locked
// against another run of the program, and emptied of the earlier files
// only once the checks have passed, into the user's trash; a file no trash
// takes goes for good only when the user agreed. The lock goes with the
// reservation, however the workflow ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/OutputPlace.h"
#include "platform/FolderLock.h"

class OrnFileUtilities;

// What an emptying did with the folder's files, by name.
struct Emptying {
    // With its trailing separator.
    std::wstring folder;
    // Moved into the trash, and the trash's folder where the system tells it.
    std::vector<std::wstring> trashed;
    std::wstring trash;
    // Deleted for good, as the user agreed: the trash could not take them.
    std::vector<std::wstring> deleted;
    // Left where they were: the trash refused them, and no one agreed to
    // their deletion.
    std::vector<std::wstring> kept;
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
    // The names of the earlier files that Empty would remove and the trash
    // cannot take, sorted; asked before anything is moved. A listing that
    // fails, at its start or half-way, gives none and sets unlisted.
    std::vector<std::wstring> Untrashable(OrnFileUtilities& utilities, std::optional<std::wstring>& unlisted) const;
    // Moves the earlier files of the held folder into the trash, calling
    // afterEach after each; the template and the temporary result stay, as
    // do read-only files and subfolders. Links go as links. Of the files the
    // trash cannot take, those named in deletable (the user agreed) are
    // deleted for good and the others stay. A listing that fails, at its
    // start or half-way, removes nothing and says why.
    Emptying Empty(OrnFileUtilities& utilities, const std::vector<std::wstring>& deletable,
                   const std::function<void()>& afterEach);
    // Lets the folder go.
    void Release() { FLock.reset(); }

private:
    // The names of the files Empty would remove, sorted; none, and why, when
    // the folder could not be listed whole.
    std::vector<std::wstring> EarlierFiles(OrnFileUtilities& utilities, std::optional<std::wstring>& unlisted) const;

    std::unique_ptr<platform::FolderLock> FLock;
    OutputPlace FPlace;
};
