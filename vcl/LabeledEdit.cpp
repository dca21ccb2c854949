/*
 * Keeps an edit and its separately created label together. A change of bounds, visibility or label
 * layout arrives in Changed, which has PlaceLabel compute the label's place again. A change of
 * Text goes to the registered observers first and only then to OnChange.
 */
#include "vcl/LabeledEdit.h"

#include <algorithm>

TLabeledEdit::TLabeledEdit(TComponent* AOwner) : TControl(AOwner), EditLabel(new TLabel(AOwner)) {
    TabStop = true;
    Color = clWindow;
    EditLabel->FocusControl = this;
    PlaceLabel();
}

int TLabeledEdit::AddTextObserver(std::function<void()> observer) {
    FTextObservers.emplace_back(FNextObserver, std::move(observer));
    return FNextObserver++;
}

void TLabeledEdit::RemoveTextObserver(int id) {
    std::erase_if(FTextObservers, [id](const auto& entry) { return entry.first == id; });
}

void TLabeledEdit::Changed(vcl::Prop what) {
    TControl::Changed(what);
    if (what == vcl::Prop::Bounds || what == vcl::Prop::LabelLayout || what == vcl::Prop::Visible) PlaceLabel();
    if (what == vcl::Prop::Text) {
        // The loop walks the live list, so an observer must not add or remove observers while it
        // is called.
        for (const auto& entry : FTextObservers) entry.second();
        Fire(OnChange);
    }
}

void TLabeledEdit::PlaceLabel() {
    const int w = EditLabel->Width;
    const int h = EditLabel->Height;
    switch (LabelPosition.Get()) {
    // With Top 100, a label 15 high and a spacing of 3, the label's top is 82 and its lower edge
    // 97.
    case lpAbove: EditLabel->SetBounds(Left, Top - h - LabelSpacing, w, h); break;
    case lpBelow: EditLabel->SetBounds(Left, Top + Height + LabelSpacing, w, h); break;
    case lpLeft: EditLabel->SetBounds(Left - w - LabelSpacing, Top + (Height - h) / 2, w, h); break;
    case lpRight: EditLabel->SetBounds(Left + Width + LabelSpacing, Top + (Height - h) / 2, w, h); break;
    }
    EditLabel->Visible = Visible.Get();
}
