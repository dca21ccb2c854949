// The whole workflow core on one source: chosen, its output folder held,
// checked and run, in a scratch folder reused for every input. The run's
// promises are checked, aborting when one breaks: a run that does not
// finish leaves no result, nor any other file but the template of checks
// that passed; a finished one leaves its result alone, holding every data
// row once, in order, in movements numbered from 1 of at most the row limit
// rows, each closed by a transit row that balances it; the source keeps its
// bytes.
//
// Input: byte 0 chooses the layout and whether the source is generated,
// byte 1 the row limit (100 to 198), byte 2 the transit account, byte 3
// the mode of the checks. The rest is the source itself, or, generated,
// one data row per byte (kind and amount) and a last row that balances
// them, so that long sources that pass the checks are common.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Splitter.h"
#include "platform/Text.h"
#include "tests/support/LayoutFile.h"

namespace fs = std::filesystem;

namespace {

struct Field {
    const char* alias;
    int width;
    const char* type;
};

// The bundled layout, the same fields in another order with a short
// description, and the bundled one with the narrowest numbers that hold
// every movement and row number.
const std::vector<Field> kLayouts[] = {
    {{"MOV_NO", 10, "ftInteger"},
     {"MOV_PRG", 8, "ftInteger"},
     {"DATA", 10, "ftDate"},
     {"CONTO", 16, "ftString"},
     {"TIPO_ACCOUNT", 12, "ftString"},
     {"CENTRO_COSTO", 16, "ftString"},
     {"IMPORTO_RIGA", 20, "ftFloat"},
     {"DESCRIZIONE", 120, "ftString"}},
    {{"CONTO", 16, "ftString"},
     {"TIPO_ACCOUNT", 12, "ftString"},
     {"IMPORTO_RIGA", 20, "ftFloat"},
     {"MOV_NO", 10, "ftInteger"},
     {"MOV_PRG", 8, "ftInteger"},
     {"DATA", 10, "ftDate"},
     {"DESCRIZIONE", 6, "ftString"},
     {"CENTRO_COSTO", 16, "ftString"}},
    {{"MOV_NO", 3, "ftInteger"},
     {"MOV_PRG", 3, "ftInteger"},
     {"DATA", 10, "ftDate"},
     {"CONTO", 16, "ftString"},
     {"TIPO_ACCOUNT", 12, "ftString"},
     {"CENTRO_COSTO", 16, "ftString"},
     {"IMPORTO_RIGA", 20, "ftFloat"},
     {"DESCRIZIONE", 120, "ftString"}},
};
constexpr std::size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

// As typed, and as the transit rows must carry it; none when it cannot go
// into them.
struct Account {
    const char* typed;
    std::optional<std::string> written;
};
const Account kAccounts[] = {
    {"460151051", "460151051"},          {"1", "1"},         {"  77 ", "77"}, {"1234567890123456", "1234567890123456"},
    {"12345678901234567", std::nullopt}, {"", std::nullopt},
};
constexpr std::size_t kAccountCount = sizeof kAccounts / sizeof kAccounts[0];

std::string LayoutText(const std::vector<Field>& fields) {
    int length = 0;
    std::vector<layoutfile::Field> written;
    for (const Field& field : fields) {
        length += field.width;
        written.push_back({field.alias, field.width, field.type});
    }
    return layoutfile::Text("FUZZ", length, written);
}

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    abort();
}

// Removed as the process ends.
struct Scratch {
    Scratch() = default;
    Scratch(const Scratch&) = default;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }

    fs::path root;
    fs::path layouts;
    fs::path source;
    fs::path output;
    fs::path result;
};

const Scratch& Folders() {
    static const Scratch scratch = [] {
        std::string pattern =
            (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/ziroruze-core-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) abort();
        Scratch s;
        s.root = pattern;
        s.layouts = s.root / "layouts";
        fs::create_directories(s.layouts);
        fs::create_directories(s.root / "data");
        s.source = s.root / "data" / "movimenti.csv";
        s.output = s.root / "data" / "MovimentiDatev";
        s.result = s.output / "movimenti_BL.CSV";
        return s;
    }();
    return scratch;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) abort();
}

// The names a folder holds; none when it is not there.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CentsText(long long cents) {
    const unsigned long long whole = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : cents;
    char text[40];
    std::snprintf(text, sizeof text, "%s%llu,%02llu", cents < 0 ? "-" : "", whole / 100, whole % 100);
    return text;
}

