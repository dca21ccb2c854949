#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Backend.h"
#include "vcl/win32/WinApi.h"

class TControl;

namespace vcl {

// The Win32 backend: one native control per control, the thread's message
// queue as message loop with the dialog keys, the system's own dialogs and
// message boxes.
class Win32Backend : public Backend {
public:
    // Registers the common controls the form uses.
    Win32Backend();

    int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) override;
    void ProcessMessages() override;
    bool InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) override;
    bool InputChoice(const std::wstring& caption, const std::wstring& prompt, const std::vector<std::wstring>& items,
                     int& index) override;
    void Realize(TForm& form) override;
    void Run(TForm& mainForm) override;
    void Terminate() override;
    bool ExecuteOpenDialog(TOpenDialog& dialog) override;
    std::wstring ExeName() const override;
    // The command line split as CommandLineToArgvW splits it.
    std::vector<std::wstring> Arguments() const override;

    // Test hooks ("next answer"): with a hook set, the configured box or
    // dialog goes to the hook instead of a modal loop. The message box hook
    // gets what MessageBoxW would and answers the button; the dialog hook
    // gets the structure GetOpenFileNameW would, and answers the chosen
    // file, or nothing for "cancel".
    using MessageBoxHook = std::function<int(const std::wstring& text, const std::wstring& caption, UINT type)>;
    using OpenDialogHook = std::function<std::optional<std::wstring>(const OPENFILENAMEW&)>;
    void SetMessageBoxHook(MessageBoxHook hook);
    // The input hook gets the text or list dialog once it is made, before
    // it shows: a test fills its value (kInputValueId, an edit or a drop-down
    // list) and presses OK or "Annulla" by posting their commands.
    static constexpr int kInputPromptId = 100;
    static constexpr int kInputValueId = 101;
    using InputDialogHook = std::function<void(HWND dialog)>;
    void SetInputDialogHook(InputDialogHook hook);
    void SetOpenDialogHook(OpenDialogHook hook);
    // Places the program elsewhere (its folder holds the layouts).
    void SetExeName(std::wstring exeName);
    // Gives the program another command line, as Windows hands it over.
    void SetCommandLine(std::wstring commandLine);
    // Drops a quit that Terminate posted with no loop running to take it.
    void DiscardQuit();

    // The window realised for a control; null when it has none.
    static HWND HandleOf(const TControl& control);

private:
    // One message to its window, through the dialog keys of our forms.
    static void Dispatch(MSG& message);
    HWND OwnerWindow() const;
    // The text or list dialog: items empty for a text.
    bool Ask(const std::wstring& caption, const std::wstring& prompt, const std::vector<std::wstring>& items,
             std::wstring& value, int& index);

    MessageBoxHook FMessageBoxHook;
    OpenDialogHook FOpenDialogHook;
    InputDialogHook FInputDialogHook;
    std::optional<std::wstring> FExeName;
    std::optional<std::wstring> FCommandLine;
};

}  // namespace vcl
