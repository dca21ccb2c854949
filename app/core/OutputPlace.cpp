#include "app/core/OutputPlace.h"

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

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
