// window_bench: the real Qt window, on Qt's offscreen platform unless a
// display is asked for, driven through "Scegli" and "Esegui" on one source.
// Prints the time of each click and the memory the clicks took; the
// comparison with the batch tool is bench/window_runs.py.
//
//   window_bench SOURCE
//
// The layouts are those beside the program. The open dialog answers SOURCE
// and message boxes answer OK through the backend's hooks; any box shown is
// printed, and makes the program fail, since a benchmark run must succeed.
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "app/Interface_frm.h"
#include "vcl/Application.h"
#include "vcl/qt/QtBackend.h"

namespace {

// A field of /proc/self/status, in KiB; -1 when it cannot be read.
long StatusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        long value = 0;
        if (name == field + ":" && status >> value) return value;
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Starts the peak resident memory over from the memory resident now.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Clicks the button as a user would; the time the handler returned.
Clock::time_point Click(const char* name) {
    QWidget* window = vcl::QtBackend::WidgetOf(*Form1);
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    if (button == nullptr || !button->isEnabled()) {
        std::fprintf(stderr, "window_bench: %s is missing or disabled\n", name);
        std::exit(1);
    }
    button->click();
    return Clock::now();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bench SOURCE\n");
        return 2;
    }
    const std::wstring source = QString::fromLocal8Bit(argv[1]).toStdWString();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // The window is given no file on its command line: it takes SOURCE
    // through "Scegli", as timed.
    int windowArgc = 1;
    vcl::QtBackend backend(windowArgc, argv);
    Application->SetBackend(&backend);
    int boxes = 0;
    backend.SetMessageBoxHook([&boxes](QMessageBox& box) {
        ++boxes;
        std::fprintf(stderr, "window_bench: message box: %s\n", qPrintable(box.text()));
        return IDOK;
    });
    // "Scegli" is timed from the file chosen: before it, the user is in the
    // dialog.
    Clock::time_point chosen;
    backend.SetOpenDialogHook([&source, &chosen](QFileDialog&) {
        chosen = Clock::now();
        return std::optional<std::wstring>(source);
    });

    Application->Title = L"Ziroruze";
    Application->CreateForm(Form1);
    Form1->Visible = true;
    // Activation comes from the platform, as on a desktop.
    for (int i = 0; i < 200 && Form1->FFirstActivate && !Application->Terminated; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    if (Form1->FFirstActivate) {
        std::fprintf(stderr, "window_bench: the window was never activated\n");
        return 1;
    }
    QCoreApplication::processEvents();

    const long before = StatusKib("VmRSS");
    const bool peakReset = ResetPeak();
    const Clock::time_point clicked = Clock::now();
    const Clock::time_point checked = Click("spbOpenSource");
    const Clock::time_point ran = Click("spbExecute");
    const long peak = StatusKib("VmHWM");
    const QString log =
        vcl::QtBackend::WidgetOf(*Form1)->findChild<QPlainTextEdit*>(QStringLiteral("memUser"))->toPlainText();

    std::printf("dialog %.6f\nscegli %.6f\nesegui %.6f\n", Seconds(clicked, chosen), Seconds(chosen, checked),
                Seconds(checked, ran));
    std::printf("rss_before_kib %ld\npeak_kib %ld\npeak_reset %d\n", before, peak, peakReset ? 1 : 0);
    std::printf("log_lines %lld\n", static_cast<long long>(log.count(QLatin1Char('\n')) + 1));

    const bool finished = log.endsWith(QStringLiteral("Esecuzione del programma terminata"));
    Application->DestroyForms();
    Application->SetBackend(nullptr);
    if (boxes > 0 || !finished) {
        std::fprintf(stderr, "window_bench: the run did not finish\n");
        return 1;
    }
    return 0;
}
