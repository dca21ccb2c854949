#include "app/core/OutputPlace.h"

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "layouts/AsciiText.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

const char kFolderName[] = "MovimentiDatev";
const char kResultEnding[] = "_BL.CSV";

// Whether the path `named` leads to the entry at the real path `real`; false
// when nothing stands there. error is set when a look failed.
bool Leads(const std::string& named, const std::string& real, platform::SystemError& error) {
    if (named == real) return true;
    const platform::EntryKind kind = platform::TargetOf(named, error);
    if (error.code || kind == platform::EntryKind::Missing) return false;
    platform::FileId namedId;
    platform::FileId realId;
    return platform::IdOf(named, namedId, error) && platform::IdOf(real, realId, error) && namedId == realId;
}

bool HasFolder(const std::wstring& path) { return path.find_last_of(L"/\\:") != std::wstring::npos; }

// The full path of name.extension in the utilities' folder; empty when it
// cannot be composed within the platform's limit.
std::wstring Compose(OrnFileUtilities& utilities, const std::wstring& name, const char* extension) {
    utilities.SetFileNameW(name.c_str());
    utilities.SetExtension(extension);
    const wchar_t* path = utilities.GetFullPathW();
    return path != nullptr ? path : L"";
}

}  // namespace

std::optional<OutputPlace> OutputPlace::Of(const std::wstring& sourcePath, OrnFileUtilities& utilities,
                                           std::wstring& cause) {
    cause.clear();
    if (!HasFolder(sourcePath)) return std::nullopt;
    const std::size_t nameStart = sourcePath.find_last_of(L"/\\:") + 1;
    utilities.SetPathW(sourcePath.c_str());
    // A path too long for the utilities is named all the same.
    const std::wstring fileName = sourcePath.substr(nameStart);
    const wchar_t* name = utilities.GetFileNameW();
    const std::wstring sourceName = name != nullptr ? name : fileName.substr(0, fileName.rfind(L'.'));
    // The longest name the run writes, as the file system counts it.
    const std::wstring outputName = sourceName + L"_BL.CSV";
    const std::string sourceFolder = platform::WideToPath(sourcePath.substr(0, nameStart));
    if (platform::PathLength(platform::WideToPath(outputName)) > platform::MaxNameLength(sourceFolder)) {
        cause = texts::NameTooLong(outputName, platform::MaxNameLength(sourceFolder));
        return std::nullopt;
    }
    utilities.AppendFolder("MovimentiDatev");
    const std::string folder = utilities.GetFolder();
    const std::wstring wanted = sourcePath.substr(0, nameStart) + L"MovimentiDatev" +
                                static_cast<wchar_t>(platform::NativeSeparator()) + outputName;
    if (folder.empty() || utilities.GetFullPath() == nullptr) {
        cause = Causes::Of(platform::Cause::PathTooLong, wanted);
        return std::nullopt;
    }

    OutputPlace place;
    place.folder = platform::PathToWide(folder);
    utilities.SetFolderW(place.folder.c_str());
    place.output = Compose(utilities, sourceName + L"_BL", "CSV");
    // As long as the final name: it fits wherever the final name does.
    place.temporary = Compose(utilities, sourceName + L"_BL", "tmp");
    place.templateFile = Compose(utilities, L"temp", "csv");
    if (place.output.empty() || place.temporary.empty() || place.templateFile.empty()) {
        cause = Causes::Of(platform::Cause::PathTooLong, wanted);
        return std::nullopt;
    }
    return place;
}

bool OutputPlace::IsOutputFolder(const std::string& realFolder, platform::SystemError& error) {
    const std::size_t nameStart = platform::NameStart(realFolder);
    // No file system holds two names as one that differ beyond letter case.
    if (nameStart == 0 || !SameTextAscii(std::string_view(realFolder).substr(nameStart), kFolderName)) return false;
    return Leads(realFolder.substr(0, nameStart) + kFolderName, realFolder, error);
}

std::optional<std::wstring> OutputPlace::ResultProblem(const std::wstring& sourcePath) {
    const auto unseen = [&](const platform::SystemError& error) {
        return texts::WithCause(texts::PathUnusable(sourcePath), Causes::Of(error));
    };
    platform::SystemError error;
    std::string real;
    if (!platform::RealPathOf(platform::WideToPath(sourcePath), real, error)) return unseen(error);
    const std::size_t nameStart = platform::NameStart(real);
    const std::string_view name = std::string_view(real).substr(nameStart);
    const std::size_t ending = sizeof kResultEnding - 1;
    if (nameStart == 0 || name.size() < ending || !SameTextAscii(name.substr(name.size() - ending), kResultEnding))
        return std::nullopt;
    // The name the program gives its result, in the folder it would hold.
    const std::string resultName = real.substr(0, real.size() - ending) + kResultEnding;
    const bool result = IsOutputFolder(real.substr(0, nameStart - 1), error) && Leads(resultName, real, error);
    if (error.code) return unseen(error);
    if (result) return texts::SourceIsResult(sourcePath);
    return std::nullopt;
}
