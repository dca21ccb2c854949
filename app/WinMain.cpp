// Program entry of the window on Windows: the Win32 backend realises it.
#include "app/Program.h"
#include "vcl/win32/Win32Backend.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    vcl::Win32Backend backend;
    Application->SetBackend(&backend);
    const int status = ProgramEntry();
    Application->SetBackend(nullptr);
    return status;
}
