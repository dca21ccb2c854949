#include "app/core/OutputReservation.h"

#include <algorithm>
#include <vector>

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "fileutils/OutputFolder.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// The folder of a file's path, with its separator.
std::string FolderOf(const std::string& path) { return path.substr(0, platform::NameStart(path)); }

// The folder cannot be reserved when what it is, or where the source lies
// from it, could not be looked at.
std::wstring Unseen(const std::wstring& folder, const platform::SystemError& error) {
    return texts::WithCause(texts::FolderNotReserved(folder), Causes::Of(error));
}

}  // namespace

std::optional<std::wstring> OutputReservation::Problem(const std::wstring& folder, const std::wstring& source) {
    const std::string path = platform::WideToPath(folder);
    platform::SystemError error;
    // The folder's parent is the source's own folder, whatever path led there.
    switch (OutputFolder::Inspect(path, OutputFolder::ParentOf(path), error)) {
    case OutputFolder::Verdict::Usable: break;
    case OutputFolder::Verdict::Link: return texts::FolderIsLink(folder);
    case OutputFolder::Verdict::Encloses: return texts::FolderEnclosesSource(folder);
    case OutputFolder::Verdict::Unseen: return Unseen(folder, error);
    }
    // A source that is a link into the folder would be emptied with it
    // before it is read.
    std::string real;
    if (!platform::RealPathOf(platform::WideToPath(source), real, error))
        return texts::WithCause(texts::PathUnusable(source), Causes::Of(error));
    switch (OutputFolder::Inspect(path, FolderOf(real), error)) {
    case OutputFolder::Verdict::Usable:
    case OutputFolder::Verdict::Link: break;
    case OutputFolder::Verdict::Encloses: return texts::SourceInsideFolder(source, folder);
    case OutputFolder::Verdict::Unseen: return Unseen(folder, error);
    }
    return std::nullopt;
}

std::optional<std::wstring> OutputReservation::Take(const OutputPlace& place, OrnFileUtilities& utilities) {
    FLock.reset();
    FPlace = place;
    const std::string path = platform::WideToPath(place.folder);
    platform::SystemError error;
    // Quietly first: a second run may make it at the same moment. The
    // utilities then try level by level and keep what fails.
    const bool exists = utilities.FolderExists(path.c_str());
    if (!exists && utilities.Failure())
        return texts::WithCause(texts::FolderNotReserved(place.folder), Causes::Of(*utilities.Failure()));
    bool made = exists || platform::CreateFolder(path, error);
    // Made, but its entry may not survive a crash, nor the result in it.
    if (!made && error.operation == platform::Operation::Sync)
        return texts::WithCause(texts::FolderNotReserved(place.folder), Causes::Of(error));
    made = made || utilities.CreateFolderPath(path.c_str());
    if (!made) {
        const std::optional<platform::SystemError>& failure = utilities.Failure();
        return failure ? texts::WithCause(utilities.FailureText(), Causes::Of(*failure)) : utilities.FailureText();
    }
    platform::FolderLock::Outcome outcome;
    FLock = platform::FolderLock::Take(path, outcome, error);
    if (outcome == platform::FolderLock::Outcome::Busy) return texts::FolderBusy(place.folder);
    if (!FLock) return texts::WithCause(texts::FolderNotReserved(place.folder), Causes::Of(error));
    // Made anew, never opened where they stand; one missing needs nothing,
    // one that cannot go makes its own failure known when it is made.
    for (const std::wstring* own : {&place.templateFile, &place.temporary})
        platform::DeleteFile(platform::WideToPath(*own), error);
    return std::nullopt;
}

std::vector<std::wstring> OutputReservation::EarlierFiles(OrnFileUtilities& utilities,
                                                          std::optional<std::wstring>& unlisted) const {
    std::vector<std::wstring> earlier;
    if (!FLock) return earlier;
    std::vector<std::wstring> names;
    utilities.ListFiles(names, platform::WideToPath(FPlace.folder).c_str(), false, "*", "*");
    // A listing cut short is no whole folder: what it missed would stay.
    if (const std::optional<platform::SystemError>& failure = utilities.Failure()) {
        unlisted = texts::WithCause(texts::FolderNotEmptied(FPlace.folder), Causes::Of(*failure));
        return earlier;
    }
    for (const std::wstring& name : names) {
        const std::wstring file = FPlace.folder + name;
        if (file == FPlace.templateFile || file == FPlace.temporary) continue;
        const std::string path = platform::WideToPath(file);
        const platform::EntryKind kind = platform::EntryOf(path);
        if (kind == platform::EntryKind::Link || (kind == platform::EntryKind::File && !platform::IsReadOnly(path)))
            earlier.push_back(name);
    }
    std::sort(earlier.begin(), earlier.end());
    return earlier;
}

std::vector<std::wstring> OutputReservation::Untrashable(OrnFileUtilities& utilities,
                                                         std::optional<std::wstring>& unlisted) const {
    std::vector<std::wstring> untrashable;
    for (const std::wstring& name : EarlierFiles(utilities, unlisted))
        if (!platform::TrashTakes(platform::WideToPath(FPlace.folder + name))) untrashable.push_back(name);
    return untrashable;
}

Emptying OutputReservation::Empty(OrnFileUtilities& utilities, const std::vector<std::wstring>& deletable,
                                  const std::function<void()>& afterEach) {
    Emptying done;
    if (!FLock) return done;
    done.folder = FPlace.folder;
    const std::vector<std::wstring> earlier = EarlierFiles(utilities, done.failure);
    if (done.failure) return done;
    for (const std::wstring& name : earlier) {
        const std::string path = platform::WideToPath(FPlace.folder + name);
        platform::SystemError error;
        std::string trash;
        const bool agreed = std::find(deletable.begin(), deletable.end(), name) != deletable.end();
        if (agreed && platform::DeleteFile(path, error)) {
            done.deleted.push_back(name);
        } else if (!agreed && platform::MoveToTrash(path, trash, error)) {
            done.trashed.push_back(name);
            done.trash = platform::PathToWide(trash);
        } else if (platform::EntryOf(path) != platform::EntryKind::Missing) {
            done.kept.push_back(name);
        }
        if (afterEach) afterEach();
    }
    return done;
}
