#include "app/core/SourceGuard.h"

#include "platform/Text.h"

void SourceGuard::Note(const std::wstring& source) {
    FSource = source;
    FStamp = {};
    FFigures = {};
    platform::StampOf(platform::WideToPath(source), FStamp);
}

bool SourceGuard::Unchanged() const {
    platform::FileStamp now;
    return platform::StampOf(platform::WideToPath(FSource), now) && now == FStamp;
}
