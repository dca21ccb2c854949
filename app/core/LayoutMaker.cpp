/*
 * Makes a .trk layout out of a source's header line and the widths of its columns. Make checks the
 * name, reads the whole source into a Sample, gives columns their aliases and lengths, and hands
 * the text to WriteWhole, which saves it under a temporary name, loads it back and then renames
 * it. The workflow's aliases are settled before other columns get theirs, so that an invented
 * alias cannot take one of them. Folders and files are touched last, after the checks of the
 * request and the source.
 */
#include "app/core/LayoutMaker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cwctype>
#include <memory>

#include "app/core/Causes.h"
#include "app/core/LayoutAliases.h"
#include "app/core/LayoutCatalogue.h"
#include "app/core/SourceFile.h"
#include "app/core/SourceRows.h"
#include "app/core/TemporaryName.h"
#include "app/core/Texts.h"
#include "delimited/Hypertrack.h"
#include "delimited/Utf8.h"
#include "fileutils/Fileutils.h"
#include "layouts/Track.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace {

// The columns a sample is read with, and the length of each: more than any
// export has.
constexpr std::int32_t kSampleColumns = 1024;
// A field line stays within what the loader reads of a line.
constexpr std::size_t kLongestWord = 40;

// The source's header cells and each column's longest value, header
// included, as the reader stores them; as many columns as the header has
// cells, or as the longest row has values.
struct Sample {
    // Both vectors have one entry per column once ReadSample has finished with a header; without
    // one they are left unadjusted, so headed must be tested before they are used.
    std::vector<std::string> header;
    std::vector<std::int32_t> longest;
    bool headed = false;
};

// Returns the reason the source could not be read. None means it was read or that its first line
// is no header, and the caller tells these apart by headed.
std::optional<std::wstring> ReadSample(const std::wstring& source, Sample& sample) {
    if (auto problem = SourceFile::Problem(source)) return problem;
    OrnHyperTrack track;
    track.SetRecordLength(OrnTrack::MaxRecordLength());
    track.FIdPos = 1;
    track.FVarLen = true;
    // The type has to be counted and prepared before Type(0) is dereferenced below.
    track.SetTypeCount(1);
    track.PrepareType(0);
    OrnRecord& record = *track.Type(0);
    record.SetFieldCount(kSampleColumns);
    // Each column is given the length of the longest record, so that the lengths measured are
    // those of the values and not of a limit set here.
    for (std::int32_t i = 0; i < kSampleColumns; ++i)
        record.DefineField(i, "C", nullptr, OrnTrack::MaxRecordLength(), 1, "ftString");
    track.SetFilePathW(source.c_str());
    track.SetMode(omReadOnly);
    if (!track.SetActive(true)) {
        // The system's cause is added when there is one; otherwise the track's own text is the
        // whole answer.
        const auto& failure = track.Failure();
        return failure ? texts::WithCause(track.OpenFailureText(), Causes::Of(*failure)) : track.OpenFailureText();
    }
    // Read through a layout, such a file is one line.
    if (track.FStream && SourceRows::EndedByCrAlone(track.FStream->Peek()))
        return texts::WithCause(texts::kUnreadable, texts::CrLineEnds(source));
    track.SelectType(0);
    // Every cell of the header, the empty ones at its end too.
    std::size_t columns = static_cast<std::size_t>(std::max(track.CountColumns(), 0));
    // The header goes through the same loop as the data, so its cells count towards the lengths
    // too. The loop also ends when a read fails, which is why Failure is asked after it.
    for (bool first = true; track.ReadRecord(-1); first = false) {
        for (std::size_t c = 0; c < record.FFields.size(); ++c) {
            const std::string& value = record.FFields[c]->FValue;
            const bool blank = value.find_first_not_of(' ') == std::string::npos;
            // The blank cells are kept as well, so that a cell's position stays its column number;
            // the surplus is cut by the resize at the end.
            if (first) sample.header.push_back(value);
            if (blank) continue;
            // Just a value that is not blank widens the table: with 5 header cells and a value in
            // the seventh column of some row, columns becomes 7 and the last two header cells stay
            // empty.
            columns = std::max(columns, c + 1);
            if (sample.longest.size() <= c) sample.longest.resize(c + 1, 0);
            // The length is in bytes as stored, with any blanks around the value.
            sample.longest[c] = std::max(sample.longest[c], static_cast<std::int32_t>(value.size()));
        }
        if (first) {
            // A header names its columns: no cell reads as a number.
            const bool named = std::any_of(sample.header.begin(), sample.header.end(), [](const std::string& cell) {
                return cell.find_first_not_of(' ') != std::string::npos;
            });
            // The first character after blanks and one sign decides: "-12,5" has a digit there and
            // rules the header out, and so does "2024 totale". A blank cell or a lone "+" does
            // not, but at least one cell must hold something.
            sample.headed =
                named && std::none_of(sample.header.begin(), sample.header.end(), [](const std::string& cell) {
                    std::size_t at = cell.find_first_not_of(' ');
                    if (at != std::string::npos && (cell[at] == '-' || cell[at] == '+')) ++at;
                    return at < cell.size() && std::isdigit(static_cast<unsigned char>(cell[at]));
                });
            // Data in the first line settles the answer, so the rest of the source is not read.
            if (!sample.headed) return std::nullopt;
        }
    }
    if (const auto& failure = track.Failure()) return texts::WithCause(texts::kUnreadable, Causes::Of(*failure));
    // Cuts the header to the columns in use, or fills it with empty cells, and gives columns that
    // had no value the length 0.
    sample.header.resize(columns);
    sample.longest.resize(columns, 0);
    return std::nullopt;
}

