#include "tests/reliability/BadRun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const std::string kBatch = ZIRORUZE_BATCH;
const char* const kSetpriv = "/usr/bin/setpriv";
constexpr uid_t kNobody = 65534;

std::string Octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
    return text;
}

std::string TimeText(const timespec& time) {
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

void HandOver(const fs::path& root) {
    ASSERT_EQ(::chown(root.c_str(), kNobody, kNobody), 0) << root;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
}

}  // namespace

FileState FileState::Of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return Of(status, TempFolder::Read(path));
}

FileState FileState::Of(const struct stat& status, std::string bytes) {
    FileState state;
    state.bytes = std::move(bytes);
    state.mode = status.st_mode;
    state.modified = status.st_mtim;
    return state;
}

::testing::AssertionResult Kept(const FileState& before, const FileState& after) {
    std::string changed;
    if (after.bytes != before.bytes)
        changed += " bytes (" + std::to_string(before.bytes.size()) + " before, " +
                   std::to_string(after.bytes.size()) + " after)";
    if (after.mode != before.mode)
        changed += " mode (" + Octal(before.mode) + " before, " + Octal(after.mode) + " after)";
    if (after.modified.tv_sec != before.modified.tv_sec || after.modified.tv_nsec != before.modified.tv_nsec)
        changed += " modification time (" + TimeText(before.modified) + " before, " + TimeText(after.modified) +
                   " after)";
    if (changed.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "changed:" << changed;
}

std::optional<std::string> CannotRunUnprivileged() {
    if (::geteuid() != 0) return std::nullopt;
    if (::access(kSetpriv, X_OK) != 0) return std::string("running as root without ") + kSetpriv;
    return std::nullopt;
}

BadRun::BadRun(const std::string& sourceBytes, const std::string& layoutBytes) {
    fs::create_directory(FFolder.path() / "tracciati");
    fs::create_directory(SourceFolder());
    FFolder.Write("tracciati/Movimenti.trk", layoutBytes);
    FFolder.Write(std::string("dati/") + kSourceName, sourceBytes);
}

BadRun::~BadRun() {
    std::error_code ignored;
    fs::permissions(SourceFolder(), fs::perms::owner_all, fs::perm_options::add, ignored);
}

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

void BadRun::RunUnprivileged(std::vector<std::string> options) {
    if (::geteuid() != 0) {
        Run(std::move(options));
        return;
    }
    // The work folder is 0700 from mkdtemp: the user needs to pass through it.
    fs::permissions(FFolder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                        fs::perms::group_read | fs::perms::others_read);
    HandOver(SourceFolder());
    std::vector<std::string> args{"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                                  "--clear-groups", kBatch};
    for (std::string& arg : Arguments(std::move(options))) args.push_back(std::move(arg));
    FSourceBefore = SourceNow();
    FResult = RunProcess(kSetpriv, args);
}

std::vector<std::string> BadRun::OutputFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    if (!fs::is_directory(OutputFolder(), error)) return names;
    for (const auto& entry : fs::directory_iterator(OutputFolder(), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string BadRun::Expand(std::string text) const {
    const std::string token = "{dati}";
    const std::string folder = SourceFolder().string();
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + folder.size()))
        text.replace(at, token.size(), folder);
    return text;
}

std::string BadRun::Context() const {
    std::string text = "work folder " + FFolder.path().string() + ":\n";
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(FFolder.path(), ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        struct stat status {};
        ::lstat(it->path().c_str(), &status);
        text += "  " + fs::relative(it->path(), FFolder.path()).string();
        text += S_ISDIR(status.st_mode) ? "/" : " (" + std::to_string(status.st_size) + " bytes)";
        text += " mode " + Octal(status.st_mode & 07777) + "\n";
    }
    return text + FResult.Describe();
}
