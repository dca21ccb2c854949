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
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// A device context made with CreateCompatibleDC.
struct MemoryDCDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using UniqueMemoryDC = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDCDeleter>;

// A window's device context (the screen's for no window), released when it
// goes; with a font, that font is selected into it for measuring text until
// then.
class WindowDC {
public:
    explicit WindowDC(HWND window) : FWindow(window), FDC(GetDC(window)) {}
    WindowDC(HWND window, HFONT font) : WindowDC(window) { FOldFont = SelectObject(FDC, font); }
    ~WindowDC() {
        if (FOldFont != nullptr) SelectObject(FDC, FOldFont);
        ReleaseDC(FWindow, FDC);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
    HGDIOBJ FOldFont = nullptr;
};

}  // namespace vcl::win32
