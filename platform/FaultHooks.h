#pragma once
// The hooks in front of every file-system call of the platform (see
// Faults.h), named by the Operation the call performs. Built where
// ZIRORUZE_FAULTS is defined, which only the platform's own sources of a
// test build see; elsewhere they are empty and vanish from the code.

#include <cstddef>
#include <string>
#include <system_error>

#include "platform/SystemError.h"

namespace platform::faults {

#if defined(ZIRORUZE_FAULTS)
// The code the call is to fail with, without being made; clear when it is
// to go ahead.
std::error_code Code(Operation kind, const std::string& path);
// Code, left as the calling thread's last system error too, for calls whose
// failure is read from there: true when the call is to fail.
bool Fails(Operation kind, const std::string& path);
// How many of size bytes a read or a write is to move: size, or fewer when
// the call is cut short, code then saying why (clear: a short count alone).
std::size_t Room(Operation kind, const std::string& path, std::size_t size, std::error_code& code);
#else
inline std::error_code Code(Operation, const std::string&) { return {}; }
inline bool Fails(Operation, const std::string&) { return false; }
inline std::size_t Room(Operation, const std::string&, std::size_t size, std::error_code&) { return size; }
#endif

}  // namespace platform::faults
