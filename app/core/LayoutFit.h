#pragma once
// Which listed layouts a source fits, read from its first line and first
// data rows only: a header that names the layout's fields in order, or, for
// a source whose first line is data, rows the row checks pass through it.
// Fitting only chooses; the checks of the chosen layout still judge the file.

#include <optional>
#include <string>
#include <vector>

struct CheckResult;
class LayoutCatalogue;
class OrnFileUtilities;

class LayoutFit {
public:
    // The data rows read from a source without a header; all of them in a
    // shorter one.
    static constexpr int kRowsRead = 100;

    // Whether source fits the layout name of folder. A first line whose
    // MOV_NO is not a number is the header: the source fits when it has a
    // cell per field and each cell is the field's alias or description,
    // letter case and blanks around it set aside and a blank taken for an
    // underscore, alias and description mixed as they may. A header of
    // blanks names nothing. Otherwise the first kRowsRead data rows, at
    // least one, must pass the row checks and the order of the kinds. A
    // layout that cannot be loaded, or lacks an alias the run reads, fits
    // nothing; nor does a source that cannot be read.
    static bool Fits(const std::wstring& source, const std::wstring& folder, const std::wstring& name,
                     OrnFileUtilities& utilities);
    // The names of catalogue that source fits, in its order.
    static std::vector<std::wstring> Fitting(const std::wstring& source, const LayoutCatalogue& catalogue,
                                             OrnFileUtilities& utilities);
    // The one layout of catalogue other than chosen that source fits, when
    // chosen does not and exactly one other does; empty otherwise.
    static std::wstring OtherFitting(const std::wstring& source, const std::wstring& chosen,
                                     const LayoutCatalogue& catalogue, OrnFileUtilities& utilities);
    // The first box of checks that did not pass through chosen names the
    // one other layout source fits, when there is one; byOption tells the
    // batch tool's remedy from the window's.
    static void NameOtherFitting(CheckResult& result, const std::wstring& source,
                                 const std::optional<std::wstring>& chosen, const LayoutCatalogue& catalogue,
                                 bool byOption);
};
