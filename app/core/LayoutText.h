#pragma once
// The text of a layout file of one record type read as delimited lines: the
// track part, then one field line per field, which the loader reads back to
// the same fields.

#include <cstdint>
#include <string>
#include <vector>

#include "layouts/Fieldtype.h"

struct LayoutField {
    // One word of printable ASCII without blanks, equals signs or a leading
    // quote, as the loader takes it.
    std::string description;
    std::string alias;
    std::int32_t length = 1;
    TFieldTypeCode type = ftString;
    bool operator==(const LayoutField&) const = default;
};

// The layout named trackName with fields in order, each starting where the
// one before ends; the record length holds every field's value and what a
// line adds around them.
std::string LayoutText(const std::string& trackName, const std::vector<LayoutField>& fields);

// The record length LayoutText gives fields.
std::int32_t LayoutRecordLength(const std::vector<LayoutField>& fields);
