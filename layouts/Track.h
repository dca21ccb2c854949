#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "layouts/Record.h"
#include "records/File.h"

// Error codes of OrnTrack (bit 2^code of FOptions.FFlags), after OrnFile's.
enum OrnTrackError : int {
    feLayoutNotOpened = 8,
    feLayoutTruncated = 9,
    feTypeUndefined = 10,
    feRecordUndeclared = 11,
    feCrWithoutLf = 12,
    feNotWholeRecords = 13,
};

// A record file that knows its layout: record length, identifier area,
// fixed-length blocks or lines, and one OrnRecord per record type. Records
// read are typed by their identifier and split into field values; records
// built from field values are written back.
class OrnTrack : public OrnFile {
public:
    OrnTrack();
    ~OrnTrack() override;

    // Codes 8 to 13 here, every other code OrnFile's.
    const char* ErrorText(std::int32_t code) const override;
    const wchar_t* ErrorTextW(std::int32_t code) const override;
    // Decides line ends and fixed or line mode from the first bytes, and
    // always leaves the file at its start.
    bool Open(const char* path, std::int32_t mode) override;
    bool ReadRecord(std::int32_t number) override;
    bool WriteRecord(std::int32_t number) override;
    void ClearRecord() override;

    virtual void ClearRecordFrom(std::int32_t field);
    // Blank buffer, identifier stamped, constant fields set; false when the
    // number names no record type.
    virtual bool NewRecord(std::int32_t type);
    virtual bool NewRecordByName(const char* name);
    virtual bool PostRecord(std::int32_t number);
    virtual bool PostRecordFillId(std::int32_t number, char fill);

    // False when the layout cannot be read or is not a layout; a failure
    // of the system on the way is kept (LayoutFailure).
    bool LoadLayout(const char* path);
    // The system's failure that stopped the last LoadLayout, or the first
    // one it met, however its reading went on.
    const std::optional<platform::SystemError>& LayoutFailure() const { return FLayoutFailure; }
    // Where and why the last LoadLayout refused what it read of the file.
    struct LayoutStop {
        enum class Reason : std::uint8_t {
            // The file ends before the track part's keys, or before a record
            // section's keys.
            TrackKeysMissing,
            RecordKeysMissing,
            // REC_LEN or TYPES missing or out of range.
            TrackKeysInvalid,
            // No [REC_nn] header for a declared type.
            SectionMissing,
            // FIELDS out of range.
            FieldCountInvalid,
            // Fewer field lines than FIELDS declares.
            FieldLinesMissing,
            NegativeLength,
            // ID_POS and the identifier's length reach beyond REC_LEN.
            IdBeyondRecord,
        };
        Reason reason = Reason::TrackKeysMissing;
        // The line of the layout file, from 1, read when the loader stopped.
        std::int32_t line = 0;
        // The record section concerned, from 1, and for missing field lines
        // how many FIELDS declares and how many were found.
        std::int32_t section = 0;
        std::int32_t declared = 0;
        std::int32_t found = 0;
    };
    const std::optional<LayoutStop>& LayoutStopped() const { return FLayoutStop; }
    static constexpr std::int32_t MaxRecordLength() { return 65536; }
    void SetTypeCount(std::int32_t count);
    void FreeTypes();
    void PrepareType(std::int32_t number);
    void AddType();

    // The record of the active type; null when none is active.
    OrnRecord* ActiveRecord() const;
    // The text for an operation that needs an active record and has none.
    static const wchar_t* NoActiveRecordText() { return L"Nessun record attivo: operazione non valida"; }
    bool SelectType(std::int32_t type);
    void StoreFields();

    // The record of a type number, or null for an empty slot or a number
    // outside the table.
    OrnRecord* Type(std::int32_t number) const;

    bool FVarLen = false;
    bool FLoaded = false;
    std::string FTrackName;
    std::int32_t FTypeCount = -1;
    std::int32_t FActiveType = -1;
    std::int32_t FIdPos = 0;
    std::int32_t FIdLen = 0;
    std::unique_ptr<std::unique_ptr<OrnRecord>[]> FTypes;

protected:
    OrnRecord* ActiveOrNull() const { return Type(FActiveType); }
    // Whether the record buffer's identifier area holds the type's identifier.
    bool IdentifierMatches(const OrnRecord& type) const;

private:
    class LayoutLines;
    // Reads the track part and the record sections; false with the error
    // bit set when the layout is refused.
    bool ReadLayout(OrnFile& layout);
    // The loader's steps. The track part's keys, with the number of record
    // types; then each record section: its keys, with the number of fields,
    // and its field lines. Each false refuses the layout.
    bool ReadTrackKeys(LayoutLines& lines, std::int32_t& types);
    bool ReadRecordSection(LayoutLines& lines, std::int32_t number);
    bool ReadRecordKeys(LayoutLines& lines, OrnRecord& type, std::int32_t& fields);
    // False for a field line that would lose its column's values.
    static bool ReadFieldLine(OrnRecord& type, std::int32_t number, std::string_view line);
    // Sets bit 9, keeps where and why, and answers false.
    bool LayoutTruncated(const LayoutLines& lines, LayoutStop stop);
    // Clears the values of the single type from a field on, or leaves no
    // active type when the layout has several.
    void ResetActive(std::int32_t firstField);
    // Writes bytes into the part of the identifier area inside the buffer;
    // `source` padded with blanks, or `fill` alone when source is null.
    void FillIdArea(const std::string* source, char fill);
    // The line ends of a file from its first bytes, those of this file
    // whatever an earlier file opened by this track had.
    void TakeLineEnds(std::string_view head);
    // Line mode chosen for the last file opened is no setting of the
    // layout's: the next file and the next layout start without it.
    void DropFileLineMode();

    // Whether Open turned line mode on for the file it opened, which the
    // layout had not asked for.
    bool FLinesForFile = false;
    std::optional<platform::SystemError> FLayoutFailure;
    std::optional<LayoutStop> FLayoutStop;
};
