#pragma once

#include <string>

// How the layers below the application reach the user: the few error boxes
// they must show, and the pending events let run during a long deletion.
// The application installs its own; until then nothing is shown and nothing
// runs.
class OrnReporter {
public:
    virtual ~OrnReporter() = default;
    // An error box: error icon, one OK button.
    virtual void ShowError(const std::wstring& text, const std::wstring& caption) = 0;
    virtual void ProcessMessages() = 0;

    // The reporter installed, or one that shows nothing.
    static OrnReporter& Current();
    // Installs reporter, null for none; answers the one it replaces.
    static OrnReporter* Install(OrnReporter* reporter);
};
