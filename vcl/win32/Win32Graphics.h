#pragma once
// Colours and fonts of the model as the window system's.

#include <optional>

#include "vcl/Graphics.h"
#include "vcl/win32/ScopedHandles.h"

namespace vcl::win32 {

// A VCL colour as a COLORREF: system colours by their index, which VCL
// keeps in the low byte; nothing for clDefault.
std::optional<COLORREF> ColorRefOf(TColor color);

// The font for a VCL font at the given resolution: its face where
// installed, else the system's message font's face (Segoe UI on Windows),
// with the model's height and style.
UniqueFont FontFor(const TFont& font, UINT dpi);

}  // namespace vcl::win32
