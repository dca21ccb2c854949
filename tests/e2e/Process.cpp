/*
 * Turns a child's outcome into text for a failure message, passing each stream through Escaped so
 * that control bytes become visible.
 */
#include "tests/e2e/Process.h"

namespace {

std::string Escaped(const std::string& text) {
    if (text.empty()) return "(empty)\n";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\t' || byte >= 0x20) {
            shown += c;
        } else {
            // The high four bits give the first digit, the low four the second: byte 0x0D shows as
            // \x0D.
            static const char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xF];
        }
    }
    if (shown.back() != '\n') shown += "\\ (no final newline)\n";
    return shown;
}

}  // namespace

std::string ProcessResult::Describe() const {
    std::string text =
        signal != 0 ? "killed by signal " + std::to_string(signal) : "exit status " + std::to_string(exitStatus);
    text += "\n--- stdout ---\n" + Escaped(out) + "--- stderr ---\n" + Escaped(err);
    return text;
}
