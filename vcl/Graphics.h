#pragma once

#include <cstdint>
#include <string>

#include "vcl/Property.h"
#include "vcl/Set.h"

// Colours as VCL writes them: 0x00BBGGRR, or a system colour (high byte 0xFF)
// that the backend maps to its palette.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clDefault = 0x20000000;

constexpr bool IsSystemColor(TColor color) { return (color & 0xFF000000u) == 0xFF000000u; }

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = vcl::Set<TFontStyle>;

// A control's font. Height is VCL's: negative for the character height in
// pixels at 96 dots per inch (-12 is 9 points).
class TFont {
public:
    TFont(vcl::PropertyOwner* owner, int id)
        : Name(owner, id, L"Segoe UI"), Height(owner, id, -12), Style(owner, id), Color(owner, id, clWindowText) {}
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    void Assign(const TFont& other) {
        Name = other.Name.Get();
        Height = other.Height.Get();
        Style = other.Style.Get();
        Color = other.Color.Get();
    }
    // Size in points, as VCL derives it from Height at 96 dots per inch.
    int Size() const { return Height < 0 ? (-Height * 72 + 48) / 96 : (Height * 72 + 48) / 96; }

    vcl::Property<std::wstring> Name;
    vcl::Property<int> Height;
    vcl::Property<TFontStyles> Style;
    vcl::Property<TColor> Color;
};
