#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Backend.h"
#include "vcl/OpenDialog.h"

namespace vcl {

struct MessageBoxCall {
    std::wstring text;
    std::wstring caption;
    unsigned flags;
};

// A question asked for a text or one of a list (items empty for a text),
// with the value proposed.
struct InputCall {
    std::wstring caption;
    std::wstring prompt;
    std::wstring value;
    std::vector<std::wstring> items;
};

// How an open-file dialog was configured when shown, and what it answered.
struct OpenDialogCall {
    std::wstring title;
    std::wstring initialDir;
    std::wstring filter;
    int filterIndex = 0;
    TOpenOptions options;
    std::optional<std::wstring> answer;  // none: cancelled
};

// A backend without a display: message boxes are recorded and answered
// from a queue the test fills, each box taking the next answer; an empty
// queue answers the default button (OK, or "No" of MB_YESNO with
// MB_DEFBUTTON2, as Enter would); a text or a choice takes the next answer
// of its own queue (none: cancelled; for a choice, the item's text, an item
// not listed counting as cancelled), an empty queue answering the proposed
// value, as Enter would;
// open dialogs take their answers from a queue; events are fired by the test
// (or the batch tool) from onRun, which Run calls once the main form is shown
// and active; a test may run code inside ProcessMessages, as another event
// handler would.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend();

    int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) override;
    void ProcessMessages() override;
    bool InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) override;
    bool InputChoice(const std::wstring& caption, const std::wstring& prompt, const std::vector<std::wstring>& items,
                     int& index) override;
    void Realize(TForm& form) override;
    void Run(TForm& mainForm) override;
    void Terminate() override;
    // Takes the next answer: a file name, or none for "cancel"; an empty
    // queue cancels. With ofFileMustExist a missing file is refused, as the
    // real dialog would not return it: the call counts as cancelled.
    bool ExecuteOpenDialog(TOpenDialog& dialog) override;
    std::wstring ExeName() const override { return exeName; }
    std::vector<std::wstring> Arguments() const override { return arguments; }

    std::vector<MessageBoxCall> messageBoxes;
    std::deque<int> messageBoxAnswers;
    std::vector<InputCall> inputs;
    std::deque<std::optional<std::wstring>> inputAnswers;
    std::function<void()> onProcessMessages;
    std::function<void()> onRun;
    std::deque<std::optional<std::wstring>> openDialogAnswers;
    std::vector<OpenDialogCall> openDialogs;
    int terminateRequests = 0;
    // The running program's path; tests set it to place the program folder.
    std::wstring exeName;
    // The program's arguments: none unless a test gives them.
    std::vector<std::wstring> arguments;
};

// Installs a fresh headless backend and a fresh application state (no forms,
// not terminated) for the lifetime of the object.
class ScopedHeadlessBackend {
public:
    ScopedHeadlessBackend();
    ~ScopedHeadlessBackend();
    ScopedHeadlessBackend(const ScopedHeadlessBackend&) = delete;
    ScopedHeadlessBackend& operator=(const ScopedHeadlessBackend&) = delete;

    HeadlessBackend backend;

private:
    Backend* previous_;
};

}  // namespace vcl
