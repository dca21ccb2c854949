#pragma once
// How far the reading of the source has come, told in steps from 0 to a
// number of steps each time the step changes, by byte position.

#include <cstdint>
#include <functional>

namespace platform {
class Stream;
}

class ReadingProgress {
public:
    // Starts over for stream (none: nothing is told), reporting to show.
    void Begin(platform::Stream* stream, int steps, std::function<void(int step)> show);
    // Tells the step the stream's position has reached, if it changed.
    void Update() {
        if (FSize > 0 && FStream != nullptr) Step();
    }
    void End();

private:
    void Step();

    const platform::Stream* FStream = nullptr;
    std::function<void(int)> FShow;
    int FSteps = 0;
    std::int64_t FSize = 0;
    // Byte below which the step stays where it is.
    std::int64_t FNext = 0;
    int FStep = 0;
};
