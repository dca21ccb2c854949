/*
 * Ties a list of lines to its memo: the nested list overrides Changed to run the list's own
 * OnChange first and then to notify the memo's peer.
 */
#pragma once

#include "vcl/Control.h"
#include "vcl/StringList.h"

// A multi-line text; its lines live in Lines, and the widget follows each change.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent* AOwner) : TControl(AOwner) {
        TabStop = true;
        Color = clWindow;
    }

    bool CanFocus() const override { return true; }

    vcl::Property<bool> ReadOnly{this, static_cast<int>(vcl::Prop::ReadOnly), false};

private:
    class LineList : public TStringList {
    public:
        explicit LineList(TMemo* memo) : FMemo(memo) {}

    protected:
        void Changed() override {
            TStringList::Changed();
            FMemo->NotifyPeer(vcl::Prop::Lines);
        }

    private:
        TMemo* FMemo;
    };
    LineList FLines{this};

public:
    // Points at the list inside the memo, so it lives as long as the memo and must not be deleted.
    TStringList* const Lines = &FLines;
};
