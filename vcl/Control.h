#pragma once

#include <memory>

#include "vcl/Component.h"
#include "vcl/Graphics.h"
#include "vcl/Peer.h"
#include "vcl/Property.h"
#include "vcl/Set.h"

class TForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = vcl::Set<TAnchorKind>;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// A visual control placed on a form: bounds in pixels at 96 dots per inch,
// anchors and alignment, enabled and visible state, tab order, font, colour.
class TControl : public TComponent, protected vcl::PropertyOwner {
public:
    // The owner is the form the control is placed on; the control takes the
    // form's font (VCL's ParentFont).
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
    TForm* Form() const { return FForm; }

    // Repaints now, without processing pending input (VCL's Repaint).
    void Repaint();

    // Whether the user can focus the control with the keyboard at all.
    virtual bool CanFocus() const { return false; }

    // The realised widget; set by the backend that shows the form.
    void SetPeer(std::unique_ptr<vcl::Peer> peer);
    vcl::Peer* GetPeer() const { return FPeer.get(); }

    vcl::Property<int> Left{this, PropBounds};
    vcl::Property<int> Top{this, PropBounds};
    vcl::Property<int> Width{this, PropBounds};
    vcl::Property<int> Height{this, PropBounds};
    vcl::Property<TAnchors> Anchors{this, static_cast<int>(vcl::Prop::Anchors), TAnchors{akLeft, akTop}};
    vcl::Property<TAlign> Align{this, static_cast<int>(vcl::Prop::Align), alNone};
    vcl::Property<bool> Enabled{this, static_cast<int>(vcl::Prop::Enabled), true};
    vcl::Property<bool> Visible{this, static_cast<int>(vcl::Prop::Visible), true};
    vcl::Property<int> TabOrder{this, static_cast<int>(vcl::Prop::TabOrder), -1};
    vcl::Property<bool> TabStop{this, static_cast<int>(vcl::Prop::TabOrder), false};
    vcl::Property<TColor> Color{this, static_cast<int>(vcl::Prop::Color), clDefault};

private:
    TFont FFont{this, static_cast<int>(vcl::Prop::Font)};

public:
    TFont* const Font = &FFont;

    // Where the anchors measure from: the bounds and the form's client size
    // when code last placed the control.
    struct AnchorOrigin {
        TRect bounds;
        int clientWidth = 0;
        int clientHeight = 0;
    };
    const AnchorOrigin& Origin() const { return FOrigin; }

protected:
    // Left, Top, Width and Height share one id, so that a widget moves once.
    static constexpr int PropBounds = static_cast<int>(vcl::Prop::Bounds);

    void PropertyChanged(int id) override;
    // Lets a control react to its own property changes before the widget does.
    virtual void Changed(vcl::Prop what);
    void NotifyPeer(vcl::Prop what);

private:
    friend class TForm;
    // Bounds set by the form's alignment keep the anchor origin.
    void PlaceByForm(const TRect& bounds);
    void TakeOrigin();

    TForm* FForm;
    std::unique_ptr<vcl::Peer> FPeer;
    AnchorOrigin FOrigin;
    bool FPlacing = false;
};
