#pragma once
// Environment variables set or removed for one test, put back as they were.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : FEarlier) Put(name, value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Without a value the variable is removed.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (FEarlier.count(name) == 0) {
            const char* earlier = std::getenv(name.c_str());
            FEarlier[name] = earlier != nullptr ? std::optional<std::string>(earlier) : std::nullopt;
        }
        Put(name, value);
    }

private:
    // On Windows _putenv_s sets the process's environment too, which a
    // child inherits and GetEnvironmentVariable reads; an empty value removes.
    static void Put(const std::string& name, const std::optional<std::string>& value) {
#if defined(_WIN32)
        _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
#endif
    }

    std::map<std::string, std::optional<std::string>> FEarlier;
};
