#include "vcl/Form.h"

#include <algorithm>

#include "vcl/Application.h"

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {
    Color = clBtnFace;
    // Shown by the message loop (the main form) or by code.
    Visible = false;
}

TForm::~TForm() {
    // The controls go before the form's own widget, which holds theirs.
    DestroyComponents();
}

void TForm::Activate() {
    // A terminating application is past activations: a window reactivated
    // while its closing message box goes away must not start again.
    if (Application->Terminated) return;
    Fire(OnActivate);
}

void TForm::DropFiles(const std::vector<std::wstring>& files) {
    if (!OnDropFiles || files.empty()) return;
    Fire([this, &files](TObject* sender) { OnDropFiles(sender, files); });
}

void TForm::Close() {
    Visible = false;
    if (Application->MainForm == this) Application->Terminate();
}

void TForm::BeforeDestruction() {
    if (FDestroyFired) return;
    FDestroyFired = true;
    Fire(OnDestroy);
}

std::vector<TControl*> TForm::TabOrderList() const {
    std::vector<TControl*> list;
    for (TControl* control : FControls)
        if (control->TabStop && control->CanFocus()) list.push_back(control);
    std::stable_sort(list.begin(), list.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
    return list;
}

void TForm::Changed(vcl::Prop what) {
    TControl::Changed(what);
    if (what == vcl::Prop::ClientSize) Realign();
}

void TForm::InsertControl(TControl* control) { FControls.push_back(control); }

void TForm::RemoveControl(TControl* control) { std::erase(FControls, control); }

void TForm::ControlMoved(TControl* control) {
    if (control->Align != alNone) Realign();
}

namespace {
// One axis of VCL's anchor rule: anchored to both sides the control stretches,
// to the far side only it moves, to neither it keeps its place in proportion.
void Anchor(bool nearSide, bool farSide, int originPos, int originSize, int originClient, int client, int& pos,
            int& size) {
    const int delta = client - originClient;
    pos = originPos;
    size = originSize;
    if (nearSide && farSide) {
        size = std::max(0, originSize + delta);
    } else if (farSide) {
        pos = originPos + delta;
    } else if (!nearSide && originClient > 0) {
        pos = (originPos + originSize / 2) * client / originClient - originSize / 2;
    }
}
}  // namespace

void TForm::Realign() {
    if (FAligning) return;
    FAligning = true;
    TRect free{0, 0, ClientWidth, ClientHeight};

    // Edge-aligned controls claim the edges; among those on one edge, the one
    // nearest that edge goes first, as VCL orders them.
    auto aligned = [&](TAlign align) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align == align && c->Visible) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [align](const TControl* a, const TControl* b) {
            switch (align) {
            case alBottom: return a->Top + a->Height > b->Top + b->Height;
            case alRight: return a->Left + a->Width > b->Left + b->Width;
            case alTop: return a->Top < b->Top;
            default: return a->Left < b->Left;
            }
        });
        return list;
    };
    for (TControl* c : aligned(alTop)) {
        c->PlaceByForm({free.Left, free.Top, free.Right, free.Top + c->Height});
        free.Top += c->Height;
    }
    for (TControl* c : aligned(alBottom)) {
        c->PlaceByForm({free.Left, free.Bottom - c->Height, free.Right, free.Bottom});
        free.Bottom -= c->Height;
    }
    for (TControl* c : aligned(alLeft)) {
        c->PlaceByForm({free.Left, free.Top, free.Left + c->Width, free.Bottom});
        free.Left += c->Width;
    }
    for (TControl* c : aligned(alRight)) {
        c->PlaceByForm({free.Right - c->Width, free.Top, free.Right, free.Bottom});
        free.Right -= c->Width;
    }
    for (TControl* c : aligned(alClient)) c->PlaceByForm(free);

    for (TControl* c : FControls) {
        if (c->Align != alNone) continue;
        const auto& origin = c->Origin();
        const TAnchors anchors = c->Anchors;
        int left = 0, width = 0, top = 0, height = 0;
        Anchor(anchors.Contains(akLeft), anchors.Contains(akRight), origin.bounds.Left, origin.bounds.Width(),
               origin.clientWidth, ClientWidth, left, width);
        Anchor(anchors.Contains(akTop), anchors.Contains(akBottom), origin.bounds.Top, origin.bounds.Height(),
               origin.clientHeight, ClientHeight, top, height);
        c->PlaceByForm({left, top, left + width, top + height});
    }
    FAligning = false;
}
