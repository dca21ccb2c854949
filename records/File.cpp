/*
 * Moves fixed-length records and text lines between one buffered stream and one record buffer.
 * SetFilePath and SetRecordLength clear the error bits set at construction, and the record calls
 * refuse to work before that. Open picks the stream mode, has InspectFile look for a byte order
 * mark and a final 0x1A, and counts the records once a length is known. Writes set FWritten, and
 * the next checked read, move or measure turns a late failure into feIOError. Close keeps the
 * first failure and deletes a file left with no bytes.
 */
#include "records/File.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;
constexpr int kEofByte = 0x1A;
constexpr char kCrLf[] = {'\r', '\n'};

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A 64-bit count or position as the 32-bit result callers get; -1 rather
// than a wrapped value when it does not fit.
std::int32_t To32(std::int64_t value) { return value < 0 || value > kInt32Max ? -1 : static_cast<std::int32_t>(value); }

bool IsBomLead(int byte) { return byte == 0x00 || byte == 0xEF || byte == 0xFE || byte == 0xFF; }
bool IsBomSecond(int byte) { return byte == 0x00 || byte == 0xBB || byte == 0xFE || byte == 0xFF; }
bool IsBomTail(int byte) { return byte == 0x00 || byte == 0xBF || byte == 0xFE || byte == 0xFF; }

}  // namespace

OrnFile::OrnFile(bool crLf) : FCrLf(crLf) {
    FOptions.Set(feNoFile);
    FOptions.Set(feRecLenUndefined);
    FOptions.Set(feRecNotAllocated);
    SetObjectName("OrnFile");
}

OrnFile::~OrnFile() { Close(); }

const char* OrnFile::ErrorText(std::int32_t code) const {
    // The code is the bit's index and not its mask: 3 gives the I/O text, 8 the default.
    // feRecOverflow and feNoMemory have no text of their own and get the default too.
    switch (static_cast<std::uint32_t>(code)) {
    case feNoFile: return "Nessun file aperto ";
    case feRecLenUndefined: return "Lungh. rec. indefinita ";
    case feRecNotAllocated: return "Record non allocato ";
    case feIOError: return "File I/O error ";
    case feSeekError: return "Posizionam. sul File ";
    default: return "Errore non definito ";
    }
}

const wchar_t* OrnFile::ErrorTextW(std::int32_t code) const {
    switch (static_cast<std::uint32_t>(code)) {
    case feNoFile: return L"Nessun file aperto ";
    case feRecLenUndefined: return L"Lungh. rec. indefinita ";
    case feRecNotAllocated: return L"Record non allocato ";
    case feIOError: return L"File I/O error ";
    case feSeekError: return L"Posizionam. sul File ";
    default: return L"Errore non definito ";
    }
}

// --- path, mode, activation ------------------------------------------------

void OrnFile::SetFilePath(const char* path) {
    // Close erases an empty file through FilePath, so the path must not change while a stream is
    // open.
    if (FStream) return;
    const std::size_t length = path == nullptr ? 0 : std::strlen(path);
    if (length == 0) {
        FFilePath.reset();
        FOptions.Set(feNoFile);
        return;
    }
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), path, length + 1);
    FFilePath = std::move(copy);
    FOptions.Clear(feNoFile);
}

void OrnFile::SetFilePathW(const wchar_t* path) {
    if (FStream) return;
    if (path == nullptr) {
        SetFilePath(nullptr);
        return;
    }
    SetFilePath(platform::WideToPath(path).c_str());
}

void OrnFile::SetMode(std::int32_t mode) { FMode = mode >= omUpdate && mode <= omAppend ? mode : omOpenOrCreate; }

bool OrnFile::SetActive(bool active) {
    FOpenFailureText.clear();
    if (!active) {
        Close();
        return true;
    }
    if (FilePath()[0] == '\0') {
        FOpenFailureText = L"Nome del file \r\n non valido";
        return false;
    }
    if (!Open(nullptr, FMode)) {
        FOpenFailureText = L"Apertura di " + platform::PathToWide(FilePath()) + L"\r\n non riuscita";
        return false;
    }
    return true;
}

// --- opening and closing -----------------------------------------------------

