#pragma once

#include <algorithm>

#include "vcl/Control.h"

// A progress bar. Setting Position repaints it at once, without processing
// input, so that a long loop shows its progress and no other handler runs.
class TProgressBar : public TControl {
public:
    explicit TProgressBar(TComponent* AOwner) : TControl(AOwner) {}

    void StepIt() { Position = Position + Step; }

    vcl::Property<int> Min{this, static_cast<int>(vcl::Prop::Range), 0};
    vcl::Property<int> Max{this, static_cast<int>(vcl::Prop::Range), 100};
    vcl::Property<int> Position{this, static_cast<int>(vcl::Prop::Position), 0};
    int Step = 10;

protected:
    void Changed(vcl::Prop what) override {
        // Kept inside the range, as the native control keeps it.
        if (what == vcl::Prop::Position || what == vcl::Prop::Range)
            Position.SetQuietly(std::clamp(Position.Get(), Min.Get(), std::max(Min.Get(), Max.Get())));
        TControl::Changed(what);
        if (what == vcl::Prop::Position) Repaint();
    }
};
