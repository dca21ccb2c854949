#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/Control.h"
#include "vcl/Label.h"

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

// A one-line edit with its bound label, which follows the edit wherever it
// goes (LabelPosition, LabelSpacing pixels away).
class TLabeledEdit : public TControl {
public:
    explicit TLabeledEdit(TComponent* AOwner);

    bool CanFocus() const override { return true; }

    // Observers of Text, called after each change (the up-down's buddy link).
    int AddTextObserver(std::function<void()> observer);
    void RemoveTextObserver(int id);

    vcl::Property<std::wstring> Text{this, static_cast<int>(vcl::Prop::Text)};
    vcl::Property<bool> ReadOnly{this, static_cast<int>(vcl::Prop::ReadOnly), false};
    vcl::Property<TLabelPosition> LabelPosition{this, static_cast<int>(vcl::Prop::LabelLayout), lpAbove};
    vcl::Property<int> LabelSpacing{this, static_cast<int>(vcl::Prop::LabelLayout), 3};
    TLabel* const EditLabel;

    TNotifyEvent OnChange;
    // The up and down arrow keys typed in the edit, for an up-down whose
    // buddy it is; unset, the edit handles them as any edit does.
    std::function<void(bool up)> OnArrowKey;

protected:
    void Changed(vcl::Prop what) override;

private:
    void PlaceLabel();

    std::vector<std::pair<int, std::function<void()>>> FTextObservers;
    int FNextObserver = 0;
};
