/*
 * Names the application, creates the main window and runs the message loop; what escapes is shown
 * in a box, and the forms are destroyed either way.
 */
#include "app/Program.h"

#include "app/Interface_frm.h"
#include "app/core/Texts.h"
#include "vcl/Application.h"

void NameApplication() {
    Application->Title = L"Ziroruze";
    Application->ErrorCaption = texts::kErrorCaption;
    Application->OutOfMemoryMessage = texts::OutOfMemory();
}

int ProgramEntry() {
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        NameApplication();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(&exception);
    } catch (...) {
        try {
            // ShowException takes an Exception: anything else thrown is replaced by one with an
            // empty message.
            throw Exception(L"");
        } catch (const Exception& exception) {
            Application->ShowException(&exception);
        }
    }
    // The forms go before the backend that realised them.
    Application->DestroyForms();
    return 0;
}
