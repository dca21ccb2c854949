#pragma once

namespace vcl {

// The properties whose change a realised widget must follow.
enum class Prop {
    Bounds,
    Anchors,
    Align,
    Enabled,
    Visible,
    TabOrder,
    Font,
    Color,
    Caption,
    Text,
    ReadOnly,
    Lines,
    Items,
    ItemIndex,
    Range,
    Position,
    LabelLayout,
    AutoSize,
    ClientSize,
};

// A control's native counterpart in a backend that shows widgets.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void Changed(Prop what) = 0;
    // Paints the widget now, without processing input or other events.
    virtual void RepaintNow() = 0;
};

}  // namespace vcl
