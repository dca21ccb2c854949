#pragma once
// The faulty rows of the checks as a file a spreadsheet opens: semicolons
// between the columns, UTF-8 with its mark, CR LF at the end of each line.
// Written under a temporary name beside it, put on the disk and only then
// renamed over the list's name: an earlier list stays whole until the new
// one takes its place, and nothing else is ever replaced.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/Stream.h"
#include "platform/SystemError.h"

struct FaultRow;

class FaultsCsv {
public:
    explicit FaultsCsv(std::string path) : FShown(path), FPath(std::move(path)) {}
    // Removes the temporary file of a list never closed.
    ~FaultsCsv() { Discard(); }
    FaultsCsv(const FaultsCsv&) = delete;
    FaultsCsv& operator=(const FaultsCsv&) = delete;

    // Why the list may not be written at its path, as a message with its
    // cause: the path leads, links and letter case followed, to the source
    // or the layout, lies in a MovimentiDatev folder, names something else
    // than a file, a file the program did not write as a list, or a
    // read-only one, or its folder is missing. Reads no more than the first
    // line of an earlier list and writes nothing. None when it may; a link
    // to an earlier list then stays, and the list it leads to is replaced.
    std::optional<std::wstring> Problem(const std::string& source, const std::string& layout);
    // Writes the row, the header before the first; the temporary file is
    // made with the first row. After a failure nothing more is written.
    void Add(const FaultRow& fault);
    // Ends the list, with its header alone when no row came, and puts it in
    // the place of the earlier one: the message of the first failure, none
    // when the whole list took its name.
    std::optional<std::wstring> Close();

private:
    // Makes the temporary file and writes the header; false on failure.
    bool Begin();
    void Fail(std::optional<platform::SystemError> failure);
    void Discard();

    // The path as given, for the messages, and the one written.
    std::string FShown;
    std::string FPath;
    // Empty until made, and again once it has taken the list's name.
    std::string FTemporary;
    std::unique_ptr<platform::Stream> FStream;
    // The first failure, with the system's word on it when there was one.
    bool FFailed = false;
    std::optional<platform::SystemError> FFailure;
};
