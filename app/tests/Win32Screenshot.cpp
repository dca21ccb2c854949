#include "app/tests/Win32Screenshot.h"

#include <algorithm>

#include "vcl/win32/ScopedHandles.h"

// GDI+'s headers use min and max unqualified.
using std::max;
using std::min;
#include <objidl.h>
// gdiplus.h needs objidl.h before it.
#include <gdiplus.h>

namespace {

// GDI+ started for one saving, and shut down after it.
class GdiPlus {
public:
    GdiPlus() {
        const Gdiplus::GdiplusStartupInput input;
        FStarted = Gdiplus::GdiplusStartup(&FToken, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiPlus() {
        if (FStarted) Gdiplus::GdiplusShutdown(FToken);
    }
    GdiPlus(const GdiPlus&) = delete;
    GdiPlus& operator=(const GdiPlus&) = delete;
    bool Started() const { return FStarted; }

private:
    ULONG_PTR FToken = 0;
    bool FStarted = false;
};

// The PNG encoder's class id, as GDI+ documents it.
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

}  // namespace

bool SaveWindowPng(HWND window, const std::wstring& file) {
    RECT frame;
    if (!GetWindowRect(window, &frame)) return false;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The screen's pixels where the window is: what the display shows,
    // children and frame as drawn (wine's PrintWindow leaves out children).
    const vcl::win32::WindowDC screen(nullptr);
    const vcl::win32::UniqueMemoryDC memory(CreateCompatibleDC(screen.Get()));
    const vcl::win32::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    const HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    const bool printed =
        BitBlt(memory.get(), 0, 0, width, height, screen.Get(), frame.left, frame.top, SRCCOPY) != FALSE;
    SelectObject(memory.get(), old);
    if (!printed) return false;

    const GdiPlus gdiPlus;
    Gdiplus::Bitmap image(bitmap.get(), nullptr);
    return gdiPlus.Started() && image.Save(file.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}