bool OrnFile::Open(const char* path, std::int32_t mode) {
    if (path != nullptr && std::strcmp(path, FilePath()) != 0) {
        SetFilePath(path);
    }
    if (FOptions.Has(feNoFile) || FilePath()[0] == '\0') return false;

    // FFailure is emptied after the Close, so a failure in closing the previous file is not taken
    // for one of this opening.
    if (FStream) Close();
    FFailure.reset();
    // Existence is taken after Close, which deletes a file it leaves empty.
    const std::string filePath = FilePath();
    platform::SystemError error;
    const platform::PathKind kind = platform::KindOf(filePath, error);
    // Taken for missing, a file that stands would be opened without its
    // byte order mark and end mark looked at.
    if (error.code) {
        FFailure = std::move(error);
        FActive = false;
        return false;
    }
    const bool existed = kind == platform::PathKind::File;

    FEof = false;
    if (path != nullptr) SetMode(mode);

    // A missing file is opened all the same, for update or reading: the
    // system then says why it cannot be.
    const char* streamMode = nullptr;
    switch (FMode) {
    case omUpdate: streamMode = "rb+"; break;
    case omCreate: streamMode = "wb+"; break;
    case omReadOnly: streamMode = "rb"; break;
    // omAppend shares this case: a standing file opens with its contents kept, a missing one is
    // created, and SeekToEnd below does the moving.
    default: streamMode = existed ? "rb+" : "wb+"; break;
    }
    if (FMode == omCreate && FExclusive) {
        FStream = platform::Stream::CreateNew(filePath, error);
    } else if (kind == platform::PathKind::Folder) {
        // A folder is never opened as a file (POSIX would let "rb" open it).
        error = {platform::Operation::Open, filePath, std::make_error_code(std::errc::is_a_directory)};
    } else {
        FStream = platform::Stream::Open(filePath, streamMode, error);
    }
    if (!FStream) {
        FFailure = std::move(error);
        FActive = false;
        return false;
    }
    FWritten = false;
    FActive = true;
    if (existed) InspectFile();

    // SeekToEnd refuses while any error bit is set or the records cannot be counted, so appending
    // needs SetRecordLength first. Closing again also removes a file that this call has just
    // created empty.
    if (mode == omAppend && !SeekToEnd()) {
        Close();
        return false;
    }
    if (FRecordLength != 0) CountRecords();
    return true;
}

void OrnFile::InspectFile() {
    if (!FStream) return;
    const std::int64_t size = FileSize64();
    FEofMark = false;
    // A size that FRecordLength divides evenly is taken as plain records and not searched for
    // marks: at length 80, 800 bytes stop here and 801 go on.
    if (FRecordLength != 0 && size % FRecordLength == 0) return;

    const std::int64_t position = FStream->Tell();
    if (size != 0 && StreamSeek(-1, SEEK_END)) {
        FEofMark = FStream->GetByte() == kEofByte;
    }

    FBomLength = 0;
    StreamSeek(0, SEEK_SET);
    int kept[4];
    int n = 0;
    kept[n++] = FStream->GetByte();
    kept[n++] = FStream->GetByte();
    if (!IsBomLead(kept[0]) || !IsBomSecond(kept[1])) {
        FHasBom = false;
        // A file without a mark is 8-bit text, whatever the last file was.
        FEncoding = enc8Bit;
    } else {
        FHasBom = true;
        for (int k = 0; k < 2; ++k) {
            const int byte = FStream->GetByte();
            // Only bytes that can belong to a mark are kept, and n counts them. FF FE 41 00 keeps
            // FF FE 00, so n is 3 and the UTF-16LE test below matches; EF BB BF 41 also gives 3
            // and matches the 8-bit mark.
            if (IsBomTail(byte)) kept[n++] = byte;
        }
        auto starts = [&](std::initializer_list<int> mark) { return std::equal(mark.begin(), mark.end(), kept); };
        // The four-byte marks are tested first because FF FE also begins FF FE 00 00. The checks
        // on n also keep starts from reading slots of kept that were never filled.
        if (n == 4 && starts({0x00, 0x00, 0xFE, 0xFF})) {
            FEncoding = encUtf32BE;
            FBomLength = 4;
        } else if (n == 4 && starts({0xFF, 0xFE, 0x00, 0x00})) {
            FEncoding = encUtf32LE;
            FBomLength = 4;
        } else if (n == 3 && starts({0xEF, 0xBB, 0xBF})) {
            FEncoding = enc8Bit;
            FBomLength = 3;
        } else if (starts({0xFE, 0xFF})) {
            FEncoding = encUtf16BE;
            FBomLength = 2;
        } else if (starts({0xFF, 0xFE})) {
            FEncoding = encUtf16LE;
            FBomLength = 2;
        } else {
            // Bytes such as 00 00 41 42 pass the filters without forming a mark. FHasBom is then
            // true with FBomLength 0, which is why ReadLine tests both before it skips.
            FEncoding = enc8Bit;
        }
    }
    // After an opening this leaves the stream at byte 0, before the mark; ReadLine steps over it
    // when it finds the stream there.
    StreamSeek(position >= 0 ? position : 0, SEEK_SET);
}

