/*
 * Builds a work folder holding a source and a layout, runs the batch tool on it as a child
 * process, and keeps what a test needs to judge the outcome. Each run first snapshots the source
 * into FSourceBefore and then stores the child's result in FResult, so both describe the latest
 * run. A test sets up its obstacle between construction and the run, then compares snapshots with
 * Kept and reads the output folder. On POSIX a root caller goes through setpriv, because root
 * would ignore the file modes under test.
 */
#include "tests/reliability/BadRun.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "tests/e2e/LogLines.h"

namespace fs = std::filesystem;

namespace {

const std::string kBatch = ZIRORUZE_BATCH;

// Prints permission bits as chmod takes them: 292 gives "444". A 32-bit value needs at most 11
// octal digits, so the buffer holds it.
std::string Octal(unsigned mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%o", mode);
    return text;
}

std::string TimeText(const fs::file_time_type& time) { return std::to_string(time.time_since_epoch().count()); }

#if !defined(_WIN32)
const char* const kSetpriv = "/usr/bin/setpriv";
constexpr uid_t kNobody = 65534;

// The iterator yields only what lies below root, so root itself is changed first. lchown changes a
// symbolic link itself, not its target.
void HandOver(const fs::path& root) {
    ASSERT_EQ(::chown(root.c_str(), kNobody, kNobody), 0) << root;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
}
#endif

}  // namespace

FileState FileState::Of(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A path that is missing or cannot be examined gives the default state, so two such states
    // compare as kept.
    if (error || !fs::exists(status)) return {};
    FileState state;
    state.bytes = TempFolder::Read(path);
    state.mode = static_cast<unsigned>(status.permissions());
    state.modified = fs::last_write_time(path, error);
    return state;
}

::testing::AssertionResult Kept(const FileState& before, const FileState& after) {
    // Collects every difference, not just the first, as in "changed: mode (444 before, 644
    // after)".
    std::string changed;
    if (after.bytes != before.bytes)
        changed += " bytes (" + std::to_string(before.bytes.size()) + " before, " + std::to_string(after.bytes.size()) +
                   " after)";
    if (after.mode != before.mode)
        changed += " mode (" + Octal(before.mode) + " before, " + Octal(after.mode) + " after)";
    if (after.modified != before.modified)
        changed +=
            " modification time (" + TimeText(before.modified) + " before, " + TimeText(after.modified) + " after)";
    if (changed.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "changed:" << changed;
}

#if defined(_WIN32)
std::optional<std::string> CannotRunUnprivileged() {
    // Wine maps the read-only attribute to the file's mode, which root may
    // ignore: a read-only file that opens for writing tells.
    TempFolder probe;
    const std::string file = probe.Write("sola-lettura.txt", "x");
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Write permission comes back before the result is examined, so both outcomes leave the probe
    // file removable.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    CloseHandle(handle);
    return std::string("read-only files can be written here (wine run as root): run the tests as an ordinary user");
}
#else
std::optional<std::string> CannotRunUnprivileged() {
    // An ordinary user needs no setpriv: RunUnprivileged makes the same test and then calls Run
    // directly.
    if (::geteuid() != 0) return std::nullopt;
    if (::access(kSetpriv, X_OK) != 0) return std::string("running as root without ") + kSetpriv;
    return std::nullopt;
}
#endif

BadRun::BadRun(const std::string& sourceBytes, const std::string& layoutBytes)
    : BadRun(sourceBytes, layoutBytes, fs::temp_directory_path()) {}

BadRun::BadRun(const std::string& sourceBytes, const std::string& layoutBytes, const fs::path& base) : FFolder(base) {
    fs::create_directory(FFolder.path() / "tracciati");
    fs::create_directory(SourceFolder());
    FFolder.Write("tracciati/Movimenti.trk", layoutBytes);
    FFolder.Write(std::string("dati/") + kSourceName, sourceBytes);
}

BadRun::~BadRun() {
    std::error_code ignored;
    // This runs before FFolder is destroyed, and the error code keeps a failure from throwing out
    // of the destructor.
    fs::permissions(SourceFolder(), fs::perms::owner_all, fs::perm_options::add, ignored);
}

// The source comes last, after the options: "--layouts <folder>/tracciati --delete-earlier
// <folder>/dati/movimenti.csv".
std::vector<std::string> BadRun::Arguments(std::vector<std::string> options) const {
    std::vector<std::string> args{"--layouts", (FFolder.path() / "tracciati").string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(Source());
    return args;
}

void BadRun::Run(std::vector<std::string> options, const ProcessOptions& process) {
    FSourceBefore = SourceNow();
    FResult = RunProcess(kBatch, Arguments(std::move(options)), process);
}

#if defined(_WIN32)
void BadRun::RunUnprivileged(std::vector<std::string> options) { Run(std::move(options)); }
#else
void BadRun::RunUnprivileged(std::vector<std::string> options) {
    if (::geteuid() != 0) {
        Run(std::move(options));
        return;
    }
    // The user needs to pass through the work folder, whatever the umask.
    fs::permissions(FFolder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                        fs::perms::group_read | fs::perms::others_read);
    // Ownership makes the owner's mode bits apply to the child. An output folder the test has
    // already made is handed over too.
    HandOver(SourceFolder());
    // setpriv reads its own options up to the program's path; what follows belongs to the tool.
    // Clearing the groups drops root's supplementary groups, which could still grant access.
    std::vector<std::string> args{"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                                  "--clear-groups", kBatch};
    for (std::string& arg : Arguments(std::move(options))) args.push_back(std::move(arg));
    // Taken after the handover, so only changes made from here on count against the tool.
    FSourceBefore = SourceNow();
    FResult = RunProcess(kSetpriv, args);
}
#endif

std::vector<std::string> BadRun::OutputFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    if (!fs::is_directory(OutputFolder(), error)) return names;
    for (const auto& entry : fs::directory_iterator(OutputFolder(), error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, and tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string BadRun::Expand(std::string text) const {
    const std::string token = "{dati}";
    const std::string folder = SourceFolder().string();
    const char separator = static_cast<char>(fs::path::preferred_separator);
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        text.replace(at, token.size(), folder);
        // Starts past the inserted folder, so a drive's colon does not stop the scan and the
        // folder's own text is not searched for the token. With "\" as separator,
        // "{dati}/MovimentiDatev" becomes "<folder>\MovimentiDatev"; a colon or line end stops the
        // conversion.
        for (at += folder.size(); at < text.size() && text[at] != ':' && text[at] != '\n'; ++at)
            if (text[at] == '/') text[at] = separator;
    }
    return e2e::Native(text);
}

std::string BadRun::Context() const {
    std::string text = "work folder " + FFolder.path().string() + ":\n";
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(FFolder.path(), ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Describes a link itself, so a dangling one still gets a line.
        const fs::file_status status = it->symlink_status(ignored);
        text += "  " + fs::relative(it->path(), FFolder.path()).string();
        text += fs::is_directory(status) ? "/" : " (" + std::to_string(it->file_size(ignored)) + " bytes)";
        text += " mode " + Octal(static_cast<unsigned>(status.permissions())) + "\n";
    }
    return text + FResult.Describe();
}
