// The window on the real Qt widgets, on Qt's offscreen platform: the driver
// of the tests every real backend passes (RealWindowTest.cpp), and the tests
// of what only the Qt widgets have. Message boxes and the open dialog answer
// through the backend's hooks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "app/tests/WindowDescription.h"
#include "app/tests/WindowDriver.h"
#include "platform/Text.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/qt/QtBackend.h"

// Readable values in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// A model colour (0x00BBGGRR) as Qt's.
QColor QtColor(TColor color) {
    // The lowest byte is red and the third is blue: 0x00FF0000 gives red 0, green 0 and blue 255.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

namespace {

// One backend (and so one QApplication) for the whole run, gone before the
// program's exit handlers tear Qt's own statics down.
class QtEnvironment : public ::testing::Environment {
public:
    // Makes the backend at the first call and hands out the same one afterwards. The argument
    // count and array are static because QApplication keeps referring to them for as long as it
    // lives.
    static vcl::QtBackend& Backend() {
        static int argc = 1;
        static char name[] = "app_qt_tests";
        static char* argv[] = {name, nullptr};
        if (!backend) {
            // No desktop theme: Qt's own dialogs and look, as on any machine.
            qunsetenv("QT_QPA_PLATFORMTHEME");
            // Built after the variable is removed, since Qt picks its platform theme while the
            // application object is being constructed.
            backend = std::make_unique<vcl::QtBackend>(argc, argv);
        }
        return *backend;
    }
    void TearDown() override { backend.reset(); }

private:
    static inline std::unique_ptr<vcl::QtBackend> backend;
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here may delete it; the pointer exists to give the registration a place
// at namespace scope.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

vcl::QtBackend& Backend() { return QtEnvironment::Backend(); }

// The program in a fresh folder with its layouts, its window shown and
// activated as the message loop would show it.
class QtDriver : public WindowDriver {
public:
    TempFolder folder;

    // Attaches the shared backend first, so that the reset already runs on it. The hook notes a
    // box's title, text and look before it answers, which lets a test read the boxes in order
    // afterwards. It captures this driver, so it must not outlive it.
    QtDriver() {
        Application->SetBackend(&Backend());
        Application->Reset();
        Backend().SetMessageBoxHook([this](QMessageBox& box) {
            boxes.push_back({box.windowTitle().toStdWString(), box.text().toStdWString(), Look(box)});
            return NextBoxAnswer();
        });
    }
    // The application is reset while its backend is still attached, and the backend is detached
    // last. The backend is shared by the whole run, so a hook left in place would reach into a
    // driver or a test's locals that no longer exist.
    ~QtDriver() override {
        Application->Reset();
        Backend().SetMessageBoxHook(nullptr);
        Backend().SetOpenDialogHook(nullptr);
        Backend().SetInputDialogHook(nullptr);
        Application->SetBackend(nullptr);
    }

    void AnswerQuestions(const std::vector<std::wstring>& answers) override {
        // The hook owns a copy of the answers and its own position in them, so the caller's vector
        // may go away. With the single answer "Banca", the first question takes it and the second
        // finds next equal to the size and is cancelled.
        Backend().SetInputDialogHook([answers, next = std::size_t{0}](QInputDialog& dialog) mutable {
            if (next == answers.size()) return false;
            const QString answer = QString::fromStdWString(answers[next++]);
            // An answer that the list does not offer cancels the question instead of being forced
            // in. It has been used up all the same, so the next question moves on to the following
            // answer.
            if (!dialog.comboBoxItems().isEmpty() && !dialog.comboBoxItems().contains(answer)) return false;
            dialog.setTextValue(answer);
            return true;
        });
    }
    std::filesystem::path Folder() const override { return folder.path(); }
    TForm1* Start(const std::vector<std::string>& layouts) override {
        // Layout files have to exist before the form is created. An empty list adds none, which
        // lets a test write layouts with real content into the folder beforehand.
        for (const auto& name : layouts) folder.Write(name, "");
        Backend().SetExeName(platform::PathToWide(folder / "ziroruze"));
        NameApplication();
        Application->CreateForm(Form1);
        // Showing the window does not activate it at once, so the loop below runs the event loop
        // in steps of 20 ms, 100 at most, about two seconds. It stops early when the first
        // activation is done or the program has asked to end. The form is returned even when the
        // time runs out, so a test that depends on activation checks FFirstActivate itself.
        Form1->Visible = true;
        // Activation comes from the platform, as on a desktop.
        for (int i = 0; i < 100 && Form1->FFirstActivate && !Application->Terminated; ++i) QTest::qWait(20);
        return Form1;
    }
    void AnswerOpenDialog(const std::filesystem::path& file) override {
        const std::wstring path = platform::PathToWide(TempFolder::Utf8(file));
        // The path is captured by value because the hook stays installed after this call returns,
        // and it gives the same file to each later dialog.
        Backend().SetOpenDialogHook([path](QFileDialog&) { return std::optional<std::wstring>(path); });
    }
    // Handles what is already pending and returns; it does not wait for timers still to come.
    void Settle() override { QCoreApplication::processEvents(); }
    void SaveScreenshot(const std::string& name) override {
        const QString screenshots = QStringLiteral(ZIRORUZE_SCREENSHOTS);
        // A failed ASSERT leaves this method alone, not the test that called it, so the test goes
        // on without a picture.
        ASSERT_TRUE(QDir().mkpath(screenshots));
        EXPECT_TRUE(Window()->grab().save(screenshots + QLatin1Char('/') + QString::fromStdString(name) +
                                          QStringLiteral(".png")));
    }

    std::wstring Caption() override { return Window()->windowTitle().toStdWString(); }
    // A widget's width and height leave out the window frame, so they are already the client area.
    TRect Client() override { return {0, 0, Window()->width(), Window()->height()}; }
    // Widget coordinates are compared one to one with the description's pixels at 96 dots per
    // inch.
    int Scaled(int pixels) override { return pixels; }
    void Resize(int width, int height) override {
        Window()->resize(width, height);
        // Gives the event loop time to deliver the resize and whatever it triggers before places
        // are read.
        QTest::qWait(20);
    }
    bool WindowShown() override { return Window()->isVisible(); }
    std::wstring Text(const std::wstring& control) override {
        // The widget's real class decides where its text is read from. Find records a failure but
        // does not stop, and qobject_cast turns null into null, so a missing control falls through
        // to the end and yields an empty text rather than a crash.
        QWidget* widget = Find<QWidget>(control);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdWString();
        if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toStdWString();
        if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdWString();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText().toStdWString();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdWString();
        ADD_FAILURE() << "no text in " << platform::WideToPath(control);
        return {};
    }
    // QPlainTextEdit joins its blocks with a single line feed on every platform.
    std::wstring LineEnd() override { return L"\n"; }
    bool Visible(const std::wstring& control) override { return Found(control)->isVisible(); }
    bool Enabled(const std::wstring& control) override { return Found(control)->isEnabled(); }
    TRect Place(const std::wstring& control) override {
        const QRect r = Found(control)->geometry();
        // Right and bottom are computed from the size because QRect::right() is one less than left
        // plus width. An edit at left 4 and 877 wide gives 881, as the description has it, where
        // right() would give 880.
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    TRect TextExtent(const std::wstring& control) override {
        const QFontMetrics metrics = Found(control)->fontMetrics();
        // Measured with the widget's own font, so a bold edit is measured in bold.
        return {0, 0, metrics.horizontalAdvance(QString::fromStdWString(Text(control))), metrics.height()};
    }
    bool FontSetsComboHeight() override { return false; }
    void ExpectRealises(const described::Control& d) override {
        const std::string name = d.Name();
        QWidget* widget = Find<QWidget>(d.name);
        // Find has already recorded the failure; returning here lets a caller go on to the next
        // control. The ASSERT checks below likewise leave just this method.
        if (widget == nullptr) return;
        switch (d.kind) {
        case described::Kind::LabeledEdit: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            ASSERT_NE(edit, nullptr) << name;
            EXPECT_NE(Find<QLabel>(std::wstring(d.name) + L".EditLabel"), nullptr) << name;
            EXPECT_EQ(edit->isReadOnly(), d.readOnly) << name;
            EXPECT_EQ(edit->font().bold(), d.bold) << name;
            // clDefault stands for the form's own colour and is no real colour value, so there is
            // nothing to compare it with.
            if (d.fontColor != clDefault) {
                EXPECT_EQ(edit->palette().color(QPalette::Text), QtColor(d.fontColor)) << name;
            }
            break;
        }
        case described::Kind::SpeedButton: EXPECT_NE(qobject_cast<QPushButton*>(widget), nullptr) << name; break;
        case described::Kind::Label: EXPECT_NE(qobject_cast<QLabel*>(widget), nullptr) << name; break;
        case described::Kind::Memo: {
            auto* memo = qobject_cast<QPlainTextEdit*>(widget);
            ASSERT_NE(memo, nullptr) << name;
            EXPECT_EQ(memo->isReadOnly(), d.readOnly) << name;
            // A long line stays one line, as in the Win32 log.
            EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap) << name;
            break;
        }
        case described::Kind::ComboBox: EXPECT_NE(qobject_cast<QComboBox*>(widget), nullptr) << name; break;
        case described::Kind::ProgressBar: EXPECT_NE(qobject_cast<QProgressBar*>(widget), nullptr) << name; break;
        // A plain widget holding the two arrows.
        case described::Kind::UpDown:
            // The arrows are found by their object names, the same two that ClickArrow uses.
            EXPECT_NE(widget->findChild<QToolButton*>(QStringLiteral("up")), nullptr) << name;
            EXPECT_NE(widget->findChild<QToolButton*>(QStringLiteral("down")), nullptr) << name;
            break;
        }
    }
    std::wstring NextInTabOrder(const std::wstring& control) override {
        QWidget* w = Found(control);
        // Qt's focus chain is a ring that also runs through widgets Tab does not stop at, such as
        // labels, so those are stepped over. The step comes before the test, so the control asked
        // about is not its own answer unless the ring leads back to it.
        do w = w->nextInFocusChain();
        while ((w->focusPolicy() & Qt::TabFocus) == 0);
        return w->objectName().toStdWString();
    }
    std::wstring Focused() override {
        const QWidget* focus = QApplication::focusWidget();
        // No focused widget gives an empty name instead of a null access.
        return focus != nullptr ? focus->objectName().toStdWString() : L"";
    }
    int ItemCount(const std::wstring& combo) override { return Found<QComboBox>(combo)->count(); }
    int Selected(const std::wstring& combo) override { return Found<QComboBox>(combo)->currentIndex(); }
    int ProgressPosition() override { return Found<QProgressBar>(L"ProgressBar1")->value(); }
    // Its arrows step the model's position; the widget holds none.
    std::optional<int> UpDownPosition() override { return std::nullopt; }

    // With no position given, QTest clicks the middle of the widget.
    void Click(const std::wstring& control) override { QTest::mouseClick(Found(control), Qt::LeftButton); }
    void Retype(const std::wstring& edit, const std::wstring& text) override {
        auto* field = Found<QLineEdit>(edit);
        field->setFocus();
        // With everything selected, the first key replaces the old text and the others follow it.
        // An empty text sends no key, so the field then keeps what it had.
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdWString(text));
    }
    void TypeAtEnd(const std::wstring& edit, const std::wstring& text) override {
        auto* field = Found<QLineEdit>(edit);
        // Moves the cursor to the end without extending a selection. This also drops one that is
        // there, which the first key would otherwise overwrite.
        field->end(false);
        QTest::keyClicks(field, QString::fromStdWString(text));
    }
    void Press(const std::wstring& control, Arrow key) override {
        QTest::keyClick(Found(control), key == Arrow::Up ? Qt::Key_Up : Qt::Key_Down);
    }
    void ClickArrow(Arrow arrow) override {
        const QString name = arrow == Arrow::Up ? QStringLiteral("up") : QStringLiteral("down");
        QTest::mouseClick(Found(L"udRowPerBlock")->findChild<QToolButton*>(name), Qt::LeftButton);
    }
    void OpenList(const std::wstring& combo) override {
        Found<QComboBox>(combo)->showPopup();
        // The pause lets the popup be laid out and shown, so that ClickItem finds its rows in
        // place.
        QTest::qWait(50);
    }
    void CloseList(const std::wstring& combo) override {
        Found<QComboBox>(combo)->hidePopup();
        QTest::qWait(50);
    }
    void ClickItem(const std::wstring& combo, int index) override {
        QAbstractItemView* view = Found<QComboBox>(combo)->view();
        // The rectangle is in the viewport's coordinates, which is why the click below goes to the
        // viewport and not to the view. The list must be open, so OpenList comes first.
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTest::qWait(100);
    }
    // The file is taken once the drop has ended.
    void Drop(const std::vector<std::filesystem::path>& files) override {
        QList<QUrl> urls;
        for (const auto& file : files)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(TempFolder::Utf8(file))));
        // The events are delivered before this returns, but the window takes the file later, from
        // the event loop, hence the wait that follows.
        DragAndDrop(urls);
        AwaitSource();
    }
    void HideAndShow() override {
        Window()->hide();
        Window()->show();
        QTest::qWait(100);
    }
    void MinimiseAndRestore() override {
        Window()->showMinimized();
        QTest::qWait(20);
        Window()->showNormal();
        QTest::qWait(20);
    }

    // The drag entered and the drop taken, as the file manager sends them.
    void DragAndDrop(const QList<QUrl>& urls) {
        // Both events merely point at this data, so it has to stay alive until the second has been
        // delivered.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so events on the stack are fine
        // here. The drag has to be accepted before the drop, the order in which a real drag
        // arrives.
        QCoreApplication::sendEvent(Window(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    // Until the source field shows a file, for a second at most.
    void AwaitSource() {
        // An empty field is the sign that the source has not arrived, so this counts on the field
        // being empty beforehand: text already there ends the loop at once. It records no failure
        // when time runs out; the checks that follow do.
        for (int i = 0; i < 100 && Found<QLineEdit>(L"lbeFileIn")->text().isEmpty(); ++i) QTest::qWait(10);
    }

    // Needs a live Form1, so Start comes before anything that looks up a control.
    QWidget* Window() const { return vcl::QtBackend::WidgetOf(*Form1); }
    template <class W>
    W* Find(const std::wstring& name) const {
        // Widgets are found by object name, at any depth and by class: a widget of the right name
        // but another class counts as missing. EXPECT is used since GoogleTest's ASSERT cannot
        // stand in a function that returns a value, so callers must be ready for null.
        W* widget = Window()->findChild<W*>(QString::fromStdWString(name));
        EXPECT_NE(widget, nullptr) << platform::WideToPath(name);
        return widget;
    }
    template <class W>
    W* Find(const char* name) const {
        return Find<W>(platform::PathToWide(name));
    }

private:
    // A control the test goes on with: the test ends where one is missing.
    template <class W = QWidget>
    W* Found(const std::wstring& name) const {
        W* widget = Find<W>(name);
        // GoogleTest reports the exception as a failure and ends the test body, which spares the
        // one-line callers a null check.
        if (widget == nullptr) throw std::runtime_error("no control " + platform::WideToPath(name));
        return widget;
    }
    static std::string Look(const QMessageBox& box) {
        // The buttons must be exactly OK: an error box with OK and Cancel is described by its
        // numbers instead, and so fails a comparison with "error, OK".
        if (box.icon() == QMessageBox::Critical && box.standardButtons() == QMessageBox::Ok) return "error, OK";
        return "icon " + std::to_string(box.icon()) + ", buttons " + std::to_string(box.standardButtons().toInt());
    }
};

}  // namespace

// Outside the unnamed namespace, so that tests in other sources link to it through the declaration
// in WindowDriver.h.
std::unique_ptr<WindowDriver> NewWindowDriver() { return std::make_unique<QtDriver>(); }

namespace {

// The tests of what only the Qt widgets have.
// Once the next modal loop runs, act on its dialog; a failure when none of
// that kind shows.
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> act) {
    // The timer fires when an event loop next runs, and that is the dialog's own modal loop. So
    // this is called before the blocking call that opens the dialog, and act has to close it, or
    // that call would not return.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        act(*dialog);
    });
}

