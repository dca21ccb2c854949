#pragma once

#include <string>

// The run-time library's exception: a wide message.
class Exception {
public:
    explicit Exception(std::wstring message) : Message(std::move(message)) {}
    virtual ~Exception() = default;

    std::wstring Message;
};

// A string list refused an operation (a duplicate where none is allowed).
class EStringListError : public Exception {
public:
    using Exception::Exception;
};
