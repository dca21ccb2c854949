#pragma once
// Owners of the window system's handles, so that none leaks on an early
// return or an exception.

#include <memory>
#include <type_traits>

#include "vcl/win32/WinApi.h"

namespace vcl::win32 {

struct WindowDestroyer {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// A window's device context, released when it goes, with the font selected
// into it for measuring text.
class WindowDC {
public:
    WindowDC(HWND window, HFONT font) : FWindow(window), FDC(GetDC(window)), FOldFont(SelectObject(FDC, font)) {}
    ~WindowDC() {
        SelectObject(FDC, FOldFont);
        ReleaseDC(FWindow, FDC);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
    HGDIOBJ FOldFont;
};

}  // namespace vcl::win32
