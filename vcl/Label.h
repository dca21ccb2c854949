#pragma once

#include <string>

#include "vcl/Control.h"

// A static text. With AutoSize the backend widens it to fit its caption.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 0, 15); }

    vcl::Property<std::wstring> Caption{this, static_cast<int>(vcl::Prop::Caption)};
    vcl::Property<bool> AutoSize{this, static_cast<int>(vcl::Prop::AutoSize), true};
    // The control the label names (a labelled edit's own label names the edit).
    TControl* FocusControl = nullptr;
};
