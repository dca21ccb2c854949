#include "app/core/OutputReservation.h"

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "fileutils/OutputFolder.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

std::optional<std::wstring> OutputReservation::Problem(const std::wstring& folder) {
    const std::string path = platform::WideToPath(folder);
    // The folder's ".." is the source's own folder, whatever path led there.
    switch (OutputFolder::Inspect(path, path + "..")) {
    case OutputFolder::Verdict::Usable: return std::nullopt;
    case OutputFolder::Verdict::Link: return texts::FolderIsLink(folder);
    case OutputFolder::Verdict::Encloses: break;
    }
    return texts::FolderEnclosesSource(folder);
}

std::optional<std::wstring> OutputReservation::Take(const std::wstring& folder, OrnFileUtilities& utilities,
                                                    const std::function<void()>& afterEach) {
    FLock.reset();
    const std::string path = platform::WideToPath(folder);
    platform::SystemError error;
    // Quietly first: a second run may make it at the same moment. The
    // utilities then try level by level and keep what fails.
    const bool made = utilities.FolderExists(path.c_str()) || platform::CreateFolder(path, error) ||
                      utilities.CreateFolderPath(path.c_str());
    if (!made) {
        const std::optional<platform::SystemError>& failure = utilities.Failure();
        return failure ? texts::WithCause(utilities.FailureText(), Causes::Of(*failure)) : utilities.FailureText();
    }
    platform::FolderLock::Outcome outcome;
    FLock = platform::FolderLock::Take(path, outcome, error);
    if (outcome == platform::FolderLock::Outcome::Busy) return texts::FolderBusy(folder);
    if (!FLock) return texts::WithCause(texts::FolderNotReserved(folder), Causes::Of(error));
    utilities.DeleteFiles(path.c_str(), afterEach);
    return std::nullopt;
}
