// The window on the native Win32 controls, under Windows or wine: the
// controls are driven with the messages the user's mouse and keyboard send.
// Message boxes and the open dialog answer through the backend's hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// A place as the description gives it: a combo box is as high as its font
// makes its field, a label as wide and high as its text.
std::string Compared(described::Kind kind, RECT place) {
    if (kind == described::Kind::ComboBox) place.bottom = place.top;
    if (kind == described::Kind::Label) place = {place.left, place.top, place.left, place.top};
    return Describe(place);
}

struct Shown {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

fs::path ScreenshotFolder() {
    const char* folder = std::getenv("ZIRORUZE_SCREENSHOTS");
    return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path(ZIRORUZE_SCREENSHOTS);
}

// The program in a fresh folder with its layouts, its window shown and
// activated as the message loop shows it.
struct Win32Window : ::testing::Test {
    ProgramFolder folder;
    std::vector<Shown> boxes;

    Win32Window() {
        Application->SetBackend(&Backend());
        Application->Reset();
        Backend().DiscardQuit();
        // Started without a file, whatever this program's own arguments.
        Backend().SetCommandLine(L"ziroruze.exe");
        Backend().SetMessageBoxHook([this](const std::wstring& text, const std::wstring& caption, UINT type) {
            boxes.push_back({text, caption, type});
            return IDOK;
        });
    }
    ~Win32Window() override {
        Application->Reset();
        Backend().DiscardQuit();
        Backend().SetMessageBoxHook(nullptr);
        Backend().SetOpenDialogHook(nullptr);
        Application->SetBackend(nullptr);
    }

