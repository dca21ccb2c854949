#include "vcl/win32/Win32Peers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vcl/ComboBox.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/LabeledEdit.h"
#include "vcl/Memo.h"
#include "vcl/ProgressBar.h"
#include "vcl/SpeedButton.h"
#include "vcl/UpDown.h"
#include "vcl/win32/Dpi.h"
#include "vcl/win32/Win32Graphics.h"

namespace vcl::win32 {

namespace {

// Windows refuses a window when it has run out of them.
constexpr wchar_t kNoWindow[] =
    L"Impossibile creare la finestra del programma: chiudere qualche programma aperto e riavviare Ziroruze";

// The window property that leads from a window to its peer.
constexpr wchar_t kPeerProperty[] = L"Ziroruze.Peer";
constexpr wchar_t kFormClass[] = L"ZiroruzeForm";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

HWND CreateChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id) {
    HWND window =
        CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) throw Exception(kNoWindow);
    return window;
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

template <class T>
T* PeerOfSubclass(DWORD_PTR data) {
    return reinterpret_cast<T*>(data);
}

// The window of a form: activation, closing, resizing, a new monitor
// resolution, and every notification of its children, handed to the peers.
class FormPeer : public WindowPeer {
public:
    explicit FormPeer(TForm& form) : WindowPeer(form, CreateForm()), FForm(form) {
        // Files dragged from Explorer come as WM_DROPFILES.
        DragAcceptFiles(Handle(), TRUE);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* peer = dynamic_cast<FormPeer*>(FromHandle(window));
        if (peer == nullptr) return DefWindowProcW(window, message, wParam, lParam);
        return peer->OnMessage(message, wParam, lParam);
    }

protected:
    void Apply(Prop what) override {
        switch (what) {
        case Prop::Caption: SetWindowTextW(Handle(), FForm.Caption.c_str()); break;
        case Prop::ClientSize: ApplyClientSize(); break;
        case Prop::Bounds: break;  // a top-level window places itself
        case Prop::Font: break;    // each control makes its own
        case Prop::Visible: ShowWindow(Handle(), FForm.Visible ? SW_SHOW : SW_HIDE); break;
        default: WindowPeer::Apply(what);
        }
    }

private:
    static HWND CreateForm() {
        static const ATOM registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = &FormPeer::Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            // The program's icon, where its resource has one.
            windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
            windowClass.lpszClassName = kFormClass;
            return RegisterClassExW(&windowClass);
        }();
        HWND window = registered != 0 ? CreateWindowExW(kFormExStyle, kFormClass, L"", kFormStyle, CW_USEDEFAULT,
                                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                                        GetModuleHandleW(nullptr), nullptr)
                                      : nullptr;
        if (window == nullptr) throw Exception(kNoWindow);
        return window;
    }

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        HWND window = Handle();
        switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                KeepFocus();
            } else {
                Activated();
            }
            return 0;
        case WM_CLOSE:
            // The model decides; the window goes when the form is destroyed.
            FForm.Close();
            return 0;
        case WM_SIZE:
            // A minimised window has no client area to lay the controls in.
            if (wParam != SIZE_MINIMIZED) Resized(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_DPICHANGED: DpiChanged(*reinterpret_cast<const RECT*>(lParam)); return 0;
        case WM_COMMAND:
            // IDOK and IDCANCEL from Enter and Esc come without a window:
            // the form has no default or cancel button, so nothing happens.
            if (WindowPeer* child = FromHandle(reinterpret_cast<HWND>(lParam))) child->Command(HIWORD(wParam));
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (WindowPeer* child = FromHandle(header->hwndFrom)) return child->Notify(*header);
            break;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (WindowPeer* child = FromHandle(reinterpret_cast<HWND>(lParam)))
                if (HBRUSH brush = child->ControlColor(reinterpret_cast<HDC>(wParam)))
                    return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_ERASEBKGND: {
            if (Background() == nullptr) break;
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, Background());
            return 1;
        }
        case WM_DROPFILES: Dropped(reinterpret_cast<HDROP>(wParam)); return 0;
        case kDeferredMessage:
            if (WindowPeer* child = FromHandle(reinterpret_cast<HWND>(lParam))) child->Deferred();
            return 0;
        default: break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // A message box shown by the activation handler gives the activation
    // back when it goes: the handler must not start again inside itself.
    void Activated() {
        if (!FActivating) {
            EchoGuard activating(FActivating);
            FForm.Activate();
        }
        HWND window = Handle();
        if (FFocus != nullptr && IsWindow(FFocus) && IsChild(window, FFocus)) {
            SetFocus(FFocus);
        } else if (HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) {
            SetFocus(first);
        }
    }

    // The dropped files' paths, handed to the form once the drop's memory
    // is released.
    void Dropped(HDROP drop) {
        std::vector<std::wstring> files;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            if (!path.empty()) files.push_back(std::move(path));
        }
        DragFinish(drop);
        FForm.DropFiles(files);
    }

    // The control that had the focus gets it back when the window returns.
    void KeepFocus() {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Handle(), focus)) FFocus = focus;
    }

    void Resized(int width, int height) {
        if (FEchoing) return;
        const EchoGuard echo(FEchoing);
        FForm.ClientWidth = Unscaled(width, Dpi());
        FForm.ClientHeight = Unscaled(height, Dpi());
    }

    void ApplyClientSize() {
        if (FEchoing) return;
        const EchoGuard echo(FEchoing);
        RECT frame{0, 0, Scaled(FForm.ClientWidth), Scaled(FForm.ClientHeight)};
        AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, Dpi());
        SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The window moved to a monitor of another resolution: it takes the
    // size Windows suggests, and every control its font and place anew.
    void DpiChanged(const RECT& suggested) {
        SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (TControl* control : FForm.Controls()) {
            if (Peer* peer = control->GetPeer()) {
                peer->Changed(Prop::Font);
                peer->Changed(Prop::Bounds);
            }
        }
    }

    TForm& FForm;
    bool FActivating = false;
    HWND FFocus = nullptr;
};

