/*
 * Puts an application object over an exchangeable backend, which supplies the dialogs and the
 * message loop, while form lifetime and error reporting stay here. The constructor installs
 * HandleEvent as the event boundary, so an exception from a component's handler ends in
 * ShowException and a message box.
 */
#include "vcl/Application.h"

#include <new>

#include "platform/Text.h"
#include "vcl/Form.h"
#include "vcl/HeadlessBackend.h"

namespace {
// Built on first use, within TheApplication's construction, so it also outlives the application,
// whose destructor still destroys forms.
vcl::HeadlessBackend& DefaultBackend() {
    static vcl::HeadlessBackend backend;
    return backend;
}
TApplication& TheApplication() {
    static TApplication application;
    return application;
}
}  // namespace

TApplication* Application = &TheApplication();

TApplication::TApplication() : TComponent(nullptr), FBackend(&DefaultBackend()) {
    SetEventBoundary([this](const std::function<void()>& handler) { HandleEvent(handler); });
}

TApplication::~TApplication() {
    DestroyForms();
    // Only after the forms, whose last handlers still need the boundary; it captures this, so it
    // must not outlast the object.
    SetEventBoundary(nullptr);
}

void TApplication::FormCreated(TForm* form) {
    if (MainForm == nullptr) MainForm = form;
    FBackend->Realize(*form);
}

void TApplication::Run() {
    // A Terminate before Run skips the loop, yet the forms are still destroyed.
    if (MainForm != nullptr && !FTerminated) FBackend->Run(*MainForm);
    DestroyForms();
}

void TApplication::Terminate() {
    FTerminated = true;
    FBackend->Terminate();
}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    return FBackend->MessageBox(text, caption, flags);
}

void TApplication::ProcessMessages() { FBackend->ProcessMessages(); }

bool TApplication::InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) {
    return FBackend->InputQuery(caption, prompt, value);
}

bool TApplication::InputChoice(const std::wstring& caption, const std::wstring& prompt,
                               const std::vector<std::wstring>& items, int& index) {
    return FBackend->InputChoice(caption, prompt, items, index);
}

void TApplication::ShowException(const Exception* E) {
    std::wstring message = E != nullptr ? E->Message : std::wstring();
    // Compares character codes: "Errore" gains a period, "Errore!" does not, "Errore?" becomes
    // "Errore?.".
    if (!message.empty() && message.back() > L'.') message += L'.';
    MessageBox(message, ErrorCaption.empty() ? Title : ErrorCaption, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& e) {
        ShowException(&e);
    } catch (const std::wstring& text) {
        const Exception e(text);
        ShowException(&e);
    } catch (const std::bad_alloc& error) {
        const Exception e(OutOfMemoryMessage.empty() ? platform::Cp1252ToWide(error.what()) : OutOfMemoryMessage);
        ShowException(&e);
    } catch (const std::exception& error) {
        const Exception e(platform::Cp1252ToWide(error.what()));
        ShowException(&e);
    } catch (...) {
        const Exception e(L"");
        ShowException(&e);
    }
}

void TApplication::DestroyForms() {
    DestroyComponents();
    MainForm = nullptr;
}

// Not owned; forms already created are not realised again.
void TApplication::SetBackend(vcl::Backend* backend) { FBackend = backend != nullptr ? backend : &DefaultBackend(); }

// Title and the backend are kept.
void TApplication::Reset() {
    DestroyForms();
    FTerminated = false;
    ErrorCaption.clear();
    OutOfMemoryMessage.clear();
}
