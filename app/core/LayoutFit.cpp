/*
 * Finds the layouts a source matches by opening it through each layout of a catalogue and reading
 * just its beginning. Fits reads the first row, then judges it either as a header, cell by cell
 * against the fields, or as data, through the row checks. Fitting repeats this over the catalogue,
 * OtherFitting accepts the result when it is a single layout other than the chosen one, and
 * NameOtherFitting writes that name into the first error of a failed check. The first row must be
 * in the fields before either judgement starts.
 */
#include "app/core/LayoutFit.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "app/core/Answers.h"
#include "app/core/LayoutCatalogue.h"
#include "app/core/MovementWriter.h"
#include "app/core/SourceCheck.h"
#include "app/core/SourceRows.h"
#include "app/core/Texts.h"
#include "app/core/TrackOpener.h"
#include "fileutils/Fileutils.h"
#include "layouts/Record.h"
#include "platform/Stream.h"

namespace {

// The result is a view into text, which must outlive it. A text of blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A byte as names compare: capitals, a blank as an underscore.
char Folded(char c) { return c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Folded(x) == Folded(y); });
}

// Whether cell, as field holds it, names the field: a cell cut to the
// field's length names it when the name begins so.
bool Names(const OrnField& field, const char* name) {
    if (name == nullptr) return false;
    const std::string_view wanted = Trimmed(name);
    const std::string_view cell = Trimmed(field.FValue);
    if (wanted.empty() || cell.empty()) return false;
    if (SameName(cell, wanted)) return true;
    // The stored value is measured with its blanks, since these fill the field too. With a length
    // of 5, "IMPOR" names IMPORTO_RIGA: the value fills the field and the longer name begins with
    // it.
    const bool cut = field.FLength > 0 && field.FValue.size() >= static_cast<std::size_t>(field.FLength);
    return cut && wanted.size() > cell.size() && SameName(cell, wanted.substr(0, cell.size()));
}

// The cells of the first line in head, the bytes ahead of the first read; a
// separator within quotes is part of a value.
std::size_t FirstLineCells(std::string_view head, char separator) {
    // Cells are one more than separators: with ';', the line a;"b;c";d counts 3.
    std::size_t cells = 1;
    bool quoted = false;
    for (const char c : head) {
        if (c == '"') {
            // A doubled quote inside a value flips the state twice and leaves it as it was.
            quoted = !quoted;
        } else if (!quoted && c == separator) {
            ++cells;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        }
    }
    return cells;
}

bool HeaderNamesFields(const OrnHyperTrack& track, const OrnRecord& record, std::size_t cells) {
    // The count must match exactly, so a header with one column more or less than the layout is
    // refused before its names are compared.
    if (track.FUnclosedQuote || cells != record.FFields.size()) return false;
    return std::all_of(record.FFields.begin(), record.FFields.end(), [](const auto& field) {
        return field != nullptr && (Names(*field, field->Alias()) || Names(*field, field->Description()));
    });
}

bool RowsPass(SourceRows& rows, const OrnRecord& record) {
    SourceCheck check;
    check.Start(record, rows.Line());
    rows.AllowPlainLines(true);
    // Fits has already read the first row, so it is counted before the loop calls Next; starting
    // at 1 keeps the total within kRowsRead, with at most 99 further rows.
    check.Count(rows);
    for (int read = 1; read < LayoutFit::kRowsRead && rows.Next(); ++read) check.Count(rows);
    return check.Faults().empty() && check.MoreFaults() == 0 && check.WrongRow() == 0 &&
           check.FirstRowMisfit() == SourceCheck::Misfit::None;
}

}  // namespace

bool LayoutFit::Fits(const std::wstring& source, const std::wstring& folder, const std::wstring& name,
                     OrnFileUtilities& utilities) {
    TrackOpener opener(utilities);
    opener.Choose(folder, name);
    // The messages are dropped: a layout that does not open is just one that does not fit.
    std::vector<std::wstring> errors;
    const auto track = opener.Open(source, omReadOnly, false, errors);
    if (!track) return false;
    // Counted as the bytes stand: a line longer than the layout's records is
    // read whole all the same.
    const std::size_t cells = track->FStream ? FirstLineCells(track->FStream->Peek(), track->FSeparator) : 0;
    SourceRows rows;
    rows.Attach(track.get());
    // LayoutProblem has to be asked before FindField below, whose result is used without a null
    // test.
    if (!rows.ReadIntoFields() || MovementWriter::LayoutProblem(*track)) return false;
    const OrnRecord& record = *track->ActiveRecord();
    // Text in MOV_NO reads as 0, which marks the header; a first row numbered 0 takes the same
    // way.
    const bool header = track->ActiveRecord()->FindField("MOV_NO")->AsInteger() == 0;
    if (header) return !rows.Blank() && HeaderNamesFields(*track, record, cells);
    return RowsPass(rows, record);
}

std::vector<std::wstring> LayoutFit::Fitting(const std::wstring& source, const LayoutCatalogue& catalogue,
                                             OrnFileUtilities& utilities) {
    std::vector<std::wstring> fitting;
    for (const std::wstring& name : catalogue.Names())
        if (Fits(source, catalogue.FolderOf(name), name, utilities)) fitting.push_back(name);
    return fitting;
}

std::wstring LayoutFit::OtherFitting(const std::wstring& source, const std::wstring& chosen,
                                     const LayoutCatalogue& catalogue, OrnFileUtilities& utilities) {
    const std::vector<std::wstring> fitting = Fitting(source, catalogue, utilities);
    // Two or more matches are ambiguous and give no name, even when chosen is among them.
    if (fitting.size() != 1 || fitting.front() == chosen) return {};
    return fitting.front();
}

void LayoutFit::NameOtherFitting(CheckResult& result, const std::wstring& source,
                                 const std::optional<std::wstring>& chosen, const LayoutCatalogue& catalogue,
                                 bool byOption) {
    if (result.Passed() || result.thrown || result.errors.empty() || !chosen) return;
    OrnFileUtilities utilities;
    const std::wstring other = OtherFitting(source, *chosen, catalogue, utilities);
    if (other.empty()) return;
    // A reference, so the edits below change the message held in result.
    std::wstring& box = result.errors.front();
    const std::wstring cause = texts::FitsOtherLayout(*chosen, other, byOption);
    // Before the count of the faulty rows, which the list follows.
    const int faulty = static_cast<int>(result.faultRows.size()) + result.moreFaultRows;
    // The count line is built again with the same function and number, 3 rows kept and 4 more
    // giving 7, so that it can be recognised at the end of the box. The cause then goes in just
    // ahead of it.
    const std::wstring count = L"\r\n" + texts::FaultRowsListed(faulty);
    if (faulty > 0 && box.ends_with(count))
        box.insert(box.size() - count.size(), L"\r\n" + cause);
    else
        box = texts::WithCause(box, cause);
}