std::wstring Shown(const std::string& cell) {
    std::string_view text = cell;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Bytes that are not valid UTF-8 are read as Windows-1252, where a lone E8 is "è". Plain ASCII
    // gives the same text either way.
    return Utf8::IsValid(text) ? platform::PathToWide(text) : platform::Cp1252ToWide(text);
}

// The letters of Latin-1 from U+00C0 without their accents; '_' where none.
constexpr const char kUnaccented[] = "AAAAAAACEEEEIIIIDNOOOOO_OUUUUYTsaaaaaaaceeeeiiiidnooooo_ouuuuyty";

// A header cell as one word of printable ASCII that the loader reads back.
std::string Description(const std::wstring& cell, std::size_t column) {
    // Each character adds exactly one, so the result is empty just for an empty cell. "Città di
    // nascita" becomes "Citta_di_nascita": à is U+00E0, entry 32 of the table, and the blanks turn
    // into underscores.
    std::string word;
    for (const wchar_t ch : cell) {
        if (word.size() == kLongestWord) break;
        if (ch >= 0xC0 && ch <= 0xFF)
            word += kUnaccented[ch - 0xC0];
        else if (ch > 0x20 && ch < 0x7F && ch != '=' && !(ch == '"' && word.empty()))
            word += static_cast<char>(ch);
        else
            word += '_';
    }
    // Columns are numbered from 1 for the reader: an empty cell at index 4 becomes "Colonna_5".
    return word.empty() ? "Colonna_" + std::to_string(column + 1) : word;
}

// The alias of a column that is none of the workflow's: its description in
// capitals, letters and digits, anything else an underscore.
std::string AliasOf(const std::string& description) {
    // Runs of other characters give one underscore, with none at either end: "Data_reg." becomes
    // "DATA_REG".
    std::string alias;
    for (const char ch : description) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            alias += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        else if (!alias.empty() && alias.back() != '_')
            alias += '_';
    }
    while (!alias.empty() && alias.back() == '_') alias.pop_back();
    // A description without a letter or digit leaves nothing, and an alias may not be empty.
    return alias.empty() ? "CAMPO" : alias;
}

// The track's name: the layout's in capitals, as ASCII.
std::string TrackName(const std::wstring& name) { return AliasOf(Description(name, 0)); }

bool Taken(const std::vector<LayoutField>& fields, const std::string& alias) {
    return std::any_of(fields.begin(), fields.end(), [&](const LayoutField& f) { return f.alias == alias; });
}

std::wstring CellList(const std::vector<std::wstring>& cells) {
    std::wstring list;
    // The quotes keep an empty cell visible in the message, and they make list non-empty after the
    // first cell, so the comma test holds even then.
    for (const std::wstring& cell : cells) list += (list.empty() ? L"\"" : L", \"") + cell + L"\"";
    return list;
}

// Makes folder and the folders above it that are missing, from the top.
bool MakeFolders(const std::string& folder, platform::SystemError& error) {
    std::string path = folder;
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    std::vector<std::string> missing;
    // Climbs until something other than Missing is found. For /a/b/c with just /a present, missing
    // holds /a/b/c and then /a/b, and the loop below makes them in reverse.
    while (!path.empty() && platform::KindOf(path) == platform::PathKind::Missing) {
        missing.push_back(path);
        const std::size_t nameStart = platform::NameStart(path);
        // No parent is left to look at; going on would leave an empty path or wrap the subtraction
        // below zero.
        if (nameStart <= 1) break;
        path.resize(nameStart - 1);
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level)
        if (!platform::CreateFolder(*level, error)) return false;
    return true;
}

