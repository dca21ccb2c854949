/*
 * Turns a chosen folder and layout name into an open track, or into a message that says what stood
 * in the way. Choose stores the pair and has to come before Open, which asks LayoutPath for the
 * layout's file, loads it into a new track, marks the fields that must stay whole and only then
 * opens the data file. A failure at one of these steps adds one message to errors and returns
 * null. LayoutPath works through the file utilities object given to the constructor and leaves its
 * folder, name and extension changed.
 */
#include "app/core/TrackOpener.h"

#include <algorithm>

#include "app/core/Causes.h"
#include "app/core/LayoutAccess.h"
#include "app/core/SourceRows.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace {

// Why the loader refused the layout, as the line under its refusal says it.
std::wstring StopReason(const OrnTrack::LayoutStop& stop) {
    using Reason = OrnTrack::LayoutStop::Reason;
    // Section numbers below 10 get a leading zero: 3 gives [REC_03], 12 gives [REC_12].
    const std::wstring section =
        L"[REC_" + std::wstring(stop.section < 10 ? L"0" : L"") + std::to_wstring(stop.section) + L"]";
    switch (stop.reason) {
    case Reason::TrackKeysMissing:
        return L"il file finisce prima che la sezione [TRACK] dia TRK_NAME, REC_LEN, TYPES e ID_POS";
    case Reason::RecordKeysMissing:
        return L"il file finisce prima che la sezione " + section + L" dia REC_NAME, REC_ID e FIELDS";
    case Reason::TrackKeysInvalid:
        return L"REC_LEN deve essere un numero da 1 a " + std::to_wstring(OrnTrack::MaxRecordLength()) +
               L" e TYPES un numero di tipi di record da 1 in su";
    case Reason::SectionMissing: return L"manca la sezione " + section + L" che TYPES annuncia";
    case Reason::FieldCountInvalid: return L"FIELDS della sezione " + section + L" non è un numero di campi valido";
    case Reason::FieldLinesMissing:
        return L"la sezione " + section + L" annuncia " + std::to_wstring(stop.declared) +
               L" campi con FIELDS, ma il file ne descrive " + std::to_wstring(stop.found);
    // Here found is the number of the field at fault, not a count of fields as in the case above.
    case Reason::NegativeLength:
        return L"il campo " + std::to_wstring(stop.found) + L" della sezione " + section +
               L" ha una lunghezza negativa";
    case Reason::IdBeyondRecord: return L"l'identificativo del record (ID_POS e REC_ID) va oltre la lunghezza REC_LEN";
    }
    // The switch has no default, so a value outside its cases ends here with an empty text.
    return {};
}

// Why a file without a line end within its first records cannot be read
// as lines: its lines end with a CR alone, or it has no lines at all.
std::wstring WithoutLineEnds(const std::wstring& path, std::int32_t recordLength) {
    platform::SystemError error;
    const auto stream = platform::Stream::Open(platform::WideToPath(path), "rb", error);
    // Room for two records and four characters more: a recordLength of 100 gives 204. The clamp to
    // 0 comes before the cast, as a negative length would turn into a huge size.
    std::string head(2 * static_cast<std::size_t>(std::max<std::int32_t>(recordLength, 0)) + 4, '\0');
    // Cut to what was really read, so that the filler zeros of a short file are not judged as
    // data; a file that does not open leaves head empty.
    head.resize(stream ? stream->Read(head.data(), head.size()) : 0);
    return SourceRows::EndedByCrAlone(head) ? texts::CrLineEnds(path) : texts::NoLineEnds(path, recordLength);
}

}  // namespace

void TrackOpener::Choose(const std::wstring& layoutsFolder, const std::optional<std::wstring>& layoutName) {
    FLayoutsFolder = layoutsFolder;
    FLayoutName = layoutName;
}

