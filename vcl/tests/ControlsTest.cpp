/*
 * Sets the controls' properties from code and checks how the model answers: notices to the widget,
 * fonts, layout, tab order, ranges and destruction. Each test gets its own form on a headless
 * backend and creates its controls with that form as owner, so no native window is needed. Where
 * the widget's side matters, a recording peer is attached first and its log checked afterwards;
 * elsewhere the properties are read back.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "vcl/ComboBox.h"
#include "vcl/Form.h"
#include "vcl/HeadlessBackend.h"
#include "vcl/LabeledEdit.h"
#include "vcl/Memo.h"
#include "vcl/ProgressBar.h"
#include "vcl/UpDown.h"
#include "vcl/tests/RecordingPeer.h"

namespace {

// A form of 400 x 200 with the controls the tests place on it.
struct FormFixture : ::testing::Test {
    // Declared before the form, so the backend is in place when the form is built and goes only
    // after the form is destroyed.
    vcl::ScopedHeadlessBackend ui;
    vcl::ComponentPtr<TForm> form{new TForm(nullptr)};

    FormFixture() {
        form->ClientWidth = 400;
        form->ClientHeight = 200;
    }
};

TEST_F(FormFixture, WidgetHearsOfAChangeOnlyWhenTheValueChanges) {
    auto* edit = new TLabeledEdit(form.get());
    PeerLog log;
    Record(*edit, log);

    edit->Text = L"";
    edit->Enabled = true;
    EXPECT_TRUE(log.changes.empty());

    edit->Text = L"C:\\dati\\movimenti.csv";
    edit->Enabled = false;
    EXPECT_EQ(log.Count(vcl::Prop::Text), 1);
    EXPECT_EQ(log.Count(vcl::Prop::Enabled), 1);
    EXPECT_EQ(edit->Text.Get(), L"C:\\dati\\movimenti.csv");
    EXPECT_FALSE(edit->Enabled);
}

TEST_F(FormFixture, ControlsTakeTheFormFontAndKeepTheirOwnChanges) {
    form->Font->Name = L"Segoe UI";
    form->Font->Height = -12;
    auto* plain = new TLabeledEdit(form.get());
    auto* bold = new TLabeledEdit(form.get());
    bold->Font->Style = TFontStyles{fsBold};
    bold->Font->Color = clBlue;

    EXPECT_EQ(plain->Font->Name.Get(), L"Segoe UI");
    // Height -12 is a character height of 12 pixels at 96 dots per inch: 12 * 72 / 96 = 9 points.
    EXPECT_EQ(plain->Font->Size(), 9);
    EXPECT_FALSE(plain->Font->Style.Get().Contains(fsBold));
    EXPECT_TRUE(bold->Font->Style.Get().Contains(fsBold));
    EXPECT_EQ(bold->Font->Color.Get(), clBlue);
    EXPECT_EQ(form->Font->Color.Get(), clWindowText);
}

TEST_F(FormFixture, LabelFollowsItsEditBelowAtItsSpacing) {
    auto* edit = new TLabeledEdit(form.get());
    edit->SetBounds(4, 16, 300, 23);
    edit->LabelPosition = lpBelow;
    edit->LabelSpacing = 1;
    EXPECT_EQ(edit->EditLabel->Left.Get(), 4);
    // Below, the label's top is the edit's top plus its height and the spacing; above, it is the
    // edit's top less the label's own height and the spacing, 34 in the last check.
    EXPECT_EQ(edit->EditLabel->Top.Get(), 16 + 23 + 1);
    EXPECT_EQ(edit->EditLabel->Height.Get(), 15);

    edit->Top = 50;
    EXPECT_EQ(edit->EditLabel->Top.Get(), 50 + 23 + 1);
    edit->LabelPosition = lpAbove;
    EXPECT_EQ(edit->EditLabel->Top.Get(), 50 - 15 - 1);
}

TEST_F(FormFixture, AnchorsAndAlignmentFollowTheClientSize) {
    auto* stretched = new TLabeledEdit(form.get());
    stretched->SetBounds(4, 16, 300, 23);
    stretched->Anchors = TAnchors{akLeft, akTop, akRight};
    stretched->LabelPosition = lpBelow;
    auto* right = new TLabeledEdit(form.get());
    right->SetBounds(320, 16, 60, 23);
    right->Anchors = TAnchors{akTop, akRight};
    auto* fixed = new TLabeledEdit(form.get());
    fixed->SetBounds(5, 60, 100, 23);
    // Two controls aligned to the bottom stack up: the bar keeps the lowest 11 pixels and the memo
    // sits on it, at 189 - 130 = 59. Both span the client width and keep their heights.
    auto* bar = new TProgressBar(form.get());
    bar->SetBounds(0, 189, 400, 11);
    bar->Align = alBottom;
    auto* memo = new TMemo(form.get());
    memo->SetBounds(0, 59, 400, 130);
    memo->Align = alBottom;

    // Both sides grow by 100. The edit anchored left and right widens, its right edge going from
    // 304 to 404; the one anchored right but not left moves from 320 to 420 at the same width; the
    // one with default anchors stays.
    form->ClientWidth = 500;
    form->ClientHeight = 300;

    EXPECT_EQ(stretched->BoundsRect(), (TRect{4, 16, 404, 39}));
    EXPECT_EQ(stretched->EditLabel->Left.Get(), 4);
    EXPECT_EQ(right->BoundsRect(), (TRect{420, 16, 480, 39}));
    EXPECT_EQ(right->EditLabel->Left.Get(), 420);
    EXPECT_EQ(fixed->BoundsRect(), (TRect{5, 60, 105, 83}));
    EXPECT_EQ(bar->BoundsRect(), (TRect{0, 289, 500, 300}));
    EXPECT_EQ(memo->BoundsRect(), (TRect{0, 159, 500, 289}));

    // Back to the first size, everything is where it started.
    form->ClientWidth = 400;
    form->ClientHeight = 200;
    EXPECT_EQ(stretched->BoundsRect(), (TRect{4, 16, 304, 39}));
    EXPECT_EQ(right->BoundsRect(), (TRect{320, 16, 380, 39}));
    EXPECT_EQ(memo->BoundsRect(), (TRect{0, 59, 400, 189}));
}

// The list follows TabOrder and not the order of creation, and the progress bar is left out
// although its TabOrder of 0 ties with the first edit's.
TEST_F(FormFixture, TabOrderListsFocusableControlsByTabOrder) {
    auto* second = new TLabeledEdit(form.get());
    second->TabOrder = 1;
    auto* bar = new TProgressBar(form.get());
    bar->TabOrder = 0;
    auto* first = new TLabeledEdit(form.get());
    first->TabOrder = 0;
    auto* combo = new TComboBox(form.get());
    combo->TabOrder = 2;
    EXPECT_EQ(form->TabOrderList(), (std::vector<TControl*>{first, second, combo}));
}

struct BuddyCase {
    const wchar_t* typed;
    int position;
    // GoogleTest finds this by argument-dependent lookup and shows the typed text for a failing
    // case. Each wide character is narrowed to a char, which is enough for the plain ASCII used
    // here.
    friend void PrintTo(const BuddyCase& c, std::ostream* out) {
        *out << '"' << std::string(c.typed, c.typed + std::wcslen(c.typed)) << '"';
    }
};

class UpDownBuddy : public FormFixture, public ::testing::WithParamInterface<BuddyCase> {};

TEST_P(UpDownBuddy, PositionFollowsTheNumberTypedInTheBuddy) {
    auto* buddy = new TLabeledEdit(form.get());
    auto* upDown = new TUpDown(form.get());
    // The range comes first because a position is held within the range in force when it is
    // assigned.
    upDown->Min = 100;
    upDown->Max = 198;
    upDown->Position = 150;
    upDown->SetAssociate(buddy);
    ASSERT_EQ(buddy->Text.Get(), L"150");

    buddy->Text = GetParam().typed;
    EXPECT_EQ(upDown->Position.Get(), GetParam().position);
    // The user's text stays as typed; only the position is corrected.
    EXPECT_EQ(buddy->Text.Get(), GetParam().typed);
}

// The cases cover both limits, numbers beyond them (99 gives 100, 250 gives 198), a number too
// large for a 32-bit int, which still ends at the maximum, and blanks around a number, which are
// skipped. Empty text, or text not wholly a number, leaves the position at 150.
INSTANTIATE_TEST_SUITE_P(Typed, UpDownBuddy,
                         ::testing::Values(BuddyCase{L"120", 120}, BuddyCase{L"100", 100}, BuddyCase{L"198", 198},
                                           BuddyCase{L"99", 100}, BuddyCase{L"250", 198}, BuddyCase{L"-5", 100},
                                           BuddyCase{L"99999999999999", 198}, BuddyCase{L" 130 ", 130},
                                           BuddyCase{L"abc", 150}, BuddyCase{L"12a", 150}, BuddyCase{L"", 150}));

TEST_F(FormFixture, UpDownArrowsAndCodeStayInRangeAndShowInTheBuddy) {
    auto* buddy = new TLabeledEdit(form.get());
    auto* upDown = new TUpDown(form.get());
    upDown->Min = 100;
    upDown->Max = 198;
    upDown->Position = 198;
    upDown->SetAssociate(buddy);

    upDown->Click(btNext);
    EXPECT_EQ(upDown->Position.Get(), 198);
    upDown->Click(btPrev);
    EXPECT_EQ(upDown->Position.Get(), 197);
    EXPECT_EQ(buddy->Text.Get(), L"197");

    // A position set by code is clamped too, but here the buddy's text is rewritten, unlike a
    // number typed out of range, which stays.
    upDown->Position = 42;
    EXPECT_EQ(upDown->Position.Get(), 100);
    EXPECT_EQ(buddy->Text.Get(), L"100");

    // An arrow steps from the number the user typed.
    buddy->Text = L"150";
    upDown->Click(btNext);
    EXPECT_EQ(buddy->Text.Get(), L"151");
}

TEST_F(FormFixture, ComboSelectionStaysWithinItsItems) {
    auto* combo = new TComboBox(form.get());
    combo->Style = csDropDownList;
    combo->Items->Add(L"Movimenti");
    combo->Items->Add(L"Altro");

    EXPECT_EQ(combo->ItemIndex.Get(), -1);
    EXPECT_EQ(combo->Text.Get(), L"");
    combo->ItemIndex = 1;
    EXPECT_EQ(combo->Text.Get(), L"Altro");
    // With two items the valid indexes are 0 and 1. Index 2 clears the selection rather than
    // keeping the previous 1.
    combo->ItemIndex = 2;
    EXPECT_EQ(combo->ItemIndex.Get(), -1);
    // Selects an item again, so that the -1 after Clear comes from Clear and not from the
    // out-of-range index before it.
    combo->ItemIndex = 0;
    combo->Clear();
    EXPECT_EQ(combo->Items->Count(), 0);
    EXPECT_EQ(combo->ItemIndex.Get(), -1);
}

TEST_F(FormFixture, MemoLinesAndProgressReachTheWidget) {
    auto* memo = new TMemo(form.get());
    auto* bar = new TProgressBar(form.get());
    PeerLog memoLog, barLog;
    Record(*memo, memoLog);
    Record(*bar, barLog);

    memo->Lines->Add(L"Controlli preliminari superati");
    memo->Lines->Add(L"Esecuzione del programma terminata");
    EXPECT_EQ(memoLog.Count(vcl::Prop::Lines), 2);
    EXPECT_EQ(memo->Lines->Strings(1), L"Esecuzione del programma terminata");
    // The lines of an update reach the widget together.
    memo->Lines->BeginUpdate();
    memo->Lines->Add(L"Scrittura del mov. n. 1 (econ.)");
    memo->Lines->Add(L"Scrittura del mov. n. 2 (patrim.)");
    EXPECT_EQ(memoLog.Count(vcl::Prop::Lines), 2);
    memo->Lines->EndUpdate();
    EXPECT_EQ(memoLog.Count(vcl::Prop::Lines), 3);

    // Each new position is painted at once, without processing messages.
    int processed = 0;
    ui.backend.onProcessMessages = [&] { ++processed; };
    bar->Position = 40;
    bar->Position = 250;
    EXPECT_EQ(bar->Position.Get(), 100);
    EXPECT_EQ(barLog.repaints, 2);
    EXPECT_EQ(processed, 0);
}

TEST_F(FormFixture, OnDestroyRunsOnceWhileTheWholeFormIsAlive) {
    // The extra member lets the handler show that the derived part still exists: run from the base
    // class's destructor, it would find that part already destroyed.
    struct Watched : TForm {
        using TForm::TForm;
        std::wstring seen;
    };
    int destroyed = 0;
    std::wstring seen;
    {
        vcl::ComponentPtr<Watched> watched{new Watched(nullptr)};
        watched->seen = L"vivo";
        watched->OnDestroy = [&](TObject* sender) {
            ++destroyed;
            seen = static_cast<Watched*>(sender)->seen;
        };
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(seen, L"vivo");
}

}  // namespace
