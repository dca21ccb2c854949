/*
 * Connects a control to its form and its widget. Property changes go through PropertyChanged to
 * Changed, which updates the anchor origin where needed, lets the form realign, and then tells the
 * peer if there is one. Bounds set by the form take the same path but leave the origin alone.
 */
#include "vcl/Control.h"

#include "vcl/Form.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FForm(dynamic_cast<TForm*>(AOwner)) {
    if (FForm != nullptr) {
        FFont.Assign(*FForm->Font);
        FForm->InsertControl(this);
    }
    TakeOrigin();
}

TControl::~TControl() {
    if (FForm != nullptr) FForm->RemoveControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Stored quietly, so the form and the widget see one change with all four values in place.
    Left.SetQuietly(ALeft);
    Top.SetQuietly(ATop);
    Width.SetQuietly(AWidth);
    Height.SetQuietly(AHeight);
    PropertyChanged(PropBounds);
}

void TControl::Repaint() {
    if (FPeer) FPeer->RepaintNow();
}

void TControl::SetPeer(std::unique_ptr<vcl::Peer> peer) { FPeer = std::move(peer); }

void TControl::PropertyChanged(int id) { Changed(static_cast<vcl::Prop>(id)); }

void TControl::Changed(vcl::Prop what) {
    // Anchors measure from where code last placed the control, or anchored it.
    if ((what == vcl::Prop::Bounds && !FPlacing) || what == vcl::Prop::Anchors) TakeOrigin();
    if (FForm != nullptr && (what == vcl::Prop::Bounds || what == vcl::Prop::Align)) FForm->ControlMoved(this);
    NotifyPeer(what);
}

void TControl::NotifyPeer(vcl::Prop what) {
    if (FPeer) FPeer->Changed(what);
}

void TControl::PlaceByForm(const TRect& bounds) {
    if (bounds == BoundsRect()) return;
    FPlacing = true;
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    FPlacing = false;
}

// With clientWidth 200 stored, a control at Left 10 anchored only to the right moves to 110 when
// the client width becomes 300.
void TControl::TakeOrigin() {
    FOrigin.bounds = BoundsRect();
    if (FForm != nullptr) {
        FOrigin.clientWidth = FForm->ClientWidth;
        FOrigin.clientHeight = FForm->ClientHeight;
    }
}
