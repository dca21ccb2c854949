// Field operations the workflow runs on every row: amounts read with a
// decimal comma, and fields found by alias.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/BenchRows.h"
#include "layouts/Amount.h"
#include "layouts/Field.h"

namespace {

// AsFloat rewrites its value, so every iteration assigns the text again; the
// assignment alone is measured by the _Assign twin.
const std::array<std::string, 6> kAmounts = {"-123456,78", "98.765,40", "250,50", "-1.234.567,89", "0,00", "1234.5"};

void BM_AsFloat(benchmark::State& state) {
    OrnField field;
    field.FLength = 20;
    std::size_t i = 0;
    for (auto _ : state) {
        field.FValue = kAmounts[i++ % kAmounts.size()];
        benchmark::DoNotOptimize(field.AsFloat());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AsFloat);

void BM_AsFloat_Assign(benchmark::State& state) {
    OrnField field;
    field.FLength = 20;
    std::size_t i = 0;
    for (auto _ : state) {
        field.FValue = kAmounts[i++ % kAmounts.size()];
        benchmark::DoNotOptimize(field.FValue.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AsFloat_Assign);

// The same amounts read without rewriting, as the checks and the run read
// the rows they take as plain lines.
void BM_FloatOf(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrnField::FloatOf(kAmounts[i++ % kAmounts.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatOf);

// The same amounts told plain or not and read, as the checks read every row.
void BM_PlainAmount(benchmark::State& state) {
    std::size_t i = 0;
    Decimal value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainAmount::Read(kAmounts[i++ % kAmounts.size()], value));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainAmount);

// FindField of the bundled layout's first, middle and last used aliases.
void BM_FindField(benchmark::State& state, const char* alias) {
    TempFolder folder;
    auto track = bench::OpenTrack(folder / "unused.csv");
    if (!track) {
        state.SkipWithError("layout not loaded");
        return;
    }
    track->ClearRecord();
    const OrnRecord& record = *track->ActiveRecord();
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.FindField(alias));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_FindField, MOV_NO, "MOV_NO");
BENCHMARK_CAPTURE(BM_FindField, TIPO_ACCOUNT, "TIPO_ACCOUNT");
BENCHMARK_CAPTURE(BM_FindField, IMPORTO_RIGA, "IMPORTO_RIGA");

// The Windows-1252 round trip the window makes for every copied value.
void BM_WideRoundTrip(benchmark::State& state) {
    OrnField source;
    OrnField target;
    source.FLength = target.FLength = 120;
    source.FValue = "rimborso spese bancarie stipendi contributi n.4";
    for (auto _ : state) {
        target.SetValue(source.AsUnicodeString());
        benchmark::DoNotOptimize(target.FValue.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WideRoundTrip);

void BM_NarrowCopy(benchmark::State& state) {
    OrnField source;
    OrnField target;
    source.FLength = target.FLength = 120;
    source.FValue = "rimborso spese bancarie stipendi contributi n.4";
    for (auto _ : state) {
        target.SetValue(source.FValue);
        benchmark::DoNotOptimize(target.FValue.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NarrowCopy);

}  // namespace
