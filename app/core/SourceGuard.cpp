#include "app/core/SourceGuard.h"

#include "platform/Text.h"

void SourceGuard::Note(const std::wstring& source) {
    FSource = source;
    FStamp = {};
    FFigures = {};
    platform::SystemError error;
    platform::StampOf(platform::WideToPath(source), FStamp, error);
}

bool SourceGuard::Unchanged() const {
    platform::FileStamp now;
    platform::SystemError error;
    return platform::StampOf(platform::WideToPath(FSource), now, error) && now == FStamp;
}