    TForm1* Start(const std::vector<std::string>& layouts) {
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
    int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(GetDpiForWindow(Window())), 96); }
    RECT Scaled(const TRect& r) const { return {Scaled(r.Left), Scaled(r.Top), Scaled(r.Right), Scaled(r.Bottom)}; }
    // The window widened as the description has it (at the resolution it
    // has): every control where the description puts it then.
    void ExpectWidenedPlaces() {
        EXPECT_EQ(Form1->ClientWidth.Get(), described::kWidenedWidth);
        EXPECT_EQ(Form1->ClientHeight.Get(), described::kWidenedHeight);
        for (const auto& placed : described::kWidenedPlaces) {
            const described::Control& d = described::ByName(placed.name);
            EXPECT_EQ(Compared(d.kind, PlaceOf(Named(d.name))), Compared(d.kind, Scaled(placed.bounds))) << d.Name();
            // An edit's label follows it.
            if (d.kind == described::Kind::LabeledEdit) {
                EXPECT_EQ(PlaceOf(LabelOf(d.name)).left, Scaled(placed.bounds.Left)) << d.Name();
            }
        }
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
    // Saved as name.png at 100 % scaling, as name-150.png at 150 %.
    void SaveScreenshot(const std::string& name) {
        const UINT dpi = GetDpiForWindow(Window());
        std::string file = name;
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
};

TEST_F(Win32Window, StartUpShowsEveryControlNativelyWhereTheDescriptionPutsIt) {
    TForm1* form = Start({"Movimenti.trk"});
    ASSERT_FALSE(form->FFirstActivate) << "the window was never activated";
    EXPECT_EQ(TextOf(Window()), described::kWindow.activeCaption);
    RECT client;
    GetClientRect(Window(), &client);
    EXPECT_EQ(client.right, Scaled(described::kWindow.clientWidth));
    EXPECT_EQ(client.bottom, Scaled(described::kWindow.clientHeight));
    EXPECT_NE(GetWindowLongPtrW(Window(), GWL_STYLE) & WS_CAPTION, 0);

    for (const described::Control& d : described::kControls) {
        const std::string name = d.Name();
        HWND window = Named(d.name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(ClassOf(window), WindowClassOf(d.kind)) << name;
        EXPECT_TRUE(IsWindowVisible(window)) << name;
        EXPECT_EQ(IsWindowEnabled(window) != FALSE, d.enabled) << name;
        const RECT actual = PlaceOf(window);
        EXPECT_EQ(Compared(d.kind, actual), Compared(d.kind, Scaled(d.bounds))) << name;
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        if (d.kind == described::Kind::LabeledEdit || d.kind == described::Kind::Memo) {
            EXPECT_EQ((style & ES_READONLY) != 0, d.readOnly) << name;
        }
        if (d.kind == described::Kind::SpeedButton || d.kind == described::Kind::Label) {
            EXPECT_EQ(TextOf(window), d.caption) << name;
        }
        if (d.kind != described::Kind::LabeledEdit) continue;
        EXPECT_EQ(TextOf(window), d.text) << name;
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

        // The label below its edit, wide and high enough for its whole text.
        HWND label = LabelOf(d.name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(ClassOf(label), L"Static") << name;
        EXPECT_EQ(TextOf(label), d.caption) << name;
        const RECT place = PlaceOf(label);
        EXPECT_EQ(place.left, actual.left) << name;
        EXPECT_EQ(place.top, Scaled(described::LabelTop(d))) << name;
        SIZE text{};
        const std::wstring caption = TextOf(label);
        {
            const vcl::win32::WindowDC measuring(label, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
            GetTextExtentPoint32W(measuring.Get(), caption.c_str(), static_cast<int>(caption.size()), &text);
        }
        EXPECT_GE(place.right - place.left, text.cx) << name;
        EXPECT_GE(place.bottom - place.top, text.cy) << name;
    }

    // The labels of one row keep clear of each other.
    const int rowTop = described::ByName(L"Label1").bounds.Top;
    std::vector<RECT> row;
    for (const TControl* control : form->Controls())
        if (dynamic_cast<const TLabel*>(control) != nullptr && control->Top == rowTop)
            row.push_back(PlaceOf(Of(control)));
    std::sort(row.begin(), row.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    ASSERT_EQ(static_cast<int>(row.size()), described::LabelsAt(rowTop));
    for (std::size_t i = 1; i < row.size(); ++i) EXPECT_LE(row[i - 1].right, row[i].left) << i;

    HWND combo = Of(form->cboTrack);
    EXPECT_EQ(GetWindowLongPtrW(combo, GWL_STYLE) & 0x3, CBS_DROPDOWNLIST);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(TextOf(combo), L"Movimenti");
    EXPECT_EQ(SendMessageW(Of(form->udRowPerBlock), UDM_GETPOS32, 0, 0), 198);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(Of(form->udRowPerBlock), UDM_GETBUDDY, 0, 0)), Of(form->lbeBlockNum));
    EXPECT_NE(GetWindowLongPtrW(Of(form->memUser), GWL_STYLE) & ES_MULTILINE, 0);

    // Tab goes through the focusable controls in the description's order,
    // and from the last back to the first.
    std::vector<HWND> chain;
    std::vector<HWND> expected;
    HWND at = Of(form->lbeFileIn);
    for (const described::Control* control : described::InTabOrder(true)) {
        expected.push_back(Named(control->name));
        chain.push_back(at);
        at = GetNextDlgTabItem(Window(), at, FALSE);
    }
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(at, Of(form->lbeFileIn));
    EXPECT_EQ(GetFocus(), Of(form->lbeFileIn));

    SaveScreenshot("main-window-win32");
}

TEST_F(Win32Window, AfterACheckAndARunTheWindowShowsTotalsAndLog) {
    folder.Write("Movimenti.trk", ReadFile(ZIRORUZE_BUNDLED_LAYOUT));
    fs::create_directory(folder.Path() / "dati");
    const fs::path source = folder.Write(fs::path("dati") / "movimenti.csv", ReadFile(ZIRORUZE_EXAMPLE));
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
    Click((form->spbOpenSource));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(std::wstring(asked->lpstrTitle), L"Scegli il file da spezzettare");
    constexpr wchar_t kFilter[] = L"File CSV  (*.CSV)\0*.CSV\0File di testo (*.TXT)\0*.TXT\0Tutti i file (*.*)\0*.*\0";
    EXPECT_EQ(filter, std::wstring(kFilter, std::size(kFilter)));
    EXPECT_EQ(asked->nFilterIndex, 1u);
    EXPECT_EQ(fs::path(initialDir), folder.Path() / "");
    EXPECT_EQ(asked->Flags & (OFN_FILEMUSTEXIST | OFN_EXPLORER), static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_EXPLORER));
    EXPECT_GE(asked->nMaxFile, 32768u);

    ASSERT_TRUE(IsWindowEnabled(Of(form->spbExecute)));
    Click((form->spbExecute));

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TextOf(Of(form->memUser)),
              L"Controlli preliminari superati\r\nScrittura del mov. n. 1 (econ.)\r\n"
              L"Scrittura del mov. n. 2 (patrim.)\r\nEsecuzione del programma terminata");
    EXPECT_EQ(TextOf(Of(form->lbeFileIn)), source.wstring());
    EXPECT_EQ(fs::path(TextOf(Of(form->lbeOutputFolder))), folder.Path() / "dati" / "MovimentiDatev" / "");
    EXPECT_EQ(TextOf(Of(form->lbeRowCount)), L"36");
    EXPECT_EQ(TextOf(Of(form->lbeTotaleE)), L"15999.30");
    EXPECT_EQ(TextOf(Of(form->lbeTotaleP)), L"-15999.30");
    EXPECT_FALSE(IsWindowEnabled(Of(form->cboTrack)));
    EXPECT_EQ(SendMessageW(Of(form->ProgressBar1), PBM_GETPOS, 0, 0), form->ProgressBar1->Min.Get());
    EXPECT_TRUE(fs::exists(folder.Path() / "dati" / "MovimentiDatev" / "movimenti_BL.CSV"));

    SaveScreenshot("main-window-win32-after-run");
}

TEST_F(Win32Window, NoLayoutShowsTheMessageOnceAndEnds) {
    Start({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find(L"\r\n")),
              L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'");
    EXPECT_EQ(boxes[0].caption, L"Errore!");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(Application->Terminated);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    // The window goes away and comes back: still one message.
    ShowWindow(Window(), SW_HIDE);
    ShowWindow(Window(), SW_SHOW);
    SetForegroundWindow(Window());
    Pump();
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Win32Window, AWindowThatTheActivationHandlerShowsDoesNotStartItAgain) {
    // A real message box takes the activation and gives it back to the
    // window when it goes, while the handler still waits on it.
    Backend().SetMessageBoxHook([this](const std::wstring& text, const std::wstring& caption, UINT type) {
        boxes.push_back({text, caption, type});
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

TEST_F(Win32Window, ClicksReachTheHandlersAndErrorsStopAtTheBoundary) {
    TForm1* form = Start({"Movimenti.trk"});
    HWND edit = Of(form->lbeSicTransit);
    SetFocus(edit);
    form->spbOpenSource->OnClick = [](TObject*) { throw std::wstring(L"Impossibile aprire il file"); };
    Click((form->spbOpenSource));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Errore!");
    EXPECT_EQ(boxes[0].text, L"Impossibile aprire il file.");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(IsWindowVisible(Window()));
    // A speed button takes no focus: the edit keeps it.
    EXPECT_EQ(GetFocus(), edit);

    int executed = 0;
    form->spbExecute->OnClick = [&](TObject*) { ++executed; };
    Click((form->spbExecute));
    EXPECT_EQ(executed, 0);  // disabled
    form->spbExecute->Enabled = true;
    EXPECT_TRUE(IsWindowEnabled(Of(form->spbExecute)));
    Click((form->spbExecute));
    EXPECT_EQ(executed, 1);

    EXPECT_FALSE(Application->Terminated);
    Click((form->spbEnd));
    EXPECT_TRUE(Application->Terminated);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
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

TEST_F(Win32Window, ChoosingInTheDropDownFiresOnCloseUpAfterTheSelection) {
    TForm1* form = Start({"Movimenti.trk", "Paghe.trk"});
    std::vector<int> closeUps;
    form->cboTrack->OnCloseUp = [&](TObject*) { closeUps.push_back(form->cboTrack->ItemIndex); };
    HWND combo = Of(form->cboTrack);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);

    // Opened and closed without a choice.
    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    EXPECT_EQ(closeUps, std::vector<int>{-1});

    // The second item clicked in the dropped list.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    Click(info.hwndList, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    EXPECT_EQ(closeUps, (std::vector<int>{-1, 1}));
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 1);
    EXPECT_EQ(form->cboTrack->Text.Get(), form->cboTrack->Items->Strings(1));

    // Chosen with the keyboard on the closed list: a selection, no close-up.
    Key(combo, VK_UP);
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 0);
    EXPECT_EQ(closeUps.size(), 2u);

    // Code that selects shows in the window.
    form->cboTrack->ItemIndex = 1;
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(Win32Window, BuddyEditArrowsAndKeysMoveTheUpDown) {
    TForm1* form = Start({"Movimenti.trk"});
    HWND buddy = Of(form->lbeBlockNum);
    const auto retype = [&](const std::wstring& text) {
        SendMessageW(buddy, EM_SETSEL, 0, -1);
        Type(buddy, text);
    };
    retype(L"150");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 150);
    retype(L"50");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
    EXPECT_EQ(TextOf(buddy), L"50");
    retype(L"xy");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);

    HWND upDown = Of(form->udRowPerBlock);
    RECT arrows;
    GetClientRect(upDown, &arrows);
    const POINT up{arrows.right / 2, arrows.bottom / 4};
    const POINT down{arrows.right / 2, arrows.bottom * 3 / 4};
    Click(upDown, up);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 101);
    EXPECT_EQ(TextOf(buddy), L"101");
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 101);
    Click(upDown, down);
    EXPECT_EQ(TextOf(buddy), L"100");
    Click(upDown, down);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);