// A one-line edit. The up and down arrow keys go to the control's model
// when the model asks for them (the buddy of an up-down).
class EditPeer : public WindowPeer {
public:
    EditPeer(TLabeledEdit& edit, HWND parent, int id)
        : WindowPeer(edit, CreateChild(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, id)),
          FEdit(edit) {
        // A path may be as long as Windows allows.
        SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
        SetWindowSubclass(Handle(), &EditPeer::Keys, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    ~EditPeer() override { RemoveWindowSubclass(Handle(), &EditPeer::Keys, 0); }

    void Command(WORD code) override {
        if (code != EN_CHANGE || FEchoing) return;
        const EchoGuard echo(FEchoing);
        FEdit.Text = WindowText(Handle());
    }

protected:
    TColor DefaultBackground() const override { return clWindow; }

    void Apply(Prop what) override {
        switch (what) {
        case Prop::Text:
            if (!FEchoing) {
                const EchoGuard echo(FEchoing);
                SetWindowTextW(Handle(), FEdit.Text.c_str());
            }
            break;
        case Prop::ReadOnly: SendMessageW(Handle(), EM_SETREADONLY, FEdit.ReadOnly ? TRUE : FALSE, 0); break;
        default: WindowPeer::Apply(what);
        }
    }

private:
    static LRESULT CALLBACK Keys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        auto* peer = PeerOfSubclass<EditPeer>(data);
        const bool arrow = message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN);
        if (arrow && peer->FEdit.OnArrowKey) {
            peer->FEdit.OnArrowKey(wParam == VK_UP);
            return 0;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    TLabeledEdit& FEdit;
};

// A static text; with AutoSize as wide and high as its text in its font.
class LabelPeer : public WindowPeer {
public:
    LabelPeer(TLabel& label, HWND parent, int id)
        : WindowPeer(label, CreateChild(WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, parent, id)), FLabel(label) {}

protected:
    void Apply(Prop what) override {
        switch (what) {
        case Prop::Caption:
            SetWindowTextW(Handle(), FLabel.Caption.c_str());
            Fit();
            break;
        case Prop::Bounds:
        case Prop::Font:
        case Prop::AutoSize:
            WindowPeer::Apply(what);
            Fit();
            break;
        default: WindowPeer::Apply(what);
        }
    }

private:
    void Fit() {
        if (!FLabel.AutoSize) return;
        const WindowDC dc(Handle(), Font());
        RECT text{0, 0, 0, 0};
        const std::wstring& caption = FLabel.Caption.Get();
        DrawTextW(dc.Get(), caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        const int height = std::max<int>(Scaled(FLabel.Height), text.bottom - text.top);
        SetWindowPos(Handle(), nullptr, 0, 0, text.right - text.left, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    TLabel& FLabel;
};

// A push button that takes no keyboard focus, as a speed button.
class ButtonPeer : public WindowPeer {
public:
    ButtonPeer(TSpeedButton& button, HWND parent, int id)
        : WindowPeer(button, CreateChild(WC_BUTTONW, BS_PUSHBUTTON, 0, parent, id)), FButton(button) {
        SetWindowSubclass(Handle(), &ButtonPeer::NoFocus, 0, 0);
    }
    ~ButtonPeer() override { RemoveWindowSubclass(Handle(), &ButtonPeer::NoFocus, 0); }

    void Command(WORD code) override {
        if (code == BN_CLICKED) FButton.Click();
    }
    HBRUSH ControlColor(HDC) override { return nullptr; }

protected:
    void Apply(Prop what) override {
        if (what == Prop::Caption) {
            SetWindowTextW(Handle(), FButton.Caption.c_str());
            return;
        }
        WindowPeer::Apply(what);
    }

private:
    // A click focuses a button before it presses it: the focus goes back at
    // once to the control that had it.
    static LRESULT CALLBACK NoFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
        HWND previous = reinterpret_cast<HWND>(wParam);
        if (message == WM_SETFOCUS && previous != nullptr && previous != window && IsWindow(previous)) {
            SetFocus(previous);
            return 0;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    TSpeedButton& FButton;
};

// Two arrows; the model steps the position and shows it in the buddy.
class UpDownPeer : public WindowPeer {
public:
    UpDownPeer(TUpDown& upDown, HWND parent, int id)
        : WindowPeer(upDown, CreateChild(UPDOWN_CLASSW, UDS_NOTHOUSANDS, 0, parent, id)), FUpDown(upDown) {}

    void ApplyAll() override {
        WindowPeer::ApplyAll();
        // The native association, without its own writing of the buddy's text.
        const TLabeledEdit* buddy = FUpDown.Associate();
        const auto* buddyPeer = buddy != nullptr ? dynamic_cast<const WindowPeer*>(buddy->GetPeer()) : nullptr;
        SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddyPeer ? buddyPeer->Handle() : nullptr), 0);
    }

    LRESULT Notify(const NMHDR& header) override {
        if (header.code != UDN_DELTAPOS) return 0;
        const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
        FUpDown.Click(change.iDelta > 0 ? btNext : btPrev);
        // The model has moved the position; the window must not move it again.
        return TRUE;
    }

protected:
    void Apply(Prop what) override {
        switch (what) {
        case Prop::Range:
            SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(FUpDown.Min.Get()), FUpDown.Max.Get());
            SendMessageW(Handle(), UDM_SETPOS32, 0, FUpDown.Position.Get());
            break;
        case Prop::Position: SendMessageW(Handle(), UDM_SETPOS32, 0, FUpDown.Position.Get()); break;
        default: WindowPeer::Apply(what);
        }
    }

private:
    TUpDown& FUpDown;
};

// A combo box; OnCloseUp runs once the selection made with the list is in
// place, whatever order Windows sends the two notifications in.
class ComboPeer : public WindowPeer {
public:
    ComboPeer(TComboBox& combo, HWND parent, int id)
        : WindowPeer(combo, CreateChild(WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | StyleOf(combo), 0, parent, id)),
          FCombo(combo) {}

    void Command(WORD code) override {
        if (code == CBN_SELCHANGE) TakeSelection();
        if (code == CBN_CLOSEUP)
            PostMessageW(GetParent(Handle()), kDeferredMessage, 0, reinterpret_cast<LPARAM>(Handle()));
    }
    void Deferred() override {
        TakeSelection();
        FCombo.CloseUp();
    }
    HBRUSH ControlColor(HDC) override { return nullptr; }

protected:
    void Apply(Prop what) override {
        switch (what) {
        case Prop::Bounds: {
            // The window's height includes the dropped list; the field's
            // height is its item height and borders.
            constexpr int kListHeight = 200;
            const int left = Scaled(FCombo.Left);
            const int top = Scaled(FCombo.Top);
            SetWindowPos(Handle(), nullptr, left, top, Scaled(FCombo.Left + FCombo.Width) - left,
                         Scaled(FCombo.Top + FCombo.Height + kListHeight) - top, SWP_NOZORDER | SWP_NOACTIVATE);
            FitField();
            break;
        }
        case Prop::Font:
            WindowPeer::Apply(what);
            FitField();
            break;
        case Prop::Items: {
            const EchoGuard echo(FEchoing);
            SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
            for (int i = 0; i < FCombo.Items->Count(); ++i)
                SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FCombo.Items->Strings(i).c_str()));
            SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FCombo.ItemIndex.Get()), 0);
            break;
        }
        case Prop::ItemIndex:
            if (!FEchoing) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FCombo.ItemIndex.Get()), 0);
            break;
        default: WindowPeer::Apply(what);
        }
    }

