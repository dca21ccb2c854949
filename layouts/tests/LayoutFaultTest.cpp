// The layout's loading with one call of the system failing at a time: a
// layout read in part, or read again after a failed read, is never taken,
// and the failure is kept with its cause for the message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "layouts/Track.h"
#include "platform/Faults.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::Operation;
using platform::testing::Faults;

const std::string kBundled = std::string(ZIRORUZE_LAYOUTS_DIR) + "/bundled/Movimenti.trk";

TEST(LayoutFaults, EveryFailedCallOfTheLoadIsKeptAndTheLayoutRefused) {
    TempFolder folder;
    const std::string layout = folder.Write("Movimenti.trk", TempFolder::Read(kBundled));
    int counts[4] = {};
    const Operation kinds[] = {Operation::Open, Operation::Read, Operation::Seek, Operation::Size};
    {
        Faults faults;
        ASSERT_TRUE(std::make_unique<OrnTrack>()->LoadLayout(layout.c_str()));
        for (int k = 0; k < 4; ++k) counts[k] = faults.Count(kinds[k]);
    }
    // The loader reads, steps back and measures: each of them is walked.
    for (int k = 0; k < 4; ++k) ASSERT_GT(counts[k], 0) << static_cast<int>(kinds[k]);
    for (int k = 0; k < 4; ++k) {
        for (int n = 1; n <= counts[k]; ++n) {
            for (const bool cut : {false, true}) {
                if (cut && kinds[k] != Operation::Read) continue;
                SCOPED_TRACE(std::to_string(static_cast<int>(kinds[k])) + " #" + std::to_string(n) +
                             (cut ? " cut" : ""));
                Faults faults;
                if (cut)
                    faults.ShortNth(kinds[k], n, 7, Faults::ReadFault());
                else
                    faults.FailNth(kinds[k], n, Faults::ReadFault());
                auto track = std::make_unique<OrnTrack>();
                EXPECT_FALSE(track->LoadLayout(layout.c_str()));
                EXPECT_TRUE(faults.Fired());
                EXPECT_TRUE(track->FOptions.Has(feLayoutNotOpened));
                ASSERT_TRUE(track->LayoutFailure().has_value());
                EXPECT_EQ(track->LayoutFailure()->code, Faults::ReadFault());
                EXPECT_EQ(track->LayoutFailure()->path, layout);
            }
        }
    }
    // The next load that meets no failure forgets the last one.
    auto track = std::make_unique<OrnTrack>();
    {
        Faults faults;
        faults.FailNth(Operation::Read, 1, Faults::ReadFault());
        EXPECT_FALSE(track->LoadLayout(layout.c_str()));
    }
    EXPECT_TRUE(track->LoadLayout(layout.c_str()));
    EXPECT_FALSE(track->LayoutFailure().has_value());
}

}  // namespace
