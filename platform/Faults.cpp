/*
 * Counts the platform's file-system calls and makes chosen ones fail, fall short or run an action
 * first. A Faults registers its State as the one the hooks see; Code, Fails and Room go through
 * Meet, which logs the call, raises its kind's count and looks for rules set for that number. The
 * State is shared between the test's thread and the threads that call the hooks, so one mutex
 * covers it. Without a living Faults a hook lets its call go ahead unrecorded.
 */
#include "platform/Faults.h"

#include "platform/FaultHooks.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>

namespace platform::testing {

struct Faults::State {
    struct Rule {
        Operation kind;
        int n;
        std::error_code code;
        // A read or write cut to this many bytes; none: the call fails whole.
        std::optional<std::size_t> bytes;
        std::function<void()> action;
        bool fired = false;
    };
    std::vector<Call> calls;
    // One slot per Operation, indexed by its value: an Operation numbered above Close would index
    // past the end.
    std::vector<int> counts = std::vector<int>(static_cast<std::size_t>(Operation::Close) + 1, 0);
    std::vector<Rule> rules;
};

namespace {

// The living Faults' state; the streams' workers call the hooks too.
std::mutex guard;
Faults::State* active = nullptr;

struct Verdict {
    std::error_code code;
    std::size_t room;
};

// Rules are compared with the count just reached, so one added for n = 2 after three calls of its
// kind is never met. Several rules may meet one call: an action and a failure both take effect,
// while of two failures the one added later decides.
Verdict Meet(Operation kind, const std::string& path, std::size_t size) {
    Verdict verdict{{}, size};
    std::function<void()> action;
    {
        const std::lock_guard lock(guard);
        if (active == nullptr) return verdict;
        active->calls.push_back({kind, path});
        const int n = ++active->counts[static_cast<std::size_t>(kind)];
        for (Faults::State::Rule& rule : active->rules) {
            if (rule.kind != kind || rule.n != n) continue;
            rule.fired = true;
            if (rule.action) {
                action = rule.action;
            } else {
                verdict.code = rule.code;
                // A rule of 10 bytes leaves a 4096-byte write room for 10 and a 4-byte one room
                // for 4; a whole failure leaves 0.
                verdict.room = rule.bytes ? std::min(size, *rule.bytes) : 0;
            }
        }
    }
    // Outside the lock: the action may touch files through the platform.
    if (action) action();
    return verdict;
}

void LeaveLastError(const std::error_code& code) {
#if defined(_WIN32)
    ::SetLastError(static_cast<DWORD>(code.value()));
#else
    errno = code.value();
#endif
}

}  // namespace

Faults::Faults() : state_(std::make_unique<State>()) {
    const std::lock_guard lock(guard);
    active = state_.get();
}

Faults::~Faults() {
    // The lock is released before state_ is freed, but active is null by then, so a later hook
    // finds no state.
    const std::lock_guard lock(guard);
    active = nullptr;
}

void Faults::FailNth(Operation kind, int n, std::error_code code) {
    const std::lock_guard lock(guard);
    state_->rules.push_back({kind, n, code, std::nullopt, {}});
}

void Faults::ShortNth(Operation kind, int n, std::size_t bytes, std::error_code code) {
    const std::lock_guard lock(guard);
    state_->rules.push_back({kind, n, code, bytes, {}});
}

void Faults::BeforeNth(Operation kind, int n, std::function<void()> action) {
    const std::lock_guard lock(guard);
    state_->rules.push_back({kind, n, {}, std::nullopt, std::move(action)});
}

std::vector<Call> Faults::Calls() const {
    const std::lock_guard lock(guard);
    return state_->calls;
}

int Faults::Count(Operation kind) const {
    const std::lock_guard lock(guard);
    return state_->counts[static_cast<std::size_t>(kind)];
}

bool Faults::Fired() const {
    const std::lock_guard lock(guard);
    // True too when no rule was set.
    return std::all_of(state_->rules.begin(), state_->rules.end(), [](const State::Rule& rule) { return rule.fired; });
}

#if defined(_WIN32)
std::error_code Faults::DiskFull() { return {ERROR_DISK_FULL, std::system_category()}; }
std::error_code Faults::ReadFault() { return {ERROR_READ_FAULT, std::system_category()}; }
std::error_code Faults::AccessDenied() { return {ERROR_ACCESS_DENIED, std::system_category()}; }
#else
std::error_code Faults::DiskFull() { return {ENOSPC, std::system_category()}; }
std::error_code Faults::ReadFault() { return {EIO, std::system_category()}; }
std::error_code Faults::AccessDenied() { return {EACCES, std::system_category()}; }
#endif

}  // namespace platform::testing

namespace platform::faults {

std::error_code Code(Operation kind, const std::string& path) {
    const testing::Verdict verdict = testing::Meet(kind, path, 0);
    return verdict.code;
}

bool Fails(Operation kind, const std::string& path) {
    const std::error_code code = Code(kind, path);
    if (code) testing::LeaveLastError(code);
    return static_cast<bool>(code);
}

std::size_t Room(Operation kind, const std::string& path, std::size_t size, std::error_code& code) {
    const testing::Verdict verdict = testing::Meet(kind, path, size);
    // Without a failure the caller's code stays as it was.
    if (verdict.code) code = verdict.code;
    return verdict.room;
}

}  // namespace platform::faults
