/*
 * Picks the source dialog's starting folder: the last source's, else the documents or the
 * program's own.
 */
#include "app/SourceDialog.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"

std::wstring SourceDialog::InitialFolder(const std::wstring& programFolder, const std::wstring& lastSource) {
    // On Windows either slash ends the folder, so "C:\dati/marzo.csv" gives "C:\dati/"; elsewhere
    // a backslash may belong to a name.
    const std::size_t separator = lastSource.find_last_of(platform::NativeSeparator() == '/' ? L"/" : L"\\/");
    if (separator != std::wstring::npos) return lastSource.substr(0, separator + 1);
    if (!Installed(programFolder)) return programFolder;
    const std::wstring documents = platform::DocumentsFolder();
    return documents.empty() ? programFolder : documents;
}

bool SourceDialog::Installed(const std::wstring& programFolder) {
    return !programFolder.empty() &&
           platform::KindOf(platform::WideToPath(programFolder + kInstalledMark)) == platform::PathKind::File;
}
