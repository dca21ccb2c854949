#include "app/core/MovementWriter.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <utility>

#include "app/core/Causes.h"
#include "app/core/RowCheck.h"
#include "app/core/SourceCheck.h"
#include "app/core/SourceRows.h"
#include "app/core/Texts.h"
#include "layouts/Amount.h"
#include "platform/Text.h"

namespace {

// The aliases a run reaches in every layout it writes through.
constexpr const char* kRunAliases[] = {"MOV_NO", "MOV_PRG", "CONTO", "TIPO_ACCOUNT", "CENTRO_COSTO", "IMPORTO_RIGA"};

// The amount of a row, 0 for one that is not a plain amount (the checks
// refuse such a row).
Decimal AmountOf(std::string_view text) {
    Decimal value;
    return PlainAmount::Read(text, value) == PlainAmount::Verdict::Amount ? value : Decimal();
}

// Field by number, null for an empty slot or a number beyond the record
// (GetField would show an error box).
OrnField* FieldAt(const OrnRecord& record, std::int32_t number) {
    if (number < 0 || number >= record.FFieldCount || static_cast<std::size_t>(number) >= record.FFields.size())
        return nullptr;
    return record.FFields[static_cast<std::size_t>(number)].get();
}

// The decimal digits of a number, written into buffer.
std::string_view Digits(int number, std::array<char, 16>& buffer) {
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return std::string_view(buffer.data(), error == std::errc() ? static_cast<std::size_t>(end - buffer.data()) : 0);
}

// The numbering goes into the value whole, not cut to the field's length.
void SetNumber(OrnField* field, int number) {
    if (field == nullptr) return;
    std::array<char, 16> buffer;
    field->FValue.assign(Digits(number, buffer));
}

// A number as the line image shows it, cut to its field's length, written
// at at; returns the end.
char* PutNumber(char* at, int number, std::int32_t length) {
    std::array<char, 16> buffer;
    const std::string_view digits = Digits(number, buffer).substr(0, static_cast<std::size_t>(length));
    return std::copy(digits.begin(), digits.end(), at);
}

// The transit amount: the movement's total negated, rounded to cents, with
// a decimal comma ("-300,25").
std::string TransitAmount(Decimal total) {
    std::string text = (-total).ToText();
    text[text.size() - 3] = ',';
    return text;
}

// With the system's cause when a read or write of the file failed.
std::wstring CannotWrite(const OrnFile& file) {
    return Causes::CannotWrite(platform::PathToWide(file.FilePath()), file.Failure());
}

}  // namespace

MovementWriter::MovementWriter(SourceRows& rows, OrnHyperTrack& output, OrnHyperTrack& templ,
                               std::function<bool()> next)
    : FRows(rows), FOutput(output), FTemplate(templ), FNext(std::move(next)) {}

void MovementWriter::SetMovements(int rowLimit, std::wstring transitAccount) {
    FRowLimit = rowLimit;
    FTransitAccount = std::move(transitAccount);
}

bool MovementWriter::WriteTemplate(OrnHyperTrack& templ, OrnHyperTrack& source) {
    // The template's numbering is never used: with the first row's own, the
    // template fits the record whenever that row does.
    SourceRows none;
    MovementWriter writer(none, templ, templ, {});
    return writer.CopyRow(templ, source, false);
}

std::optional<std::wstring> MovementWriter::Write(int firstRow, const std::wstring& outputPath,
                                                  std::vector<MovementRun>& log) {
    FSourceRow = firstRow;
    FOutputPath = outputPath;
    FLog = &log;
    FPlainRows = PlainRowsFit();
    FRows.AllowPlainLines(FPlainRows);
    FLineMovNo = 0;
    FMovNo = 1;
    if (WritePhase('E', texts::kEconomicMovement)) WritePhase('P', texts::kPatrimonialMovement);
    FLog = nullptr;
    return std::exchange(FFailure, std::nullopt);
}

bool MovementWriter::Fail(std::wstring message) {
    FFailure = std::move(message);
    return false;
}