private:
    static DWORD StyleOf(const TComboBox& combo) {
        switch (combo.Style.Get()) {
        case csDropDownList: return CBS_DROPDOWNLIST;
        case csSimple: return CBS_SIMPLE;
        default: return CBS_DROPDOWN;
        }
    }

    // The selection field as high as the control's Height.
    void FitField() {
        RECT field;
        GetWindowRect(Handle(), &field);
        const LRESULT item = SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        if (item == CB_ERR || !GetComboBoxInfo(Handle(), &info)) return;
        const int borders = info.rcItem.top * 2;
        const int wanted = Scaled(FCombo.Height) - borders;
        if (wanted > 0 && wanted != item) SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
    }

    void TakeSelection() {
        if (FEchoing) return;
        const EchoGuard echo(FEchoing);
        FCombo.ItemIndex = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
    }

    TComboBox& FCombo;
};

// A multi-line edit that lines are appended to. A long line stays one line
// and the log scrolls sideways to it, as the Qt log does: a line of the log
// reads as one entry.
class MemoPeer : public WindowPeer {
public:
    MemoPeer(TMemo& memo, HWND parent, int id)
        : WindowPeer(memo, CreateChild(WC_EDITW,
                                       WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                           ES_AUTOHSCROLL | ES_NOHIDESEL,
                                       WS_EX_CLIENTEDGE, parent, id)),
          FMemo(memo) {
        // The log has no length limit.
        SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
        SetWindowSubclass(Handle(), &MemoPeer::DialogKeys, 0, 0);
    }
    ~MemoPeer() override { RemoveWindowSubclass(Handle(), &MemoPeer::DialogKeys, 0); }

