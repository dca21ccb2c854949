#pragma once
// The aliases the workflow reads, with the type it reads each as, and the
// names the header cells of real exports give them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "layouts/Fieldtype.h"

namespace layoutaliases {

// The six aliases a run reaches, in the order a message lists them.
inline constexpr std::array<const char*, 6> kWorkflow = {"MOV_NO",       "MOV_PRG",      "CONTO",
                                                         "TIPO_ACCOUNT", "CENTRO_COSTO", "IMPORTO_RIGA"};

// A header cell as it is compared: letter case and blanks around it set
// aside, a blank and an underscore counting as one, runs of them as one.
std::string Normalized(std::string_view cell);

// The workflow's alias a header cell names, by the alias itself or by a
// name exports give the column; none for any other cell.
std::optional<std::string> Recognised(std::string_view cell);

// Whether alias is one of the six.
bool IsWorkflowAlias(std::string_view alias);

// The type the workflow reads the field of alias as; text for any other.
TFieldTypeCode TypeOf(std::string_view alias);

// The shortest length the workflow needs of the field of alias: the numbers,
// the transit account and the transit amounts it writes there whole.
int LeastLength(std::string_view alias);

}  // namespace layoutaliases