std::string TrackOpener::LayoutPath(std::optional<std::wstring>& problem) {
    problem.reset();
    if (!FLayoutName) return "";
    const std::string folder = platform::WideToPath(FLayoutsFolder);
    const std::string listed = platform::WideToPath(*FLayoutName);
    // Windows finds Name.TRK whatever the letter case of the file; a
    // case-sensitive file system needs the name as the folder holds it.
    std::string name = listed;
    std::string extension = "TRK";
    const int level = FFileUtils.SearchFirst(folder.c_str(), name, extension);
    if (level >= 0) {
        // Only the first match is wanted, so the search is closed at once, and the path is built
        // from name and extension as the search left them.
        FFileUtils.SearchClose(level);
    } else if (const auto& failure = FFileUtils.Failure()) {
        problem = texts::WithCause(texts::LayoutsFolderUnreadable(FLayoutsFolder), Causes::Of(*failure));
        return "";
    } else {
        // Nothing matched, yet the search itself did not fail: the chosen name is put back, and it
        // is the load in Open that meets the absent file.
        name = listed;
        extension = "TRK";
    }
    FFileUtils.SetFolderW(FLayoutsFolder.c_str());
    FFileUtils.SetFileName(name.c_str());
    FFileUtils.SetExtension(extension.c_str());
    const char* path = FFileUtils.GetFullPath();
    // A std::string must not be built from a null pointer, so null becomes the empty path.
    return path != nullptr ? path : "";
}

std::unique_ptr<OrnHyperTrack> TrackOpener::Open(const std::wstring& path, std::int32_t mode, bool exclusive,
                                                 std::vector<std::wstring>& errors) {
    // Set before the first check so that the early returns below leave it true; it turns false
    // once the layout is loaded, and a data file that fails to open keeps it false.
    FLayoutFailed = true;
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
        // The most specific cause wins: the system's failure while loading, then a problem of
        // access to the file, then the line where the loader stopped, and the bare refusal when
        // none of these is known.
        if (const auto& failure = track->LayoutFailure())
            errors.push_back(texts::WithCause(texts::LayoutUnreadable(layoutPath), Causes::Of(*failure)));
        else if (auto access = LayoutAccess::FileProblem(layoutPath))
            errors.push_back(std::move(*access));
        else if (const auto& stop = track->LayoutStopped())
            errors.push_back(
                texts::WithCause(texts::kLayoutRefused, texts::LayoutFault(stop->line, StopReason(*stop))));
        else
            errors.emplace_back(texts::kLayoutRefused);
        return nullptr;
    }
    FLayoutFailed = false;
    KeepAmountAndAccountWhole(*track);
    track->SetFilePathW(path.c_str());
    track->SetMode(mode);
    track->FExclusive = exclusive;
    if (track->SetActive(true)) return track;
    // The reference points into track, which lives until the return below destroys it, so the
    // messages are built first.
    const std::optional<platform::SystemError>& failure = track->Failure();
    if (failure)
        errors.push_back(texts::WithCause(track->OpenFailureText(), Causes::Of(*failure)));
    else if (track->FOptions.Has(feNotWholeRecords))
        errors.push_back(texts::WithCause(track->OpenFailureText(), WithoutLineEnds(path, track->FRecordLength)));
    else
        errors.push_back(track->OpenFailureText());
    return nullptr;
}

void TrackOpener::KeepAmountAndAccountWhole(OrnHyperTrack& track) {
    for (std::int32_t t = 0; t < track.FTypeCount; ++t) {
        const OrnRecord* type = track.Type(t);
        for (const char* alias : {"IMPORTO_RIGA", "CONTO"}) {
            // An index of -1 stands for a missing type or alias, and such a type is passed over.
            // The bound and null checks keep a list shorter than the index, or an empty slot, from
            // being dereferenced.
            const std::int32_t index = type != nullptr ? type->IndexOfField(alias) : -1;
            if (index >= 0 && static_cast<std::size_t>(index) < type->FFields.size() &&
                type->FFields[static_cast<std::size_t>(index)] != nullptr)
                type->FFields[static_cast<std::size_t>(index)]->FKeepWhole = true;
        }
    }
}
