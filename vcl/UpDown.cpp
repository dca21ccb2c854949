/*
 * Keeps a number and the text of an associated edit in step, both ways. Clicks and arrow keys set
 * Position, and Changed clamps it and writes it to the edit; a changed text comes back through the
 * observer to FollowBuddy. Both callbacks capture this, so they are removed before the buddy
 * changes or the control goes, and the edit must still exist then.
 */
#include "vcl/UpDown.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "vcl/LabeledEdit.h"

namespace {
// The whole text as a decimal integer, blanks around it allowed.
bool ReadInteger(const std::wstring& text, long long& value) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    const std::size_t digitsFrom = i;
    long long result = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // The cap stops long digit runs from overflowing, and lies so far beyond int that clamping
        // to the range gives the same result.
        result = std::min(result * 10 + (text[i] - L'0'), 1'000'000'000'000LL);
        ++i;
    }
    if (i == digitsFrom) return false;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    if (i != text.size()) return false;
    value = negative ? -result : result;
    return true;
}
}  // namespace

TUpDown::~TUpDown() { SetAssociate(nullptr); }

void TUpDown::Click(TUDBtnType button) {
    Position =
        std::clamp(Position + (button == btNext ? Increment : -Increment), Min.Get(), std::max(Min.Get(), Max.Get()));
}

void TUpDown::SetAssociate(TLabeledEdit* buddy) {
    if (FAssociate != nullptr) {
        FAssociate->RemoveTextObserver(FObserver);
        FAssociate->OnArrowKey = nullptr;
    }
    FAssociate = buddy;
    if (FAssociate == nullptr) return;
    FObserver = FAssociate->AddTextObserver([this] { FollowBuddy(); });
    // The arrow keys in the buddy step the position, as the arrows do.
    FAssociate->OnArrowKey = [this](bool up) {
        if (Enabled) Click(up ? btNext : btPrev);
    };
    ShowInBuddy();
}

void TUpDown::Changed(vcl::Prop what) {
    if (what == vcl::Prop::Position || what == vcl::Prop::Range) {
        // Stored quietly because an ordinary assignment would enter Changed again.
        Position.SetQuietly(std::clamp(Position.Get(), Min.Get(), std::max(Min.Get(), Max.Get())));
        if (!FFollowing) ShowInBuddy();
    }
    TControl::Changed(what);
}

void TUpDown::FollowBuddy() {
    long long typed = 0;
    if (!ReadInteger(FAssociate->Text, typed)) return;
    // The edit keeps what the user typed; only the position is corrected.
    FFollowing = true;
    // With Max 100, a typed 250 sets Position to 100 while the edit still shows 250.
    Position = static_cast<int>(std::clamp<long long>(typed, Min, std::max(Min.Get(), Max.Get())));
    FFollowing = false;
}

void TUpDown::ShowInBuddy() {
    // The new text calls FollowBuddy, which reads the same number back; assigning an equal
    // Position notifies nobody, so the exchange ends.
    if (FAssociate != nullptr) FAssociate->Text = std::to_wstring(Position.Get());
}
