#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Backend.h"

class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;
class TControl;

namespace vcl {

// The Qt 6 Widgets backend: one native widget per control, the Qt event loop
// as message loop, Qt's dialogs and message boxes in Italian.
class QtBackend : public Backend {
public:
    // Makes the QApplication unless one exists, loads Qt's Italian
    // translations and picks the window font.
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) override;
    void ProcessMessages() override;
    bool InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) override;
    bool InputChoice(const std::wstring& caption, const std::wstring& prompt, const std::vector<std::wstring>& items,
                     int& index) override;
    void Realize(TForm& form) override;
    void Run(TForm& mainForm) override;
    void Terminate() override;
    bool ExecuteOpenDialog(TOpenDialog& dialog) override;
    std::wstring ExeName() const override;
    // QCoreApplication's arguments after the program's name: Qt's own
    // options are gone from them.
    std::vector<std::wstring> Arguments() const override;

    // Test hooks ("next answer"): with a hook set, the configured box or
    // dialog goes to the hook instead of a modal loop. The message box hook
    // answers the button (IDOK, IDYES or IDNO); the dialog hook answers the chosen file, or
    // nothing for "cancel".
    using MessageBoxHook = std::function<int(QMessageBox&)>;
    using OpenDialogHook = std::function<std::optional<std::wstring>(QFileDialog&)>;
    void SetMessageBoxHook(MessageBoxHook hook);
    // The input hook gets the configured text or list dialog, may change its
    // value, and answers true for OK, false for "Annulla".
    using InputDialogHook = std::function<bool(QInputDialog&)>;
    void SetInputDialogHook(InputDialogHook hook);
    void SetOpenDialogHook(OpenDialogHook hook);
    // Places the program elsewhere (its folder holds the layouts).
    void SetExeName(std::wstring exeName);

    // The widget realised for a control; null when it has none.
    static QWidget* WidgetOf(const TControl& control);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace vcl
