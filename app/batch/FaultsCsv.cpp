#include "app/batch/FaultsCsv.h"

#include <string_view>
#include <utility>

#include "app/core/Causes.h"
#include "app/core/RowCheck.h"
#include "app/core/Texts.h"
#include "delimited/Utf8.h"
#include "platform/Text.h"

namespace {

// The byte-order mark and the names of the columns.
const char kHeader[] = "\xEF\xBB\xBFriga di dati;riga del file;campo;valore;motivo\r\n";

// A value as a cell: UTF-8 when valid UTF-8, else read as Windows-1252,
// within quotes (doubled inside) when it holds ; " CR or LF.
std::string Cell(std::string_view bytes) {
    const std::string text =
        Utf8::IsValid(bytes) ? std::string(bytes) : platform::WideToPath(platform::Cp1252ToWide(bytes));
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string cell = "\"";
    for (const char ch : text) {
        if (ch == '"') cell += '"';
        cell += ch;
    }
    return cell + '"';
}

std::string Line(const FaultRow& fault) {
    return std::to_string(fault.row) + ';' + std::to_string(fault.line) + ';' + Cell(fault.field) + ';' +
           Cell(fault.value) + ';' + Cell(platform::WideToPath(fault.reason)) + "\r\n";
}

}  // namespace

bool FaultsCsv::Begin() {
    platform::SystemError error;
    FStream = platform::Stream::Open(FPath, "wb", error);
    if (!FStream) {
        Fail(std::move(error));
        return false;
    }
    if (!FStream->Write(kHeader, sizeof kHeader - 1)) Fail(FStream->Failure());
    return !FFailed;
}

void FaultsCsv::Add(const FaultRow& fault) {
    if (FFailed || (!FStream && !Begin())) return;
    const std::string line = Line(fault);
    if (!FStream->Write(line.data(), line.size())) Fail(FStream->Failure());
}

void FaultsCsv::Fail(std::optional<platform::SystemError> failure) {
    if (FFailed) return;
    FFailed = true;
    FFailure = std::move(failure);
}

std::optional<std::wstring> FaultsCsv::Close() {
    // No faulty row: the file says so with its header alone, so that an
    // earlier list cannot be taken for this one.
    if (!FStream && !FFailed) Begin();
    if (FStream) {
        if (!FStream->Close()) Fail(FStream->Failure());
        FStream.reset();
    }
    if (!FFailed) return std::nullopt;
    const std::wstring message = texts::FaultsNotWritten(platform::PathToWide(FPath));
    return FFailure ? texts::WithCause(message, Causes::Of(*FFailure)) : message;
}