    // The arrow keys in the buddy step it too, within the range, and not
    // once the up-down is disabled.
    SetFocus(buddy);
    Key(buddy, VK_UP);
    Key(buddy, VK_UP);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 102);
    EXPECT_EQ(TextOf(buddy), L"102");
    for (int i = 0; i < 3; ++i) Key(buddy, VK_DOWN);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
    form->udRowPerBlock->Enabled = false;
    EXPECT_FALSE(IsWindowEnabled(upDown));
    Key(buddy, VK_UP);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
}

// Typed into the native edit, a number outside the range or no number at
// all is what "Esegui" refuses, not the up-down's corrected position.
TEST_F(Win32Window, RowsTypedIntoTheFieldAreWhatEseguiTakes) {
    folder.Write("Movimenti.trk", ReadFile(ZIRORUZE_BUNDLED_LAYOUT));
    fs::create_directory(folder.Path() / "dati");
    const fs::path source = folder.Write(fs::path("dati") / "movimenti.csv", ReadFile(ZIRORUZE_EXAMPLE));
    const fs::path output = folder.Path() / "dati" / "MovimentiDatev" / "movimenti_BL.CSV";
    TForm1* form = Start({});
    Backend().SetOpenDialogHook([&](const OPENFILENAMEW&) -> std::optional<std::wstring> { return source.wstring(); });
    Click(form->spbOpenSource);
    ASSERT_TRUE(IsWindowEnabled(Of(form->spbExecute)));

    HWND buddy = Of(form->lbeBlockNum);
    for (const std::wstring typed : {L"50", L"x250"}) {
        boxes.clear();
        SendMessageW(buddy, EM_SETSEL, 0, -1);
        Type(buddy, typed);
        Click(form->spbExecute);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"--rows vuole un numero da 100 a 198, non \"" + typed + L"\"");
        EXPECT_EQ(boxes[0].caption, L"Errore!");
        EXPECT_EQ(TextOf(buddy), typed);
        EXPECT_FALSE(fs::exists(output));
        EXPECT_TRUE(IsWindowEnabled(Of(form->spbExecute)));
    }

    boxes.clear();
    SendMessageW(buddy, EM_SETSEL, 0, -1);
    Type(buddy, L"150");
    Click(form->spbExecute);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fs::exists(output));
}

