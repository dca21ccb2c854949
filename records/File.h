#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Stream.h"
#include "platform/SystemError.h"
#include "records/Fastobject.h"

// Error codes of OrnFile (bit 2^code of FOptions.FFlags).
enum OrnFileError : int {
    feNoFile = 0,
    feRecLenUndefined = 1,
    feRecNotAllocated = 2,
    feIOError = 3,
    feSeekError = 4,
    feRecOverflow = 6,
    feNoMemory = 7,
};

enum OrnOpenMode : std::int32_t {
    omUpdate = 0,
    omCreate = 1,
    omOpenOrCreate = 2,
    omReadOnly = 3,
    omAppend = 4,
};

enum OrnEncoding : std::uint8_t {
    enc8Bit = 0,
    encUtf16LE = 1,
    encUtf16BE = 2,
    encUtf32LE = 3,
    encUtf32BE = 4,
};

// One file opened as a buffered stream plus one record buffer: fixed-length
// records (optionally followed by CR LF) or text lines. Texts are 8-bit.
class OrnFile : public OrnFastObject {
public:
    explicit OrnFile(bool crLf);
    ~OrnFile() override;

    const char* ErrorText(std::int32_t code) const override;
    const wchar_t* ErrorTextW(std::int32_t code) const override;

    virtual std::int32_t CountRecords();
    virtual bool SetRecordLength(std::int32_t length);
    virtual bool Open(const char* path, std::int32_t mode);
    virtual void Close();
    virtual bool EraseFile();
    virtual bool SeekToEnd();
    virtual bool ReadRecord(std::int32_t number);
    virtual std::int32_t ReadLine(std::int32_t maxLength, bool filter);
    virtual bool WriteRecord(std::int32_t number);
    virtual bool RewriteRecord();
    virtual bool WriteLine(bool formFeed);
    virtual bool Seek(std::int64_t offset, int origin, int unit);
    virtual void ClearRecord();
    virtual bool Rewind();

    void SetFilePath(const char* path);
    void SetFilePathW(const wchar_t* path);
    void SetMode(std::int32_t mode);
    // True opens the stored path in the stored mode: false when that is
    // impossible, with OpenFailureText and Failure saying why. False closes.
    bool SetActive(bool active);
    // The text of the last SetActive(true) that failed ("Nome del file \r\n
    // non valido", "Apertura di <path>\r\n non riuscita"); empty after one
    // that succeeded.
    const std::wstring& OpenFailureText() const { return FOpenFailureText; }
    // The first system failure since the file was last opened: the open
    // itself, or a read, write, sync, positioning or measure of its stream,
    // even one a later positioning made good. Kept after the close.
    const std::optional<platform::SystemError>& Failure() const {
        return FFailure || !FStream ? FFailure : FStream->Failure();
    }
    std::int32_t FileSize();
    std::int32_t GetPosition(int unit);
    bool AppendText(const char* text, std::int32_t length, bool clearFirst);
    bool PutText(const char* text, std::int32_t position, std::int32_t length);
    void InspectFile();

    // The path as 8-bit text; empty while no path is set.
    const char* FilePath() const { return FFilePath ? FFilePath.get() : ""; }
    // The record buffer: FRecordLength + 3 bytes, or null.
    char* Record() const { return FRecord.get(); }

    bool FActive = false;
    bool FCrLf;
    bool FEof = false;
    bool FLfOnly = false;
    bool FHasBom = false;
    std::uint8_t FBomLength = 0;
    std::uint8_t FEncoding = enc8Bit;
    std::int32_t FRecordLength = 0;
    std::int32_t FRecordNo = -1;
    std::int32_t FWritePos = 0;
    std::int32_t FMode = omOpenOrCreate;
    std::int32_t FRecordCount = -1;
    bool FEofMark = false;
    // omCreate makes a new file and never opens what the path names already
    // (a file, or a link, which is not followed).
    bool FExclusive = false;
    std::unique_ptr<char[]> FFilePath;
    std::unique_ptr<char[]> FRecord;
    std::unique_ptr<platform::Stream> FStream;

protected:
    // WriteLine with text in place of the record buffer's.
    bool WriteText(std::string_view text, bool formFeed);
    // Bytes one fixed-length record occupies in the file.
    std::int64_t Stride() const { return FRecordLength + (FCrLf ? 2 : 0); }
    // The file's length in bytes without the 32-bit limit of FileSize; -1
    // when unknown.
    std::int64_t FileSize64();

    // The stream keeps a failed write until a positioning reports it once,
    // and reading after writing positions it. So writes not yet checked are
    // checked before every read, positioning and measure: a failure becomes
    // feIOError instead of a failed seek or an early end of the data.
    void CheckWrites() {
        if (FWritten) SyncWrites();
    }
    // The stream answered no byte: the end of the file, or a read that
    // failed, which is an I/O error with the stream's failure kept. Either
    // way the reading is over (FEof).
    void EndOfStream();
    // Sets feIOError and keeps the stream's failure.
    void IOError();

private:
    bool StreamSeek(std::int64_t offset, int origin) {
        CheckWrites();
        return FStream->Seek(offset, origin);
    }
    void SyncWrites();
    bool Write(const void* data, std::size_t size);

    // Bytes written since the last check.
    bool FWritten = false;
    std::wstring FOpenFailureText;
    std::optional<platform::SystemError> FFailure;
};
