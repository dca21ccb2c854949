#pragma once
// Failures of the system on demand, for tests. Every file-system call the
// platform makes passes a hook first (FaultHooks.h), named by the Operation
// it performs: Open (an existing file), Create (a new file), Read, Write,
// Sync (a file's bytes or a folder's entries put on the disk, at the
// system's own call), Seek, Size, Stat, Rename, Delete, CreateFolder, Lock,
// List (a folder search) and Close (of a stream written to). While
// a testing::Faults lives, the hooks record each call with its path and can
// make the N-th call of a kind fail with a chosen system code, or move only
// part of its bytes. Only a build with ZIRORUZE_FAULTS on (the test presets)
// has the hooks and this class; its tests are registered only there.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/SystemError.h"

namespace platform::testing {

// One call the platform made.
struct Call {
    Operation kind;
    std::string path;
    bool operator==(const Call&) const = default;
};

// Calls counted and failed while one lives; one at a time. Calls are
// counted from 1 per kind, from the Faults' birth.
class Faults {
public:
    Faults();
    ~Faults();
    Faults(const Faults&) = delete;
    Faults& operator=(const Faults&) = delete;

    // The n-th call of kind fails with code and does nothing.
    void FailNth(Operation kind, int n, std::error_code code);
    // The n-th Read or Write moves at most bytes, then fails with code; with
    // no code a read just answers fewer bytes than asked, as the system may.
    void ShortNth(Operation kind, int n, std::size_t bytes, std::error_code code = {});
    // Runs action just before the n-th call of kind is made (or failed).
    void BeforeNth(Operation kind, int n, std::function<void()> action);

    // Every call so far, in order.
    std::vector<Call> Calls() const;
    int Count(Operation kind) const;
    // Whether every failure asked for has met its call.
    bool Fired() const;

    // The system's own codes: a full disk, a read the disk could not do,
    // an access denied.
    static std::error_code DiskFull();
    static std::error_code ReadFault();
    static std::error_code AccessDenied();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace platform::testing
