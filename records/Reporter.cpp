/*
 * Keeps one program-wide pointer to the installed reporter, which it never deletes, and falls back
 * to a silent static object, so Current always has something to answer.
 */
#include "records/Reporter.h"

namespace {

class SilentReporter : public OrnReporter {
public:
    void ShowError(const std::wstring&, const std::wstring&) override {}
    void ProcessMessages() override {}
};

SilentReporter gSilent;
OrnReporter* gInstalled = nullptr;

}  // namespace

OrnReporter& OrnReporter::Current() { return gInstalled != nullptr ? *gInstalled : gSilent; }

OrnReporter* OrnReporter::Install(OrnReporter* reporter) {
    OrnReporter* const previous = gInstalled;
    gInstalled = reporter;
    return previous;
}