// Whether the layout at path reads back to fields.
bool ReadsBack(const std::string& path, const std::vector<LayoutField>& fields) {
    // A new track loads the file from the disk, so the comparison covers what the loader really
    // takes from the text.
    OrnTrack track;
    if (!track.LoadLayout(path.c_str()) || track.FTypeCount != 1 || track.Type(0) == nullptr) return false;
    const OrnRecord& record = *track.Type(0);
    if (record.FFields.size() != fields.size()) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const OrnField* field = record.FFields[i].get();
        // The null tests come first because the comparisons after them read the names as strings.
        if (field == nullptr || field->Description() == nullptr || field->Alias() == nullptr ||
            field->Description() != fields[i].description || field->Alias() != fields[i].alias ||
            field->FLength != fields[i].length || !field->FType || field->FType->FCode != fields[i].type)
            return false;
    }
    return true;
}

// Writes text under a new temporary name beside path, puts it on the disk,
// reads it back and gives it the name; nothing is left when it fails.
std::optional<std::wstring> WriteWhole(const std::string& path, const std::string& text,
                                       const std::vector<LayoutField>& fields) {
    // Being in the same folder as path, the temporary file can take the final name by a rename.
    const std::string temporary = TemporaryNameFor(path);
    platform::SystemError error;
    std::unique_ptr<platform::Stream> stream = platform::Stream::CreateNew(temporary, error);
    const std::wstring shown = platform::PathToWide(path);
    if (!stream) return Causes::CannotWrite(shown, error);
    // A failed write skips Sync, but the stream is closed either way.
    const bool written = stream->Write(text.data(), text.size()) && stream->Sync();
    const bool closed = stream->Close();
    // The failure is copied before the stream is released, and the stream is released before the
    // file is loaded, renamed or deleted.
    std::optional<platform::SystemError> failure = stream->Failure();
    stream.reset();
    std::optional<std::wstring> problem;
    if (!written || !closed) problem = Causes::CannotWrite(shown, failure);
    // Each step runs only while problem is empty, so the first failure is the one reported and the
    // final name is not given after it.
    if (!problem && !ReadsBack(temporary, fields)) problem = texts::LayoutNotReadBack(shown);
    // A layout of that name made meanwhile is kept.
    if (!problem && platform::EntryOf(path) != platform::EntryKind::Missing) problem = texts::LayoutNameTaken(shown);
    if (!problem && !platform::ReplaceFile(temporary, path, error)) problem = Causes::CannotWrite(shown, error);
    if (problem) {
        // An error in the deletion is dropped, so that it does not hide the problem being
        // returned.
        platform::SystemError ignored;
        platform::DeleteFile(temporary, ignored);
    }
    return problem;
}

}  // namespace

std::optional<std::wstring> LayoutMaker::NameProblem(const std::wstring& name) {
    // The empty name is refused first, since back() below needs a character.
    if (name.empty()) return texts::LayoutNameInvalid(name, texts::kNameEmpty);
    for (const wchar_t ch : name)
        if (ch < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(ch) != std::wstring_view::npos)
            return texts::LayoutNameInvalid(name, texts::kNameCharacter);
    // Windows drops a final dot or blank from a name, so the file would end up under another one.
    if (name.back() == L'.' || name.back() == L' ') return texts::LayoutNameInvalid(name, texts::kNameEnd);
    // Windows takes CON.trk for the device CON too.
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& ch : base) ch = static_cast<wchar_t>(std::towupper(ch));
    // The part before the first dot is compared in capitals, so "con.backup" is refused as CON.
    // COM1 to COM9 are devices here, while COM0 and COM10 pass.
    const bool device = base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" ||
                        (base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
                         base[3] >= L'1' && base[3] <= L'9');
    if (device) return texts::LayoutNameInvalid(name, texts::kNameDevice);
    return std::nullopt;
}