void OrnFile::Close() {
    FEof = false;
    FActive = false;
    if (!FStream) return;
    const bool readOnly = FMode == omReadOnly;
    // The size must be taken while the stream is open. A read-only file gets -1 instead, so an
    // empty one is not deleted below.
    const std::int64_t size = readOnly ? -1 : FileSize64();
    // Data still in the buffer is written here; losing it is an I/O error.
    if (!FStream->Close()) IOError();
    if (!FFailure) FFailure = FStream->Failure();
    // EraseFile calls Close when it finds a stream, so FStream must be null before it runs.
    FStream.reset();
    FWritten = false;
    if (size == 0) EraseFile();
}

bool OrnFile::EraseFile() {
    if (FilePath()[0] == '\0') return false;
    const std::string path = FilePath();
    const bool existed = platform::KindOf(path) == platform::PathKind::File;
    if (FStream) Close();
    // Close deletes a file it leaves empty: that counts as erased.
    if (platform::KindOf(path) == platform::PathKind::Missing) return existed;
    platform::SystemError error;
    return platform::KindOf(path) == platform::PathKind::File && platform::DeleteFile(path, error);
}

// --- sizes and counts --------------------------------------------------------

std::int64_t OrnFile::FileSize64() {
    if (FOptions.Has(feNoFile)) return -1;
    if (FStream) {
        CheckWrites();
        return FStream->Length();
    }
    return platform::FileSize32(FilePath());
}

std::int32_t OrnFile::FileSize() { return To32(FileSize64()); }

std::int32_t OrnFile::CountRecords() {
    FRecordCount = -1;
    if (FOptions.Has(feRecLenUndefined)) return -1;
    const std::int64_t size = FileSize64();
    // With FLfOnly the line end is one byte shorter than Stride assumes: length 80 with FCrLf
    // gives 82, less 1 is 81.
    const std::int64_t stride = Stride() - (FLfOnly ? 1 : 0);
    if (size < 0 || stride <= 0) return -1;
    // One byte left over, such as a trailing 0x1A, does not spoil the count.
    if (size % stride >= 2) return -1;
    // With a stride of 82, 821 bytes give 10 records and one spare byte, while 822 leave two over
    // and fail.
    FRecordCount = To32(size / stride);
    return FRecordCount;
}

std::int32_t OrnFile::GetPosition(int unit) {
    if (!FStream || FOptions.Has(feNoFile)) return -1;
    const std::int64_t position = FStream->Tell();
    if (position < 0) return -1;
    if (unit != 1) return To32(position);
    if (Stride() <= 0) return -1;
    FRecordNo = To32(position / Stride());
    return FRecordNo;
}

// --- positioning -------------------------------------------------------------

bool OrnFile::SeekToEnd() {
    if (!FStream || FOptions.FFlags != 0) return false;
    const std::int32_t count = CountRecords();
    StreamSeek(0, SEEK_END);
    return count != -1;
}

bool OrnFile::Seek(std::int64_t offset, int origin, int unit) {
    if (!FStream || FOptions.Has(feNoFile)) return false;
    const std::int64_t position = FStream->Tell();
    if (position < 0) return false;
    if (unit == 1) offset *= Stride();
    // From the end, a trailing 0x1A counts as part of the file, as in FileSize.
    bool placed;
    // A relative move to before the first byte stops at the start: from byte 50, one record of 82
    // back ends at 0.
    if (origin == SEEK_CUR && position + offset < 0) {
        placed = StreamSeek(0, SEEK_SET);
    } else {
        placed = StreamSeek(offset, origin);
    }
    if (!placed) {
        StreamSeek(position, SEEK_SET);
        return false;
    }
    FEof = false;
    return true;
}

bool OrnFile::Rewind() {
    if (!FStream) return false;
    StreamSeek(0, SEEK_SET);
    FEof = false;
    // WriteText and SeekToEnd refuse while this bit stands, so after an I/O error a rewind is what
    // lets them work again, provided no other bit is set. FFailure stays.
    FOptions.Clear(feIOError);
    return true;
}

// --- record buffer -----------------------------------------------------------

