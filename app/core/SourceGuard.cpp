/*
 * Remembers the file's stamp as the checks begin and holds later looks and reads against it. Note
 * must come first, since it sets the path, stamp and size the later questions use. A failed first
 * look is stored there and turned into a message only when LookProblem asks.
 */
#include "app/core/SourceGuard.h"

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "platform/Text.h"

void SourceGuard::Note(const std::wstring& source) {
    FSource = source;
    FStamp = {};
    FFigures = {};
    FLookFailure.reset();
    platform::SystemError error;
    if (!platform::StampOf(platform::WideToPath(source), FStamp, error)) FLookFailure = error;
}

std::optional<std::wstring> SourceGuard::LookProblem() const {
    if (!FLookFailure) return std::nullopt;
    return texts::WithCause(texts::kUnreadable, Causes::Of(*FLookFailure));
}

std::optional<std::wstring> SourceGuard::ChangeProblem() const {
    platform::FileStamp now;
    platform::SystemError error;
    if (!platform::StampOf(platform::WideToPath(FSource), now, error))
        return texts::WithCause(texts::kUnreadable, Causes::Of(error));
    if (now != FStamp) return texts::SourceChanged(FSource);
    return std::nullopt;
}

std::wstring SourceGuard::Unreadable(const OrnHyperTrack& source) {
    const auto& failure = source.Failure();
    return failure ? texts::WithCause(texts::kUnreadable, Causes::Of(*failure)) : texts::kUnreadable;
}

std::optional<std::wstring> SourceGuard::ReadingProblem(const OrnHyperTrack& source) const {
    // A failed read is reported first, because its cause says more than a position short of the
    // end.
    if (source.Failure()) return Unreadable(source);
    // The data end at the end of the file, or at an end mark with nothing
    // but fillers after it, which the track has stepped over.
    const std::int64_t at = source.FStream ? source.FStream->Tell() : -1;
    // A size of -1 turns this test off. With no stream, at is -1, so even an empty file counts as
    // cut short.
    if (Size() >= 0 && at < Size())
        return texts::WithCause(texts::kUnreadable, texts::ReadCutShort(FSource, at, Size()));
    return std::nullopt;
}
