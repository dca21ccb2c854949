#pragma once
// Opens data files through the layout chosen in the layouts folder, each in
// a new delimited track of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delimited/Hypertrack.h"

class OrnFileUtilities;

class TrackOpener {
public:
    explicit TrackOpener(OrnFileUtilities& utilities) : FFileUtils(utilities) {}

    void Choose(const std::wstring& layoutsFolder, const std::optional<std::wstring>& layoutName);
    bool Chosen() const { return FLayoutName.has_value(); }
    // Path of the chosen layout's file; empty when none is chosen. problem
    // says why the layouts' folder could not be searched for it.
    std::string LayoutPath(std::optional<std::wstring>& problem);

    // A track with the chosen layout and path opened in mode (an
    // OrnOpenMode); null, with the messages added to errors, when no layout
    // is chosen or the layout or the file cannot be opened. With exclusive,
    // omCreate makes a new file and opens nothing already at the path.
    std::unique_ptr<OrnHyperTrack> Open(const std::wstring& path, std::int32_t mode, bool exclusive,
                                        std::vector<std::wstring>& errors);

    // Whether the last Open failed before the file: the layout could not be
    // found, read or taken.
    bool LayoutFailed() const { return FLayoutFailed; }

private:
    // A cut amount is another amount, and a cut account another account.
    static void KeepAmountAndAccountWhole(OrnHyperTrack& track);

    OrnFileUtilities& FFileUtils;
    std::wstring FLayoutsFolder;
    std::optional<std::wstring> FLayoutName;
    bool FLayoutFailed = false;
};