    void Deferred() override { ShowLines(); }

protected:
    TColor DefaultBackground() const override { return clWindow; }

    void Apply(Prop what) override {
        switch (what) {
        case Prop::Lines:
            FFirstChanged = std::min(FFirstChanged, FMemo.Lines->ChangedFrom());
            ShowLinesLater();
            break;
        case Prop::ReadOnly: SendMessageW(Handle(), EM_SETREADONLY, FMemo.ReadOnly ? TRUE : FALSE, 0); break;
        default: WindowPeer::Apply(what);
        }
    }

private:
    // Tab, Enter and Esc stay the form's keys: a multi-line edit would keep
    // Tab, and Esc in it would post WM_CLOSE to the form.
    static LRESULT CALLBACK DialogKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
        if (message == WM_GETDLGCODE)
            return DefSubclassProc(window, message, wParam, lParam) &
                   ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        if (message == WM_CHAR && wParam == VK_ESCAPE) return 0;
        return DefSubclassProc(window, message, wParam, lParam);
    }

    // The lines a handler adds go to the window together once the message
    // loop runs again, which is also when the window would paint them: an
    // edit that shows scrolls at every append, which under wine costs tens
    // of milliseconds, and a run logs a line per movement.
    void ShowLinesLater() {
        if (FPending) return;
        FPending = true;
        PostMessageW(GetParent(Handle()), kDeferredMessage, 0, reinterpret_cast<LPARAM>(Handle()));
    }

    // Lines are mostly appended: only the new ones go to the window. Lines
    // that changed among those shown (a clear, whatever followed it) show
    // the whole log again.
    void ShowLines() {
        FPending = false;
        const int count = FMemo.Lines->Count();
        if (FFirstChanged < FShown) {
            SetWindowTextW(Handle(), L"");
            FShown = 0;
        }
        FFirstChanged = count;
        if (FShown == count) return;
        std::wstring added;
        for (; FShown < count; ++FShown) {
            if (FShown > 0) added += L"\r\n";
            added += FMemo.Lines->Strings(FShown);
        }
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(Handle()));
        SendMessageW(Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
        ShowStartOfLastLine();
    }

    // The caret at the end of a long line would keep the log scrolled
    // sideways to it; at its start, the log shows the last line and the
    // beginning of every line, as the Qt log does.
    void ShowStartOfLastLine() {
        const LRESULT lastLine = SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0) - 1;
        const LRESULT start = SendMessageW(Handle(), EM_LINEINDEX, static_cast<WPARAM>(lastLine), 0);
        SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), start);
        SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
    }

    TMemo& FMemo;
    int FShown = 0;
    // The first line changed since the window was last brought up to date:
    // the lines are reported at once, but shown later.
    int FFirstChanged = 0;
    bool FPending = false;
};

