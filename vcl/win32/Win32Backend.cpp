/*
 * Carries the application's dialogs, message loop and form windows over to Win32. Realize builds
 * the form's window and then its controls' windows, hands each peer to its control, and only then
 * pushes the model's values into them. Run and ProcessMessages both feed messages through
 * Dispatch, where the dialog keys are handled, and a quit posted by Terminate ends Run's loop.
 * InputQuery and InputChoice share Ask, which builds a dialog template in memory and runs it
 * modally with InputProc. The hooks and overrides kept in the object are consulted at each call,
 * before the system is asked.
 */
#include "vcl/win32/Win32Backend.h"

#include <algorithm>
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
    // The two sides are matched by name, not by bit position, so an option without a row here is
    // silently ignored.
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
    // An entry with description Text and patterns *.txt becomes Text, zero, *.txt, zero, and the
    // list's closing zero.
    std::wstring text;
    for (const FilterEntry& entry : ParseFilter(filter)) {
        text += entry.description;
        text += L'\0';
        text += entry.patterns;
        text += L'\0';
    }
    // No entries leaves the text empty, which ExecuteOpenDialog turns into a null filter.
    if (!text.empty()) text += L'\0';
    return text;
}

// A dialog template built in memory: its header, then one item per control,
// each on a DWORD boundary; sizes in dialog units, which follow the dialog's
// font and the monitor's scale.
class DialogTemplate {
public:
    // The fields follow the order of DLGTEMPLATE, which has no names or offsets in memory: a value
    // put out of order shifts all that follow. DS_CENTER makes the zero position irrelevant.
    DialogTemplate(const std::wstring& caption, short width, short height) {
        Align();
        Put(DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER});
        Put(DWORD{0});
        // Remembered as an index, since the vector may move its words as it grows. Item raises
        // this count.
        countAt_ = words_.size();
        Put(WORD{0});
        for (const short value : {short{0}, short{0}, width, height}) Put(static_cast<WORD>(value));
        Put(WORD{0});  // no menu
        Put(WORD{0});  // the dialog class
        Text(caption);
        // The point size and face name are present because DS_SETFONT is set; the two must stay
        // together.
        Put(WORD{9});
        Text(L"Segoe UI");
    }
    // Appends one DLGITEMTEMPLATE. The 0xFFFF word says that a predefined class atom follows
    // instead of a class name.
    void Item(WORD atom, int id, DWORD style, const std::wstring& text, short x, short y, short cx, short cy) {
        Align();
        Put(DWORD{WS_CHILD | WS_VISIBLE | style});
        Put(DWORD{0});
        for (const short value : {x, y, cx, cy}) Put(static_cast<WORD>(value));
        Put(static_cast<WORD>(id));
        Put(WORD{0xFFFF});
        Put(atom);
        Text(text);
        Put(WORD{0});  // no creation data
        ++words_[countAt_];
    }
    // The pointer holds only until the next Item, which may reallocate the words; call it once all
    // the items are in.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Put(WORD word) { words_.push_back(word); }
    // Low word first, as a DWORD lies in memory on Windows.
    void Put(DWORD value) {
        Put(LOWORD(value));
        Put(HIWORD(value));
    }
    void Text(const std::wstring& text) {
        for (const wchar_t ch : text) Put(static_cast<WORD>(ch));
        Put(WORD{0});
    }
    // Two words make a DWORD, so an odd count needs one word of padding.
    void Align() {
        if (words_.size() % 2 != 0) Put(WORD{0});
    }
    std::vector<WORD> words_;
    std::size_t countAt_ = 0;
};

// The lines a prompt takes at a width in dialog units: a dialog unit is a
// quarter of the font's average character, and a line holds a sixth fewer
// for wide letters and words that wrap early.
int PromptLines(const std::wstring& prompt, int width) {
    const std::size_t perLine = static_cast<std::size_t>(width) * 5 / 24;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(prompt.find(L'\n', start), prompt.size());
        lines += static_cast<int>(std::max<std::size_t>(1, (end - start + perLine - 1) / perLine));
        if (end == prompt.size()) return lines;
        start = end + 1;
    }
}

// What InputProc works on. The pointers lead to the arguments and the stack of Ask, which outlive
// the dialog because it is modal.
struct InputState {
    const std::vector<std::wstring>* items;
    std::wstring* value;
    int* index;
    const Win32Backend::InputDialogHook* hook;
};

