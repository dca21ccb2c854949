#pragma once
// The Qt widgets behind the controls. Private to the Qt backend.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "vcl/Control.h"
#include "vcl/Peer.h"

class TForm;

namespace vcl::qt {

// The font for a VCL font: its family where installed, the system's
// sans-serif otherwise, at the size its height gives at the screen's scale.
QFont FontOf(const TFont& font);

// A control's widget: follows the control's properties, and hands what the
// user does to the control (always through the control's event boundary).
class WidgetPeer : public Peer {
public:
    WidgetPeer(TControl& control, QWidget* widget, double scale);
    ~WidgetPeer() override;

    void Changed(Prop what) override;
    void RepaintNow() override;
    // Pushes every property to the widget.
    void ApplyAll();
    // Null once the widget is gone (deleted with its window).
    QWidget* Widget() const { return FAlive ? FWidget : nullptr; }
    int Scaled(int pixels) const;
    int Unscaled(int pixels) const;

protected:
    virtual void Apply(Prop what);
    // The palette role the control's font colour paints.
    virtual QPalette::ColorRole TextRole() const { return QPalette::WindowText; }
    // The palette role its Color fills.
    virtual QPalette::ColorRole BackgroundRole() const { return QPalette::Window; }

    TControl& FControl;
    // Used only while FAlive says the widget still exists.
    QWidget* const FWidget;
    QPointer<QWidget> FAlive;
    double FScale;
    // Raised by an EchoGuard while the peer writes the user's change into the
    // control, so that the change does not come back into the widget.
    bool FEchoing = false;
};

std::unique_ptr<WidgetPeer> MakeFormPeer(TForm& form, double scale);
// Null for a control kind without a widget.
std::unique_ptr<WidgetPeer> MakePeer(TControl& control, QWidget* parent, double scale);
// Sets the keyboard focus chain of the form's widgets in tab order.
void ApplyTabOrder(TForm& form);

}  // namespace vcl::qt
