#pragma once
// Where "Scegli" opens its dialog. A program run from a folder of its own
// (the archive unpacked, a build) keeps its sources beside it; an installed
// one's folder holds none, so it opens in the user's documents. From the
// second choice on, it opens where the last source was.

#include <string>

class SourceDialog {
public:
    // The file the packages put beside an installed program.
    static constexpr const wchar_t* kInstalledMark = L"installato.txt";

    // programFolder ends with its separator; lastSource is empty before the
    // first choice.
    static std::wstring InitialFolder(const std::wstring& programFolder, const std::wstring& lastSource);
    static bool Installed(const std::wstring& programFolder);
};
