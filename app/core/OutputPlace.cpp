#include "app/core/OutputPlace.h"

#include "fileutils/Fileutils.h"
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

std::optional<OutputPlace> OutputPlace::Of(const std::wstring& sourcePath, OrnFileUtilities& utilities) {
    if (!HasFolder(sourcePath)) return std::nullopt;
    utilities.SetPathW(sourcePath.c_str());
    const wchar_t* name = utilities.GetFileNameW();
    const std::wstring sourceName = name != nullptr ? name : L"";
    utilities.AppendFolder("MovimentiDatev");
    const std::string folder = utilities.GetFolder();
    if (folder.empty() || utilities.GetFullPath() == nullptr) return std::nullopt;

    OutputPlace place;
    place.folder = platform::PathToWide(folder);
    utilities.SetFolderW(place.folder.c_str());
    place.output = Compose(utilities, sourceName + L"_BL", "CSV");
    // As long as the final name: it fits wherever the final name does.
    place.temporary = Compose(utilities, sourceName + L"_BL", "tmp");
    place.templateFile = Compose(utilities, L"temp", "csv");
    if (place.output.empty() || place.temporary.empty() || place.templateFile.empty()) return std::nullopt;
    return place;
}
