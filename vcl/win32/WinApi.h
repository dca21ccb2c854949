#pragma once
// The Win32 API for the backend's own units. The model's message box
// constants come first, so that <windows.h> defines its equal macros after
// them; the macro MessageBox is dropped so that the backend's operation of
// that name stays itself.

#include "vcl/Application.h"

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The controls' and dialogs' headers need windows.h before them.
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#undef MessageBox
