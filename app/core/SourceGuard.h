#pragma once
// What the checks saw of the source, which the run must find again: the
// file's size and time, and the figures of its rows. A run never writes a
// source that changed after its checks.

#include <string>

#include "platform/FileSystem.h"

struct SourceFigures {
    int rows = 0;
    double totalE = 0.0;
    double totalP = 0.0;
    // Summed in the same order from the same values: equal to the bit.
    bool operator==(const SourceFigures&) const = default;
};

class SourceGuard {
public:
    // Notes the file as the checks begin.
    void Note(const std::wstring& source);
    // Keeps what the checks counted.
    void Keep(const SourceFigures& figures) { FFigures = figures; }
    bool SameFigures(const SourceFigures& figures) const { return figures == FFigures; }
    // Whether the file still has the size and time it had at the checks.
    bool Unchanged() const;

private:
    std::wstring FSource;
    platform::FileStamp FStamp;
    SourceFigures FFigures;
};
