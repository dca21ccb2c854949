#include "app/core/ReadingProgress.h"

#include <algorithm>
#include <utility>

#include "platform/Stream.h"

void ReadingProgress::Begin(platform::Stream* stream, int steps, std::function<void(int step)> show) {
    FStream = stream;
    FShow = std::move(show);
    FSteps = std::max(steps, 0);
    FSize = stream != nullptr ? stream->Length() : 0;
    FNext = 0;
    FStep = 0;
    Update();
}

void ReadingProgress::Step() {
    const std::int64_t at = std::clamp<std::int64_t>(FStream->Tell(), 0, FSize);
    // Most rows leave the step where it stands: nothing to work out below
    // the byte where it can change next.
    if (at < FNext) return;
    const double span = FSteps;
    const double size = static_cast<double>(FSize);
    const int step = static_cast<int>(static_cast<double>(at) / size * span);
    if (step != FStep && FShow) FShow(step);
    FStep = step;
    // A byte early rather than late: rounding never holds the step back.
    FNext = span > 0 ? static_cast<std::int64_t>((step + 1) * size / span) - 1 : FSize + 1;
}

void ReadingProgress::End() {
    FSize = 0;
    FStep = 0;
    FStream = nullptr;
}