TEST_F(Win32Window, LogTextsAndProgressFromCodeShowInTheControls) {
    TForm1* form = Start({"Movimenti.trk"});
    form->memUser->Lines->Add(L"Controlli preliminari superati");
    form->memUser->Lines->Add(L"Esecuzione del programma terminata");
    // Shown once the handler that added them gives the loop its turn.
    Pump();
    EXPECT_EQ(TextOf(Of(form->memUser)), L"Controlli preliminari superati\r\nEsecuzione del programma terminata");

    // The log has no length limit: far beyond an edit's 30 000 characters.
    const std::wstring line(99, L'x');
    for (int i = 0; i < 2000; ++i) form->memUser->Lines->Add(line);
    Pump();
    const int expected = static_cast<int>(TextOf(Of(form->memUser)).size());
    EXPECT_EQ(expected, 30 + 2 + 34 + 2000 * (2 + 99));
    EXPECT_EQ(GetWindowTextLengthW(Of(form->memUser)), expected);
    form->memUser->Lines->Clear();
    form->memUser->Lines->Add(L"Di nuovo");
    Pump();
    EXPECT_EQ(TextOf(Of(form->memUser)), L"Di nuovo");

    form->lbeTotaleP->Text = L"1234.50";
    EXPECT_EQ(TextOf(Of(form->lbeTotaleP)), L"1234.50");
    HWND transit = Of(form->lbeSicTransit);
    SendMessageW(transit, EM_SETSEL, 9, 9);
    Type(transit, L"9");
    EXPECT_EQ(form->lbeSicTransit->Text.Get(), L"4601510519");

    form->ProgressBar1->Position = 40;
    EXPECT_EQ(SendMessageW(Of(form->ProgressBar1), PBM_GETPOS, 0, 0), 40);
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

TEST_F(Win32Window, ResizingKeepsAnchorsAndBottomAlignment) {
    Start({"Movimenti.trk"});
    RECT frame;
    GetWindowRect(Window(), &frame);
    SetWindowPos(Window(), nullptr, 0, 0,
                 frame.right - frame.left + Scaled(described::kWidenedWidth - described::kWindow.clientWidth),
                 frame.bottom - frame.top + Scaled(described::kWidenedHeight - described::kWindow.clientHeight),
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ExpectWidenedPlaces();

    // Minimised and restored, the controls stay where they were.
    ShowWindow(Window(), SW_MINIMIZE);
    Pump();
    ShowWindow(Window(), SW_RESTORE);
    Pump();
    ExpectWidenedPlaces();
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
    ExpectWidenedPlaces();
    // The fonts follow the resolution, here the same one.
    EXPECT_EQ(FontHeightOf(Of(form->lbeFileIn)), fontHeight);
}

}  // namespace

namespace {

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

// A source in a folder with a blank, named with a letter beyond ASCII.
fs::path PlainSource(const ProgramFolder& folder) {
    folder.Write("Movimenti.trk", ReadFile(ZIRORUZE_BUNDLED_LAYOUT));
    fs::create_directory(folder.Path() / L"prima nota");
    return folder.Write(fs::path(L"prima nota") / L"movimenti però.csv", ReadFile(ZIRORUZE_EXAMPLE));
}

TEST_F(Win32Window, AFileDroppedOnTheWindowIsTakenAsScegliTakesIt) {
    const fs::path source = PlainSource(folder);
    const fs::path second = folder.Write("secondo.csv", "");
    TForm1* form = Start({});
    ASSERT_FALSE(form->FFirstActivate);
    EXPECT_NE(GetWindowLongPtrW(Window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);

    HGLOBAL drop = DroppedFiles({source.wstring(), second.wstring()});
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(PostMessageW(Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0));
    Pump();

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TextOf(Of(form->lbeFileIn)), source.wstring());
    EXPECT_EQ(fs::path(TextOf(Of(form->lbeOutputFolder))), folder.Path() / L"prima nota" / "MovimentiDatev" / "");
    EXPECT_EQ(TextOf(Of(form->lbeRowCount)), L"36");
    EXPECT_EQ(TextOf(Of(form->memUser)), L"Controlli preliminari superati");
    EXPECT_TRUE(IsWindowEnabled(Of(form->spbExecute)));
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
