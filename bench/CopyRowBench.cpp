// The record-layer calls the window makes for one row of the split run, in
// two forms with the same output: with the fields reached by alias on every
// row, and, as the window makes them, with each alias found once per track.
// The gap between the two is the price of a per-row alias look-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "bench/BenchRows.h"

namespace {

struct Counters {
    std::int32_t movNo = 1;
    std::int32_t movPrg = 1;
    double blockTotal = 0.0;
};

void SetNumber(OrnField* field, std::int32_t number) {
    if (field == nullptr) return;
    std::array<char, 16> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    field->FValue.assign(digits.data(), result.ptr);
}

OrnField* FieldAt(const OrnRecord& record, std::int32_t number) {
    if (number < 0 || number >= record.FFieldCount) return nullptr;
    return record.FFields[static_cast<std::size_t>(number)].get();
}

// The data row of CopyRow, ordinary form, its aliases looked up each time.
bool CopyRowAliasPerRow(OrnHyperTrack& destination, OrnHyperTrack& source, Counters& counters, OrnField& scratch) {
    const OrnRecord& from = *source.ActiveRecord();
    destination.ClearRecord();
    OrnRecord& to = *destination.ActiveRecord();
    SetNumber(FieldAt(to, 0), counters.movNo);
    SetNumber(FieldAt(to, 1), counters.movPrg);
    const std::int32_t count = std::min(from.FFieldCount, to.FFieldCount);
    for (std::int32_t i = 2; i < count; ++i) {
        OrnField* target = FieldAt(to, i);
        const OrnField* value = FieldAt(from, i);
        if (target != nullptr && value != nullptr) target->SetValue(std::string_view(value->FValue));
    }
    SetNumber(to.FieldByName("MOV_NO"), counters.movNo);
    SetNumber(to.FieldByName("MOV_PRG"), counters.movPrg);
    scratch.FValue.assign(to.FieldByName("IMPORTO_RIGA")->FValue);
    counters.blockTotal += scratch.AsFloat();
    return destination.PostRecord(-1);
}

// The fields the window reaches by alias, looked up on first use and kept
// for the life of the track's layout.
struct AliasFields {
    OrnField* movNo;
    OrnField* movPrg;
    OrnField* amount;
    OrnField* kind;

    explicit AliasFields(const OrnRecord& record)
        : movNo(record.FieldByName("MOV_NO")),
          movPrg(record.FieldByName("MOV_PRG")),
          amount(record.FieldByName("IMPORTO_RIGA")),
          kind(record.FieldByName("TIPO_ACCOUNT")) {}
};

bool CopyRowAliasesOnce(OrnHyperTrack& destination, const AliasFields& out, OrnHyperTrack& source, Counters& counters,
                 OrnField& scratch) {
    const OrnRecord& from = *source.ActiveRecord();
    destination.ClearRecord();
    const OrnRecord& to = *destination.ActiveRecord();
    SetNumber(FieldAt(to, 0), counters.movNo);
    SetNumber(FieldAt(to, 1), counters.movPrg);
    const std::int32_t count = std::min(from.FFieldCount, to.FFieldCount);
    for (std::int32_t i = 2; i < count; ++i) {
        to.FFields[static_cast<std::size_t>(i)]->SetValue(std::string_view(from.FFields[static_cast<std::size_t>(i)]->FValue));
    }
    SetNumber(out.movNo, counters.movNo);
    SetNumber(out.movPrg, counters.movPrg);
    scratch.FValue.assign(out.amount->FValue);
    counters.blockTotal += scratch.AsFloat();
    return destination.PostRecord(-1);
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

// One form of the per-row work: CopyRow's data row, and the kind of the
// source's current row.
struct AliasPerRow {
    explicit AliasPerRow(Tracks&) {}
    void Copy(Tracks& tracks, Counters& counters, OrnField& scratch) const {
        CopyRowAliasPerRow(*tracks.output, *tracks.source, counters, scratch);
    }
    const std::string& Kind(Tracks& tracks) const {
        return tracks.source->ActiveRecord()->FieldByName("TIPO_ACCOUNT")->FValue;
    }
};

struct AliasesOnce {
    explicit AliasesOnce(Tracks& tracks)
        : out((tracks.output->ClearRecord(), *tracks.output->ActiveRecord())),
          in(*tracks.source->ActiveRecord()) {}
    void Copy(Tracks& tracks, Counters& counters, OrnField& scratch) const {
        CopyRowAliasesOnce(*tracks.output, out, *tracks.source, counters, scratch);
    }
    const std::string& Kind(Tracks&) const { return in.kind->FValue; }

    const AliasFields out;
    const AliasFields in;
};

// The source row stays the same: the copy and post alone are measured.
template <class Form>
void BM_CopyRow(benchmark::State& state) {
    Tracks tracks;
    if (!tracks.Ready()) {
        state.SkipWithError("layout not loaded");
        return;
    }
    tracks.Next();
    const Form form(tracks);
    Counters counters;
    OrnField scratch;
    std::int64_t posted = 0;
    for (auto _ : state) {
        if (++posted % bench::kFileRows == 0) {
            tracks.output->Rewind();
        }
        form.Copy(tracks, counters, scratch);
    }
    benchmark::DoNotOptimize(counters.blockTotal);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_CopyRow, AliasPerRow);
BENCHMARK_TEMPLATE(BM_CopyRow, AliasesOnce);

// One row of the split run: CopyRow, the next read, and its kind tested by
// the first character of TIPO_ACCOUNT.
template <class Form>
void BM_SplitRow(benchmark::State& state) {
    Tracks tracks;
    if (!tracks.Ready()) {
        state.SkipWithError("layout not loaded");
        return;
    }
    tracks.Next();
    const Form form(tracks);
    Counters counters;
    OrnField scratch;
    std::int64_t continues = 0;
    for (auto _ : state) {
        form.Copy(tracks, counters, scratch);
        tracks.Next();
        const std::string& kind = form.Kind(tracks);
        continues += !kind.empty() && kind.front() == 'E';
        counters.movPrg = counters.movPrg % 197 + 1;
    }
    benchmark::DoNotOptimize(continues);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_SplitRow, AliasPerRow);
BENCHMARK_TEMPLATE(BM_SplitRow, AliasesOnce);

}  // namespace
