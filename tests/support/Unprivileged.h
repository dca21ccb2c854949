#pragma once
// Permission bits bind everybody but root, and the suite may run as root (a
// CI container does). A test of what a denied access does calls Here()
// first: run as root, the test runs again in a child process without
// privileges, whose result is the test's own, and Here() answers false. POSIX
// only.

#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace unprivileged {

// A user namespace that maps root, and root alone, to an id no account has:
// root's files stay its own there, and no permission check passes by right.
// setpriv as nobody where the system refuses such a namespace.
inline const char* const kNamespace = "/usr/bin/unshare --user --map-user=65533 --map-group=65533";
inline const char* const kNobody = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups";

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command's exit status and everything it wrote.
inline int Run(const std::string& command, std::string& output) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True where the calling test is to do its work: in a process that is not
// root's. As root, the test runs again in a child without privileges, its
// failure reported here, and false.
inline bool Here() {
    if (::geteuid() != 0) return true;
    std::string ignored;
    const char* const wrapper = Run(std::string(kNamespace) + " /bin/true", ignored) == 0 ? kNamespace
                                : ::access("/usr/bin/setpriv", X_OK) == 0                 ? kNobody
                                                                                          : nullptr;
    if (wrapper == nullptr) {
        ADD_FAILURE() << "running as root, with neither a user namespace (unshare --user) nor setpriv to run the test "
                         "without privileges";
        return false;
    }
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE() << "the test's own executable cannot be found";
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string output;
    const int status = Run(
        std::string(wrapper) + " " + Quoted(std::string(self, static_cast<std::size_t>(length))) + " " + Quoted(filter),
        output);
    // A filter that matched nothing passes too: the one test must have run.
    EXPECT_TRUE(status == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos)
        << "run without privileges (" << wrapper << "), exit " << status << ":\n"
        << output;
    return false;
}

}  // namespace unprivileged
#endif
