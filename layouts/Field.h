#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "layouts/Fieldtype.h"

// One stretch of a record (1-based start, length) with its description,
// alias, type and current value as 8-bit Windows-1252 text.
class OrnField {
public:
    OrnField();
    OrnField(const OrnField&) = delete;
    OrnField& operator=(const OrnField&) = delete;
    virtual ~OrnField();

    // Trailing double quotes are dropped; a leading one stays.
    void SetDescription(const char* text);
    // Cut before the first blank; a leading blank gives an empty alias.
    void SetAlias(const char* text);

    // The value is cut to FLength characters. Wide text goes through
    // Windows-1252. None of them allocates once FValue has grown.
    void SetValue(std::string_view text);
    void SetValue(const wchar_t* text);
    void SetValue(const std::wstring& text);

    std::string AsString() const { return FValue; }
    // Never null; valid until FValue changes.
    const char* AsCString() const { return FValue.c_str(); }
    // Keeps the wide copy in FWideValue.
    std::wstring AsUnicodeString();
    // Decimal only: blanks, optional sign, digits; saturates at the int32 limits.
    std::int32_t AsInteger() const;
    // Reads a decimal comma: rewrites FValue with a dot and without the
    // thousands dots in front of it, then parses the leading decimal number.
    double AsFloat();
    // The number AsFloat reads from a field holding text, leaving the text
    // as it is.
    static double FloatOf(std::string_view text);

    // Null until set.
    const char* Description() const { return FDescription.get(); }
    const char* Alias() const { return FAlias.get(); }
    // Whether the alias is the text, the letters A to Z compared without
    // regard to case unless caseSensitive. foldedHead is AliasHead(text).
    bool HasAlias(std::string_view text, std::uint64_t foldedHead, bool caseSensitive) const {
        return FAlias != nullptr && FAliasLength == text.size() && FAliasHead == foldedHead &&
               SameAliasTail(text, caseSensitive);
    }
    // The first eight bytes of an alias with a-z read as A-Z, as one
    // number: most aliases that differ are told apart by it alone.
    static std::uint64_t AliasHead(std::string_view text);

    // Whether a value longer than the field is never cut where text would
    // be: a number or a date, by the field's type, or a field the workflow
    // marks so (FKeepWhole). Blanks around such a value are room; a value
    // longer without them is told, not cut silently (OrnHyperTrack).
    bool KeptWhole() const;

    std::string FValue;
    std::wstring FWideValue;
    std::int32_t FStart = 0;
    std::int32_t FLength = 0;
    std::unique_ptr<OrnFieldType> FType;
    bool FKeepWhole = false;

private:
    void AssignWide(std::wstring_view text);
    // The comparison beyond what the length and the head have settled.
    bool SameAliasTail(std::string_view text, bool caseSensitive) const;

    std::unique_ptr<char[]> FDescription;
    std::unique_ptr<char[]> FAlias;
    std::size_t FAliasLength = 0;
    std::uint64_t FAliasHead = 0;
};
