#pragma once
// The transit account goes into every transit row as the value of CONTO:
// one that the line or the field cannot carry as it stands would add
// columns or lines to the output, or be cut without a word.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TransitAccount {
public:
    // The account as the transit rows carry it: blanks around it set aside,
    // as around an account in the data. Faces hand this to the workflow.
    static std::wstring Written(std::wstring_view typed);
    // Why the account cannot be written into a CONTO field of fieldLength
    // characters, as a message for the user; none when it can.
    static std::optional<std::wstring> Problem(std::wstring_view account, std::int32_t fieldLength);
    // The same for the CONTO field of the layout file at layoutPath. A
    // layout that cannot be read, or has no CONTO, gives no problem here:
    // the run reports that itself.
    static std::optional<std::wstring> ProblemIn(const std::string& layoutPath, std::wstring_view account);
};
