#pragma once
// Every size of the model is in pixels at 96 dots per inch, VCL's design
// resolution; the one place where it becomes the monitor's pixels.

#include "vcl/win32/WinApi.h"

namespace vcl::win32 {

constexpr UINT kDesignDpi = 96;

inline int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kDesignDpi); }
inline int Unscaled(int pixels, UINT dpi) { return MulDiv(pixels, kDesignDpi, static_cast<int>(dpi)); }

// The dots per inch of the monitor the window is on.
inline UINT DpiOf(HWND window) {
    const UINT dpi = window != nullptr ? GetDpiForWindow(window) : GetDpiForSystem();
    return dpi != 0 ? dpi : kDesignDpi;
}

}  // namespace vcl::win32
