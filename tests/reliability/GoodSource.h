#pragma once
// A balanced source of one economic and one patrimonial row, and what a run
// of ziroruze-batch makes of it with the bundled layout.

#include <string>
#include <vector>

#include "tests/e2e/LogLines.h"
#include "tests/support/TempFolder.h"

namespace reliability {

inline const std::string kGood =
    "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n"
    "1;1;02/01/2025;610100001;E;CC01;120,00;Fattura\r\n"
    "1;2;02/01/2025;240100001;P;;-120,00;Fornitore\r\n";
inline const std::string kGoodOutput =
    "1;1;02/01/2025;610100001;E;CC01;120,00;Fattura;\r\n"
    "1;2;02/01/2025;460151051;P;;-120,00;Fattura;\r\n"
    "2;1;02/01/2025;240100001;P;;-120,00;Fornitore;\r\n"
    "2;2;02/01/2025;460151051;P;;120,00;Fattura;\r\n";
inline const std::string kGoodLog = e2e::Lines({e2e::kPassed, e2e::kEcon1, e2e::kPatrim2, e2e::kDone});
// The same when the output folder held the earlier files named, which went
// into the trash; folder as BadRun::Expand takes it.
inline std::string GoodLogTrashing(const std::vector<std::string>& names, const std::string& folder) {
    return e2e::Lines({e2e::kPassed, e2e::kEcon1, e2e::kPatrim2, e2e::Trashed(names, folder), e2e::kDone});
}

inline std::string BundledLayout() { return TempFolder::Read(ZIRORUZE_BUNDLED_LAYOUT); }

}  // namespace reliability
