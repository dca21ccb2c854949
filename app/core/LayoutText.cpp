/*
 * Builds the layout text in memory, a fixed track part and then one numbered line per field, with
 * the record length worked out from the same fields.
 */
#include "app/core/LayoutText.h"

#include <algorithm>
#include <cstdio>

#include "layouts/Track.h"

namespace {

// A longer text stays whole, so columns may shift but no alias is cut.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Four is a minimum: 7 gives 0007, while 12345 keeps its five digits.
std::string FourDigits(std::int64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%04lld", static_cast<long long>(number));
    return text;
}

}  // namespace

std::int32_t LayoutRecordLength(const std::vector<LayoutField>& fields) {
    // Each value may come within quotes, its quotes doubled, and a
    // separator after it.
    std::int64_t length = 0;
    // Length 10 counts as 23; the 64-bit sum cannot wrap before the clamp narrows it.
    for (const LayoutField& field : fields) length += 2 * std::int64_t{field.length} + 3;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 512, OrnTrack::MaxRecordLength()));
}

std::string LayoutText(const std::string& trackName, const std::vector<LayoutField>& fields) {
    std::string text = "[TRACK]\r\nTRK_NAME=" + trackName +
                       "\r\nREC_LEN=" + std::to_string(LayoutRecordLength(fields)) +
                       "\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n;\r\n"
                       "[REC_01]\r\nREC_NAME=MOVIMENTO\r\nREC_ID=\r\nFIELDS=" +
                       std::to_string(fields.size()) + "\r\n;  START LEN DESCRIPTION & ALIAS\r\n";
    // Starts count from 1 by bare lengths, without quotes or separators: lengths 5 and 3 start at
    // 1 and 6.
    std::int64_t start = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const LayoutField& field = fields[i];
        const std::string head = std::to_string(i + 1) + ") " + FourDigits(start) + " " + FourDigits(field.length);
        text += head + " " + Padded(field.description, 18) + " " + Padded("ALIAS=" + field.alias, 20) +
                " TYPE=" + FieldTypeNames[field.type] + "\r\n";
        start += field.length;
    }
    return text;
}
