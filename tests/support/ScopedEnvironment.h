#pragma once
// Environment variables set or removed for one test, put back as they were.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#if !defined(_WIN32)
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : FEarlier) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Without a value the variable is removed.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (FEarlier.count(name) == 0) {
            const char* earlier = std::getenv(name.c_str());
            FEarlier[name] = earlier != nullptr ? std::optional<std::string>(earlier) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> FEarlier;
};
#endif