// Cents of a plain amount ("-12,3"); none for any other text, or for one
// finer than cents.
std::optional<long long> CentsOf(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    long long cents = 0;
    int decimals = -1;
    bool digits = false;
    for (const char ch : text) {
        if (ch == ',' && decimals < 0) {
            decimals = 0;
        } else if (ch >= '0' && ch <= '9' && decimals < 2 && cents < 100000000000000LL) {
            cents = cents * 10 + (ch - '0');
            digits = true;
            if (decimals >= 0) ++decimals;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    for (int i = decimals < 0 ? 0 : decimals; i < 2; ++i) cents *= 10;
    return negative ? -cents : cents;
}

// One data row as the source has it, by alias.
struct Row {
    std::string kind;
    long long cents;
    std::string account;
    std::string description;

    std::string Value(std::string_view alias, int number) const {
        if (alias == "MOV_NO") return "9";
        if (alias == "MOV_PRG") return std::to_string(number);
        if (alias == "DATA") return "02/01/2025";
        if (alias == "CONTO") return account;
        if (alias == "TIPO_ACCOUNT") return kind;
        if (alias == "CENTRO_COSTO") return "CC1";
        if (alias == "IMPORTO_RIGA") return CentsText(cents);
        return description;
    }
};

std::vector<Row> GeneratedRows(const std::uint8_t* data, std::size_t size) {
    std::vector<Row> rows;
    long long total = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int number = static_cast<int>(i) + 1;
        const long long cents = (static_cast<long long>(data[i] >> 1) - 40) * 1237;
        rows.push_back({(data[i] & 1) != 0 ? "P" : "E", cents, "60" + std::to_string(data[i]),
                        "Riga n. " + std::to_string(number)});
        total += cents;
    }
    rows.push_back({"P", -total, "2000", "Saldo"});
    return rows;
}

std::string SourceText(const std::vector<Field>& layout, const std::vector<Row>& rows) {
    std::string text;
    for (std::size_t i = 0; i < layout.size(); ++i) text += std::string(i == 0 ? "" : ";") + layout[i].alias;
    text += "\r\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < layout.size(); ++i) {
            if (i != 0) text += ";";
            text += rows[r].Value(layout[i].alias, static_cast<int>(r) + 1);
        }
        text += "\r\n";
    }
    return text;
}

// One value of an output line from at, up to and past its closing
// separator: unquoted where the writer quoted it (a value holding a
// separator or a quote, its quotes doubled); none when no separator closes
// it.
std::optional<std::string> OutputValue(const std::string& text, std::size_t& at) {
    std::string value;
    if (at < text.size() && text[at] == '"') {
        for (++at; at < text.size(); ++at) {
            if (text[at] != '"') {
                value += text[at];
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                value += text[++at];
            } else {
                break;
            }
        }
        if (at == text.size()) return std::nullopt;
        ++at;
    } else {
        const std::size_t semicolon = std::min(text.find(';', at), text.size());
        value = text.substr(at, semicolon - at);
        at = semicolon;
    }
    if (at == text.size() || text[at] != ';') return std::nullopt;
    ++at;
    return value;
}

// The output's lines, each cut into its values; none when a line does not
// hold exactly one value per field, each closed by a separator.
std::optional<std::vector<std::vector<std::string>>> OutputLines(const std::string& text, std::size_t fields) {
    std::vector<std::vector<std::string>> lines;
    for (std::size_t at = 0; at < text.size(); at += 2) {
        std::vector<std::string> values;
        while (values.size() < fields) {
            std::optional<std::string> value = OutputValue(text, at);
            if (!value) return std::nullopt;
            values.push_back(std::move(*value));
        }
        if (text.compare(at, 2, "\r\n") != 0) return std::nullopt;
        lines.push_back(std::move(values));
    }
    return lines;
}

std::size_t Column(const std::vector<Field>& layout, std::string_view alias) {
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (alias == layout[i].alias) return i;
    abort();
}

