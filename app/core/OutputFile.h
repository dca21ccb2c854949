#pragma once
// The run's result: written under a temporary name created anew, flushed to
// the disk and only then renamed over the final name, so that the final
// name holds the earlier file or the whole new one, never a part. Removed
// unless committed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delimited/Hypertrack.h"
#include "platform/SystemError.h"

class TrackOpener;

class OutputFile {
public:
    OutputFile(std::wstring temporary, std::wstring final);
    // Why the output cannot take the name final, before anything is
    // written: a read-only earlier result, which the user meant to keep, or
    // something a rename cannot replace. Messages that come before it go
    // to errors.
    static std::optional<std::wstring> ReplaceProblem(const std::wstring& final, std::vector<std::wstring>& errors);
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file through the chosen layout; never a file or
    // link that stands at its name.
    bool Create(TrackOpener& opener, std::vector<std::wstring>& errors);
    // Null before Create and after Commit.
    OrnHyperTrack* Track() const { return FTrack.get(); }
    // Writes what is buffered, puts it on the disk and closes; false when
    // the file is not whole on the disk.
    bool Close();
    // The closed file takes the final name.
    bool Commit();
    // Why the last Close or Commit failed, when the system said.
    const std::optional<platform::SystemError>& Failure() const { return FFailure; }
    // Removes the temporary file, if any.
    void Discard();

private:
    std::wstring FTemporary;
    std::wstring FFinal;
    std::unique_ptr<OrnHyperTrack> FTrack;
    std::optional<platform::SystemError> FFailure;
};
