#pragma once

#include <cstdint>
#include <memory>

#include "records/Options.h"

// Root of the system's own classes: a flag word of error bits, an optional
// owned name, and the Italian texts of the error codes. Objects of the family
// live on the heap and are never copied.
class OrnFastObject {
public:
    OrnFastObject();
    OrnFastObject(const OrnFastObject&) = delete;
    OrnFastObject& operator=(const OrnFastObject&) = delete;
    virtual ~OrnFastObject();

    // The 8-bit (Windows-1252) and wide texts of an error code; never null.
    virtual const char* ErrorText(std::int32_t code) const = 0;
    virtual const wchar_t* ErrorTextW(std::int32_t code) const = 0;
    // An empty text leaves the object without a name.
    virtual void SetObjectName(const char* name);

    // Null while the object has no name.
    const char* ObjectName() const { return FObjectName.get(); }

    OrnOptions FOptions;

private:
    std::unique_ptr<char[]> FObjectName;
};
