#pragma once
// Whether the output folder beside a source may be emptied and written in.
// The deletion of its files must never reach anything else: a folder that
// is a link (or a junction) could lead anywhere, and one that is the
// source's own folder or a folder above it holds the source and the user's
// other files.

#include <string>

class OutputFolder {
public:
    enum class Verdict {
        // A folder, or nothing yet (it will be created), or something the
        // creation will refuse on its own.
        Usable,
        Link,
        // The source's folder or one above it.
        Encloses,
    };

    // folder and sourceFolder as native paths, with or without a trailing
    // separator.
    static Verdict Inspect(const std::string& folder, const std::string& sourceFolder);
};
