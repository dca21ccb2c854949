#pragma once

#include <string>

#include "vcl/Backend.h"

// Message box flags used by the system.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr int IDOK = 1;

class TApplication {
public:
    TApplication();

    int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags);
    void ProcessMessages();

    // The backend answering for the user interface; the headless one until set.
    void SetBackend(vcl::Backend* backend);
    vcl::Backend& GetBackend() const { return *FBackend; }

private:
    vcl::Backend* FBackend;
};

extern TApplication* Application;