// The structure of a finished run's output: movements numbered from 1, rows
// from 1 within each, none beyond the limit, each closed by a transit row of
// kind P on the account that balances the movement's data rows where their
// amounts are plain; the data rows' phases, the first character of their
// kind, E then P, never both in one movement. The data rows are returned in
// order.
std::vector<std::vector<std::string>> CheckMovements(const std::vector<std::vector<std::string>>& lines,
                                                     const std::vector<Field>& layout, int rowLimit,
                                                     const std::string& account) {
    const std::size_t movNo = Column(layout, "MOV_NO"), movPrg = Column(layout, "MOV_PRG");
    const std::size_t kind = Column(layout, "TIPO_ACCOUNT"), amount = Column(layout, "IMPORTO_RIGA");
    const std::size_t conto = Column(layout, "CONTO");
    std::vector<std::vector<std::string>> data;
    int movement = 0;
    bool patrimonial = false;
    for (std::size_t at = 0; at < lines.size();) {
        ++movement;
        // The movement runs to its transit row: the first row on the account
        // after at least one data row, the rows numbered on from 1.
        std::size_t end = at;
        long long total = 0;
        bool plain = true;
        std::optional<char> movementPhase;
        for (;; ++end) {
            Check(end < lines.size(), "a movement ends with its transit row");
            const auto& line = lines[end];
            Check(line[movNo] == std::to_string(movement), "movements are numbered from 1 in order");
            Check(line[movPrg] == std::to_string(end - at + 1), "rows are numbered from 1 in each movement");
            Check(static_cast<int>(end - at + 1) <= rowLimit, "a movement holds at most the row limit rows");
            if (end > at && line[conto] == account && line[kind] == "P" &&
                (end + 1 == lines.size() || lines[end + 1][movPrg] == "1"))
                break;
            const char phase = line[kind].empty() ? '\0' : line[kind].front();
            Check(!movementPhase || *movementPhase == phase, "a movement holds rows of one phase");
            movementPhase = phase;
            if (const auto cents = CentsOf(line[amount])) {
                total += *cents;
            } else {
                plain = false;
            }
            data.push_back(line);
        }
        Check(*movementPhase == 'E' || *movementPhase == 'P', "data rows are of phase E or P");
        Check(!(patrimonial && *movementPhase == 'E'), "the E rows come before the P rows");
        patrimonial = *movementPhase == 'P';
        if (plain) Check(CentsOf(lines[end][amount]) == -total, "the transit row balances its movement");
        at = end + 1;
    }
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const Scratch& scratch = Folders();
    const bool generated = (data[0] & 0x80) != 0;
    const std::vector<Field>& layout = kLayouts[(data[0] & 0x7f) % kLayoutCount];
    const int rowLimit = defaults::kFewestRows + data[1] % (defaults::kMostRows - defaults::kFewestRows + 1);
    const Account& account = kAccounts[data[2] % kAccountCount];
    const auto mode = static_cast<SplitterOptions::Mode>(data[3] % 3);

    std::error_code ignored;
    fs::remove_all(scratch.output, ignored);
    WriteFile(scratch.layouts / "Fuzz.trk", LayoutText(layout));
    const std::vector<Row> rows = generated ? GeneratedRows(data + 4, size - 4) : std::vector<Row>{};
    const std::string source =
        generated ? SourceText(layout, rows) : std::string(reinterpret_cast<const char*>(data + 4), size - 4);
    WriteFile(scratch.source, source);

    SplitterOptions options;
    options.sourcePath = platform::PathToWide(scratch.source.string());
    options.layoutsFolder = platform::PathToWide(scratch.layouts.string() + "/");
    options.layoutName = L"Fuzz";
    options.rowLimit = rowLimit;
    options.transitAccount = platform::PathToWide(account.typed);
    options.mode = mode;

    Splitter splitter;
    if (!splitter.ChooseSource(options.sourcePath).usable) abort();
    splitter.ReserveOutputFolder();
    const CheckResult check = splitter.Check(options);
    Check(fs::exists(scratch.result) == false || mode == SplitterOptions::Mode::SplitWhileChecking,
          "the checks leave no result unless they split");
    const RunResult run = splitter.Run(options);
    splitter.Close();
    Check(ReadFile(scratch.source) == source, "the source keeps its bytes");

    const bool finished = check.Passed() && run.Finished() && mode != SplitterOptions::Mode::CheckOnly;
    // The folder was made empty for this input, so all it holds is the
    // run's: the result alone, or nothing; after checks that passed and a
    // run refused, their template, kept for a run again until the next
    // choice.
    const std::vector<std::string> left = Names(scratch.output);
    if (!finished) {
        const bool templateKept = mode == SplitterOptions::Mode::CheckThenRun && check.Passed() &&
                                  left == std::vector<std::string>{"temp.csv"};
        Check(left.empty() || templateKept, "a run that does not finish leaves nothing else in the output folder");
        return 0;
    }
    Check(account.written.has_value(), "a transit account that cannot be written is refused");
    Check(left == std::vector<std::string>{scratch.result.filename().string()},
          "a finished run leaves its result alone in the output folder");
    const auto lines = OutputLines(ReadFile(scratch.result), layout.size());
    Check(lines.has_value(), "the output reads back as lines of one value a field");
    const auto written = CheckMovements(*lines, layout, rowLimit, *account.written);
    Check(static_cast<int>(written.size()) == check.rows, "every data row the checks counted is written once");
    if (!generated) return 0;

    Check(written.size() == rows.size(), "every generated row is written");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < layout.size(); ++i) {
            const std::string_view alias = layout[i].alias;
            if (alias == "MOV_NO" || alias == "MOV_PRG") continue;
            const std::string value = rows[r].Value(alias, static_cast<int>(r) + 1);
            Check(written[r][i] == value.substr(0, static_cast<std::size_t>(layout[i].width)),
                  "each row is written in order with its values cut to their fields");
        }
    }
    return 0;
}
