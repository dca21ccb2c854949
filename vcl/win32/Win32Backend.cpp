/*
 * Carries the application's windows, messages and dialogs over to Win32. Realize gives a form and
 * its controls their native peers, Run shows the form and takes messages until a quit, and
 * ProcessMessages empties the same queue without waiting; both loops hand messages to Dispatch.
 * Hooks, and a stored program path or command line, take the place of the system's answers when
 * set.
 */
#include "vcl/win32/Win32Backend.h"

#include <utility>
#include <vector>

#include "vcl/Form.h"
#include "vcl/OpenDialog.h"
#include "vcl/win32/Win32Peers.h"

namespace vcl {

namespace {

// Control ids start above IDOK and IDCANCEL, which Enter and Esc send.
constexpr int kFirstControlId = 100;

// The longest path Windows can name, and its terminating zero.
constexpr std::size_t kLongestPath = 32768;

// The dialog's flags for the options it knows.
DWORD OpenFlags(const TOpenOptions& options) {
    constexpr std::pair<TOpenOption, DWORD> kFlags[] = {
        {ofReadOnly, OFN_READONLY},
        {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
        {ofHideReadOnly, OFN_HIDEREADONLY},
        {ofNoChangeDir, OFN_NOCHANGEDIR},
        {ofNoValidate, OFN_NOVALIDATE},
        {ofPathMustExist, OFN_PATHMUSTEXIST},
        {ofFileMustExist, OFN_FILEMUSTEXIST},
        {ofCreatePrompt, OFN_CREATEPROMPT},
        {ofShareAware, OFN_SHAREAWARE},
        {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
        {ofNoTestFileCreate, OFN_NOTESTFILECREATE},
        {ofNoNetworkButton, OFN_NONETWORKBUTTON},
        {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
        {ofEnableSizing, OFN_ENABLESIZING},
        {ofDontAddToRecent, OFN_DONTADDTORECENT},
        {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
    };
    DWORD flags = OFN_EXPLORER;
    for (const auto& [option, flag] : kFlags)
        if (options.Contains(option)) flags |= flag;
    return flags;
}

// The dialog's filter: description and patterns, each ended by a zero, the
// list by one more.
std::wstring FilterText(const std::wstring& filter) {
    // An entry with description CSV and patterns *.csv becomes CSV, zero, *.csv, zero, zero. The
    // zeros are part of the string, so c_str() hands over the whole list; no entries give an empty
    // string, which the caller turns into null.
    std::wstring text;
    for (const FilterEntry& entry : ParseFilter(filter)) {
        text += entry.description;
        text += L'\0';
        text += entry.patterns;
        text += L'\0';
    }
    if (!text.empty()) text += L'\0';
    return text;
}

}  // namespace

Win32Backend::Win32Backend() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
}

int Win32Backend::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    const UINT type = flags;
    if (FMessageBoxHook) return FMessageBoxHook(text, caption, type);
    return MessageBoxW(OwnerWindow(), text.c_str(), caption.c_str(), type);
}

void Win32Backend::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The loop that runs the application must still see the quit.
        if (message.message == WM_QUIT) {
            // Posted again with its exit code. Returning at once matters: another turn of this
            // loop would take the reposted quit and never end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

void Win32Backend::Realize(TForm& form) {
    auto formPeer = win32::MakeFormPeer(form);
    // Read before the peer is moved into the form. The plain pointers kept in the list stay valid,
    // since the move passes on ownership and leaves the peer where it is.
    HWND window = formPeer->Handle();
    std::vector<win32::WindowPeer*> peers{formPeer.get()};
    form.SetPeer(std::move(formPeer));
    int id = kFirstControlId;
    for (TControl* control : form.Controls()) {
        // The id advances even for a control that gets no peer, so it follows the control's place:
        // the third gets 102.
        auto peer = win32::MakePeer(*control, window, id++);
        if (!peer) continue;
        peers.push_back(peer.get());
        control->SetPeer(std::move(peer));
    }
    // Once every window exists, so that an up-down finds its buddy's.
    for (win32::WindowPeer* peer : peers) peer->ApplyAll();
    win32::ApplyTabOrder(form);
}

void Win32Backend::Run(TForm& mainForm) {
    mainForm.Visible = true;
    if (HWND window = HandleOf(mainForm)) SetForegroundWindow(window);
    if (Application->Terminated) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

void Win32Backend::Terminate() { PostQuitMessage(0); }

bool Win32Backend::ExecuteOpenDialog(TOpenDialog& dialog) {
    const std::wstring filter = FilterText(dialog.Filter);
    std::vector<wchar_t> file(kLongestPath, L'\0');
    // A name is copied only if it leaves room for a terminating zero: the buffer holds 32768
    // characters, so 32767 fit. A longer one is left out and the dialog starts with no name.
    if (dialog.FileName.size() < file.size()) dialog.FileName.copy(file.data(), dialog.FileName.size());

    OPENFILENAMEW box{};
    box.lStructSize = sizeof(box);
    box.hwndOwner = OwnerWindow();
    box.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    box.nFilterIndex = static_cast<DWORD>(std::max(dialog.FilterIndex, 0));
    box.lpstrFile = file.data();
    box.nMaxFile = static_cast<DWORD>(file.size());
    box.lpstrInitialDir = dialog.InitialDir.empty() ? nullptr : dialog.InitialDir.c_str();
    box.lpstrTitle = dialog.Title.empty() ? nullptr : dialog.Title.c_str();
    box.Flags = OpenFlags(dialog.Options);

    std::optional<std::wstring> chosen;
    if (FOpenDialogHook) {
        chosen = FOpenDialogHook(box);
    } else if (GetOpenFileNameW(&box)) {
        chosen = std::wstring(file.data());
    }
    // Cancelling, or a dialog that fails, leaves FileName as it was.
    if (!chosen) return false;
    dialog.FileName = *chosen;
    return true;
}

std::wstring Win32Backend::ExeName() const {
    if (FExeName) return *FExeName;
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= kLongestPath) {
        // A buffer that is too small comes back filled to its full size, so only a length below
        // that size means a complete path. Otherwise the size doubles, from 260 to 520 and on.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return {};
}

std::vector<std::wstring> Win32Backend::Arguments() const {
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(FCommandLine ? FCommandLine->c_str() : GetCommandLineW(), &count);
    if (split == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(split[i]);
    // The array and its strings are one block, freed only after the arguments are copied.
    LocalFree(split);
    return arguments;
}

void Win32Backend::SetMessageBoxHook(MessageBoxHook hook) { FMessageBoxHook = std::move(hook); }

void Win32Backend::SetOpenDialogHook(OpenDialogHook hook) { FOpenDialogHook = std::move(hook); }

void Win32Backend::SetExeName(std::wstring exeName) { FExeName = std::move(exeName); }

void Win32Backend::SetCommandLine(std::wstring commandLine) { FCommandLine = std::move(commandLine); }

void Win32Backend::DiscardQuit() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

HWND Win32Backend::HandleOf(const TControl& control) {
    const auto* peer = dynamic_cast<const win32::WindowPeer*>(control.GetPeer());
    return peer != nullptr ? peer->Handle() : nullptr;
}

void Win32Backend::Dispatch(MSG& message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // The dialog keys act on the form, while a key message is addressed to the control with the
    // focus, hence the root. When IsDialogMessageW answers true it has already dealt with the
    // message, which must not be dispatched twice.
    if (root != nullptr && win32::IsFormWindow(root) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

HWND Win32Backend::OwnerWindow() const {
    // A modal box disables its owner, so the active window comes first, and the main form stands
    // in when this thread has none active.
    HWND active = GetActiveWindow();
    if (active != nullptr) return active;
    return Application->MainForm != nullptr ? HandleOf(*Application->MainForm) : nullptr;
}

}  // namespace vcl
