/*
 * Expands the compact runs of movements, each a format, a first number and a count, into a total
 * and log lines.
 */
#include "app/core/Answers.h"

#include "app/core/Texts.h"

int RunResult::MovementCount() const {
    int count = 0;
    for (const Movements& run : movements) count += run.count;
    return count;
}

void RunResult::ForEachLogLine(const std::function<void(const std::wstring&)>& line) const {
    for (const Movements& run : movements)
        for (int i = 0; i < run.count; ++i) line(texts::Formatted(run.format, run.first + i));
}