LayoutMade LayoutMaker::Make(const LayoutRequest& request) {
    LayoutMade made;
    // "Banca" and "Banca.trk" ask for the same layout, and the extension is added once when the
    // path is built.
    const std::wstring name = LayoutCatalogue::BareName(request.name);
    // The answer goes back with the refusal and whatever was gathered so far, such as the header
    // cells.
    const auto refuse = [&](const std::wstring& cause) {
        made.refusal = texts::WithCause(texts::LayoutNotMade(name), cause);
        return made;
    };
    if (auto problem = NameProblem(name)) return refuse(*problem);
    if (request.userFolder.empty()) return refuse(texts::kNoUserLayoutsFolder);
    {
        OrnFileUtilities utilities;
        LayoutCatalogue catalogue;
        // The result is not tested, because folders without a layout are no obstacle to making the
        // first one. The lookup that follows ignores letter case.
        catalogue.List(request.programFolder, request.userFolder, utilities);
        if (const auto listed = catalogue.Find(name))
            return refuse(texts::LayoutNameTaken(catalogue.FolderOf(*listed) + *listed + L".trk"));
    }
    Sample sample;
    if (auto problem = ReadSample(request.source, sample)) return refuse(*problem);
    if (!sample.headed) return refuse(texts::NoHeaderLine(request.source));
    // Filled before the columns are matched, so that the refusals below can list the cells found.
    for (const std::string& cell : sample.header) made.cells.push_back(Shown(cell));

    // The workflow's aliases: by the user's choice, else by the cell's name.
    std::vector<std::string> aliases(sample.header.size());
    for (const auto& [alias, column] : request.columns) {
        if (!layoutaliases::IsWorkflowAlias(alias)) return refuse(texts::NotAWorkflowAlias(alias));
        // Both sides are normalized, so "Centro di costo" finds "centro_di_costo". Of several
        // equal cells the first is taken.
        const std::string wanted = layoutaliases::Normalized(platform::WideToPath(column));
        std::size_t at = 0;
        while (at < made.cells.size() && layoutaliases::Normalized(platform::WideToPath(made.cells[at])) != wanted)
            ++at;
        if (at == made.cells.size()) return refuse(texts::ColumnNotInHeader(alias, column, CellList(made.cells)));
        // An alias belongs to one column: asked for twice, it moves to the later choice.
        for (std::string& other : aliases)
            if (other == alias) other.clear();
        // A second alias for the same column replaces the first, which then has to be recognised
        // elsewhere or counts as missing.
        aliases[at] = alias;
    }
    for (std::size_t c = 0; c < aliases.size(); ++c) {
        if (!aliases[c].empty()) continue;
        const auto recognised = layoutaliases::Recognised(sample.header[c]);
        // A column is given an alias by name just while no other has it, so the user's choice
        // wins, and after it the leftmost matching column.
        if (recognised && std::find(aliases.begin(), aliases.end(), *recognised) == aliases.end())
            aliases[c] = *recognised;
    }
    for (const char* alias : layoutaliases::kWorkflow)
        if (std::find(aliases.begin(), aliases.end(), alias) == aliases.end()) made.missing.emplace_back(alias);
    // The run needs all six aliases, so the missing ones are told together rather than one at a
    // time.
    if (!made.missing.empty()) return refuse(texts::AliasesWithoutColumn(made.missing, CellList(made.cells)));

    for (std::size_t c = 0; c < aliases.size(); ++c) {
        LayoutField field;
        field.description = Description(made.cells[c], c);
        std::string alias = aliases[c];
        if (alias.empty()) {
            const std::string own = AliasOf(field.description);
            alias = own;
            // Taken sees the columns to the left; the workflow test also covers those still to
            // come. With two columns "Conto", the first is CONTO and the second, whose own alias
            // would be the same, becomes CONTO_2.
            for (int n = 2; Taken(made.fields, alias) || layoutaliases::IsWorkflowAlias(alias); ++n)
                alias = own + "_" + std::to_string(n);
        }
        field.alias = alias;
        // The sample may be narrower than what the run writes: account values of 6 characters
        // still give CONTO 9, the size of the transit account. A column with no value gets at
        // least 1.
        field.length = std::max(sample.longest[c], layoutaliases::LeastLength(alias));
        field.type = layoutaliases::TypeOf(alias);
        made.fields.push_back(std::move(field));
    }
    const std::string folder = platform::WideToPath(request.userFolder);
    platform::SystemError error;
    // Reached after the checks above, so a request refused by them leaves no folder behind.
    if (!MakeFolders(folder, error)) return refuse(Causes::Of(error));
    // The name is joined directly, so userFolder must end with its separator.
    const std::string path = folder + platform::WideToPath(name) + ".trk";
    if (auto problem = WriteWhole(path, LayoutText(TrackName(name), made.fields), made.fields)) return refuse(*problem);
    // The path is set just on success; after a refusal by WriteWhole the fields are filled but no
    // path is given.
    made.path = platform::PathToWide(path);
    return made;
}