class ProgressPeer : public WindowPeer {
public:
    ProgressPeer(TProgressBar& bar, HWND parent, int id)
        : WindowPeer(bar, CreateChild(PROGRESS_CLASSW, 0, 0, parent, id)), FBar(bar) {}

protected:
    void Apply(Prop what) override {
        switch (what) {
        case Prop::Range:
            SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(FBar.Min.Get()), FBar.Max.Get());
            SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FBar.Position.Get()), 0);
            break;
        case Prop::Position: SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FBar.Position.Get()), 0); break;
        default: WindowPeer::Apply(what);
        }
    }

private:
    TProgressBar& FBar;
};

}  // namespace

WindowPeer::WindowPeer(TControl& control, HWND window) : FControl(control), FWindow(window) {
    SetPropW(window, kPeerProperty, this);
}

WindowPeer::~WindowPeer() {
    // Whatever the window still sends while it goes finds no peer.
    RemovePropW(Handle(), kPeerProperty);
}

WindowPeer* WindowPeer::FromHandle(HWND window) {
    if (window == nullptr) return nullptr;
    return static_cast<WindowPeer*>(GetPropW(window, kPeerProperty));
}

void WindowPeer::Changed(Prop what) { Apply(what); }

void WindowPeer::RepaintNow() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void WindowPeer::ApplyAll() {
    for (Prop what :
         {Prop::Font, Prop::Color, Prop::ClientSize, Prop::Bounds, Prop::Caption, Prop::Text, Prop::ReadOnly,
          Prop::Items, Prop::ItemIndex, Prop::Range, Prop::Position, Prop::Lines, Prop::Enabled, Prop::Visible})
        Changed(what);
}

UINT WindowPeer::Dpi() const { return DpiOf(Handle()); }

int WindowPeer::Scaled(int pixels) const { return win32::Scaled(pixels, Dpi()); }

TColor WindowPeer::DefaultBackground() const {
    const TForm* form = FControl.Form();
    return form != nullptr && form->Color != clDefault ? form->Color.Get() : clBtnFace;
}

