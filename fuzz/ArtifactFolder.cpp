// Gives a libFuzzer run started by hand an artifact folder under the build
// folder, so that a crash, leak, timeout or out-of-memory input lands there
// instead of in the current folder. A run given -artifact_prefix or
// -exact_artifact_path (scripts/fuzz.sh gives one) keeps its own.
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef ZIRORUZE_FUZZ_ARTIFACTS
#error "ZIRORUZE_FUZZ_ARTIFACTS names the target's artifact folder"
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, "-artifact_prefix=", 17) == 0 || std::strncmp(arg, "-exact_artifact_path=", 21) == 0)
            return 0;
    }
    std::error_code ignored;
    std::filesystem::create_directories(ZIRORUZE_FUZZ_ARTIFACTS, ignored);
    // libFuzzer reads the flags from the arguments after this returns; they
    // live as long as the process.
    static std::vector<char*> arguments;
    static char prefix[] = "-artifact_prefix=" ZIRORUZE_FUZZ_ARTIFACTS "/";
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, prefix);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}
