#pragma once

#include <string>

#include "vcl/win32/WinApi.h"

// Saves what the window shows, frame and caption included, as a PNG file;
// false when it could not.
bool SaveWindowPng(HWND window, const std::wstring& file);
