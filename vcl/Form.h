#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/Control.h"

// Files dropped on a window: their full paths, in the order given.
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::wstring>& Files)>;

// A top-level window: caption, client size, colour, font, the controls placed
// on it, and the events of its life.
class TForm : public TControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // The window became active: runs OnActivate at the event boundary.
    void Activate();
    // Local files were dropped on the window: runs OnDropFiles at the event
    // boundary.
    void DropFiles(const std::vector<std::wstring>& files);
    // Closes the window; closing the main form ends the application.
    void Close();
    void BeforeDestruction() override;

    // The controls placed on the form, in order of creation.
    const std::vector<TControl*>& Controls() const { return FControls; }
    // The focusable controls in tab order (TabStop set, ordered by TabOrder).
    std::vector<TControl*> TabOrderList() const;

    vcl::Property<std::wstring> Caption{this, static_cast<int>(vcl::Prop::Caption)};
    vcl::Property<int> ClientWidth{this, static_cast<int>(vcl::Prop::ClientSize), 0};
    vcl::Property<int> ClientHeight{this, static_cast<int>(vcl::Prop::ClientSize), 0};

    TNotifyEvent OnActivate;
    TNotifyEvent OnDestroy;
    TDropFilesEvent OnDropFiles;

protected:
    void Changed(vcl::Prop what) override;

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ControlMoved(TControl* control);
    // Places aligned controls along the edges and moves anchored ones.
    void Realign();

    std::vector<TControl*> FControls;
    bool FAligning = false;
    bool FDestroyFired = false;
};