bool MovementWriter::WritePhase(char kind, const wchar_t* logLine) {
    FAccountType = kind;
    // A new movement while the last one filled up and the next record is
    // still of this kind: at the end of the data nothing more is written.
    bool more = SourceRowOfKind();
    while (more) {
        if (FLog->empty() || FLog->back().format != logLine) FLog->push_back({logLine, FMovNo, 0});
        ++FLog->back().count;
        bool full = false;
        if (!WriteMovement(full)) return false;
        more = full && SourceRowOfKind();
        ++FMovNo;
    }
    return true;
}

bool MovementWriter::SourceRowOfKind() {
    if (FSourceRow == 0) return false;
    const std::string_view kind = FRows.Kind(FKindColumn);
    return !kind.empty() && kind.front() == FAccountType;
}

bool MovementWriter::WriteMovement(bool& full) {
    FBlockTotal = {};
    FMovPrg = 1;
    bool continues = false;
    do {
        const bool written = FRows.Plain() ? CopyPlainRow() : CopyRow(FOutput, *FRows.Track(), false);
        if (!written) {
            if (FOutput.FOptions.Has(feRecOverflow))
                return Fail(texts::RowTooLong(RowCheck::RowName(FSourceRow, FRows.Line()), FOutput.FRecordLength));
            return Fail(texts::CannotWrite(FOutputPath));
        }
        FSourceRow = FNext() ? FSourceRow + 1 : 0;
        continues = SourceRowOfKind();
        ++FMovPrg;
    } while (FMovPrg < FRowLimit && continues);

    // The template row, read back from its file for every transit row.
    FTemplate.Rewind();
    // A failed positioning or read would give a row other than the template's.
    if (!FTemplate.ReadRecord(-1) || FTemplate.Failure()) return Fail(CannotWrite(FTemplate));
    if (!CopyRow(FOutput, FTemplate, true)) return Fail(texts::CannotWrite(FOutputPath));
    full = FMovPrg == FRowLimit;
    return true;
}

bool MovementWriter::PlainRowsFit() {
    OrnHyperTrack& sourceTrack = *FRows.Track();
    if (sourceTrack.FTypeCount != 1 || FOutput.FTypeCount != 1) return false;
    const OrnRecord* from = sourceTrack.Type(0);
    const OrnRecord* to = FOutput.Type(0);
    if (from == nullptr || to == nullptr || from->FFieldCount != to->FFieldCount ||
        from->FFields.size() != to->FFields.size())
        return false;
    for (std::size_t i = 0; i < from->FFields.size(); ++i) {
        const OrnField* a = from->FFields[i].get();
        const OrnField* b = to->FFields[i].get();
        if ((a == nullptr) != (b == nullptr) || (a != nullptr && a->FLength != b->FLength)) return false;
    }
    // CopyRow numbers the fields by position and by alias, and adds up the
    // amount the output row holds: all three must be fields of their own.
    const std::int32_t kind = from->IndexOfField("TIPO_ACCOUNT");
    const std::int32_t amount = to->IndexOfField("IMPORTO_RIGA");
    if (to->IndexOfField("MOV_NO") != 0 || to->IndexOfField("MOV_PRG") != 1 || kind < 0 || amount < 2) return false;
    FKindColumn = static_cast<std::size_t>(kind);
    FAmountColumn = static_cast<std::size_t>(amount);
    FNumberLengths = {std::max<std::int32_t>(to->FFields[0]->FLength, 0),
                      std::max<std::int32_t>(to->FFields[1]->FLength, 0)};
    return true;
}

MovementWriter::RowFields& MovementWriter::RowFieldsOf(const OrnRecord& record) {
    if (FRowFields.record != &record) {
        FRowFields = {&record, record.FindField("MOV_NO"), record.FindField("MOV_PRG"),
                      record.FindField("IMPORTO_RIGA")};
    }
    return FRowFields;
}

