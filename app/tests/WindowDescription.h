#pragma once
// The main window as its form describes it, written once for the tests of
// every backend (headless, Qt, Win32): each control's place at 96 dots per
// inch, its anchors, caption and tab order, and how it starts.

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/Control.h"
#include "vcl/Graphics.h"

namespace described {

enum class Kind { LabeledEdit, SpeedButton, UpDown, ProgressBar, Memo, ComboBox, Label };

struct Control {
    const wchar_t* name;
    Kind kind;
    TRect bounds;  // in the client area
    TAnchors anchors{akLeft, akTop};
    TAlign align = alNone;
    // A button's caption, a labelled edit's label or a label's text.
    const wchar_t* caption = L"";
    int tabOrder = -1;          // -1: not in the tab order
    int labelSpacing = 0;       // between a labelled edit and its label below it
    const wchar_t* text = L"";  // an edit's text before the first run
    bool readOnly = false;
    bool enabled = true;
    bool bold = false;
    TColor fontColor = clDefault;  // clDefault: the form's

    // The edits, the log and the drop-down list take the focus; the
    // buttons, the up-down and the progress bar never do.
    bool TakesFocus() const { return kind == Kind::LabeledEdit || kind == Kind::Memo || kind == Kind::ComboBox; }
    std::string Name() const { return std::string(name, name + std::wcslen(name)); }
    friend void PrintTo(const Control& control, std::ostream* out) { *out << control.Name(); }
};

struct Window {
    const wchar_t* caption;        // before the window is first activated
    const wchar_t* activeCaption;  // after, with the revision
    int clientWidth;
    int clientHeight;
    int labelHeight;  // every label's, an edit's too
};

inline constexpr Window kWindow{L"Ziroruze", L"Ziroruze [Rev. 1.0.00/25]", 965, 314, 15};

inline constexpr TAnchors kLeftTopRight{akLeft, akTop, akRight};
inline constexpr TAnchors kTopRight{akTop, akRight};

// In the form's order of creation.
inline constexpr Control kControls[] = {
    {.name = L"lbeFileIn",
     .kind = Kind::LabeledEdit,
     .bounds = {4, 16, 881, 39},
     .anchors = kLeftTopRight,
     .caption = L"File da spezzettare in più tronconi",
     .tabOrder = 0,
     .labelSpacing = 1},
    {.name = L"spbOpenSource",
     .kind = Kind::SpeedButton,
     .bounds = {887, 15, 960, 40},
     .anchors = kTopRight,
     .caption = L"Scegli"},
    {.name = L"lbeOutputFolder",
     .kind = Kind::LabeledEdit,
     .bounds = {4, 72, 809, 95},
     .anchors = kLeftTopRight,
     .caption = L"Cartella di destinazione del risultato",
     .tabOrder = 1,
     .labelSpacing = 1,
     .readOnly = true,
     .bold = true,
     .fontColor = clBlue},
    {.name = L"spbExecute",
     .kind = Kind::SpeedButton,
     .bounds = {887, 73, 960, 98},
     .anchors = kTopRight,
     .caption = L"Esegui",
     .enabled = false},
    {.name = L"lbeBlockNum",
     .kind = Kind::LabeledEdit,
     .bounds = {815, 72, 863, 95},
     .anchors = kTopRight,
     .caption = L"Righe per mov.",
     .tabOrder = 2,
     .labelSpacing = 3,
     .text = L"198"},
    {.name = L"udRowPerBlock", .kind = Kind::UpDown, .bounds = {863, 72, 879, 95}, .anchors = kTopRight, .tabOrder = 3},
    {.name = L"ProgressBar1",
     .kind = Kind::ProgressBar,
     .bounds = {0, 303, 965, 314},
     .align = alBottom,
     .tabOrder = 4},
    {.name = L"lbeRowCount",
     .kind = Kind::LabeledEdit,
     .bounds = {412, 128, 517, 151},
     .anchors = kTopRight,
     .caption = L"Num.righe elaborate",
     .tabOrder = 5,
     .labelSpacing = 1},
    {.name = L"lbeTotaleP",
     .kind = Kind::LabeledEdit,
     .bounds = {524, 128, 699, 151},
     .anchors = kTopRight,
     .caption = L"Totale Patrimoniale",
     .tabOrder = 6,
     .labelSpacing = 1},
    {.name = L"memUser",
     .kind = Kind::Memo,
     .bounds = {0, 173, 965, 303},
     .align = alBottom,
     .tabOrder = 7,
     .readOnly = true},
    {.name = L"cboTrack", .kind = Kind::ComboBox, .bounds = {5, 128, 150, 151}, .tabOrder = 8},
    {.name = L"Label1", .kind = Kind::Label, .bounds = {8, 152, 130, 167}, .caption = L"Tracciato record del file"},
    {.name = L"spbEnd",
     .kind = Kind::SpeedButton,
     .bounds = {888, 126, 961, 151},
     .anchors = kTopRight,
     .caption = L"Esci"},
    {.name = L"lbeTotaleE",
     .kind = Kind::LabeledEdit,
     .bounds = {706, 128, 881, 151},
     .anchors = kTopRight,
     .caption = L"Totale Economico",
     .tabOrder = 9,
     .labelSpacing = 1},
    {.name = L"lbeSicTransit",
     .kind = Kind::LabeledEdit,
     .bounds = {180, 128, 273, 151},
     .anchors = kTopRight,
     .caption = L"Conto di transito",
     .tabOrder = 10,
     .labelSpacing = 1,
     .text = L"460151051",
     .bold = true,
     .fontColor = clRed},
};

inline const Control& ByName(const std::wstring& name) {
    for (const Control& control : kControls)
        if (control.name == name) return control;
    throw std::invalid_argument("no such control in the window's description");
}

// The controls in the tab order; with focusOnly, those the focus stops at.
inline std::vector<const Control*> InTabOrder(bool focusOnly) {
    std::vector<const Control*> order;
    for (const Control& control : kControls)
        if (control.tabOrder >= 0 && (!focusOnly || control.TakesFocus())) order.push_back(&control);
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    return order;
}

// Where a label's top stands: a labelled edit's below the edit.
inline int LabelTop(const Control& control) {
    return control.kind == Kind::LabeledEdit ? control.bounds.Bottom + control.labelSpacing : control.bounds.Top;
}

// The labels, an edit's included, whose top stands at top.
inline int LabelsAt(int top) {
    return static_cast<int>(std::count_if(std::begin(kControls), std::end(kControls), [top](const auto& control) {
        return (control.kind == Kind::LabeledEdit || control.kind == Kind::Label) && LabelTop(control) == top;
    }));
}

// The window widened by 200 and heightened by 100: the right column keeps
// to the right edge, the log and the progress bar to the bottom.
struct Placed {
    const wchar_t* name;
    TRect bounds;
};
constexpr int kWidenedWidth = 1165;
constexpr int kWidenedHeight = 414;
inline constexpr Placed kWidenedPlaces[] = {
    {L"lbeFileIn", {4, 16, 1081, 39}}, {L"spbEnd", {1088, 126, 1161, 151}},    {L"cboTrack", {5, 128, 150, 151}},
    {L"memUser", {0, 273, 1165, 403}}, {L"ProgressBar1", {0, 403, 1165, 414}}, {L"lbeTotaleE", {906, 128, 1081, 151}},
};

}  // namespace described
