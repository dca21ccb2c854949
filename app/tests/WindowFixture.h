#pragma once
// The window on the headless backend: the program in a fresh folder with its
// bundled layout, sources in another fresh folder, and what a test reads
// back (the log, the message boxes, the output folder).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/HeadlessBackend.h"

// A headless backend whose open dialog can also hand over a path that does
// not exist, as one typed into the real dialog's name field would.
class TestBackend : public vcl::HeadlessBackend {
public:
    bool ExecuteOpenDialog(TOpenDialog& dialog) override {
        if (!anyPath || openDialogAnswers.empty() || !openDialogAnswers.front())
            return HeadlessBackend::ExecuteOpenDialog(dialog);
        dialog.FileName = *openDialogAnswers.front();
        openDialogAnswers.pop_front();
        return true;
    }
    bool anyPath = false;
};

class WindowFixture : public ::testing::Test {
protected:
    WindowFixture() {
        Application->Reset();
        Application->SetBackend(&ui);
        std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, program.path() / "Movimenti.trk");
        ui.exeName = platform::PathToWide(program / "ziroruze");
    }
    ~WindowFixture() override {
        Application->Reset();
        Application->SetBackend(nullptr);
    }

    TForm1& Start() {
        NameApplication();
        Application->CreateForm(Form1);
        Form1->Activate();
        return *Form1;
    }
    TForm1& form() { return *Form1; }

    // "Scegli", the open dialog answered with path.
    void Choose(const std::string& path) {
        ui.openDialogAnswers.push_back(platform::PathToWide(path));
        form().spbOpenSource->Click();
    }
    std::vector<std::wstring> Log() {
        std::vector<std::wstring> lines;
        for (int i = 0; i < form().memUser->Lines->Count(); ++i) lines.push_back(form().memUser->Lines->Strings(i));
        return lines;
    }
    std::vector<std::wstring> Boxes() const {
        std::vector<std::wstring> texts;
        for (const auto& box : ui.messageBoxes) texts.push_back(box.text);
        return texts;
    }
    std::filesystem::path OutputFolder() const { return data.path() / "MovimentiDatev"; }

    TestBackend ui;
    TempFolder program;
    TempFolder data;
};