// The extra character leaves room for the terminating zero; the second resize cuts the text to
// what was really copied.
std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The state arrives with WM_INITDIALOG and is kept in DWLP_USER for later messages. An empty item
// list means the field is an edit, otherwise a drop-down list; Ask chooses the control by the same
// test.
INT_PTR CALLBACK InputProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    HWND field = GetDlgItem(dialog, Win32Backend::kInputValueId);
    if (message == WM_INITDIALOG) {
        state = reinterpret_cast<InputState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        for (const std::wstring& item : *state->items)
            SendMessageW(field, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        if (state->items->empty()) {
            SetWindowTextW(field, state->value->c_str());
            SendMessageW(field, EM_SETSEL, 0, -1);
        } else {
            // An index of -1 leaves the list with nothing selected.
            SendMessageW(field, CB_SETCURSEL, static_cast<WPARAM>(*state->index), 0);
        }
        SetFocus(field);
        if (*state->hook) (*state->hook)(dialog);
        // FALSE tells Windows that the focus has been set here; TRUE would let it choose the
        // control itself.
        return FALSE;
    }
    // Messages sent before WM_INITDIALOG find no state yet.
    if (message != WM_COMMAND || state == nullptr) return FALSE;
    const int command = LOWORD(wParam);
    if (command == IDOK) {
        // The results are written on OK alone, so a cancelled dialog leaves the caller's variables
        // as they were.
        if (state->items->empty())
            *state->value = WindowText(field);
        else
            *state->index = static_cast<int>(SendMessageW(field, CB_GETCURSEL, 0, 0));
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (command == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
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

// The empty item list makes Ask show an edit; index is only there to fill the parameter.
bool Win32Backend::InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) {
    int index = -1;
    return Ask(caption, prompt, {}, value, index);
}

// An index outside the list starts with no selection. The choice is made on a copy, so the
// caller's index changes only on success; OK with nothing selected (-1) returns false.
bool Win32Backend::InputChoice(const std::wstring& caption, const std::wstring& prompt,
                               const std::vector<std::wstring>& items, int& index) {
    std::wstring value;
    int chosen = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
    if (!Ask(caption, prompt, items, value, chosen) || chosen < 0) return false;
    index = chosen;
    return true;
}

// Lays the dialog out downwards from the prompt, 9 units per line. With one line the field starts
// at 7 + 9 + 4 = 20, the buttons at 40, and the height is 40 + 14 + 7 = 61; each further line adds
// 9.
bool Win32Backend::Ask(const std::wstring& caption, const std::wstring& prompt, const std::vector<std::wstring>& items,
                       std::wstring& value, int& index) {
    constexpr short kMargin = 7;
    constexpr short kWidth = 280;
    constexpr short kInner = kWidth - 2 * kMargin;
    const short lines = static_cast<short>(PromptLines(prompt, kInner));
    const short fieldTop = static_cast<short>(kMargin + 9 * lines + 4);
    const short buttonsTop = static_cast<short>(fieldTop + 20);
    DialogTemplate dialog(caption, kWidth, static_cast<short>(buttonsTop + 14 + kMargin));
    dialog.Item(0x0082, kInputPromptId, SS_LEFT | SS_NOPREFIX, prompt, kMargin, kMargin, kInner,
                static_cast<short>(9 * lines));
    // A combo box's height includes its dropped list, hence 140 against the edit's 13.
    if (items.empty())
        dialog.Item(0x0081, kInputValueId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, L"", kMargin, fieldTop, kInner, 13);
    else
        dialog.Item(0x0085, kInputValueId, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, L"", kMargin, fieldTop, kInner,
                    140);
    // With the ids IDOK and IDCANCEL, Enter and Esc reach InputProc as the same commands as the
    // buttons.
    dialog.Item(0x0080, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, L"OK", kWidth - kMargin - 104, buttonsTop, 50, 14);
    dialog.Item(0x0080, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, L"Annulla", kWidth - kMargin - 50, buttonsTop, 50, 14);
    InputState state{&items, &value, &index, &FInputDialogHook};
    // Only InputProc's 1 means OK: a cancel, and a dialog that could not be created, both give
    // false.
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), OwnerWindow(), InputProc,
                                   reinterpret_cast<LPARAM>(&state)) == 1;
}

