// The record-layer calls the window's CopyRow makes for one data row, in two
// forms: as the workflow's algorithm states them (values through wide text,
// fields found by alias on every row, the amount parsed from wide text), and
// a lean form with the same output (8-bit copies, aliases resolved once per
// track, the amount parsed from the 8-bit value). The gap between the two
// is what the window's own per-row work costs beyond the record layer.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

#include "bench/BenchRows.h"

namespace {

struct Counters {
    std::int32_t movNo = 1;
    std::int32_t movPrg = 1;
    double blockTotal = 0.0;
};

// Ordinary form, step by step as the workflow describes it.
void CopyRowAsWindow(OrnHyperTrack& destination, OrnHyperTrack& source, Counters& counters) {
    OrnRecord& in = *source.ActiveRecord();
    const std::int32_t count = in.FFieldCount;
    destination.ClearRecord();
    OrnRecord& out = *destination.ActiveRecord();
    out.GetField(0)->FValue = std::to_string(counters.movNo);
    out.GetField(1)->FValue = std::to_string(counters.movPrg);
    for (std::int32_t i = 2; i < count; ++i) {
        out.GetField(i)->SetValue(in.GetField(i)->AsUnicodeString());
    }
    out.FieldByName("MOV_NO")->FValue = std::to_string(counters.movNo);
    out.FieldByName("MOV_PRG")->FValue = std::to_string(counters.movPrg);
    std::wstring amount = out.FieldByName("IMPORTO_RIGA")->AsUnicodeString();
    const std::size_t comma = amount.find(L',');
    if (comma != std::wstring::npos) {
        amount[comma] = L'.';
    }
    counters.blockTotal += std::wcstod(amount.c_str(), nullptr);
    destination.PostRecord(-1);
}

// The fields the window reaches by alias, looked up on first use and kept
// for the life of the track's layout.
struct AliasFields {
    OrnField* movNo = nullptr;
    OrnField* movPrg = nullptr;
    OrnField* amount = nullptr;
    OrnField* kind = nullptr;

    explicit AliasFields(const OrnRecord& record)
        : movNo(record.FieldByName("MOV_NO")),
          movPrg(record.FieldByName("MOV_PRG")),
          amount(record.FieldByName("IMPORTO_RIGA")),
          kind(record.FieldByName("TIPO_ACCOUNT")) {}
};

void AssignNumber(std::string& target, std::int32_t number) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    target.assign(digits, result.ptr);
}

// The leading decimal number of an 8-bit amount whose first comma reads as
// the decimal point; text after the number is ignored.
double LeadingAmount(std::string_view text, std::string& scratch) {
    scratch.assign(text);
    const std::size_t comma = scratch.find(',');
    if (comma != std::string::npos) {
        scratch[comma] = '.';
    }
    const char* p = scratch.data();
    const char* const end = p + scratch.size();
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
    }
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) {
        return 0.0;
    }
    double value = 0.0;
    std::from_chars(p, end, value, std::chars_format::general);
    return negative ? -value : value;
}

void CopyRowLean(OrnHyperTrack& destination, const AliasFields& out, OrnHyperTrack& source, Counters& counters,
                 std::string& scratch) {
    const OrnRecord& in = *source.ActiveRecord();
    destination.ClearRecord();
    const OrnRecord& record = *destination.ActiveRecord();
    AssignNumber(record.FFields[0]->FValue, counters.movNo);
    AssignNumber(record.FFields[1]->FValue, counters.movPrg);
    for (std::int32_t i = 2; i < in.FFieldCount; ++i) {
        record.FFields[static_cast<std::size_t>(i)]->SetValue(in.FFields[static_cast<std::size_t>(i)]->FValue);
    }
    AssignNumber(out.movNo->FValue, counters.movNo);
    AssignNumber(out.movPrg->FValue, counters.movPrg);
    counters.blockTotal += LeadingAmount(out.amount->FValue, scratch);
    destination.PostRecord(-1);
}

struct Tracks {
    TempFolder folder;
    std::unique_ptr<OrnHyperTrack> source = bench::OpenTrack(bench::WriteSource(folder));
    std::unique_ptr<OrnHyperTrack> output = bench::OpenTrack(folder / "output.csv");

    bool Ready() const { return source && output; }
    // The next source row; both files start over together at the end.
    void Next() {
        if (!source->ReadRecord(-1)) {
            source->Rewind();
            output->Rewind();
            source->ReadRecord(-1);
        }
    }
};

// The source row stays the same: the copy and post alone are measured.
void BM_CopyRow_AsWindow(benchmark::State& state) {
    Tracks tracks;
    if (!tracks.Ready()) {
        state.SkipWithError("layout not loaded");
        return;
    }
    tracks.Next();
    Counters counters;
    std::int64_t posted = 0;
    for (auto _ : state) {
        if (++posted % bench::kFileRows == 0) {
            tracks.output->Rewind();
        }
        CopyRowAsWindow(*tracks.output, *tracks.source, counters);
    }
    benchmark::DoNotOptimize(counters.blockTotal);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyRow_AsWindow);

void BM_CopyRow_Lean(benchmark::State& state) {
    Tracks tracks;
    if (!tracks.Ready()) {
        state.SkipWithError("layout not loaded");
        return;
    }
    tracks.Next();
    tracks.output->ClearRecord();
    const AliasFields out(*tracks.output->ActiveRecord());
    Counters counters;
    std::string scratch;
    std::int64_t posted = 0;
    for (auto _ : state) {
        if (++posted % bench::kFileRows == 0) {
            tracks.output->Rewind();
        }
        CopyRowLean(*tracks.output, out, *tracks.source, counters, scratch);
    }
    benchmark::DoNotOptimize(counters.blockTotal);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyRow_Lean);

// One row of the split run: CopyRow, the next read, and its kind tested by
// the first character of TIPO_ACCOUNT.
void BM_SplitRow_AsWindow(benchmark::State& state) {
    Tracks tracks;
    if (!tracks.Ready()) {
        state.SkipWithError("layout not loaded");
        return;
    }
    tracks.Next();
    Counters counters;
    std::int64_t continues = 0;
    for (auto _ : state) {
        CopyRowAsWindow(*tracks.output, *tracks.source, counters);
        tracks.Next();
        continues += tracks.source->ActiveRecord()->FieldByName("TIPO_ACCOUNT")->AsString().at(0) == 'E';
        counters.movPrg = counters.movPrg % 197 + 1;
    }
    benchmark::DoNotOptimize(continues);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitRow_AsWindow);

void BM_SplitRow_Lean(benchmark::State& state) {
    Tracks tracks;
    if (!tracks.Ready()) {
        state.SkipWithError("layout not loaded");
        return;
    }
    tracks.Next();
    tracks.output->ClearRecord();
    const AliasFields out(*tracks.output->ActiveRecord());
    const AliasFields in(*tracks.source->ActiveRecord());
    Counters counters;
    std::string scratch;
    std::int64_t continues = 0;
    for (auto _ : state) {
        CopyRowLean(*tracks.output, out, *tracks.source, counters, scratch);
        tracks.Next();
        continues += in.kind->FValue.at(0) == 'E';
        counters.movPrg = counters.movPrg % 197 + 1;
    }
    benchmark::DoNotOptimize(continues);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitRow_Lean);

}  // namespace
