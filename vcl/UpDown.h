#pragma once

#include "vcl/Control.h"

class TLabeledEdit;

enum TUDBtnType { btNext, btPrev };

// Two arrows that step a number between Min and Max. With an associated
// edit (its buddy) the number is shown in the edit, and a number typed there
// becomes the position, brought inside the range; text that is not a number
// leaves the position as it was.
class TUpDown : public TControl {
public:
    explicit TUpDown(TComponent* AOwner) : TControl(AOwner) {}
    ~TUpDown() override;

    // An arrow pressed: one Increment up (btNext) or down, within the range.
    void Click(TUDBtnType button);

    void SetAssociate(TLabeledEdit* buddy);
    TLabeledEdit* Associate() const { return FAssociate; }

    vcl::Property<int> Min{this, static_cast<int>(vcl::Prop::Range), 0};
    vcl::Property<int> Max{this, static_cast<int>(vcl::Prop::Range), 100};
    vcl::Property<int> Position{this, static_cast<int>(vcl::Prop::Position), 0};
    int Increment = 1;

protected:
    void Changed(vcl::Prop what) override;

private:
    void FollowBuddy();
    void ShowInBuddy();

    TLabeledEdit* FAssociate = nullptr;
    int FObserver = -1;
    bool FFollowing = false;
};