bool MovementWriter::CopyRow(OrnHyperTrack& destination, OrnHyperTrack& source, bool transit) {
    const OrnRecord& from = *source.ActiveRecord();
    destination.ClearRecord();
    OrnRecord& to = *destination.ActiveRecord();

    // Two tracks opened under different layouts may differ in their fields.
    const std::int32_t count = std::min(from.FFieldCount, to.FFieldCount);
    for (std::int32_t i = 0; i < count; ++i) {
        OrnField* target = FieldAt(to, i);
        const OrnField* value = FieldAt(from, i);
        // The 8-bit value as its wide round trip would give it back.
        if (target != nullptr && value != nullptr) target->SetValue(std::string_view(value->FValue));
    }
    // The numbering goes where the layout puts it; every other column keeps
    // its value.
    const RowFields& fields = RowFieldsOf(to);
    SetNumber(fields.movNo, FMovNo);
    SetNumber(fields.movPrg, FMovPrg);

    if (transit) {
        to.FindField("CONTO")->SetValue(FTransitAccount);
        to.FindField("TIPO_ACCOUNT")->SetValue(std::string_view("P"));
        to.FindField("CENTRO_COSTO")->SetValue(std::string_view());
        fields.amount->SetValue(std::string_view(TransitAmount(FBlockTotal)));
    } else {
        // Read by the checks' rules; the row keeps its value as copied.
        FBlockTotal += AmountOf(fields.amount->FValue);
    }
    return destination.PostRecord(-1);
}

bool MovementWriter::CopyPlainRow() {
    // The row CopyRow would build: the line image of the source row, which
    // has the output's fields, with the numbering for its first two values.
    const OrnHyperTrack::PlainLine& line = FRows.PlainLine();
    const std::span<const std::uint32_t> stops = line.stops;
    const std::string_view rest = stops.size() >= 2 ? line.text.substr(stops[1] + 1) : std::string_view();
    const std::size_t closing = line.closing - (stops.size() < 2 ? 2 - stops.size() : 0);
    // Room for two numbers and their separators before the rest; the line
    // grows only for a longer row than any before.
    const std::size_t room = 24 + rest.size() + closing;
    if (FLine.size() < room) FLine.resize(room);
    // The movement's number stays at the front of the line from row to row.
    if (FLineMovNo != FMovNo) {
        FLineHead = static_cast<std::size_t>(PutNumber(FLine.data(), FMovNo, FNumberLengths[0]) - FLine.data());
        FLine[FLineHead++] = ';';
        FLineMovNo = FMovNo;
    }
    char* at = PutNumber(FLine.data() + FLineHead, FMovPrg, FNumberLengths[1]);
    *at++ = ';';
    at = std::copy(rest.begin(), rest.end(), at);
    at = std::fill_n(at, closing, ';');
    // The checks, counting this row too, have read the same value.
    const bool shared = FCheck != nullptr && FCheck->Counting() && FCheck->AmountColumn() == FAmountColumn;
    FBlockTotal += shared ? FCheck->RowAmount() : AmountOf(line.Value(FAmountColumn));
    return FOutput.PostLine(std::string_view(FLine.data(), static_cast<std::size_t>(at - FLine.data())));
}

std::optional<std::wstring> MovementWriter::LayoutProblem(const OrnTrack& track) {
    // The rows a run builds take the layout's one record type.
    const OrnRecord* record = track.ActiveRecord();
    if (record == nullptr || track.FTypeCount != 1) return texts::NoActiveRecord();
    for (const char* alias : kRunAliases)
        if (record->FindField(alias) == nullptr) return texts::MissingField(alias, record->FRecName);
    return std::nullopt;
}

std::optional<std::wstring> MovementWriter::TemplateProblem(OrnHyperTrack& templ, std::int64_t firstLine) {
    // The template row was left in the stream's buffer by the checks; a
    // write that fails now would give transit rows without its values.
    if (templ.FOptions.Has(feRecOverflow))
        return texts::RowTooLong(RowCheck::RowName(1, firstLine), templ.FRecordLength);
    if (templ.FileSize() <= 0 || templ.FOptions.Has(feIOError) || templ.Failure())
        return Causes::CannotWrite(platform::PathToWide(templ.FilePath()), templ.Failure());
    return std::nullopt;
}
