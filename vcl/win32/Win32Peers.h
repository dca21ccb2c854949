#pragma once
// The native windows behind the controls. Private to the Win32 backend.

#include <memory>

#include "vcl/Control.h"
#include "vcl/EchoGuard.h"
#include "vcl/Peer.h"
#include "vcl/win32/ScopedHandles.h"

class TForm;

namespace vcl::win32 {

// Posted by a child to the form, with the child's window in lParam, for
// work that must wait until the current notification has been handled.
constexpr UINT kDeferredMessage = WM_APP + 1;

// A control's native window: follows the control's properties and hands
// what the user does to the control. The form's window procedure is the one
// place where the children's notifications reach their peers.
class WindowPeer : public Peer {
public:
    WindowPeer(TControl& control, HWND window);
    ~WindowPeer() override;
    WindowPeer(const WindowPeer&) = delete;
    WindowPeer& operator=(const WindowPeer&) = delete;

    void Changed(Prop what) override;
    void RepaintNow() override;
    // Pushes every property to the window.
    virtual void ApplyAll();

    HWND Handle() const { return FWindow.get(); }
    // The dots per inch of the monitor the window is on.
    UINT Dpi() const;
    int Scaled(int pixels) const;

    // Notifications of this peer's window, as the form receives them.
    virtual void Command(WORD /*code*/) {}
    virtual LRESULT Notify(const NMHDR& /*header*/) { return 0; }
    virtual void Deferred() {}
    // WM_CTLCOLOR*: sets the colours on the device context and answers the
    // background brush, or null for the system's own colours.
    virtual HBRUSH ControlColor(HDC dc);

    // The peer of a window made by this backend; null for any other window.
    static WindowPeer* FromHandle(HWND window);

protected:
    virtual void Apply(Prop what);
    // The background behind a control whose Color is clDefault.
    virtual TColor DefaultBackground() const;
    HFONT Font() const { return FFont.get(); }
    HBRUSH Background() const { return FBrush.get(); }

    TControl& FControl;
    bool FEchoing = false;

private:
    // Declared before the window, so that the window goes first.
    UniqueFont FFont;
    UniqueBrush FBrush;
    UniqueWindow FWindow;
};

std::unique_ptr<WindowPeer> MakeFormPeer(TForm& form);
// Null for a control kind without a window. The id must not be IDOK or
// IDCANCEL, which the dialog keys send.
std::unique_ptr<WindowPeer> MakePeer(TControl& control, HWND parent, int id);
// Whether the window is a form made by this backend.
bool IsFormWindow(HWND window);
// Gives the form's focusable controls WS_TABSTOP and their tab order (the
// windows' Z order), the others neither.
void ApplyTabOrder(TForm& form);

}  // namespace vcl::win32
