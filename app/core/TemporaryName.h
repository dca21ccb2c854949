#pragma once
// The name under which a file is written whole before it takes its own.

#include <string>

// path.tmp, else path.1.tmp up to path.99.tmp: the first at which nothing
// stands, so that nothing beside the file is ever opened; path.tmp when all
// are taken, whose exclusive creation then fails and says so.
std::string TemporaryNameFor(const std::string& path);
