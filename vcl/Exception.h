#pragma once

#include <string>

// The run-time library's exception: a wide message.
class Exception {
public:
    explicit Exception(std::wstring message) : Message(std::move(message)) {}
    virtual ~Exception() = default;

    std::wstring Message;
};
