#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/Field.h"
#include "records/Fastobject.h"

// One record type of a layout: name, identifier and numbered fields, which
// also hold the values of the latest record of this type.
class OrnRecord : public OrnFastObject {
public:
    // Error codes (bit n of FOptions).
    static constexpr std::int32_t reFieldOutOfRange = 0;
    static constexpr std::int32_t reRecordTooLong = 1;

    OrnRecord();
    ~OrnRecord() override;

    const char* ErrorText(std::int32_t code) const override;
    const wchar_t* ErrorTextW(std::int32_t code) const override;

    // Destroys the fields, then makes count empty slots.
    void SetFieldCount(std::int32_t count);
    void FreeFields();

    // Creates the field in an empty slot; null texts leave the field's
    // description and alias as they were, a null type gives ftString.
    // A number outside the table sets error bit 0 and returns false.
    bool DefineField(std::int32_t number, const char* description, const char* alias, std::int32_t length,
                     std::int32_t start, const char* type);
    // As above with the type ftUnknown.
    bool DefineField(std::int32_t number, const char* description, const char* alias, std::int32_t length,
                     std::int32_t start);

    // Null for an empty slot or a number outside the table.
    OrnField* GetField(std::int32_t number) const;
    // The text for a number outside the table: "Tentativo di lettura del
    // campo n.<number>".
    static std::wstring FieldOutOfRangeText(std::int32_t number);
    // The lowest numbered field with that alias (A-Z case ignored unless
    // FCaseSensitive), or -1.
    std::int32_t IndexOfField(const char* alias) const;
    // The lowest numbered field with that alias, or null.
    OrnField* FindField(const char* alias) const;
    // The text for an alias the record lacks: "Campo <alias> non previsto
    // sul record <name>" (the error report ends it with a period).
    static std::wstring UnknownFieldText(const char* alias, std::string_view recordName);

    // The first backslash-b becomes one blank.
    void SetId(const char* text);
    // Empties the values from field number first to the last.
    void ClearValues(std::int32_t first);
    // Cuts the record text into the field values by start and length.
    void ReadFields(const char* text);
    void ReadFields(std::string_view text);
    // Copies identifier, name, case flag and the fields' definitions (not
    // their types or values).
    void Assign(const OrnRecord& source);

    std::int32_t FFieldCount = 0;
    bool FCaseSensitive = false;
    // Slot i holds field number i; a slot stays null until defined.
    std::vector<std::unique_ptr<OrnField>> FFields;
    std::string FRecId;
    std::string FRecName;
};