void Win32Backend::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The loop that runs the application must still see the quit.
        if (message.message == WM_QUIT) {
            // Without the return, the loop would fetch the quit it has just posted again and never
            // end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

// The controls own their peers; the local list only borrows them for ApplyAll. The id advances
// even for a control that gets no peer, so ids follow the control's place in the form: the first
// is 100, the third 102.
void Win32Backend::Realize(TForm& form) {
    auto formPeer = win32::MakeFormPeer(form);
    HWND window = formPeer->Handle();
    std::vector<win32::WindowPeer*> peers{formPeer.get()};
    form.SetPeer(std::move(formPeer));
    int id = kFirstControlId;
    for (TControl* control : form.Controls()) {
        auto peer = win32::MakePeer(*control, window, id++);
        if (!peer) continue;
        peers.push_back(peer.get());
        control->SetPeer(std::move(peer));
    }
    // Once every window exists, so that an up-down finds its buddy's.
    for (win32::WindowPeer* peer : peers) peer->ApplyAll();
    // ApplyAll does not cover the tab order, which needs all the windows in place to arrange them.
    win32::ApplyTabOrder(form);
}

void Win32Backend::Run(TForm& mainForm) {
    mainForm.Visible = true;
    if (HWND window = HandleOf(mainForm)) SetForegroundWindow(window);
    // Showing the form may already have run a handler that ended the application.
    if (Application->Terminated) return;
    // GetMessageW gives 0 for a quit and -1 for an error; the loop ends on both.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

void Win32Backend::Terminate() { PostQuitMessage(0); }

bool Win32Backend::ExecuteOpenDialog(TOpenDialog& dialog) {
    const std::wstring filter = FilterText(dialog.Filter);
    std::vector<wchar_t> file(kLongestPath, L'\0');
    // A name that would leave no room for the terminating zero is not copied, and the dialog
    // starts with an empty name.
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

    // Stays empty on a cancel or a failure, and then the dialog's FileName is left alone.
    std::optional<std::wstring> chosen;
    if (FOpenDialogHook) {
        chosen = FOpenDialogHook(box);
    } else if (GetOpenFileNameW(&box)) {
        chosen = std::wstring(file.data());
    }
    if (!chosen) return false;
    dialog.FileName = *chosen;
    return true;
}

// A result as long as the buffer means the path was cut, so the buffer doubles: a path of 300
// characters fills the first 260 and fits in 520. Empty on failure.
std::wstring Win32Backend::ExeName() const {
    if (FExeName) return *FExeName;
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= kLongestPath) {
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
    // Starts at 1 to skip the program's name. The strings are copied because LocalFree releases
    // the array and its strings as one block.
    for (int i = 1; i < count; ++i) arguments.emplace_back(split[i]);
    LocalFree(split);
    return arguments;
}

// An empty hook brings the real message box back; the open dialog's hook works the same way.
void Win32Backend::SetMessageBoxHook(MessageBoxHook hook) { FMessageBoxHook = std::move(hook); }

// Unlike the other two, this hook does not replace the dialog, which still runs its modal loop
// until a command ends it.
void Win32Backend::SetInputDialogHook(InputDialogHook hook) { FInputDialogHook = std::move(hook); }

void Win32Backend::SetOpenDialogHook(OpenDialogHook hook) { FOpenDialogHook = std::move(hook); }

// Once set, even an empty name takes the place of the real one.
void Win32Backend::SetExeName(std::wstring exeName) { FExeName = std::move(exeName); }

// The line must begin with a program name, since Arguments drops the first item.
void Win32Backend::SetCommandLine(std::wstring commandLine) { FCommandLine = std::move(commandLine); }

// The filter takes quits alone; other messages stay in the queue.
void Win32Backend::DiscardQuit() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// The cast gives null both for a control without a peer and for a peer of another kind.
HWND Win32Backend::HandleOf(const TControl& control) {
    const auto* peer = dynamic_cast<const win32::WindowPeer*>(control.GetPeer());
    return peer != nullptr ? peer->Handle() : nullptr;
}

// IsDialogMessageW is tried only when the top-level window is one of our forms. When it returns
// true it has already processed the message, which must not be dispatched a second time. Messages
// without a window skip this step.
void Win32Backend::Dispatch(MSG& message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && win32::IsFormWindow(root) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// The active window comes first, so that a box raised from another dialog belongs to that dialog;
// null, when there is no main form either, means no owner.
HWND Win32Backend::OwnerWindow() const {
    HWND active = GetActiveWindow();
    if (active != nullptr) return active;
    return Application->MainForm != nullptr ? HandleOf(*Application->MainForm) : nullptr;
}

}  // namespace vcl
