#pragma once
// The text of a layout file (.trk) with one record type, MOVIMENTO, whose
// fields stand one after the other, each with its alias as description:
// what the core's tests and its fuzz target write beside the program.

#include <cstdio>
#include <string>
#include <vector>

namespace layoutfile {

struct Field {
    std::string alias;
    int width;
    std::string type = "ftString";
};

inline std::string Text(const std::string& name, int recordLength, const std::vector<Field>& fields) {
    std::string text = "[TRACK]\r\nTRK_NAME=" + name + "\r\nREC_LEN=" + std::to_string(recordLength) +
                       "\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n[REC_01]\r\nREC_NAME=MOVIMENTO\r\nREC_ID=\r\nFIELDS=" +
                       std::to_string(fields.size()) + "\r\n";
    int start = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "%zu) %04d %04d %s ALIAS=%s TYPE=%s\r\n", i + 1, start, fields[i].width,
                      fields[i].alias.c_str(), fields[i].alias.c_str(), fields[i].type.c_str());
        text += line;
        start += fields[i].width;
    }
    return text;
}

}  // namespace layoutfile
