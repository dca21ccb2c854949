#pragma once
// Why a file operation failed and what to do, in one Italian sentence for
// the line that follows the program's own message: the one table of causes
// both faces show.

#include <optional>
#include <string>

#include "platform/SystemError.h"

class Causes {
public:
    // The sentence for a failure the system reported.
    static std::wstring Of(const platform::SystemError& error);
    // The sentence for a cause found without asking the system (a
    // read-only file seen before it is replaced, a path too long to name).
    static std::wstring Of(platform::Cause cause, const std::wstring& path);
    // The message that path could not be written, with the cause on its own
    // line when the system gave one.
    static std::wstring CannotWrite(const std::wstring& path, const std::optional<platform::SystemError>& failure);
};
