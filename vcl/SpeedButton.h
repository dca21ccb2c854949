#pragma once

#include <string>

#include "vcl/Control.h"

// A button that takes no keyboard focus.
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* AOwner) : TControl(AOwner) {}

    // Runs OnClick at the event boundary, as a click of the user does.
    void Click() { Fire(OnClick); }

    vcl::Property<std::wstring> Caption{this, static_cast<int>(vcl::Prop::Caption)};
    TNotifyEvent OnClick;
};
