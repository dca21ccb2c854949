/*
 * Carries a result from a temporary name to its final one. ReplaceProblem looks at the final name
 * beforehand; Create, Close and Commit then follow in that order, each worth calling only when the
 * one before succeeded. FTrack ties them together: while it is set, Discard has a temporary file
 * to erase.
 */
#include "app/core/OutputFile.h"

#include <utility>

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "app/core/TrackOpener.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

OutputFile::OutputFile(std::wstring temporary, std::wstring final)
    : FTemporary(std::move(temporary)), FFinal(std::move(final)) {}

// An absent final name is no problem, and a link passes without the read-only question, which is
// put to plain files alone.
std::optional<std::wstring> OutputFile::ReplaceProblem(const std::wstring& final, std::vector<std::wstring>& errors) {
    const std::string path = platform::WideToPath(final);
    platform::SystemError error;
    const platform::EntryKind earlier = platform::EntryOf(path, error);
    // A look that failed would let a read-only result be replaced.
    if (error.code) return texts::WithCause(texts::CannotWrite(final), Causes::Of(error));
    if (earlier == platform::EntryKind::File && platform::IsReadOnly(path, error))
        return texts::WithCause(texts::CannotWrite(final), Causes::Of(platform::Cause::ReadOnly, final));
    // IsReadOnly shares error with the look before it, so a false that came from a failed look is
    // caught here.
    if (error.code) return texts::WithCause(texts::CannotWrite(final), Causes::Of(error));
    if (earlier != platform::EntryKind::File && earlier != platform::EntryKind::Link &&
        earlier != platform::EntryKind::Missing) {
        errors.push_back(texts::WithCause(texts::NotOpened(final), texts::NotAFileInTheWay(final)));
        return texts::CannotWrite(final);
    }
    return std::nullopt;
}

bool OutputFile::Create(TrackOpener& opener, std::vector<std::wstring>& errors) {
    FTrack = opener.Open(FTemporary, omCreate, true, errors);
    return FTrack != nullptr;
}

bool OutputFile::Close() {
    // Sync comes before the track is closed; without a stream the answer is false, even though
    // FFailure may then stay unset.
    const bool synced = FTrack->FStream && FTrack->FStream->Sync();
    // The stream's own failure, or the track's that kept it.
    if (FTrack->FStream && FTrack->FStream->Failure()) FFailure = FTrack->FStream->Failure();
    FTrack->SetActive(false);
    // The close measures the file too.
    if (!FFailure && FTrack->Failure()) FFailure = FTrack->Failure();
    return synced && !FFailure && !FTrack->FOptions.Has(feIOError);
}

bool OutputFile::Commit() {
    platform::SystemError error;
    if (!platform::ReplaceFile(platform::WideToPath(FTemporary), platform::WideToPath(FFinal), error)) {
        FFailure = error;
        return false;
    }
    // With the track gone, Discard finds nothing to erase. After a failed rename it stays, so the
    // temporary file is still removed.
    FTrack.reset();
    return true;
}

void OutputFile::Discard() {
    // EraseFile closes first; a file that is not there is left alone.
    if (FTrack) FTrack->EraseFile();
    FTrack.reset();
}