bool OrnFile::SetRecordLength(std::int32_t length) {
    // The old buffer goes first, so a refused length or a failed allocation leaves no record, and
    // feRecNotAllocated says so.
    if (FRecord) {
        FRecord.reset();
        FOptions.Set(feRecNotAllocated);
    }
    if (length <= 0) return false;
    // Three bytes beyond the length: CR and LF, which ReadRecord reads along with the record, and
    // a terminating zero. Length 80 allocates 83. The nothrow form returns null on failure, which
    // becomes feNoMemory below.
    FRecord.reset(new (std::nothrow) char[static_cast<std::size_t>(length) + 3]());
    if (!FRecord) {
        FOptions.Set(feNoMemory);
        return false;
    }
    FRecordLength = length;
    // The old append position means nothing in the new buffer.
    FWritePos = 0;
    FOptions.Clear(feRecLenUndefined);
    FOptions.Clear(feRecNotAllocated);
    if (FStream) CountRecords();
    return true;
}

void OrnFile::ClearRecord() {
    if (FRecord) {
        std::memset(FRecord.get(), ' ', static_cast<std::size_t>(FRecordLength));
        FRecord[FRecordLength] = '\0';
    }
    FWritePos = 0;
}

bool OrnFile::AppendText(const char* text, std::int32_t length, bool clearFirst) {
    if (text == nullptr) text = "";
    if (length == 0) length = static_cast<std::int32_t>(std::strlen(text));
    if (!FRecord) return false;
    if (clearFirst) ClearRecord();
    // What does not fit is dropped without an error: with length 10 and FWritePos 8, five bytes
    // become two and the result is still true.
    const std::int32_t room = FRecordLength - FWritePos;
    if (length > room) length = room;
    if (length < 0) length = 0;
    std::memcpy(FRecord.get() + FWritePos, text, static_cast<std::size_t>(length));
    FWritePos += length;
    FRecord[FWritePos] = '\0';
    return true;
}

bool OrnFile::PutText(const char* text, std::int32_t position, std::int32_t length) {
    if (text == nullptr) return true;
    if (length == 0) length = static_cast<std::int32_t>(std::strlen(text));
    if (length == 0) return true;
    if (!FRecord) return false;
    // Unlike AppendText this refuses instead of cutting: 5 bytes at position 8 of a 10-byte record
    // set feRecOverflow. The sum is taken in 64 bits so that large arguments cannot wrap.
    if (position < 0 || length < 0 || static_cast<std::int64_t>(position) + length > FRecordLength) {
        FOptions.Set(feRecOverflow);
        return false;
    }
    std::memcpy(FRecord.get() + position, text, static_cast<std::size_t>(length));
    return true;
}

// --- reading -----------------------------------------------------------------

bool OrnFile::ReadRecord(std::int32_t number) {
    if (!FStream || FOptions.Has(feNoFile) || FOptions.Has(feRecNotAllocated)) return false;
    const std::int64_t stride = Stride();
    if (number != -1) {
        FEof = false;
        if (number < 0 || !StreamSeek(number * stride, SEEK_SET)) {
            FEof = true;
            return false;
        }
        FRecordNo = number + 1;
    } else {
        ++FRecordNo;
    }
    CheckWrites();
    char* record = FRecord.get();
    // The line end is read with the record; the zero stored at FRecordLength then overwrites its
    // CR.
    const std::size_t got = FStream->Read(record, static_cast<std::size_t>(stride));
    if (got == static_cast<std::size_t>(stride)) {
        record[FRecordLength] = '\0';
        return true;
    }
    // A short read is the normal end of the data at the end of the file, also when only a 0x1A was
    // left after the last record. Otherwise it is an I/O error, and in both cases the partial
    // record is refused.
    if (FStream->AtEnd() || (got > 0 && record[0] == kEofByte)) {
        FEof = true;
    } else {
        IOError();
    }
    return false;
}