// Fixture and driver in one object, so tests call the driver's methods directly and get a fresh
// folder and reset application each time. The driver is the later base, so it is destroyed before
// the GoogleTest part.
struct QtWindow : ::testing::Test, QtDriver {};

// The text and list questions are Qt's input dialog, in Italian, modal on
// the window: Enter takes the value shown, Esc cancels.
TEST_F(QtWindow, TheTextAndListQuestionsAreInputDialogsThatEnterAcceptsAndEscCancels) {
    // Without a hook the question runs as a real modal dialog, which is what this test drives.
    Backend().SetInputDialogHook(nullptr);
    // Holds copies of what the dialog showed, since the dialog itself is gone by the time the
    // checks run.
    struct Asked {
        QString caption, label, value, ok, cancel;
        QStringList items;
        bool editable = false;
    };
    std::vector<Asked> asked;
    const auto act = [&](const std::function<void(QInputDialog&)>& answer) {
        // The answer is captured by value because it runs later, from the timer, when the
        // parameter is gone; the list of records lives as long as the test. The record is made
        // first, while the dialog still shows the proposed value.
        WhenModal<QInputDialog>([&, answer](QInputDialog& dialog) {
            asked.push_back({dialog.windowTitle(), dialog.labelText(), dialog.textValue(), dialog.okButtonText(),
                             dialog.cancelButtonText(), dialog.comboBoxItems(), dialog.isComboBoxEditable()});
            answer(dialog);
        });
    };
    const auto type = [](const QString& text) {
        // Returns a void function, which the ASSERT inside needs. Selecting all first makes the
        // typed text replace the proposed one rather than extend it.
        return [text](QInputDialog& dialog) {
            QLineEdit* edit = dialog.findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    };
    // The variable carries the proposal in and the answer out: "estratto" is offered and "Banca"
    // comes back. The cancelled question after it must leave "Banca" untouched.
    std::wstring value = L"estratto";
    act(type(QStringLiteral("Banca")));
    EXPECT_TRUE(Application->InputQuery(L"Nuovo", L"Nome:", value));
    EXPECT_EQ(value, L"Banca");
    act([](QInputDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_FALSE(Application->InputQuery(L"Nuovo", L"Nome:", value));
    EXPECT_EQ(value, L"Banca");

    const std::vector<std::wstring> cells{L"Movimento", L"Sottoconto", L"Importo"};
    // Starts with no item proposed. Enter on the second item sets it to 1, and that 1 is then the
    // proposal of the next question, which Esc leaves as it is.
    int index = -1;
    act([](QInputDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(1);
        QTest::keyClick(combo, Qt::Key_Return);
    });
    EXPECT_TRUE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    EXPECT_EQ(index, 1);
    act([](QInputDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_FALSE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    EXPECT_EQ(index, 1);

    // Four questions, four records; checked with ASSERT since the lines below index into them.
    // Records 0 and 1 are the text questions, 2 and 3 the list ones.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Nuovo"));
    EXPECT_EQ(asked[0].label, QStringLiteral("Nome:"));
    EXPECT_EQ(asked[0].value, QStringLiteral("estratto"));
    EXPECT_EQ(asked[0].ok, QStringLiteral("OK"));
    EXPECT_EQ(asked[0].cancel, QStringLiteral("Annulla"));
    EXPECT_EQ(asked[2].items,
              (QStringList{QStringLiteral("Movimento"), QStringLiteral("Sottoconto"), QStringLiteral("Importo")}));
    EXPECT_FALSE(asked[2].editable);
    // The proposed item is the one shown.
    EXPECT_EQ(asked[3].value, QStringLiteral("Sottoconto"));
}

// The question before a deletion for good is a real Yes/No box whose
// default is "No": Enter and Esc keep the files, only "Sì" answers yes.
TEST_F(QtWindow, TheDeletionQuestionIsAYesNoBoxThatDefaultsToNo) {
    // Takes off the hook that the driver's constructor installed, so that a real box appears and
    // keys can be tried on it.
    Backend().SetMessageBoxHook(nullptr);
    struct Asked {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    std::vector<Asked> asked;
    // Arms the act first, then opens the box, which blocks until the act has closed it. The result
    // is the button id that the program itself would get.
    const auto answer = [&](const std::function<void(QMessageBox&)>& act) {
        WhenModal<QMessageBox>([&, act](QMessageBox& box) {
            asked.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
            act(box);
        });
        return Application->MessageBox(L"Cancellarli?", L"Conferma", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    };
    EXPECT_EQ(answer([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }), IDNO);
    EXPECT_EQ(answer([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), IDNO);
    // Clicks the button directly, as neither key leads to it.
    EXPECT_EQ(answer([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }), IDYES);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Conferma"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Cancellarli?"));
    EXPECT_EQ(asked[0].icon, QMessageBox::Warning);
    EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(QtWindow, ProgressIsPaintedAtOnceWithoutProcessingEvents) {
    TForm1* form = Start({"Movimenti.trk"});
    auto* bar = Find<QProgressBar>("ProgressBar1");
    // Does two jobs: as a filter on the bar it counts paints, and as the receiver of a posted
    // event it shows whether the event queue was processed.
    struct Counter : QObject {
        int paints = 0;
        int posted = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            // False passes the event on; true would swallow the paint that is being counted.
            return false;
        }
        bool event(QEvent* e) override {
            posted += e->type() == QEvent::User;
            return QObject::event(e);
        }
    } counter;
    bar->installEventFilter(&counter);
    // Queued before the position changes, so any processing of events in between would deliver it
    // and be noticed. Qt owns and deletes a posted event, hence the plain new.
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));

    form->ProgressBar1->Position = 40;
    EXPECT_EQ(bar->value(), 40);
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(counter.posted, 0);  // nothing else ran meanwhile
    QCoreApplication::processEvents();
    // The counter would also stay at 0 if the event had been lost; its arrival here proves that
    // the earlier 0 meant something.
    EXPECT_EQ(counter.posted, 1);
    bar->removeEventFilter(&counter);
}

TEST_F(QtWindow, ALoopOfPositionsPaintsAtMostOncePerFrameAndTheLastOneAtTheEnd) {
    TForm1* form = Start({"Movimenti.trk"});
    auto* bar = Find<QProgressBar>("ProgressBar1");
    // Notes the value the bar holds at each paint, so both the number of paints and what they
    // showed can be checked.
    struct Painted : QObject {
        QProgressBar* bar = nullptr;
        std::vector<int> values;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) values.push_back(bar->value());
            return false;
        }
    } painted;
    painted.bar = bar;
    // Lets paints left over from the start finish and the current frame run out before the filter
    // is installed, so the next position falls in a new frame.
    QTest::qWait(50);
    bar->installEventFilter(&painted);

    // A new frame: the position is painted at once, and only once.
    form->ProgressBar1->Position = 1;
    EXPECT_EQ(painted.values, std::vector<int>{1});

    // A loop that sets every position: at most one paint per 16 ms frame.
    const auto start = std::chrono::steady_clock::now();
    for (int position = 2; position <= 100; ++position) form->ProgressBar1->Position = position;
    // Dividing two durations gives a whole number, rounded down: a loop of 40 ms counts as 2
    // frames.
    const auto frames = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(16);
    // The allowance of 2 covers the paint of position 1, already in the list, and the frame begun
    // but not completed. With 2 whole frames, up to 4 paints pass.
    EXPECT_LE(painted.values.size(), static_cast<std::size_t>(frames) + 2);
    // The value is set at once even where its paint is put off.
    EXPECT_EQ(bar->value(), 100);
    // The position last set is painted once the event loop runs.
    QTest::qWait(50);
    ASSERT_FALSE(painted.values.empty());
    EXPECT_EQ(painted.values.back(), 100);
    bar->removeEventFilter(&painted);
}

TEST_F(QtWindow, LogLinesAddedTogetherShowAsWhenAddedOneByOne) {
    TForm1* form = Start({"Movimenti.trk"});
    auto* memo = Find<QPlainTextEdit>("memUser");
    form->memUser->Lines->Add(L"Controlli preliminari superati");
    form->memUser->Lines->BeginUpdate();
    for (const wchar_t* line : {L"Scrittura del mov. n. 1 (econ.)", L"", L"Scrittura del mov. n. 2 (patrim.)"})
        form->memUser->Lines->Add(line);
    // Between BeginUpdate and EndUpdate the widget still shows the old text; the three new lines
    // are held back.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Controlli preliminari superati"));
    form->memUser->Lines->EndUpdate();
    form->memUser->Lines->Add(L"Esecuzione del programma terminata");
    EXPECT_EQ(memo->toPlainText(),
              QStringLiteral("Controlli preliminari superati\nScrittura del mov. n. 1 (econ.)\n\n"
                             "Scrittura del mov. n. 2 (patrim.)\nEsecuzione del programma terminata"));
    // One line before the update, three in it and one after; the empty line counts as a block of
    // its own.
    EXPECT_EQ(memo->blockCount(), 5);

    // Cleared, then filled in one update with more lines than it had.
    form->memUser->Lines->BeginUpdate();
    form->memUser->Lines->Clear();
    for (int i = 0; i < 6; ++i) form->memUser->Lines->Add(i == 0 ? L"" : L"Controlli preliminari falliti");
    form->memUser->Lines->EndUpdate();
    // A line feed and a text five times over is an empty first line followed by five filled ones,
    // the six lines added. The leading empty line must survive, although the log was empty when it
    // was added.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\nControlli preliminari falliti").repeated(5));
}

// Installed, Qt's dialog opens in the documents; then beside the last source
// given, a dropped one too, not where the dialog's own last choice was.
TEST_F(QtWindow, TheDialogOpensInTheDocumentsThenBesideTheLastSource) {
    std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, folder.path() / "Movimenti.trk");
    // The mark of an installed program, without which the dialog would start in the program's own
    // folder.
    folder.Write("installato.txt", "");
    for (const char* name : {"casa/Documenti", "altri", "vuota"})
        std::filesystem::create_directories(folder.path() / name);
    ScopedEnvironment environment;
    environment.Set("HOME", folder / "casa");
    environment.Set("XDG_CONFIG_HOME", std::nullopt);
    // Points the documents into the test's folder, so the result does not depend on the machine.
    // It is set before the program starts and the dialog opens.
    environment.Set("XDG_DOCUMENTS_DIR", folder / "casa/Documenti");
    const std::string chosen = folder.Write("altri/movimenti.csv", TempFolder::Read(ZIRORUZE_EXAMPLE));
    // An empty file, yet being given as the source is enough to move the dialog's folder.
    const std::string dropped = folder.Write("vuota/movimenti.csv", "");
    TForm1* form = Start({});
    std::vector<QString> opened;
    // Notes where the dialog stands when it opens, then chooses the file in "altri" each time.
    Backend().SetOpenDialogHook([&](QFileDialog& box) {
        opened.push_back(box.directory().absolutePath());
        return std::optional<std::wstring>(platform::PathToWide(chosen));
    });
    QTest::mouseClick(Find<QPushButton>("spbOpenSource"), Qt::LeftButton);
    // Calls the form's handler directly, leaving out the drag events, which have a test of their
    // own.
    form->FormDropFiles(form, {platform::PathToWide(dropped)});
    QTest::mouseClick(Find<QPushButton>("spbOpenSource"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("spbOpenSource"), Qt::LeftButton);
    // The first click opens in the documents and chooses from "altri". The drop then makes "vuota"
    // the last source's folder, so the second click opens there although the dialog's own last
    // choice was in "altri". That click chooses from "altri" again, where the third opens.
    EXPECT_EQ(opened, (std::vector<QString>{QString::fromStdString(folder / "casa/Documenti"),
                                            QString::fromStdString(folder / "vuota"),
                                            QString::fromStdString(folder / "altri")}));
}

TEST_F(QtWindow, OpenDialogIsItalianAndConfiguredAsAsked) {
    Start({"Movimenti.trk"});
    folder.Write("a.csv", "");
    // The capitals in name and extension show that matching ignores letter case.
    folder.Write("B.CSV", "");
    folder.Write("c.txt", "");
    TOpenDialog dialog(nullptr);
    dialog.InitialDir = platform::PathToWide(folder.path().string());
    dialog.Title = L"Scegli il file da spezzettare";
    dialog.Options = TOpenOptions{ofFileMustExist};
    // Descriptions and patterns alternate between the bars, so six parts make three filters.
    // FilterIndex counts from 1, so 1 selects the CSV filter.
    dialog.Filter = L"File CSV  (*.CSV)|*.CSV|File di testo (*.TXT)|*.TXT|Tutti i file (*.*)|*.*";
    dialog.FilterIndex = 1;

    QStringList csvMatches;
    // Runs on the dialog after it has been configured. The checks are EXPECT because the hook
    // returns a value, which rules out ASSERT, and for the same reason a null button box is
    // guarded by hand.
    Backend().SetOpenDialogHook([&](QFileDialog& box) -> std::optional<std::wstring> {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Scegli il file da spezzettare"));
        EXPECT_EQ(box.directory().absolutePath(), QString::fromStdString(folder.path().string()));
        EXPECT_EQ(box.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(box.nameFilters().size(), 3);
        // The user sees the description (Qt collapses its double blank); the
        // patterns that match are Qt's, and ignore letter case.
        EXPECT_EQ(box.selectedNameFilter(), QStringLiteral("File CSV (*.CSV)"));
        const auto* buttons = box.findChild<QDialogButtonBox*>();
        EXPECT_NE(buttons, nullptr);
        if (buttons != nullptr) {
            // The ampersand marks the keyboard shortcut and is not part of the word shown, so it
            // is removed before comparing.
            EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Apri"));
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                      QStringLiteral("Annulla"));
        }
        // The patterns Qt reads from the first filter, matched as Qt matches.
        const QString filter = box.nameFilters().value(0);
        // Takes what stands between the last opening parenthesis and the closing one. A filter
        // ending in "(*.a *.b)" leaves "*.a *.b", which the split on blanks turns into two
        // patterns.
        const QString patterns = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
        csvMatches = QDir(box.directory()).entryList(patterns.split(QLatin1Char(' ')), QDir::Files, QDir::Name);
        return platform::PathToWide(folder / "a.csv");
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, platform::PathToWide(folder / "a.csv"));
    // c.txt is left out. B.CSV comes first because sorting by name puts capitals before small
    // letters unless told to ignore case.
    EXPECT_EQ(csvMatches, (QStringList{"B.CSV", "a.csv"}));

    // An empty optional stands for a cancelled dialog, and Execute then reports false.
    Backend().SetOpenDialogHook([](QFileDialog&) { return std::optional<std::wstring>(); });
    EXPECT_FALSE(dialog.Execute());
}

}  // namespace

namespace {

// Files dragged onto the real window: the drag is taken only with a local
// file, the first local file is taken, and only once the drop has ended.
TEST_F(QtWindow, ADragIsTakenOnlyWithALocalFileAndAfterTheDrop) {
    std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, folder.path() / "Movimenti.trk");
    // Real rows and a real layout, since the test goes on to read the row count that checking the
    // source fills in.
    const std::string source = folder.Write("movimenti.csv", TempFolder::Read(ZIRORUZE_EXAMPLE));
    TForm1* form = Start({});
    // Makes sure the first activation is over before anything is dropped, as Start may return
    // without it.
    ASSERT_FALSE(form->FFirstActivate);
    EXPECT_TRUE(Window()->acceptDrops());
    // Qt hands a drop to the innermost widget that accepts drops: on any
    // control it reaches the window.
    for (const QWidget* child : Window()->findChildren<QWidget*>())
        EXPECT_FALSE(child->acceptDrops())
            << child->objectName().toStdString() << " " << child->metaObject()->className();

    // A web address alone, which is no local file, so the window must leave the drag unaccepted.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/movimenti.csv"))});
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    // The web address stands first, so taking the first entry without looking at its kind would
    // fail here.
    DragAndDrop({QUrl(QStringLiteral("https://example.com/movimenti.csv")),
                 QUrl::fromLocalFile(QString::fromStdString(source))});
    // Read before the event loop runs again: the drop has been accepted, but its file must not
    // have been taken yet.
    EXPECT_TRUE(Find<QLineEdit>("lbeFileIn")->text().isEmpty());
    AwaitSource();

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Find<QLineEdit>("lbeFileIn")->text(), QString::fromStdString(source));
    // A filled row count shows that the source was read, not merely named in the field.
    EXPECT_EQ(Find<QLineEdit>("lbeRowCount")->text(), QStringLiteral("36"));
}

}  // namespace
