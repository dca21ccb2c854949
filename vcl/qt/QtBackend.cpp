/*
 * Carries the toolkit-neutral calls of the VCL layer over to Qt: forms become widget windows, and
 * questions to the user become Qt dialogs. The dialog methods share one path: convert the texts,
 * configure the dialog under the active window, let a hook or the modal loop answer, and write
 * back to the caller only on acceptance. A single Impl holds the translator, the hooks and the
 * display scale, which the constructor measures and Realize passes to the peers. A form has to be
 * realized before Run can raise its window, and Terminate ends the loop that Run started.
 */
#include "vcl/qt/QtBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>

#include "vcl/Application.h"
#include "vcl/Form.h"
#include "vcl/OpenDialog.h"
#include "vcl/qt/QtPeers.h"

namespace vcl {

namespace {
// Every text that goes to Qt passes through here; answers come back through toStdWString.
QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }

// One pattern of a VCL filter as a Qt wildcard that ignores letter case, as
// Windows does: "*.CSV" matches "a.csv". "*.*" means every file there.
QString Caseless(const QString& pattern) {
    // For Qt "*.*" asks for a dot in the name, so a file called README would be left out of "all
    // files".
    if (pattern == QStringLiteral("*.*")) return QStringLiteral("*");
    QString result;
    for (const QChar c : pattern) {
        // A letter with two cases becomes a set of both: "*.CSV" gives "*.[cC][sS][vV]". Digits,
        // dots, wildcards and letters without case stay as they are.
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

// Qt's name filters: "description (patterns)". The patterns go after the
// description, where Qt reads them; the dialog hides them, so the user sees
// the description as written.
QStringList NameFilters(const std::wstring& filter) {
    QStringList filters;
    // "File CSV  (*.CSV)|*.CSV" becomes "File CSV  (*.CSV) (*.[cC][sS][vV])". An empty filter
    // gives an empty list, which ExecuteOpenDialog checks before it picks an entry.
    for (const FilterEntry& entry : ParseFilter(filter)) {
        QStringList patterns;
        // Splits "*.TXT;*.LOG" into two patterns; a stray semicolon adds none, and blanks around a
        // pattern are dropped.
        for (const QString& p : ToQt(entry.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << Caseless(p.trimmed());
        filters << ToQt(entry.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}
}  // namespace

struct QtBackend::Impl {
    // Declared first so that it is destroyed last, after the translator. Stays null when the
    // QApplication belongs to someone else.
    std::unique_ptr<QApplication> ownApplication;
    QTranslator translator;
    MessageBoxHook messageBoxHook;
    InputDialogHook inputDialogHook;
    OpenDialogHook openDialogHook;
    // When set, ExeName answers this instead of the running program's path.
    std::optional<std::wstring> exeName;
    // Pixels on screen per design pixel: 120 dots per inch give 1.25, while 72 stay at 1.0 because
    // the scale never goes below 1.
    double scale = 1.0;

    // Runs the dialog, or hands it to the hook.
    bool Ask(QInputDialog& dialog) const {
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Annulla"));
        // The hook gets the dialog with its texts and buttons in place. The caller owns the dialog
        // and reads the value from it afterwards, so the hook answers by changing it.
        if (inputDialogHook) return inputDialogHook(dialog);
        return dialog.exec() == QDialog::Accepted;
    }

    // The parent for dialogs: the active window, else the main form's. The result may be null, for
    // instance before a main form exists, and the dialog then has no parent.
    QWidget* ActiveWindow() const {
        QWidget* window = QApplication::activeWindow();
        if (window == nullptr && Application->MainForm != nullptr) window = WidgetOf(*Application->MainForm);
        return window;
    }
};

// QApplication keeps references to argc and argv, so both must outlive this backend when it
// creates the application.
QtBackend::QtBackend(int& argc, char** argv) : d(std::make_unique<Impl>()) {
    if (QApplication::instance() == nullptr) d->ownApplication = std::make_unique<QApplication>(argc, argv);
    if (d->translator.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&d->translator);
    // The window's geometry is in pixels at 96 dots per inch, VCL's design
    // resolution; a screen with larger text gets a larger window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        d->scale = std::max(1.0, screen->logicalDotsPerInchY() / 96.0);
}

// Runs before Impl is destroyed, so the translator leaves the application while both still exist.
QtBackend::~QtBackend() { QCoreApplication::removeTranslator(&d->translator); }

int QtBackend::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    // The flags pack icon, button set and default button into separate bit fields, so each is
    // masked out before comparing. MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 gives a warning with
    // Yes and No, No being the default.
    const unsigned icon = flags & MB_ICONMASK;
    const bool question = (flags & MB_TYPEMASK) == MB_YESNO;
    QMessageBox box(icon == MB_ICONERROR      ? QMessageBox::Critical
                    : icon == MB_ICONWARNING  ? QMessageBox::Warning
                    : icon == MB_ICONQUESTION ? QMessageBox::Question
                                              : QMessageBox::NoIcon,
                    ToQt(caption), ToQt(text), question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    d->ActiveWindow());
    if (question) {
        box.setDefaultButton(flags & MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes);
        // Escape or closing the window counts as No, even where Yes is the default button.
        box.setEscapeButton(QMessageBox::No);
    }
    // The hook's number is returned as it is, so it must already be an ID constant and not a Qt
    // button.
    if (d->messageBoxHook) return d->messageBoxHook(box);
    const int clicked = box.exec();
    // A box with only OK answers IDOK however it was closed.
    if (!question) return IDOK;
    return clicked == QMessageBox::Yes ? IDYES : IDNO;
}

void QtBackend::ProcessMessages() { QCoreApplication::processEvents(); }

bool QtBackend::InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) {
    QInputDialog dialog(d->ActiveWindow());
    dialog.setWindowTitle(ToQt(caption));
    dialog.setLabelText(ToQt(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(ToQt(value));
    // A cancelled dialog leaves value as the caller passed it.
    if (!d->Ask(dialog)) return false;
    value = dialog.textValue().toStdWString();
    return true;
}

bool QtBackend::InputChoice(const std::wstring& caption, const std::wstring& prompt,
                            const std::vector<std::wstring>& items, int& index) {
    QStringList list;
    for (const std::wstring& item : items) list << ToQt(item);
    QInputDialog dialog(d->ActiveWindow());
    dialog.setWindowTitle(ToQt(caption));
    dialog.setLabelText(ToQt(prompt));
    dialog.setComboBoxItems(list);
    dialog.setComboBoxEditable(false);
    // An index outside the list, such as -1, proposes no item.
    if (index >= 0 && index < list.size()) dialog.setTextValue(list.at(index));
    if (!d->Ask(dialog)) return false;
    // The dialog yields text, so the position is looked up again. A text that is not in the list,
    // which a hook could set, counts as cancelled and leaves index alone.
    const qsizetype chosen = list.indexOf(dialog.textValue());
    if (chosen < 0) return false;
    index = static_cast<int>(chosen);
    return true;
}

void QtBackend::Realize(TForm& form) {
    auto formPeer = qt::MakeFormPeer(form, d->scale);
    QWidget* window = formPeer->Widget();
    // SetPeer takes the ownership, so the plain pointer is kept for the ApplyAll that follows. The
    // form comes first because its window is the parent of the other widgets.
    qt::WidgetPeer* formPeerRaw = formPeer.get();
    form.SetPeer(std::move(formPeer));
    formPeerRaw->ApplyAll();
    for (TControl* control : form.Controls()) {
        auto peer = qt::MakePeer(*control, window, d->scale);
        // A control kind without a widget gets no peer, and the loop goes on with the next one.
        if (!peer) continue;
        qt::WidgetPeer* raw = peer.get();
        control->SetPeer(std::move(peer));
        raw->ApplyAll();
    }
    // Needs the widgets of all controls, so it runs after the loop.
    qt::ApplyTabOrder(form);
    // A file dropped anywhere on the window goes to the form: Qt gives a
    // drop to the innermost widget that accepts drops, and an edit would take
    // the file's address as text.
    for (QWidget* child : window->findChildren<QWidget*>()) child->setAcceptDrops(false);
}

void QtBackend::Run(TForm& mainForm) {
    mainForm.Visible = true;
    if (QWidget* window = WidgetOf(mainForm)) {
        window->raise();
        window->activateWindow();
    }
    // Showing the form may already have led to Terminate. Its exit call has no effect before the
    // event loop runs, so without this test exec would start and stay.
    if (Application->Terminated) return;
    QApplication::exec();
}

void QtBackend::Terminate() { QCoreApplication::exit(0); }

bool QtBackend::ExecuteOpenDialog(TOpenDialog& dialog) {
    QFileDialog box(d->ActiveWindow(), ToQt(dialog.Title), ToQt(dialog.InitialDir));
    // Qt's own dialog everywhere: in Italian, with the filters as given.
    box.setOption(QFileDialog::DontUseNativeDialog);
    // Set before the name filters, since Qt applies this option while it takes the filters in.
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(dialog.Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = NameFilters(dialog.Filter);
    if (!filters.isEmpty()) {
        box.setNameFilters(filters);
        // FilterIndex counts from 1: 2 selects filters.at(1), while 0 or a number past the end
        // falls back to the first filter.
        const int index = dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size() ? dialog.FilterIndex - 1 : 0;
        box.selectNameFilter(filters.at(index));
    }
    if (!dialog.FileName.empty()) box.selectFile(ToQt(dialog.FileName));

    std::optional<std::wstring> chosen;
    if (d->openDialogHook) {
        chosen = d->openDialogHook(box);
    } else if (box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty()) {
        chosen = box.selectedFiles().constFirst().toStdWString();
    }
    // On cancel FileName keeps its earlier value.
    if (!chosen) return false;
    dialog.FileName = *chosen;
    return true;
}

std::wstring QtBackend::ExeName() const {
    if (d->exeName) return *d->exeName;
    return QCoreApplication::applicationFilePath().toStdWString();
}

std::vector<std::wstring> QtBackend::Arguments() const {
    std::vector<std::wstring> arguments;
    const QStringList given = QCoreApplication::arguments();
    // Starts at 1 because entry 0 is the program's name.
    for (qsizetype i = 1; i < given.size(); ++i) arguments.push_back(given.at(i).toStdWString());
    return arguments;
}

// An empty hook brings the modal box back, as it does for the other two dialogs.
void QtBackend::SetMessageBoxHook(MessageBoxHook hook) { d->messageBoxHook = std::move(hook); }

void QtBackend::SetInputDialogHook(InputDialogHook hook) { d->inputDialogHook = std::move(hook); }

void QtBackend::SetOpenDialogHook(OpenDialogHook hook) { d->openDialogHook = std::move(hook); }

void QtBackend::SetExeName(std::wstring exeName) { d->exeName = std::move(exeName); }

QWidget* QtBackend::WidgetOf(const TControl& control) {
    // The cast gives null both for a control without a peer and for a peer of another backend.
    const auto* peer = dynamic_cast<const qt::WidgetPeer*>(control.GetPeer());
    return peer != nullptr ? peer->Widget() : nullptr;
}

}  // namespace vcl
