#include "app/batch/FaultsCsv.h"

#include <string_view>
#include <utility>

#include "app/core/Causes.h"
#include "app/core/OutputPlace.h"
#include "app/core/RowCheck.h"
#include "app/core/TemporaryName.h"
#include "app/core/Texts.h"
#include "delimited/Utf8.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// The byte-order mark and the names of the columns: the first line of every
// list the program writes, and what tells an earlier list from another file.
const char kHeader[] = "\xEF\xBB\xBFriga di dati;riga del file;campo;valore;motivo\r\n";
constexpr std::size_t kHeaderSize = sizeof kHeader - 1;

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

// Whether the file at path begins with the list's first line; error is set
// when it could not be read.
bool BeginsAsAList(const std::string& path, platform::SystemError& error) {
    const std::unique_ptr<platform::Stream> stream = platform::Stream::Open(path, "rb", error);
    if (!stream) return false;
    char first[kHeaderSize];
    const std::size_t got = stream->Read(first, sizeof first);
    if (stream->Failure()) error = *stream->Failure();
    return std::string_view(first, got) == std::string_view(kHeader, kHeaderSize);
}

// Whether the folder at the real path, or one above it, is a MovimentiDatev
// folder; error is set when a look failed.
bool InOutputFolder(std::string level, platform::SystemError& error) {
    while (!level.empty()) {
        if (OutputPlace::IsOutputFolder(level, error) || error.code) return !error.code;
        const std::size_t nameStart = platform::NameStart(level);
        level.resize(nameStart == 0 ? 0 : nameStart - 1);
    }
    return false;
}

// The refusals' causes, each with what to do: the file named, then why.
std::wstring OfFile(const std::wstring& path, const std::wstring& why) { return L"Il file " + path + why; }

std::wstring Replaces(const wchar_t* what) {
    return L" è " + std::wstring(what) + L": l'elenco lo sostituirebbe. Indica con --faults un altro file";
}

const wchar_t kInsideOutputFolder[] =
    L" è in una cartella MovimentiDatev, che il programma svuota e riempie con i suoi risultati: indica con "
    L"--faults un file in un'altra cartella";

const wchar_t kNotAList[] =
    L" esiste già e non comincia come un elenco di righe con errori scritto dal programma: il programma non lo "
    L"sostituisce. Rinominalo o indica con --faults un altro file";

std::wstring NotAFile(const std::wstring& path, platform::EntryKind kind) {
    const wchar_t* what = L"un oggetto speciale del sistema";
    switch (kind) {
    case platform::EntryKind::Folder: what = L"una cartella"; break;
    case platform::EntryKind::Link: what = L"un collegamento a un percorso che non esiste"; break;
    case platform::EntryKind::Fifo: what = L"una pipe (FIFO)"; break;
    case platform::EntryKind::Device: what = L"un dispositivo"; break;
    case platform::EntryKind::Socket: what = L"un socket"; break;
    default: break;
    }
    return L"Il percorso " + path + L" è " + what +
           L", non un file che il programma possa sostituire: indica con --faults un altro file";
}

// Why the earlier file at the real path may not be replaced, as the cause;
// none with error set when a look failed.
std::optional<std::wstring> Unreplaceable(const std::string& real, const std::wstring& shown, const std::string& source,
                                          const std::string& layout, platform::SystemError& error) {
    platform::FileId list;
    if (!platform::IdOf(real, list, error)) return std::nullopt;
    for (const auto& [other, what] :
         {std::pair{&source, L"il file da spezzettare"}, std::pair{&layout, L"il tracciato record scelto"}}) {
        platform::FileId id;
        if (!platform::IdOf(*other, id, error)) return std::nullopt;
        if (id == list) return OfFile(shown, Replaces(what));
    }
    if (InOutputFolder(real.substr(0, platform::NameStart(real)), error)) return OfFile(shown, kInsideOutputFolder);
    if (error.code) return std::nullopt;
    if (!BeginsAsAList(real, error)) return error.code ? std::nullopt : std::optional(OfFile(shown, kNotAList));
    // Kept as it is, as the result is.
    if (platform::IsReadOnly(real, error)) return Causes::Of(platform::Cause::ReadOnly, shown);
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> FaultsCsv::Problem(const std::string& source, const std::string& layout) {
    const std::wstring shown = platform::PathToWide(FShown);
    const auto refused = [&](const std::wstring& cause) {
        return texts::WithCause(texts::FaultsNotWritten(shown), cause);
    };
    platform::SystemError error;
    platform::EntryKind kind = platform::TargetOf(FPath, error);
    // A link that leads nowhere is no earlier list either.
    if (!error.code && kind == platform::EntryKind::Missing) kind = platform::EntryOf(FPath, error);
    if (error.code) return refused(Causes::Of(error));
    const bool earlier = kind == platform::EntryKind::File;
    if (!earlier && kind != platform::EntryKind::Missing) return refused(NotAFile(shown, kind));

    // An earlier list as its real file; a new one by its real folder, which
    // must be there.
    std::string real;
    if (!platform::RealPathOf(earlier ? FPath : FPath.substr(0, platform::NameStart(FPath)), real, error))
        return refused(Causes::Of(error));
    if (!earlier) {
        if (InOutputFolder(real, error)) return refused(OfFile(shown, kInsideOutputFolder));
        return error.code ? std::optional(refused(Causes::Of(error))) : std::nullopt;
    }
    if (const auto cause = Unreplaceable(real, shown, source, layout, error)) return refused(*cause);
    if (error.code) return refused(Causes::Of(error));
    // Through a link, the list it leads to is replaced, and the link kept.
    if (platform::EntryOf(FPath) == platform::EntryKind::Link) FPath = real;
    return std::nullopt;
}

bool FaultsCsv::Begin() {
    // A name of its own: nothing that stands beside the list is opened.
    FTemporary = TemporaryNameFor(FPath);
    platform::SystemError error;
    FStream = platform::Stream::CreateNew(FTemporary, error);
    if (!FStream) {
        FTemporary.clear();
        Fail(std::move(error));
        return false;
    }
    if (!FStream->Write(kHeader, kHeaderSize)) Fail(FStream->Failure());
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
    // No faulty row: the list says so with its header alone, so that an
    // earlier list cannot be taken for this one.
    if (!FStream && !FFailed) Begin();
    if (FStream) {
        const bool synced = FStream->Sync();
        const bool closed = FStream->Close();
        if (!synced || !closed) Fail(FStream->Failure());
        FStream.reset();
    }
    platform::SystemError error;
    if (!FFailed && !platform::ReplaceFile(FTemporary, FPath, error)) Fail(std::move(error));
    if (!FFailed) FTemporary.clear();
    Discard();
    if (!FFailed) return std::nullopt;
    const std::wstring message = texts::FaultsNotWritten(platform::PathToWide(FShown));
    return FFailure ? texts::WithCause(message, Causes::Of(*FFailure)) : message;
}

void FaultsCsv::Discard() {
    FStream.reset();
    if (FTemporary.empty()) return;
    platform::SystemError ignored;
    platform::DeleteFile(FTemporary, ignored);
    FTemporary.clear();
}
