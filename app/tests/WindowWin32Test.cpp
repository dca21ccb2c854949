// The window on the native Win32 controls, under Windows or wine: the driver
// of the tests every real backend passes (RealWindowTest.cpp), and the tests
// of what only the native controls have. The controls are driven with the
// messages the user's mouse and keyboard send; message boxes and the open
// dialog answer through the backend's hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "app/tests/Win32Screenshot.h"
#include "app/tests/WindowDescription.h"
#include "app/tests/WindowDriver.h"
#include "vcl/win32/ScopedHandles.h"
#include "vcl/win32/Win32Backend.h"

// DROPFILES, after windows.h.
#include <shlobj.h>

namespace {

namespace fs = std::filesystem;

vcl::Win32Backend& Backend() {
    static vcl::Win32Backend backend;
    return backend;
}

// A fresh folder that stands for the program's own, removed afterwards.
class ProgramFolder {
public:
    ProgramFolder() {
        static std::atomic<int> count{0};
        FPath = fs::temp_directory_path() /
                ("ziroruze-win32-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(count++));
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    ~ProgramFolder() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const fs::path& Path() const { return FPath; }
    fs::path Write(const fs::path& name, const std::string& bytes) const {
        const fs::path file = FPath / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    fs::path FPath;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A child's place in its parent's client area.
RECT PlaceOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The window class of the system's control that realises each kind.
const wchar_t* WindowClassOf(described::Kind kind) {
    switch (kind) {
    case described::Kind::LabeledEdit:
    case described::Kind::Memo: return L"Edit";
    case described::Kind::SpeedButton: return L"Button";
    case described::Kind::UpDown: return UPDOWN_CLASSW;
    case described::Kind::ProgressBar: return PROGRESS_CLASSW;
    case described::Kind::ComboBox: return L"ComboBox";
    case described::Kind::Label: return L"Static";
    }
    return L"";
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// Files dropped from Explorer: a DROPFILES header followed by the wide paths,
// each ended by a zero and the list by one more, in memory of GlobalAlloc
// that the window frees.
HGLOBAL DroppedFiles(const std::vector<std::wstring>& files) {
    std::wstring list;
    for (const std::wstring& file : files) list += file + L'\0';
    list += L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    if (memory == nullptr) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = {20, 20};
    header->fNC = FALSE;
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

fs::path ScreenshotFolder() {
    const char* folder = std::getenv("ZIRORUZE_SCREENSHOTS");
    return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path(ZIRORUZE_SCREENSHOTS);
}

// The program in a fresh folder with its layouts, its window shown and
// activated as the message loop shows it.
class Win32Driver : public WindowDriver {
public:
    ProgramFolder folder;

    Win32Driver() {
        Application->SetBackend(&Backend());
        Application->Reset();
        Backend().DiscardQuit();
        // Started without a file, whatever this program's own arguments.
        Backend().SetCommandLine(L"ziroruze.exe");
        Backend().SetMessageBoxHook([this](const std::wstring& text, const std::wstring& caption, UINT type) {
            boxes.push_back({caption, text, Look(type)});
            return NextBoxAnswer();
        });
    }
    ~Win32Driver() override {
        Application->Reset();
        Backend().DiscardQuit();
        Backend().SetMessageBoxHook(nullptr);
        Backend().SetOpenDialogHook(nullptr);
        Backend().SetInputDialogHook(nullptr);
        Application->SetBackend(nullptr);
    }

    static std::string Look(UINT type) {
        return type == (MB_OK | MB_ICONERROR) ? "error, OK" : "type " + std::to_string(type);
    }

    // Typed into the dialog's edit, or chosen in its list, then OK.
    void AnswerQuestions(const std::vector<std::wstring>& answers) override {
        Backend().SetInputDialogHook([answers, next = std::size_t{0}](HWND dialog) mutable {
            HWND field = GetDlgItem(dialog, vcl::Win32Backend::kInputValueId);
            wchar_t kind[16] = {};
            GetClassNameW(field, kind, 16);
            bool answered = next < answers.size();
            if (answered && lstrcmpiW(kind, L"ComboBox") == 0) {
                const LRESULT item = SendMessageW(field, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(answers[next].c_str()));
                answered = item != CB_ERR;
                if (answered) SendMessageW(field, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
            } else if (answered) {
                SetWindowTextW(field, answers[next].c_str());
            }
            ++next;
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answered ? IDOK : IDCANCEL, BN_CLICKED), 0);
        });
    }
    std::filesystem::path Folder() const override { return folder.Path(); }
    TForm1* Start(const std::vector<std::string>& layouts) override {
        for (const auto& name : layouts) folder.Write(name, "");
        Backend().SetExeName((folder.Path() / "ziroruze.exe").wstring());
        NameApplication();
        Application->CreateForm(Form1);
        Form1->Visible = true;
        SetForegroundWindow(Window());
        for (int i = 0; i < 100 && Form1->FFirstActivate && !Application->Terminated; ++i) Pump();
        return Form1;
    }
    HWND Window() const { return vcl::Win32Backend::HandleOf(*Form1); }
    static HWND Of(const TControl* control) { return vcl::Win32Backend::HandleOf(*control); }
    static const TControl* Control(const wchar_t* name) {
        return dynamic_cast<const TControl*>(Form1->FindComponent(name));
    }
    static HWND Named(const wchar_t* name) { return Of(Control(name)); }
    // The label of a labelled edit; null for any other control. Checked, so
    // that the optimiser sees no null pointer followed.
    static HWND LabelOf(const wchar_t* name) {
        const auto* edit = dynamic_cast<const TLabeledEdit*>(Control(name));
        return edit != nullptr ? Of(edit->EditLabel) : nullptr;
    }
    // The height of the font a control shows; 0 when it has none.
    static LONG FontHeightOf(HWND control) {
        LOGFONTW font{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        if (handle == nullptr || GetObjectW(handle, sizeof font, &font) == 0) return 0;
        return font.lfHeight;
    }
    // Lets the posted messages through the backend's own loop.
    static void Pump() {
        for (int i = 0; i < 3; ++i) {
            Application->ProcessMessages();
            Sleep(5);
        }
    }
    // A left click where the user's mouse would press and release it.
    static void Click(HWND window, POINT at) {
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
    }
    // A click in the middle of a control reaches the window that Windows
    // finds there: none that is disabled.
    void Click(const TControl* control) {
        RECT place = PlaceOf(Of(control));
        POINT at{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        HWND target = ChildWindowFromPointEx(Window(), at, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE);
        MapWindowPoints(Window(), target, &at, 1);
        Click(target, at);
    }
    // Keys as the keyboard posts them, so that the dialog keys apply.
    static void Key(HWND window, WPARAM key) {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
        Pump();
    }
    static void Type(HWND window, const std::wstring& text) {
        for (wchar_t c : text) SendMessageW(window, WM_CHAR, c, 1);
    }
    // Saved as name.png at 100 % scaling, as name-150.png at 150 %, beside
    // Qt's of the same name: main-window-win32-after-run.png.
    void SaveScreenshot(const std::string& name) override {
        const UINT dpi = GetDpiForWindow(Window());
        const std::string prefix = "main-window";
        std::string file = name.rfind(prefix, 0) == 0 ? prefix + "-win32" + name.substr(prefix.size()) : name;
        if (dpi != 96) file += '-' + std::to_string(dpi * 100 / 96);
        file += ".png";
        const fs::path screenshots = ScreenshotFolder();
        std::error_code error;
        fs::create_directories(screenshots, error);
        RedrawWindow(Window(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        Pump();
        EXPECT_TRUE(SaveWindowPng(Window(), (screenshots / file).wstring())) << (screenshots / file).string();
    }

    void AnswerOpenDialog(const std::filesystem::path& file) override {
        Backend().SetOpenDialogHook(
            [file](const OPENFILENAMEW&) -> std::optional<std::wstring> { return file.wstring(); });
    }
    void Settle() override { Pump(); }
    std::wstring Caption() override { return TextOf(Window()); }
    TRect Client() override {
        RECT client;
        GetClientRect(Window(), &client);
        return Rect(client);
    }
    int Scaled(int pixels) override { return MulDiv(pixels, static_cast<int>(GetDpiForWindow(Window())), 96); }
    void Resize(int width, int height) override {
        RECT frame;
        GetWindowRect(Window(), &frame);
        SetWindowPos(Window(), nullptr, 0, 0, frame.right - frame.left + Scaled(width - described::kWindow.clientWidth),
                     frame.bottom - frame.top + Scaled(height - described::kWindow.clientHeight),
                     SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    bool WindowShown() override { return IsWindowVisible(Window()) != FALSE; }
    std::wstring Text(const std::wstring& control) override {
        const std::wstring text = TextOf(Handle(control));
        // The log's length as the edit reports it, beyond an edit's limit too.
        if (control == L"memUser") {
            EXPECT_EQ(GetWindowTextLengthW(Handle(control)), static_cast<int>(text.size()));
        }
        return text;
    }
    std::wstring LineEnd() override { return L"\r\n"; }
    bool Visible(const std::wstring& control) override { return IsWindowVisible(Handle(control)) != FALSE; }
    bool Enabled(const std::wstring& control) override { return IsWindowEnabled(Handle(control)) != FALSE; }
    TRect Place(const std::wstring& control) override { return Rect(PlaceOf(Handle(control))); }
    TRect TextExtent(const std::wstring& control) override {
        HWND window = Handle(control);
        const std::wstring text = TextOf(window);
        SIZE extent{};
        const vcl::win32::WindowDC measuring(window, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(measuring.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
        return {0, 0, extent.cx, extent.cy};
    }
    bool FontSetsComboHeight() override { return true; }
    void ExpectRealises(const described::Control& d) override {
        const std::string name = d.Name();
        HWND window = Named(d.name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(ClassOf(window), WindowClassOf(d.kind)) << name;
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        if (d.kind == described::Kind::LabeledEdit || d.kind == described::Kind::Memo) {
            EXPECT_EQ((style & ES_READONLY) != 0, d.readOnly) << name;
        }
        if (d.kind == described::Kind::Memo) {
            EXPECT_NE(style & ES_MULTILINE, 0) << name;
        }
        if (d.kind == described::Kind::ComboBox) {
            EXPECT_EQ(style & 0x3, CBS_DROPDOWNLIST) << name;
        }
        if (d.kind == described::Kind::UpDown) {
            EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(window, UDM_GETBUDDY, 0, 0)), Named(L"lbeBlockNum")) << name;
        }
        if (d.kind != described::Kind::LabeledEdit) return;
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font), &font);
        EXPECT_EQ(font.lfWeight, d.bold ? FW_BOLD : FW_NORMAL) << name;
        // The colour the edit paints with; a model colour is a COLORREF.
        if (d.fontColor != clDefault) {
            const vcl::win32::WindowDC dc(window);
            SendMessageW(Window(), d.readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.Get()),
                         reinterpret_cast<LPARAM>(window));
            EXPECT_EQ(GetTextColor(dc.Get()), static_cast<COLORREF>(d.fontColor)) << name;
        }
        HWND label = LabelOf(d.name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(ClassOf(label), L"Static") << name;
    }
    std::wstring NextInTabOrder(const std::wstring& control) override {
        return NameOf(GetNextDlgTabItem(Window(), Handle(control), FALSE));
    }
    std::wstring Focused() override { return NameOf(GetFocus()); }
    int ItemCount(const std::wstring& combo) override {
        return static_cast<int>(SendMessageW(Handle(combo), CB_GETCOUNT, 0, 0));
    }
    int Selected(const std::wstring& combo) override {
        return static_cast<int>(SendMessageW(Handle(combo), CB_GETCURSEL, 0, 0));
    }
    int ProgressPosition() override { return static_cast<int>(SendMessageW(Named(L"ProgressBar1"), PBM_GETPOS, 0, 0)); }
    std::optional<int> UpDownPosition() override {
        return static_cast<int>(SendMessageW(Named(L"udRowPerBlock"), UDM_GETPOS32, 0, 0));
    }

    void Click(const std::wstring& control) override { Click(Control(control.c_str())); }
    void Retype(const std::wstring& edit, const std::wstring& text) override {
        SendMessageW(Handle(edit), EM_SETSEL, 0, -1);
        Type(Handle(edit), text);
    }
    void TypeAtEnd(const std::wstring& edit, const std::wstring& text) override {
        const WPARAM end = static_cast<WPARAM>(GetWindowTextLengthW(Handle(edit)));
        SendMessageW(Handle(edit), EM_SETSEL, end, static_cast<LPARAM>(end));
        Type(Handle(edit), text);
    }
    void Press(const std::wstring& control, Arrow key) override {
        SetFocus(Handle(control));
        Key(Handle(control), key == Arrow::Up ? VK_UP : VK_DOWN);
    }
    void ClickArrow(Arrow arrow) override {
        HWND upDown = Named(L"udRowPerBlock");
        RECT arrows;
        GetClientRect(upDown, &arrows);
        Click(upDown, {arrows.right / 2, arrow == Arrow::Up ? arrows.bottom / 4 : arrows.bottom * 3 / 4});
    }
    void OpenList(const std::wstring& combo) override {
        SetFocus(Handle(combo));
        SendMessageW(Handle(combo), CB_SHOWDROPDOWN, TRUE, 0);
        Pump();
    }
    void CloseList(const std::wstring& combo) override {
        SendMessageW(Handle(combo), CB_SHOWDROPDOWN, FALSE, 0);
        Pump();
    }
    void ClickItem(const std::wstring& combo, int index) override {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetComboBoxInfo(Handle(combo), &info));
        RECT item{};
        SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        Click(info.hwndList, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    }
    // Files dropped from Explorer on a window that takes them.
    void Drop(const std::vector<std::filesystem::path>& files) override {
        EXPECT_NE(GetWindowLongPtrW(Window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
        std::vector<std::wstring> paths;
        for (const auto& file : files) paths.push_back(file.wstring());
        HGLOBAL drop = DroppedFiles(paths);
        ASSERT_NE(drop, nullptr);
        ASSERT_TRUE(PostMessageW(Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
        Pump();
    }
    void HideAndShow() override {
        ShowWindow(Window(), SW_HIDE);
        ShowWindow(Window(), SW_SHOW);
        SetForegroundWindow(Window());
        Pump();
    }
    void MinimiseAndRestore() override {
        ShowWindow(Window(), SW_MINIMIZE);
        Pump();
        ShowWindow(Window(), SW_RESTORE);
        Pump();
    }

    // A control by the driver's name: a labelled edit's label is
    // "name.EditLabel".
    HWND Handle(const std::wstring& control) const {
        const std::wstring suffix = L".EditLabel";
        if (control.size() > suffix.size() && control.ends_with(suffix))
            return LabelOf(control.substr(0, control.size() - suffix.size()).c_str());
        return Named(control.c_str());
    }
    static std::wstring NameOf(HWND window) {
        for (const TControl* control : Form1->Controls())
            if (Of(control) == window) return control->Name;
        return L"";
    }
    static TRect Rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
};

}  // namespace

std::unique_ptr<WindowDriver> NewWindowDriver() { return std::make_unique<Win32Driver>(); }

namespace {

// The tests of what only the native controls have.
struct Win32Window : ::testing::Test, Win32Driver {};

// "Scegli" asks the system's dialog for one existing CSV file from the
// program's folder, with room for the longest path.
TEST_F(Win32Window, TheOpenDialogIsAskedAsTheWindowAsksIt) {
    folder.Write("Movimenti.trk", ReadFile(ZIRORUZE_BUNDLED_LAYOUT));
    const fs::path source = folder.Write("movimenti.csv", ReadFile(ZIRORUZE_EXAMPLE));
    TForm1* form = Start({});

    std::optional<OPENFILENAMEW> asked;
    std::wstring filter;
    std::wstring initialDir;
    Backend().SetOpenDialogHook([&](const OPENFILENAMEW& box) -> std::optional<std::wstring> {
        asked = box;
        const wchar_t* end = box.lpstrFilter;
        while (*end != L'\0' || *(end + 1) != L'\0') ++end;
        filter.assign(box.lpstrFilter, end + 2);
        initialDir = box.lpstrInitialDir;
        return source.wstring();
    });
    Click(form->spbOpenSource);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(std::wstring(asked->lpstrTitle), L"Scegli il file da spezzettare");
    constexpr wchar_t kFilter[] = L"File CSV  (*.CSV)\0*.CSV\0File di testo (*.TXT)\0*.TXT\0Tutti i file (*.*)\0*.*\0";
    EXPECT_EQ(filter, std::wstring(kFilter, std::size(kFilter)));
    EXPECT_EQ(asked->nFilterIndex, 1u);
    EXPECT_EQ(fs::path(initialDir), folder.Path() / "");
    EXPECT_EQ(asked->Flags & (OFN_FILEMUSTEXIST | OFN_EXPLORER), static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_EXPLORER));
    EXPECT_GE(asked->nMaxFile, 32768u);
    EXPECT_EQ(TextOf(Of(form->lbeFileIn)), source.wstring());
}

// Installed, the dialog opens in the user's Documents; then beside the last
// source given, a dropped one too, with no name whose folder would take over.
TEST_F(Win32Window, TheDialogOpensInTheDocumentsThenBesideTheLastSource) {
    folder.Write("Movimenti.trk", ReadFile(ZIRORUZE_BUNDLED_LAYOUT));
    folder.Write("installato.txt", "");
    fs::create_directory(folder.Path() / "altri");
    fs::create_directory(folder.Path() / "vuota");
    const fs::path chosen = folder.Write(fs::path("altri") / "movimenti.csv", ReadFile(ZIRORUZE_EXAMPLE));
    const fs::path dropped = folder.Write(fs::path("vuota") / "movimenti.csv", "");
    PWSTR known = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &known)));
    const fs::path documents(known);
    CoTaskMemFree(known);
    TForm1* form = Start({});
    std::vector<std::pair<fs::path, std::wstring>> opened;
    Backend().SetOpenDialogHook([&](const OPENFILENAMEW& box) -> std::optional<std::wstring> {
        opened.emplace_back(box.lpstrInitialDir != nullptr ? box.lpstrInitialDir : L"", box.lpstrFile);
        return chosen.wstring();
    });
    Click(form->spbOpenSource);
    form->FormDropFiles(form, {dropped.wstring()});
    Click(form->spbOpenSource);
    Click(form->spbOpenSource);
    const std::vector<std::pair<fs::path, std::wstring>> expected = {
        {documents / "", L""}, {folder.Path() / "vuota" / "", L""}, {folder.Path() / "altri" / "", L""}};
    EXPECT_EQ(opened, expected);
}

TEST_F(Win32Window, TheWindowHasACaptionBar) {
    Start({"Movimenti.trk"});
    EXPECT_NE(GetWindowLongPtrW(Window(), GWL_STYLE) & WS_CAPTION, 0);
}

// The program's end, whether at the start or by "Esci", posts the loop's
// quit message.
TEST_F(Win32Window, NoLayoutPostsTheQuitMessage) {
    Start({});
    ASSERT_TRUE(Application->Terminated);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Win32Window, EsciPostsTheQuitMessage) {
    TForm1* form = Start({"Movimenti.trk"});
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    Click(form->spbEnd);
    EXPECT_TRUE(Application->Terminated);
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// The text and list questions are a dialog of their own, owned by the
// window: the prompt, the value proposed in an edit or a drop-down list, OK
// and "Annulla"; Enter takes the value typed, "Annulla" cancels.
TEST_F(Win32Window, TheTextAndListQuestionsAreADialogWithPromptValueAndButtons) {
    folder.Write("Movimenti.trk", ReadFile(ZIRORUZE_BUNDLED_LAYOUT));
    Start({});
    const auto textOf = [](HWND window) {
        std::wstring text(512, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return text;
    };
    struct Asked {
        std::wstring caption, prompt, value, ok, cancel;
        LRESULT items;
        bool owned;
        // The prompt's lines, wrapped as the static wraps them, fit in it.
        bool promptFits;
    };
    // Wrapped at the static's width in its font, the prompt's height.
    const auto promptFits = [](HWND prompt) {
        RECT client{};
        GetClientRect(prompt, &client);
        HDC dc = GetDC(prompt);
        const HGDIOBJ earlier = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(prompt, WM_GETFONT, 0, 0)));
        std::wstring text(1024, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(prompt, text.data(), static_cast<int>(text.size()))));
        RECT needed{0, 0, client.right, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, earlier);
        ReleaseDC(prompt, dc);
        return needed.bottom <= client.bottom;
    };
    std::vector<Asked> asked;
    std::function<void(HWND dialog, HWND field)> answer;
    Backend().SetInputDialogHook([&](HWND dialog) {
        HWND field = GetDlgItem(dialog, vcl::Win32Backend::kInputValueId);
        asked.push_back({textOf(dialog), textOf(GetDlgItem(dialog, vcl::Win32Backend::kInputPromptId)), textOf(field),
                         textOf(GetDlgItem(dialog, IDOK)), textOf(GetDlgItem(dialog, IDCANCEL)),
                         SendMessageW(field, CB_GETCOUNT, 0, 0), GetWindow(dialog, GW_OWNER) == Window(),
                         promptFits(GetDlgItem(dialog, vcl::Win32Backend::kInputPromptId))});
        answer(dialog, field);
    });
    const auto cancel = [](HWND dialog, HWND) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };

    std::wstring value = L"estratto";
    answer = [](HWND, HWND field) {
        SetWindowTextW(field, L"Banca");
        PostMessageW(field, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(field, WM_KEYUP, VK_RETURN, 0);
    };
    EXPECT_TRUE(Application->InputQuery(L"Nuovo", L"Nome:", value));
    EXPECT_EQ(value, L"Banca");
    answer = cancel;
    EXPECT_FALSE(Application->InputQuery(L"Nuovo", L"Nome:", value));
    EXPECT_EQ(value, L"Banca");

    const std::vector<std::wstring> cells{L"Movimento", L"Sottoconto", L"Importo"};
    int index = 1;
    answer = [](HWND dialog, HWND field) {
        SendMessageW(field, CB_SETCURSEL, 2, 0);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    const std::wstring longPrompt =
        L"L'intestazione del file non nomina la colonna del campo CENTRO_COSTO, che il "
        L"programma usa per i centri di costo di ogni riga.\nScegli la colonna che lo "
        L"contiene tra quelle della prima riga del file:";
    EXPECT_TRUE(Application->InputChoice(L"Nuovo", longPrompt, cells, index));
    EXPECT_EQ(index, 2);
    answer = cancel;
    EXPECT_FALSE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    EXPECT_EQ(index, 2);
    Backend().SetInputDialogHook(nullptr);

    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].caption, L"Nuovo");
    EXPECT_EQ(asked[0].prompt, L"Nome:");
    EXPECT_EQ(asked[0].value, L"estratto");
    EXPECT_EQ(asked[0].ok, L"OK");
    EXPECT_EQ(asked[0].cancel, L"Annulla");
    EXPECT_TRUE(asked[0].owned);
    EXPECT_EQ(asked[2].prompt, longPrompt);
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_TRUE(asked[i].promptFits) << "question " << i;
    EXPECT_EQ(asked[2].items, 3);
    // The proposed item is the one shown.
    EXPECT_EQ(asked[2].value, L"Sottoconto");
    EXPECT_EQ(asked[3].value, L"Importo");
}

// The question before a deletion for good is the system's Yes/No box with
// "No" as its default button: Enter keeps the files.
TEST_F(Win32Window, TheDeletionQuestionIsAYesNoBoxThatDefaultsToNo) {
    Backend().SetMessageBoxHook(nullptr);
    std::atomic<bool> found{false};
    std::atomic<bool> closedByEnter{false};
    std::thread user([&] {
        for (int tries = 0; tries < 500; ++tries) {
            const HWND box = FindWindowW(L"#32770", L"Conferma");
            if (box == nullptr) {
                Sleep(20);
                continue;
            }
            found = true;
            // Enter once the box has taken the keyboard.
            Sleep(100);
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
            PostMessageW(box, WM_KEYUP, VK_RETURN, 0);
            for (int wait = 0; wait < 100 && IsWindow(box); ++wait) Sleep(20);
            closedByEnter = !IsWindow(box);
            // A box that Enter did not close is closed with its "No".
            if (!closedByEnter) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
            return;
        }
    });
    const int answer = Application->MessageBox(L"Cancellarli?", L"Conferma", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    user.join();
    ASSERT_TRUE(found) << "no box appeared";
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(answer, IDNO);
}

TEST_F(Win32Window, AWindowThatTheActivationHandlerShowsDoesNotStartItAgain) {
    // A real message box takes the activation and gives it back to the
    // window when it goes, while the handler still waits on it.
    Backend().SetMessageBoxHook([this](const std::wstring& text, const std::wstring& caption, UINT type) {
        boxes.push_back({caption, text, Look(type)});
        HWND box = CreateWindowExW(0, L"STATIC", caption.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, Window(),
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        SetActiveWindow(box);
        DestroyWindow(box);
        SetActiveWindow(Window());
        return IDOK;
    });
    Start({});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Application->Terminated);
}

TEST_F(Win32Window, ClosingTheWindowEndsTheProgramWithoutDestroyingIt) {
    Start({"Movimenti.trk"});
    PostMessageW(Window(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(Application->Terminated);
    EXPECT_TRUE(IsWindow(Window()));
    EXPECT_FALSE(IsWindowVisible(Window()));
}

TEST_F(Win32Window, EnterAndEscInTheControlsLeaveTheWindowAsItIs) {
    TForm1* form = Start({"Movimenti.trk"});
    int clicks = 0;
    form->spbOpenSource->OnClick = [&](TObject*) { ++clicks; };
    for (const TControl* control :
         std::initializer_list<const TControl*>{form->lbeFileIn, form->memUser, form->cboTrack}) {
        SetFocus(Of(control));
        Key(Of(control), VK_RETURN);
        Key(Of(control), VK_ESCAPE);
        PostMessageW(Of(control), WM_CHAR, VK_ESCAPE, 1);
        Pump();
    }
    EXPECT_FALSE(Application->Terminated);
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(boxes.empty());

    // Tab and Shift+Tab walk the tab order, also out of the log.
    SetFocus(Of(form->lbeFileIn));
    Key(Of(form->lbeFileIn), VK_TAB);
    EXPECT_EQ(GetFocus(), Of(form->lbeOutputFolder));
    SetFocus(Of(form->memUser));
    Key(Of(form->memUser), VK_TAB);
    EXPECT_EQ(GetFocus(), Of(form->cboTrack));
}

TEST_F(Win32Window, ALogClearedAndRefilledShowsOnlyItsNewLines) {
    TForm1* form = Start({"Movimenti.trk"});
    TStringList& lines = *form->memUser->Lines;
    lines.Add(L"Controlli preliminari superati");
    lines.Add(L"Scrittura del mov. n. 1 (econ.)");
    Pump();

    // Cleared and refilled to the length it had, then to a greater one,
    // each in one handler.
    lines.Clear();
    lines.Add(L"Controlli preliminari falliti");
    lines.Add(L"Esecuzione del programma interrotta");
    Pump();
    EXPECT_EQ(TextOf(Of(form->memUser)), L"Controlli preliminari falliti\r\nEsecuzione del programma interrotta");
    lines.Clear();
    for (const wchar_t* line : {L"Scrittura del mov. n. 1 (econ.)", L"Scrittura del mov. n. 2 (patrim.)",
                                L"Esecuzione del programma terminata"})
        lines.Add(line);
    Pump();
    EXPECT_EQ(TextOf(Of(form->memUser)),
              L"Scrittura del mov. n. 1 (econ.)\r\nScrittura del mov. n. 2 (patrim.)\r\n"
              L"Esecuzione del programma terminata");

    // Lines added after the clear within an update, as a run adds them.
    lines.Clear();
    lines.BeginUpdate();
    lines.Add(L"Controlli preliminari superati");
    lines.Add(L"Scrittura del mov. n. 1 (econ.)");
    lines.Add(L"Scrittura del mov. n. 2 (patrim.)");
    lines.EndUpdate();
    lines.Add(L"Esecuzione del programma terminata");
    Pump();
    EXPECT_EQ(TextOf(Of(form->memUser)),
              L"Controlli preliminari superati\r\nScrittura del mov. n. 1 (econ.)\r\n"
              L"Scrittura del mov. n. 2 (patrim.)\r\nEsecuzione del programma terminata");
}

// A log line stays one line however long, as on Qt: the log scrolls
// sideways to show the rest.
TEST_F(Win32Window, LongLogLinesStayWholeAndScrollSideways) {
    TForm1* form = Start({"Movimenti.trk"});
    HWND memo = Of(form->memUser);
    const std::wstring longLine = L"Il file sottomesso al programma non è bilanciato " + std::wstring(400, L'x');
    form->memUser->Lines->Add(longLine);
    form->memUser->Lines->Add(L"Controlli preliminari falliti");
    Pump();
    EXPECT_EQ(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(memo, EM_LINELENGTH, 0, 0), static_cast<LRESULT>(longLine.size()));
    const LONG_PTR style = GetWindowLongPtrW(memo, GWL_STYLE);
    EXPECT_NE(style & WS_HSCROLL, 0);
    EXPECT_NE(style & ES_AUTOHSCROLL, 0);
    SCROLLINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(memo, SB_HORZ, &bar));
    EXPECT_GT(bar.nMax - bar.nMin + 1, static_cast<int>(bar.nPage));

    // A long line added last leaves the log showing the start of its lines.
    form->memUser->Lines->Add(longLine);
    Pump();
    EXPECT_EQ(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(GetScrollPos(memo, SB_HORZ), 0);
}

// Moved to a monitor of another resolution, Windows suggests the window's
// new rectangle: the window takes it and lays its controls out again for
// the resolution the window then has. Wine cannot move a window to another
// resolution, so the message carries the one it has.
TEST_F(Win32Window, AChangeOfResolutionTakesTheSuggestedRectangle) {
    TForm1* form = Start({"Movimenti.trk"});
    RECT frame;
    GetWindowRect(Window(), &frame);
    const RECT suggested{frame.left + 10, frame.top + 20,
                         frame.right + 10 + Scaled(described::kWidenedWidth - described::kWindow.clientWidth),
                         frame.bottom + 20 + Scaled(described::kWidenedHeight - described::kWindow.clientHeight)};
    const UINT dpi = GetDpiForWindow(Window());
    const LONG fontHeight = FontHeightOf(Of(form->lbeFileIn));
    ASSERT_NE(fontHeight, 0);
    SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Pump();

    RECT now;
    GetWindowRect(Window(), &now);
    EXPECT_EQ(Describe(now), Describe(suggested));
    ExpectWidenedPlaces(*this);
    // The fonts follow the resolution, here the same one.
    EXPECT_EQ(FontHeightOf(Of(form->lbeFileIn)), fontHeight);
}

}  // namespace

namespace {

// A source in a folder with a blank, named with a letter beyond ASCII.
fs::path PlainSource(const ProgramFolder& folder) {
    folder.Write("Movimenti.trk", ReadFile(ZIRORUZE_BUNDLED_LAYOUT));
    fs::create_directory(folder.Path() / L"prima nota");
    return folder.Write(fs::path(L"prima nota") / L"movimenti però.csv", ReadFile(ZIRORUZE_EXAMPLE));
}

// "Apri con" and a file dropped on the program's icon: Windows quotes the
// path on the command line.
TEST_F(Win32Window, AFileOnTheCommandLineIsTakenAtTheStart) {
    const fs::path source = PlainSource(folder);
    Backend().SetCommandLine(L"\"C:\\Programmi\\Ziroruze\\ziroruze.exe\" \"" + source.wstring() + L"\"");
    TForm1* form = Start({});
    ASSERT_FALSE(form->FFirstActivate);
    // The log shows once the activation's messages went through.
    Pump();

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TextOf(Of(form->lbeFileIn)), source.wstring());
    EXPECT_EQ(TextOf(Of(form->lbeRowCount)), L"36");
    EXPECT_EQ(TextOf(Of(form->memUser)), L"Controlli preliminari superati");
    EXPECT_TRUE(IsWindowEnabled(Of(form->spbExecute)));
}

}  // namespace
