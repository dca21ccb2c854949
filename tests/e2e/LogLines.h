#pragma once
// The log lines ziroruze-batch prints on standard output, as the window
// adds them to its log.

#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

// What the tool prints for a text with LF line ends: the same, with the
// platform's line ends (CR LF on Windows); line ends already CR LF stay.
inline std::string Native(const std::string& text) {
#if defined(_WIN32)
    std::string native;
    for (const char c : text) {
        if (c == '\n' && (native.empty() || native.back() != '\r')) native += '\r';
        native += c;
    }
    return native;
#else
    return text;
#endif
}

// The lines as the tool prints them, each with its line end.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return Native(text);
}

inline const std::string kPassed = "Controlli preliminari superati";
inline const std::string kFailed = "Controlli preliminari falliti";
inline const std::string kDone = "Esecuzione del programma terminata";
inline const std::string kInterrupted = "Esecuzione del programma interrotta";
inline const std::string kEcon1 = "Scrittura del mov. n. 1 (econ.)";
inline const std::string kPatrim2 = "Scrittura del mov. n. 2 (patrim.)";

// The line of the earlier files of folder moved into the trash as the
// result took their place, named in order: the Recycle Bin on Windows, the
// desktop's trash in the data folder (XDG_DATA_HOME, which the tests set)
// elsewhere.
inline std::string Trashed(const std::vector<std::string>& names, const std::string& folder) {
    const std::string files = (names.size() == 1 ? "Spostato " : "Spostati ") + std::to_string(names.size()) +
                              " file della cartella " + folder;
    std::string named;
    for (const std::string& name : names) named += (named.empty() ? ": " : ", ") + name;
#if defined(_WIN32)
    return files + " nel Cestino" + named;
#else
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string folderOfData =
        data != nullptr ? std::string(data) : std::string(home != nullptr ? home : "") + "/.local/share";
    return files + " nel cestino " + folderOfData + "/Trash" + named;
#endif
}

}  // namespace e2e
