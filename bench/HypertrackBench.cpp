// The delimited track on movements rows through the bundled layout: records
// read, records posted, one read plus one post as the split run does per
// row, and one row of the checks; then the same rows as plain lines, read
// without the fields and written as line images. Figures are records per
// second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchRows.h"

namespace {

void BM_ReadRecord(benchmark::State& state) {
    TempFolder folder;
    std::int64_t bytes = 0;
    auto source = bench::OpenSource(state, folder, &bytes);
    if (!source) {
        return;
    }
    for (auto _ : state) {
        bench::NextRow(*source);
        benchmark::DoNotOptimize(source->Record());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes / bench::kFileRows);
}
BENCHMARK(BM_ReadRecord);

void BM_PostRecord(benchmark::State& state) {
    TempFolder folder;
    auto output = bench::OpenTrack(folder / "output.csv");
    if (!output) {
        state.SkipWithError("layout not loaded");
        return;
    }
    output->ClearRecord();
    const char* const values[] = {
        "1", "1",    "31/12/2024",  "6101010001",
        "E", "CC01", "-1234567,89", "Fattura acquisto merci fornitore Rossi del mese di dicembre"};
    OrnRecord& record = *output->ActiveRecord();
    for (int i = 0; i < 8; ++i) {
        record.FFields[static_cast<std::size_t>(i)]->SetValue(values[i]);
    }
    std::int64_t posted = 0;
    for (auto _ : state) {
        // Start over now and then, so that the file stays small.
        if (++posted % bench::kFileRows == 0) {
            output->Rewind();
        }
        if (!output->PostRecord(-1)) {
            state.SkipWithError("PostRecord failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostRecord);

// One row of the split run without the window's numbering: read, copy every
// value into the output record, post.
void BM_ReadCopyPost(benchmark::State& state) {
    TempFolder folder;
    auto source = bench::OpenTrack(bench::WriteSource(folder));
    auto output = bench::OpenTrack(folder / "output.csv");
    if (!source || !output) {
        state.SkipWithError("layout not loaded");
        return;
    }
    for (auto _ : state) {
        if (!source->ReadRecord(-1)) {
            source->Rewind();
            output->Rewind();
            source->ReadRecord(-1);
        }
        const OrnRecord& in = *source->ActiveRecord();
        output->ClearRecord();
        OrnRecord& out = *output->ActiveRecord();
        for (std::int32_t i = 0; i < in.FFieldCount; ++i) {
            out.FFields[static_cast<std::size_t>(i)]->SetValue(in.FFields[static_cast<std::size_t>(i)]->FValue);
        }
        if (!output->PostRecord(-1)) {
            state.SkipWithError("PostRecord failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadCopyPost);

// One row of the checks: read, the kind by alias, the amount by alias.
void BM_CheckRow(benchmark::State& state) {
    TempFolder folder;
    auto source = bench::OpenSource(state, folder);
    if (!source) {
        return;
    }
    double economic = 0.0;
    double patrimonial = 0.0;
    for (auto _ : state) {
        bench::NextRow(*source);
        OrnRecord& record = *source->ActiveRecord();
        const bool isEconomic = record.FindField("TIPO_ACCOUNT")->AsString() == "E";
        (isEconomic ? economic : patrimonial) += record.FindField("IMPORTO_RIGA")->AsFloat();
    }
    benchmark::DoNotOptimize(economic);
    benchmark::DoNotOptimize(patrimonial);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckRow);

void BM_ReadPlainLine(benchmark::State& state) {
    TempFolder folder;
    std::int64_t bytes = 0;
    auto source = bench::OpenSource(state, folder, &bytes);
    if (!source) {
        return;
    }
    OrnHyperTrack::PlainLine line;
    for (auto _ : state) {
        if (!source->ReadPlainLine(line)) {
            source->Rewind();
            if (!source->ReadPlainLine(line)) {
                state.SkipWithError("a row was not plain");
                return;
            }
        }
        benchmark::DoNotOptimize(line.text.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes / bench::kFileRows);
}
BENCHMARK(BM_ReadPlainLine);

// One row of the checks on a plain line: its kind and its amount in place.
void BM_PlainCheckRow(benchmark::State& state) {
    TempFolder folder;
    auto source = bench::OpenSource(state, folder);
    if (!source) {
        return;
    }
    const OrnRecord& record = *source->Type(0);
    const auto kind = static_cast<std::size_t>(record.IndexOfField("TIPO_ACCOUNT"));
    const auto amount = static_cast<std::size_t>(record.IndexOfField("IMPORTO_RIGA"));
    OrnHyperTrack::PlainLine line;
    double economic = 0.0;
    double patrimonial = 0.0;
    for (auto _ : state) {
        if (!source->ReadPlainLine(line)) {
            source->Rewind();
            source->ReadPlainLine(line);
        }
        (line.Value(kind) == "E" ? economic : patrimonial) += OrnField::FloatOf(line.Value(amount));
    }
    benchmark::DoNotOptimize(economic);
    benchmark::DoNotOptimize(patrimonial);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainCheckRow);

void BM_PostLine(benchmark::State& state) {
    TempFolder folder;
    auto output = bench::OpenTrack(folder / "output.csv");
    if (!output) {
        state.SkipWithError("layout not loaded");
        return;
    }
    const std::string line = bench::kRows[0].substr(0, bench::kRows[0].size() - 2) + ";";
    std::int64_t posted = 0;
    for (auto _ : state) {
        if (++posted % bench::kFileRows == 0) {
            output->Rewind();
        }
        if (!output->PostLine(line)) {
            state.SkipWithError("PostLine failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostLine);

}  // namespace
