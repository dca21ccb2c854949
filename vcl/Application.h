#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/Backend.h"
#include "vcl/Component.h"
#include "vcl/Exception.h"
#include "vcl/Property.h"

// Message box flags used by the system.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
// The second button ("No" of MB_YESNO) answers Enter.
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_TYPEMASK = 0x0F;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TForm;

// The application object: owns the forms, runs the message loop through its
// backend, and reports the errors that escape event handlers.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() {}
    // Creates a form owned by the application and realises it; the first one
    // becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        reference = new T(this);
        FormCreated(reference);
    }
    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Asks the message loop to end; the form's handler still runs to its end.
    void Terminate();
    vcl::ReadOnly<bool> Terminated{[this] { return FTerminated; }};

    int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags);
    void ProcessMessages();
    // A line of text, or one of a list, asked in a modal dialog with OK and
    // "Annulla"; false when cancelled.
    bool InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value);
    bool InputChoice(const std::wstring& caption, const std::wstring& prompt, const std::vector<std::wstring>& items,
                     int& index);
    // The default error report: the message, ended with a period as VCL ends
    // it, in an error box captioned with ErrorCaption, or with the
    // application's title when that is empty.
    void ShowException(const Exception* E);
    // Runs one event handler; whatever it throws is shown by ShowException and
    // stops there, as the message loop's default error handling does.
    void HandleEvent(const std::function<void()>& handler);

    // Full path of the running program, as the backend knows it.
    vcl::ReadOnly<std::wstring> ExeName{[this] { return FBackend->ExeName(); }};

    // Destroys the forms (OnDestroy first), newest first; done when the loop
    // ends, as VCL's finalisation does.
    void DestroyForms();

    // The backend answering for the user interface; the headless one until set.
    void SetBackend(vcl::Backend* backend);
    vcl::Backend& GetBackend() const { return *FBackend; }

    bool MainFormOnTaskBar = false;
    std::wstring Title;
    std::wstring ErrorCaption;
    // What the default error report shows for memory that ran out; the
    // library's own text when empty.
    std::wstring OutOfMemoryMessage;
    TForm* MainForm = nullptr;

    // Destroys the forms and forgets Terminate and the texts of the error
    // report: a fresh start for tests.
    void Reset();

private:
    void FormCreated(TForm* form);

    vcl::Backend* FBackend;
    bool FTerminated = false;
};

extern TApplication* Application;
