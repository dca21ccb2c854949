/*
 * Passes the dialog to the application's backend and splits a filter text in two passes, first at
 * each bar, then into pairs.
 */
#include "vcl/OpenDialog.h"

#include <vector>

#include "vcl/Application.h"

bool TOpenDialog::Execute() { return Application->GetBackend().ExecuteOpenDialog(*this); }

namespace vcl {

std::vector<FilterEntry> ParseFilter(const std::wstring& filter) {
    std::vector<std::wstring> parts;
    std::size_t from = 0;
    while (from <= filter.size()) {
        const std::size_t bar = filter.find(L'|', from);
        const std::size_t end = bar == std::wstring::npos ? filter.size() : bar;
        parts.push_back(filter.substr(from, end - from));
        if (bar == std::wstring::npos) break;
        from = bar + 1;
    }
    std::vector<FilterEntry> entries;
    // An odd last part is left out: "Text|*.txt|All" has three parts and gives one entry. An empty
    // filter has one empty part and gives none.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) entries.push_back({parts[i], parts[i + 1]});
    return entries;
}

}  // namespace vcl
