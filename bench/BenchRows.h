#pragma once
// Movements rows of the shape the generator writes, and tracks opened on them
// through the bundled layout, shared by the micro-benchmarks.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "delimited/Hypertrack.h"
#include "tests/support/TempFolder.h"

namespace bench {

inline const std::string kLayout = std::string(ZIRORUZE_LAYOUTS_DIR) + "/bundled/Movimenti.trk";

// Varied lengths, centres and amounts (with and without thousands dots), so
// that no branch is predicted by a single repeated row.
inline const std::array<std::string, 8> kRows = {
    "1;1;14/03/2025;512340987;E;CC07;-123456,78;fattura acquisto merci n.1\r\n",
    "1;2;02/11/2025;604455120;E;;98.765,40;nota credito servizi consulenza affitto utenze n.2\r\n",
    "1;3;27/06/2025;733001245;E;CC41;250,50;carburante n.3\r\n",
    "1;4;09/01/2025;118842001;E;CC12;-1.234.567,89;rimborso spese bancarie stipendi contributi ammortamento trasporto "
    "n.4\r\n",
    "1;5;18/08/2025;900123456;P;;0,00;vendita merci n.5\r\n",
    "1;6;05/05/2025;455667788;P;;-98.765,40;cancelleria trasporto rimborso spese n.6\r\n",
    "1;7;21/12/2025;321654987;P;;123456,78;fattura vendita servizi consulenza n.7\r\n",
    "1;8;11/02/2025;777888999;P;;1.234.567,89;stipendi contributi n.8\r\n",
};
constexpr int kFileRows = 100000;

// A source file of kFileRows rows cycling through kRows; its byte count in
// `bytes` when given.
inline std::string WriteSource(const TempFolder& folder, std::int64_t* bytes = nullptr) {
    std::string text;
    for (int i = 0; i < kFileRows; ++i) {
        text += kRows[static_cast<std::size_t>(i) % kRows.size()];
    }
    if (bytes != nullptr) {
        *bytes = static_cast<std::int64_t>(text.size());
    }
    return folder.Write("source.csv", text);
}

// A track on the bundled layout with its file opened as the window opens it;
// null when the layout cannot be loaded.
inline std::unique_ptr<OrnHyperTrack> OpenTrack(const std::string& path) {
    auto track = std::make_unique<OrnHyperTrack>();
    if (!track->LoadLayout(kLayout.c_str())) {
        return nullptr;
    }
    track->SetFilePath(path.c_str());
    track->SetActive(true);
    return track;
}

// A track on a fresh source file; null, with the benchmark skipped, when
// the layout cannot be loaded.
inline std::unique_ptr<OrnHyperTrack> OpenSource(benchmark::State& state, const TempFolder& folder,
                                                 std::int64_t* bytes = nullptr) {
    auto source = OpenTrack(WriteSource(folder, bytes));
    if (!source) {
        state.SkipWithError("layout not loaded");
    }
    return source;
}

// The next source row, starting over at the end of the file.
inline void NextRow(OrnHyperTrack& source) {
    if (!source.ReadRecord(-1)) {
        source.Rewind();
        source.ReadRecord(-1);
    }
}

}  // namespace bench
