#pragma once

#include <string>
#include <vector>

class TForm;
class TOpenDialog;

namespace vcl {

// What the application object asks of the platform's user interface. The
// headless backend answers for tests and the batch tool; the Qt backend
// realises the real window.
class Backend {
public:
    virtual ~Backend() = default;
    virtual int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) = 0;
    virtual void ProcessMessages() = 0;
    // Asks a line of text, value proposed and returned; false when cancelled.
    virtual bool InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) = 0;
    // Asks one of items, index proposed (none when -1) and returned; false
    // when cancelled.
    virtual bool InputChoice(const std::wstring& caption, const std::wstring& prompt,
                             const std::vector<std::wstring>& items, int& index) = 0;

    // Gives a newly created form and its controls their native widgets.
    virtual void Realize(TForm& form) = 0;
    // Shows the main form and runs the message loop; returns when the
    // application terminates.
    virtual void Run(TForm& mainForm) = 0;
    // Makes a running loop return once the current handler has returned.
    virtual void Terminate() = 0;
    // Shows the open-file dialog; true with the chosen file in FileName.
    virtual bool ExecuteOpenDialog(TOpenDialog& dialog) = 0;
    // Full path of the running program.
    virtual std::wstring ExeName() const = 0;
    // The arguments the program was started with, its own name left out.
    virtual std::vector<std::wstring> Arguments() const = 0;
};

}  // namespace vcl