std::int32_t OrnFile::ReadLine(std::int32_t maxLength, bool filter) {
    if (!FStream || FOptions.Has(feRecNotAllocated)) return -1;
    std::memset(FRecord.get(), 0, static_cast<std::size_t>(FRecordLength));
    if (FHasBom && FBomLength != 0 && FStream->Tell() == 0) {
        StreamSeek(FBomLength, SEEK_SET);
    }
    // Room for a full line with its CR: at length 80, 80 characters and CR fill 81 of 82 places,
    // so the LF is still read in this call.
    std::int32_t limit = FRecordLength + 2;
    if (maxLength > limit) {
        if (!SetRecordLength(maxLength)) return -1;
        limit = FRecordLength + 2;
    } else if (maxLength > 0) {
        limit = maxLength;
    }

    CheckWrites();
    platform::Stream& stream = *FStream;
    // UTF-32 is not read; the byte taken keeps loops that wait for FEof finite.
    if (FEncoding == encUtf32LE || FEncoding == encUtf32BE) {
        if (stream.GetByte() == EOF) EndOfStream();
        return -1;
    }
    // Both UTF-16 byte orders are taken byte by byte like 8-bit text: the
    // zero bytes of ASCII characters are left to the callers.
    char* record = FRecord.get();
    std::int32_t i = 0;
    while (i < limit) {
        const int byte = stream.GetByte();
        if (byte == EOF || byte == kEofByte) {
            if (byte == EOF) EndOfStream();
            // A line cut by a read that failed is no line.
            if (i == 0 || FOptions.Has(feIOError)) return -1;
            record[i] = '\0';
            return i;
        }
        if (byte == kLf) {
            if (i > 0 && record[i - 1] == '\r') --i;
            record[i] = '\0';
            return i;
        }
        // CR escapes the filter so that the LF branch can still find and drop it; a tab or an
        // accented byte becomes a blank.
        if (filter && byte != kCr && (byte < 0x20 || byte > 0x7E)) {
            record[i++] = ' ';
        } else {
            record[i++] = static_cast<char>(byte);
        }
    }
    record[i] = '\0';
    return i;
}

// --- writing -----------------------------------------------------------------

void OrnFile::EndOfStream() {
    FEof = true;
    if (!FStream->AtEnd()) IOError();
}

void OrnFile::IOError() {
    FOptions.Set(feIOError);
    if (!FFailure && FStream) FFailure = FStream->Failure();
}

void OrnFile::SyncWrites() {
    FWritten = false;
    // A move by 0 leaves the position alone but makes the stream report a write failure it has
    // kept.
    if (!FStream->Seek(0, SEEK_CUR)) IOError();
}

bool OrnFile::Write(const void* data, std::size_t size) {
    FWritten = true;
    if (FStream->Write(data, size)) return true;
    IOError();
    return false;
}

bool OrnFile::WriteRecord(std::int32_t number) {
    if (!FStream || FMode == omReadOnly || FOptions.Has(feNoFile) || FOptions.Has(feRecNotAllocated)) {
        return false;
    }
    if (number != -1 && (number < 0 || !StreamSeek(number * Stride(), SEEK_SET))) {
        FOptions.Set(feSeekError);
        return false;
    }
    if (!Write(FRecord.get(), static_cast<std::size_t>(FRecordLength))) return false;
    if (FCrLf && !Write(kCrLf, sizeof kCrLf)) return false;
    ++FRecordCount;
    return true;
}

// Expects the stream just past the record to replace, where ReadRecord leaves it. At stride 82,
// after record 2 is read the stream is at 246: it goes back to 164, writes up to 246, goes back
// again and rereads, which ends at 246.
bool OrnFile::RewriteRecord() {
    if (!FStream || FMode == omReadOnly || FOptions.Has(feNoFile) || FOptions.Has(feRecNotAllocated)) {
        return false;
    }
    if (!StreamSeek(-Stride(), SEEK_CUR)) {
        FOptions.Set(feSeekError);
        return false;
    }
    if (!Write(FRecord.get(), static_cast<std::size_t>(FRecordLength))) return false;
    if (FCrLf && !Write(kCrLf, sizeof kCrLf)) return false;
    if (!StreamSeek(-Stride(), SEEK_CUR)) {
        FOptions.Set(feSeekError);
        return false;
    }
    ReadRecord(-1);
    return true;
}

bool OrnFile::WriteLine(bool formFeed) {
    // The view ends at the first zero byte, so the line written is the text up to the terminator
    // and not the full FRecordLength.
    return WriteText(FRecord ? std::string_view(FRecord.get()) : std::string_view(), formFeed);
}

bool OrnFile::WriteText(std::string_view text, bool formFeed) {
    if (!FStream || FOptions.FFlags != 0 || FMode == omReadOnly) return false;
    if (FEofMark) {
        const std::int64_t position = FStream->Tell();
        const std::int64_t length = FileSize64();
        if (position >= 0 && position == length) {
            // Overwrite the end-of-file byte rather than write after it.
            StreamSeek(-1, SEEK_END);
            FEofMark = false;
        }
    }
    if (!Write(text.data(), text.size())) return false;
    // A form feed takes the place of the line end, so no CR LF follows it.
    if (formFeed) {
        Write("\f", 1);
        return true;
    }
    return !FCrLf || Write(kCrLf, sizeof kCrLf);
}
