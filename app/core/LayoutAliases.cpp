#include "app/core/LayoutAliases.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "app/core/Defaults.h"
#include "layouts/Amount.h"
#include "layouts/Decimal.h"

namespace layoutaliases {

namespace {

struct Names {
    const char* alias;
    // Normalized names of the column in exports, besides the alias.
    std::array<const char*, 4> names;
};

// The one table of the names exports give the six columns.
constexpr std::array<Names, 6> kNames = {{
    {"MOV_NO", {"movimento", "numero_movimento", nullptr, nullptr}},
    {"MOV_PRG", {"riga", "riga_movimento", nullptr, nullptr}},
    {"CONTO", {"conto", nullptr, nullptr, nullptr}},
    {"TIPO_ACCOUNT", {"tipo", "tipo_conto", nullptr, nullptr}},
    {"CENTRO_COSTO", {"centro", "centro_di_costo", "centro_costo", nullptr}},
    {"IMPORTO_RIGA", {"importo", nullptr, nullptr, nullptr}},
}};

constexpr int Digits(long long number) { return number < 10 ? 1 : 1 + Digits(number / 10); }

}  // namespace

std::string Normalized(std::string_view cell) {
    std::string normal;
    bool gap = false;
    for (const char ch : cell) {
        if (ch == ' ' || ch == '_' || ch == '\t') {
            gap = !normal.empty();
            continue;
        }
        if (gap) normal += '_';
        gap = false;
        normal += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return normal;
}

std::optional<std::string> Recognised(std::string_view cell) {
    const std::string normal = Normalized(cell);
    for (const Names& entry : kNames) {
        if (normal == Normalized(entry.alias)) return entry.alias;
        for (const char* name : entry.names)
            if (name != nullptr && normal == name) return entry.alias;
    }
    return std::nullopt;
}

bool IsWorkflowAlias(std::string_view alias) {
    return std::find(kWorkflow.begin(), kWorkflow.end(), alias) != kWorkflow.end();
}

TFieldTypeCode TypeOf(std::string_view alias) {
    if (alias == "MOV_NO" || alias == "MOV_PRG") return ftInteger;
    if (alias == "IMPORTO_RIGA") return ftFloat;
    return ftString;
}

int LeastLength(std::string_view alias) {
    // The run numbers the movements and their rows into these two.
    if (alias == "MOV_NO") return Digits(std::numeric_limits<int>::max());
    if (alias == "MOV_PRG") return Digits(defaults::kMostRows);
    if (alias == "CONTO") return static_cast<int>(defaults::kTransitAccount.size());
    // The transit rows' amount, a movement's total: up to the largest
    // amount the checks let through, signed.
    if (alias == "IMPORTO_RIGA")
        return static_cast<int>((-(PlainAmount::kLimit - Decimal::OfCents(1))).ToText().size());
    return 1;
}

}  // namespace layoutaliases
