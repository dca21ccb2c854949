/*
 * Starts an object without error bits and keeps its optional name as an owned copy, terminating
 * zero included.
 */
#include "records/Fastobject.h"

#include <cstring>

OrnFastObject::OrnFastObject() : FOptions(0) {}

OrnFastObject::~OrnFastObject() = default;

void OrnFastObject::SetObjectName(const char* name) {
    FObjectName.reset();
    const std::size_t length = std::strlen(name);
    if (length == 0) {
        return;
    }
    FObjectName = std::make_unique<char[]>(length + 1);
    std::memcpy(FObjectName.get(), name, length + 1);
}
