#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/e2e/Process.h"

namespace {

std::runtime_error Failure(const std::string& what) {
    return std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

// UTF-8 to UTF-16, where a surrogate encoded on its own (ED A0 80 to ED BF BF,
// as WTF-8 writes it) passes as that lone unit: the one way a test can hand
// a child a name that no UTF-8 holds. The tests' own texts are well formed.
std::wstring Wide(const std::string& utf8) {
    std::wstring wide;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += length;
        if (code < 0x10000) {
            wide += static_cast<wchar_t>(code);
            continue;
        }
        code -= 0x10000;
        wide += static_cast<wchar_t>(0xD800 + (code >> 10));
        wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    }
    return wide;
}

// One argument as the C runtime's command-line parser takes it apart again:
// quoted, with backslashes doubled only where a quote follows them.
void AppendQuoted(const std::wstring& arg, std::wstring& line) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return handle_; }
    HANDLE* Out() { return &handle_; }
    void Close() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// A pipe whose write end the child inherits.
struct Pipe {
    Pipe() {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(read.Out(), write.Out(), &inherit, 0)) throw Failure("CreatePipe");
        SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0);
    }
    Handle read;
    Handle write;
};

void ReadAll(HANDLE from, std::string& text) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
}

}  // namespace

std::optional<std::string> CannotLimitFileSize() {
    return std::string("Windows has no file-size limit for a child process");
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    if (options.fileSizeLimit) throw std::runtime_error(*CannotLimitFileSize());
    std::wstring line;
    AppendQuoted(Wide(program), line);
    for (const std::string& arg : args) {
        line += L' ';
        AppendQuoted(Wide(arg), line);
    }

    Pipe out;
    Pipe err;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle nul(
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
    if (nul.Get() == INVALID_HANDLE_VALUE) throw Failure("CreateFileW NUL");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.Get();
    startup.hStdOutput = out.write.Get();
    startup.hStdError = err.write.Get();
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &child)) {
        throw Failure("CreateProcessW " + program);
    }
    Handle process(child.hProcess);
    Handle thread(child.hThread);
    // Only the child may hold the write ends now, so that reading ends with it.
    out.write.Close();
    err.write.Close();

    ProcessResult result;
    // Both pipes are read together, so that neither can fill and block the child.
    std::thread errReader([&] { ReadAll(err.read.Get(), result.err); });
    ReadAll(out.read.Get(), result.out);
    errReader.join();
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.Get(), &status);
    result.exitStatus = static_cast<int>(status);
    return result;
}
