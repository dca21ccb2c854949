#pragma once
// Whether the output folder beside a source may be emptied and written in.
// The deletion of its files must never reach anything else: a folder that
// is a link (or a junction) could lead anywhere, and one that is the
// source's own folder or a folder above it holds the source and the user's
// other files.

#include <string>

#include "fileutils/PathSyntax.h"
#include "platform/SystemError.h"

class OutputFolder {
public:
    enum class Verdict {
        // A folder, or nothing yet (it will be created), or something the
        // creation will refuse on its own.
        Usable,
        Link,
        // The source's folder or one above it.
        Encloses,
        // The folder, or one on the way up from the source, could not be
        // looked at: it might be a link or hold the source. error says why.
        Unseen,
    };

    // folder and sourceFolder as native paths, with or without a trailing
    // separator.
    static Verdict Inspect(const std::string& folder, const std::string& sourceFolder, platform::SystemError& error);

    // The folder that holds folder: folder and "..", which the system
    // resolves on the folders themselves. Windows takes a \\?\ path as it
    // stands, ".." included, so its last level is dropped instead; a root
    // is its own.
    static std::string ParentOf(const std::string& folder, const PathSyntax& syntax = PathSyntax::Native());
};
