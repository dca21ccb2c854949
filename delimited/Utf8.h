#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 as far as cutting a value needs it: a value of a UTF-8 file is cut
// at the start of a character, never inside one.
namespace Utf8 {

// Whether text is well-formed UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
bool IsValid(std::string_view text);

// Where to cut text to keep at most length bytes: length itself, moved back
// to the start of the character it would split when the file is UTF-8 or
// the text is valid UTF-8.
std::size_t CutPoint(std::string_view text, std::size_t length, bool fileIsUtf8);

}  // namespace Utf8
