// Program entry of the window: the Qt backend realises it.
#include "app/Program.h"
#include "vcl/Application.h"
#include "vcl/qt/QtBackend.h"

int main(int argc, char* argv[]) {
    vcl::QtBackend backend(argc, argv);
    Application->SetBackend(&backend);
    const int status = ProgramEntry();
    Application->SetBackend(nullptr);
    return status;
}
