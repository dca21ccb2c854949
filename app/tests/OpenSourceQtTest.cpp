// The window on the real Qt widgets started with a source on its command
// line, as a desktop launcher starts it ("ziroruze %f"): QCoreApplication
// reads the arguments, its own options left out. One QApplication per
// program, so this case runs in a program of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/QtBackend.h"

namespace {

TEST(QtWindowArgument, TheFirstArgumentIsTakenAsScegliTakesAFile) {
    TempFolder folder;
    std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, folder.path() / "Movimenti.trk");
    std::filesystem::create_directory(TempFolder::PathOf(folder / "prima nota"));
    std::string source = folder.Write("prima nota/movimenti però.csv", TempFolder::Read(ZIRORUZE_EXAMPLE));

    // Qt's own option comes out; the path keeps its blank and its accent.
    static char name[] = "ziroruze";
    static char style[] = "-style";
    static char fusion[] = "Fusion";
    std::vector<char*> argv{name, style, fusion, source.data(), nullptr};
    int argc = 4;
    qunsetenv("QT_QPA_PLATFORMTHEME");
    {
        vcl::QtBackend backend(argc, argv.data());
        Application->SetBackend(&backend);
        Application->Reset();
        // The window goes before its backend, also when a check stops the test.
        struct Release {
            ~Release() {
                Application->Reset();
                Application->SetBackend(nullptr);
            }
        } release;
        std::vector<QString> boxes;
        backend.SetMessageBoxHook([&](QMessageBox& box) {
            boxes.push_back(box.text());
            return IDOK;
        });
        backend.SetExeName(platform::PathToWide(folder / "ziroruze"));
        EXPECT_EQ(ParamCount(), 1);
        EXPECT_EQ(ParamStr(1), platform::PathToWide(source));

        NameApplication();
        Application->CreateForm(Form1);
        Form1->Visible = true;
        for (int i = 0; i < 100 && Form1->FFirstActivate && !Application->Terminated; ++i) QTest::qWait(20);
        ASSERT_FALSE(Form1->FFirstActivate) << "the window was never activated";
        QWidget* window = vcl::QtBackend::WidgetOf(*Form1);

        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("lbeFileIn"))->text(),
                  QString::fromUtf8(source.c_str()));
        EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("lbeRowCount"))->text(), QStringLiteral("36"));
        EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("memUser"))->toPlainText(),
                  QStringLiteral("Controlli preliminari superati"));
        EXPECT_TRUE(std::filesystem::exists(TempFolder::PathOf(folder / "prima nota/MovimentiDatev/temp.csv")));
    }
}

}  // namespace