HBRUSH WindowPeer::ControlColor(HDC dc) {
    SetTextColor(dc, ColorRefOf(FControl.Font->Color).value_or(GetSysColor(COLOR_WINDOWTEXT)));
    const TColor background = FControl.Color != clDefault ? FControl.Color.Get() : DefaultBackground();
    SetBkColor(dc, ColorRefOf(background).value_or(GetSysColor(COLOR_BTNFACE)));
    return Background();
}

void WindowPeer::Apply(Prop what) {
    HWND window = Handle();
    switch (what) {
    case Prop::Bounds: {
        // The edges are scaled, so that controls that touch keep touching.
        const int left = Scaled(FControl.Left);
        const int top = Scaled(FControl.Top);
        SetWindowPos(window, nullptr, left, top, Scaled(FControl.Left + FControl.Width) - left,
                     Scaled(FControl.Top + FControl.Height) - top, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case Prop::Enabled: EnableWindow(window, FControl.Enabled ? TRUE : FALSE); break;
    case Prop::Visible: ShowWindow(window, FControl.Visible ? SW_SHOWNA : SW_HIDE); break;
    case Prop::Font:
        FFont = FontFor(*FControl.Font, Dpi());
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), TRUE);
        break;
    case Prop::Color: {
        const TColor background = FControl.Color != clDefault ? FControl.Color.Get() : DefaultBackground();
        FBrush.reset(CreateSolidBrush(ColorRefOf(background).value_or(GetSysColor(COLOR_BTNFACE))));
        InvalidateRect(window, nullptr, TRUE);
        break;
    }
    case Prop::TabOrder:
        if (FControl.Form() != nullptr) ApplyTabOrder(*FControl.Form());
        break;
    default: break;
    }
}

std::unique_ptr<WindowPeer> MakeFormPeer(TForm& form) { return std::make_unique<FormPeer>(form); }

std::unique_ptr<WindowPeer> MakePeer(TControl& control, HWND parent, int id) {
    if (auto* edit = dynamic_cast<TLabeledEdit*>(&control)) return std::make_unique<EditPeer>(*edit, parent, id);
    if (auto* label = dynamic_cast<TLabel*>(&control)) return std::make_unique<LabelPeer>(*label, parent, id);
    if (auto* button = dynamic_cast<TSpeedButton*>(&control)) return std::make_unique<ButtonPeer>(*button, parent, id);
    if (auto* upDown = dynamic_cast<TUpDown*>(&control)) return std::make_unique<UpDownPeer>(*upDown, parent, id);
    if (auto* combo = dynamic_cast<TComboBox*>(&control)) return std::make_unique<ComboPeer>(*combo, parent, id);
    if (auto* memo = dynamic_cast<TMemo*>(&control)) return std::make_unique<MemoPeer>(*memo, parent, id);
    if (auto* bar = dynamic_cast<TProgressBar*>(&control)) return std::make_unique<ProgressPeer>(*bar, parent, id);
    return nullptr;
}

bool IsFormWindow(HWND window) { return dynamic_cast<FormPeer*>(WindowPeer::FromHandle(window)) != nullptr; }

void ApplyTabOrder(TForm& form) {
    const std::vector<TControl*> order = form.TabOrderList();
    for (TControl* control : form.Controls()) {
        const auto* peer = dynamic_cast<const WindowPeer*>(control->GetPeer());
        if (peer == nullptr) continue;
        const bool stop = std::find(order.begin(), order.end(), control) != order.end();
        const LONG_PTR style = GetWindowLongPtrW(peer->Handle(), GWL_STYLE);
        SetWindowLongPtrW(peer->Handle(), GWL_STYLE,
                          stop ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    }
    // Tab follows the Z order of the children.
    HWND previous = HWND_TOP;
    for (TControl* control : order) {
        const auto* peer = dynamic_cast<const WindowPeer*>(control->GetPeer());
        if (peer == nullptr) continue;
        SetWindowPos(peer->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = peer->Handle();
    }
}

}  // namespace vcl::win32
