#pragma once

#include <string>

#include "vcl/Control.h"
#include "vcl/StringList.h"

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// A drop-down list. ItemIndex is -1 while nothing is selected; Text is the
// selected item's text. OnCloseUp runs each time the list closes.
class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* AOwner) : TControl(AOwner) {
        TabStop = true;
        Color = clWindow;
    }

    bool CanFocus() const override { return true; }

    // Empties the list and the selection.
    void Clear() { FItems.Clear(); }
    // The drop-down list closed: runs OnCloseUp at the event boundary.
    void CloseUp() { Fire(OnCloseUp); }
    vcl::ReadOnly<std::wstring> Text{[this] { return ItemIndex >= 0 ? FItems.Strings(ItemIndex) : std::wstring(); }};

    vcl::Property<int> ItemIndex{this, static_cast<int>(vcl::Prop::ItemIndex), -1};
    vcl::Property<TComboBoxStyle> Style{this, static_cast<int>(vcl::Prop::Items), csDropDown};
    TNotifyEvent OnCloseUp;

protected:
    void Changed(vcl::Prop what) override {
        if (what == vcl::Prop::ItemIndex && (ItemIndex < -1 || ItemIndex >= FItems.Count())) ItemIndex.SetQuietly(-1);
        TControl::Changed(what);
    }

private:
    class ItemList : public TStringList {
    public:
        explicit ItemList(TComboBox* combo) : FCombo(combo) {}

    protected:
        void Changed() override {
            TStringList::Changed();
            // A selection beyond the list is gone, as in the native control.
            if (FCombo->ItemIndex >= Count()) FCombo->ItemIndex.SetQuietly(-1);
            FCombo->NotifyPeer(vcl::Prop::Items);
        }

    private:
        TComboBox* FCombo;
    };
    ItemList FItems{this};

public:
    TStringList* const Items = &FItems;
};
