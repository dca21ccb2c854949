#pragma once
// The window on a real backend as the tests that every real backend passes
// drive it (RealWindowTest.cpp): the program started in a fresh folder, its
// controls found by name, clicked and typed into as the user's mouse and
// keyboard do, and what the native controls show read back. Each backend's
// test file implements it and keeps beside it the tests of what only that
// backend has (WindowQtTest.cpp, WindowWin32Test.cpp).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/WindowDescription.h"
#include "vcl/Application.h"
#include "vcl/Control.h"

class TForm1;

class WindowDriver {
public:
    // A message box as the user saw it: look is "error, OK" for an error
    // box with OK alone, and describes any other.
    struct Shown {
        std::wstring caption;
        std::wstring text;
        std::string look;
    };

    virtual ~WindowDriver() = default;

    // The program's own folder, fresh for each test.
    virtual std::filesystem::path Folder() const = 0;
    // The program started with these empty layout files beside it, its
    // window shown and activated as the message loop shows it.
    virtual TForm1* Start(const std::vector<std::string>& layouts) = 0;
    // The open dialog, from now on, chooses this file.
    virtual void AnswerOpenDialog(const std::filesystem::path& file) = 0;
    // The next questions for a text or one of a list take these answers in
    // turn (the text typed, or the item chosen) with OK, the ones after
    // them "Annulla".
    virtual void AnswerQuestions(const std::vector<std::wstring>& answers) = 0;
    // Lets what the controls posted through the event loop.
    virtual void Settle() = 0;
    virtual void SaveScreenshot(const std::string& name) = 0;

    // Controls are named as on the form; "name.EditLabel" is the label of a
    // labelled edit.
    virtual std::wstring Caption() = 0;
    // The client area, in the backend's pixels.
    virtual TRect Client() = 0;
    // The backend's pixels for pixels at 96 dots per inch.
    virtual int Scaled(int pixels) = 0;
    // The window's client area resized to these pixels at 96 dots per inch.
    virtual void Resize(int width, int height) = 0;
    virtual bool WindowShown() = 0;
    // A control's text; the log's lines joined by LineEnd().
    virtual std::wstring Text(const std::wstring& control) = 0;
    virtual std::wstring LineEnd() = 0;
    virtual bool Visible(const std::wstring& control) = 0;
    virtual bool Enabled(const std::wstring& control) = 0;
    // In the client area, in the backend's pixels.
    virtual TRect Place(const std::wstring& control) = 0;
    // Width and height of the control's text in its own font.
    virtual TRect TextExtent(const std::wstring& control) = 0;
    // Whether the font sets a drop-down list's height, not its bounds.
    virtual bool FontSetsComboHeight() = 0;
    // The backend's own checks of how it realises a control of the
    // description: the native kind, read-only, bold and colour.
    virtual void ExpectRealises(const described::Control& control) = 0;
    // The focusable control that Tab moves to from this one.
    virtual std::wstring NextInTabOrder(const std::wstring& control) = 0;
    virtual std::wstring Focused() = 0;
    virtual int ItemCount(const std::wstring& combo) = 0;
    // -1 when nothing is selected.
    virtual int Selected(const std::wstring& combo) = 0;
    virtual int ProgressPosition() = 0;
    // The position the native up-down holds; none where it holds none.
    virtual std::optional<int> UpDownPosition() = 0;

    // A left click in the middle of the control.
    virtual void Click(const std::wstring& control) = 0;
    // The edit's whole text selected, then these keys typed.
    virtual void Retype(const std::wstring& edit, const std::wstring& text) = 0;
    // These keys typed at the end of the edit's text.
    virtual void TypeAtEnd(const std::wstring& edit, const std::wstring& text) = 0;
    enum class Arrow { Up, Down };
    virtual void Press(const std::wstring& control, Arrow key) = 0;
    virtual void ClickArrow(Arrow arrow) = 0;
    // The drop-down list's list opened, closed with no choice, or the item
    // at index clicked in it.
    virtual void OpenList(const std::wstring& combo) = 0;
    virtual void CloseList(const std::wstring& combo) = 0;
    virtual void ClickItem(const std::wstring& combo, int index) = 0;
    // Files dropped on the window, as from the file manager.
    virtual void Drop(const std::vector<std::filesystem::path>& files) = 0;
    // The window hidden and shown again, then activated.
    virtual void HideAndShow() = 0;
    virtual void MinimiseAndRestore() = 0;

    // What the message boxes showed since the start, in order.
    std::vector<Shown> boxes;
    // The buttons the next message boxes answer in turn; OK after them.
    std::vector<int> boxAnswers;

protected:
    int NextBoxAnswer() {
        if (boxAnswers.empty()) return IDOK;
        const int answer = boxAnswers.front();
        boxAnswers.erase(boxAnswers.begin());
        return answer;
    }
};

// The driver of the backend this test program is built for.
std::unique_ptr<WindowDriver> NewWindowDriver();

// Every control where the description puts it in the window widened as the
// description has it, at the resolution the window has.
void ExpectWidenedPlaces(WindowDriver& window);
