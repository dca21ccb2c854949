// The delimited track on a typical movements row, through the bundled
// layout: records read, records posted, and one read plus one post as the
// split run does per row. Figures are records per second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "records/Hypertrack.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kLayout = std::string(ZIRORUZE_LAYOUTS_DIR) + "/bundled/Movimenti.trk";
const std::string kRow =
    "1;1;31/12/2024;6101010001;E;CC01;-1234567,89;Fattura acquisto merci fornitore Rossi del mese di dicembre;\r\n";
constexpr int kRows = 100000;

std::unique_ptr<OrnHyperTrack> OpenTrack(const std::string& path) {
    auto track = std::make_unique<OrnHyperTrack>();
    if (!track->LoadLayout(kLayout.c_str())) {
        return nullptr;
    }
    track->SetFilePath(path.c_str());
    track->SetActive(true);
    return track;
}

std::string WriteSource(const TempFolder& folder) {
    std::string bytes;
    bytes.reserve(kRow.size() * kRows);
    for (int i = 0; i < kRows; ++i) {
        bytes += kRow;
    }
    return folder.Write("source.csv", bytes);
}

void BM_ReadRecord(benchmark::State& state) {
    TempFolder folder;
    auto source = OpenTrack(WriteSource(folder));
    if (!source) {
        state.SkipWithError("layout not loaded");
        return;
    }
    for (auto _ : state) {
        if (!source->ReadRecord(-1)) {
            source->Rewind();
            source->ReadRecord(-1);
        }
        benchmark::DoNotOptimize(source->Record());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kRow.size()));
}
BENCHMARK(BM_ReadRecord);

void BM_PostRecord(benchmark::State& state) {
    TempFolder folder;
    auto output = OpenTrack(folder / "output.csv");
    if (!output) {
        state.SkipWithError("layout not loaded");
        return;
    }
    output->ClearRecord();
    const char* const values[] = {"1", "1", "31/12/2024", "6101010001", "E", "CC01", "-1234567,89",
                                  "Fattura acquisto merci fornitore Rossi del mese di dicembre"};
    OrnRecord& record = *output->ActiveRecord();
    for (int i = 0; i < 8; ++i) {
        record.FFields[static_cast<std::size_t>(i)]->SetValue(values[i]);
    }
    std::int64_t posted = 0;
    for (auto _ : state) {
        // Start over now and then, so that the file stays small.
        if (++posted % kRows == 0) {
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

// One row of the split run: read, copy every value into the output record,
// post.
void BM_ReadCopyPost(benchmark::State& state) {
    TempFolder folder;
    auto source = OpenTrack(WriteSource(folder));
    auto output = OpenTrack(folder / "output.csv");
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

}  // namespace

BENCHMARK_MAIN();
