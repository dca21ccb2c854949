#pragma once
// The output folder held for one check and run: made when missing, locked
// against another run of the program, emptied of its files. The lock goes
// with the reservation, however the workflow ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/FolderLock.h"

class OrnFileUtilities;

class OutputReservation {
public:
    // Why the folder may not be emptied or written: a link, or the source's
    // own folder or one above it; none when it may. Touches nothing.
    static std::optional<std::wstring> Problem(const std::wstring& folder);

    // Makes the folder when missing, locks it and deletes its files, calling
    // afterEach after each; the problem when it cannot be made or locked,
    // or another run holds it.
    std::optional<std::wstring> Take(const std::wstring& folder, OrnFileUtilities& utilities,
                                     const std::function<void()>& afterEach);
    // Lets the folder go.
    void Release() { FLock.reset(); }

private:
    std::unique_ptr<platform::FolderLock> FLock;
};
