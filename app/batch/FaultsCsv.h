#pragma once
// The faulty rows of the checks as a file a spreadsheet opens: semicolons
// between the columns, UTF-8 with its mark, CR LF at the end of each line.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/Stream.h"
#include "platform/SystemError.h"

struct FaultRow;

class FaultsCsv {
public:
    explicit FaultsCsv(std::string path) : FPath(std::move(path)) {}

    // Writes the row, the header before the first; the file is made, or
    // replaced, with the first row. After a failure nothing more is written.
    void Add(const FaultRow& fault);
    // Ends the file, made with its header alone when no row came: the
    // message of the first failure, none when every row went in.
    std::optional<std::wstring> Close();

private:
    // Makes or replaces the file and writes the header; false on failure.
    bool Begin();
    void Fail(std::optional<platform::SystemError> failure);

    std::string FPath;
    std::unique_ptr<platform::Stream> FStream;
    // The first failure, with the system's word on it when there was one.
    bool FFailed = false;
    std::optional<platform::SystemError> FFailure;
};
