#pragma once
// What the checks saw of the source, which the run must find again: the
// file's size and time, and the figures of its rows. A run never writes a
// source that changed after its checks.

#include <cstdint>
#include <optional>
#include <string>

#include "delimited/Hypertrack.h"

#include "layouts/Decimal.h"
#include "platform/FileSystem.h"

struct SourceFigures {
    int rows = 0;
    Decimal totalE;
    Decimal totalP;
    bool operator==(const SourceFigures&) const = default;
};

class SourceGuard {
public:
    // Notes the file as the checks begin.
    void Note(const std::wstring& source);
    // Why the file could not be looked at as the checks began.
    std::optional<std::wstring> LookProblem() const;
    // Keeps what the checks counted.
    void Keep(const SourceFigures& figures) { FFigures = figures; }
    bool SameFigures(const SourceFigures& figures) const { return figures == FFigures; }
    // Why the run must not write: the file could not be looked at again, or
    // its size or time is not what it was at the checks.
    std::optional<std::wstring> ChangeProblem() const;
    // The file's size at the checks; -1 when it could not be looked at.
    std::int64_t Size() const { return FStamp.size; }

    // Why source was not read whole: a read the system refused, or a
    // reading that ended before the size the file had at the checks.
    std::optional<std::wstring> ReadingProblem(const OrnHyperTrack& source) const;
    // "Qualcosa è andato storto leggendo il file", with the system's cause
    // when a read of source failed.
    static std::wstring Unreadable(const OrnHyperTrack& source);

private:
    std::wstring FSource;
    platform::FileStamp FStamp;
    std::optional<platform::SystemError> FLookFailure;
    SourceFigures FFigures;
};
