/*
 * Turns the chosen layout name into a path and opens data files through that layout. Choose must
 * come first, since the other steps work from the folder and name it stores. Open then finds the
 * layout, loads it into a new track, marks the fields that must not be cut, and activates the
 * track on the data file. A failure at any of these steps adds a message to the caller's list and
 * yields null.
 */
#include "app/core/TrackOpener.h"

#include "app/core/Causes.h"
#include "app/core/LayoutAccess.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "platform/Text.h"

// Only stores the choice and touches no disk; a missing or unreadable layout shows up later, in
// LayoutPath or Open.
void TrackOpener::Choose(const std::wstring& layoutsFolder, const std::optional<std::wstring>& layoutName) {
    FLayoutsFolder = layoutsFolder;
    FLayoutName = layoutName;
}

std::string TrackOpener::LayoutPath(std::optional<std::wstring>& problem) {
    // Clears what an earlier call left, so that a value afterwards always belongs to this search.
    problem.reset();
    if (!FLayoutName) return "";
    const std::string folder = platform::WideToPath(FLayoutsFolder);
    const std::string listed = platform::WideToPath(*FLayoutName);
    // Windows finds Name.TRK whatever the letter case of the file; a
    // case-sensitive file system needs the name as the folder holds it.
    std::string name = listed;
    std::string extension = "TRK";
    // A level of zero or more means a match, with name and extension now as the folder holds them;
    // that search must then be closed.
    const int level = FFileUtils.SearchFirst(folder.c_str(), name, extension);
    if (level >= 0) {
        FFileUtils.SearchClose(level);
    } else if (const auto& failure = FFileUtils.Failure()) {
        problem = texts::WithCause(texts::LayoutsFolderUnreadable(FLayoutsFolder), Causes::Of(*failure));
        return "";
    } else {
        // Nothing matched, yet the folder could be searched: the path is still built from the
        // chosen name, and loading it reports the trouble.
        name = listed;
        extension = "TRK";
    }
    // These setters change the file utilities object shared with its owner, replacing the folder,
    // name and extension it held.
    FFileUtils.SetFolderW(FLayoutsFolder.c_str());
    FFileUtils.SetFileName(name.c_str());
    FFileUtils.SetExtension(extension.c_str());
    const char* path = FFileUtils.GetFullPath();
    // A std::string must not be built from a null pointer, so null becomes the empty path.
    return path != nullptr ? path : "";
}

std::unique_ptr<OrnHyperTrack> TrackOpener::Open(const std::wstring& path, std::int32_t mode, bool exclusive,
                                                 std::vector<std::wstring>& errors) {
    if (!FLayoutName) {
        errors.emplace_back(texts::kNoLayoutChosen);
        return nullptr;
    }
    std::optional<std::wstring> problem;
    const std::string layout = LayoutPath(problem);
    if (problem) {
        errors.push_back(*problem);
        return nullptr;
    }
    auto track = std::make_unique<OrnHyperTrack>();
    if (!track->LoadLayout(layout.c_str())) {
        // A layout that cannot be read is not a broken one.
        const std::wstring layoutPath = platform::PathToWide(layout);
        if (const auto& failure = track->LayoutFailure())
            errors.push_back(texts::WithCause(texts::LayoutUnreadable(layoutPath), Causes::Of(*failure)));
        else
            errors.push_back(LayoutAccess::FileProblem(layoutPath).value_or(texts::kLayoutRefused));
        return nullptr;
    }
    // Has to follow LoadLayout, which supplies the record types, and precede activation, so that
    // the flags stand before any row is handled.
    KeepAmountAndAccountWhole(*track);
    track->SetFilePathW(path.c_str());
    track->SetMode(mode);
    track->FExclusive = exclusive;
    if (track->SetActive(true)) return track;
    const std::optional<platform::SystemError>& failure = track->Failure();
    // failure refers into the track, so the message is built before the return destroys it.
    errors.push_back(failure ? texts::WithCause(track->OpenFailureText(), Causes::Of(*failure))
                             : track->OpenFailureText());
    return nullptr;
}

void TrackOpener::KeepAmountAndAccountWhole(OrnHyperTrack& track) {
    for (std::int32_t t = 0; t < track.FTypeCount; ++t) {
        const OrnRecord* type = track.Type(t);
        for (const char* alias : {"IMPORTO_RIGA", "CONTO"}) {
            // A missing record type or an absent field ends as -1, and the range test below skips
            // it: a layout without these fields is no error here.
            const std::int32_t index = type != nullptr ? type->IndexOfField(alias) : -1;
            if (index >= 0 && static_cast<std::size_t>(index) < type->FFields.size() &&
                type->FFields[static_cast<std::size_t>(index)] != nullptr)
                type->FFields[static_cast<std::size_t>(index)]->FKeepWhole = true;
        }
    }
}
