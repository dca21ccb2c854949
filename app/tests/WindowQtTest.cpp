// The window on the real Qt widgets, on Qt's offscreen platform. Message
// boxes and the open dialog answer through the backend's hooks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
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
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "app/tests/WindowDescription.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/qt/QtBackend.h"

// Readable values in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// A model colour (0x00BBGGRR) as Qt's.
QColor QtColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

namespace {

// One backend (and so one QApplication) for the whole run, gone before the
// program's exit handlers tear Qt's own statics down.
class QtEnvironment : public ::testing::Environment {
public:
    static vcl::QtBackend& Backend() {
        static int argc = 1;
        static char name[] = "app_qt_tests";
        static char* argv[] = {name, nullptr};
        if (!backend) {
            // No desktop theme: Qt's own dialogs and look, as on any machine.
            qunsetenv("QT_QPA_PLATFORMTHEME");
            backend = std::make_unique<vcl::QtBackend>(argc, argv);
        }
        return *backend;
    }
    void TearDown() override { backend.reset(); }

private:
    static inline std::unique_ptr<vcl::QtBackend> backend;
};
[[maybe_unused]] ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

vcl::QtBackend& Backend() { return QtEnvironment::Backend(); }

struct Shown {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// The program in a fresh folder with its layouts, its window shown and
// activated as the message loop would show it.
struct QtWindow : ::testing::Test {
    TempFolder folder;
    std::vector<Shown> boxes;

    QtWindow() {
        Application->SetBackend(&Backend());
        Application->Reset();
        Backend().SetMessageBoxHook([this](QMessageBox& box) {
            boxes.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
            return IDOK;
        });
    }
    ~QtWindow() override {
        Application->Reset();
        Backend().SetMessageBoxHook(nullptr);
        Backend().SetOpenDialogHook(nullptr);
        Application->SetBackend(nullptr);
    }

    TForm1* Start(const std::vector<std::string>& layouts) {
        for (const auto& name : layouts) folder.Write(name, "");
        Backend().SetExeName(platform::PathToWide(folder / "ziroruze"));
        NameApplication();
        Application->CreateForm(Form1);
        Form1->Visible = true;
        // Activation comes from the platform, as on a desktop.
        for (int i = 0; i < 100 && Form1->FFirstActivate && !Application->Terminated; ++i) QTest::qWait(20);
        return Form1;
    }
    QWidget* Window() const { return vcl::QtBackend::WidgetOf(*Form1); }
    template <class W>
    W* Find(const char* name) const {
        W* widget = Window()->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(QtWindow, StartUpShowsEveryControlWhereTheDescriptionPutsIt) {
    TForm1* form = Start({"Movimenti.trk"});
    ASSERT_FALSE(form->FFirstActivate) << "the window was never activated";
    QWidget* window = Window();
    EXPECT_EQ(window->windowTitle(), QString::fromWCharArray(described::kWindow.activeCaption));
    EXPECT_EQ(window->size(), QSize(described::kWindow.clientWidth, described::kWindow.clientHeight));

    for (const described::Control& d : described::kControls) {
        const std::string name = d.Name();
        QWidget* widget = Find<QWidget>(name.c_str());
        if (widget == nullptr) continue;
        EXPECT_TRUE(widget->isVisible()) << name;
        EXPECT_EQ(widget->isEnabled(), d.enabled) << name;
        // A label is as wide as its text.
        if (d.kind == described::Kind::Label) {
            EXPECT_EQ(widget->pos(), QPoint(d.bounds.Left, d.bounds.Top)) << name;
        } else {
            EXPECT_EQ(widget->geometry(), QRect(d.bounds.Left, d.bounds.Top, d.bounds.Width(), d.bounds.Height()))
                << name;
        }
        const QString caption = QString::fromWCharArray(d.caption);
        switch (d.kind) {
        case described::Kind::LabeledEdit: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            auto* label = Find<QLabel>((name + ".EditLabel").c_str());
            ASSERT_NE(edit, nullptr) << name;
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(edit->text(), QString::fromWCharArray(d.text)) << name;
            EXPECT_EQ(edit->isReadOnly(), d.readOnly) << name;
            EXPECT_EQ(edit->font().bold(), d.bold) << name;
            if (d.fontColor != clDefault) {
                EXPECT_EQ(edit->palette().color(QPalette::Text), QtColor(d.fontColor)) << name;
            }
            // The label below its edit, wide and high enough for its whole text.
            EXPECT_EQ(label->text(), caption) << name;
            EXPECT_EQ(label->pos(), QPoint(d.bounds.Left, described::LabelTop(d))) << name;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
            EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
            break;
        }
        case described::Kind::SpeedButton: EXPECT_EQ(qobject_cast<QPushButton*>(widget)->text(), caption); break;
        case described::Kind::Label: EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), caption); break;
        case described::Kind::Memo: {
            auto* memo = qobject_cast<QPlainTextEdit*>(widget);
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->isReadOnly(), d.readOnly);
            // A long line stays one line, as in the Win32 log.
            EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
            break;
        }
        case described::Kind::ComboBox: EXPECT_NE(qobject_cast<QComboBox*>(widget), nullptr) << name; break;
        case described::Kind::ProgressBar: EXPECT_NE(qobject_cast<QProgressBar*>(widget), nullptr) << name; break;
        case described::Kind::UpDown: break;
        }
    }
    EXPECT_EQ(Find<QComboBox>("cboTrack")->count(), 1);
    EXPECT_EQ(Find<QComboBox>("cboTrack")->currentText(), QStringLiteral("Movimenti"));

    // The labels of one row keep clear of each other.
    const int rowTop = described::ByName(L"Label1").bounds.Top;
    std::vector<QLabel*> row;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->y() == rowTop) row.push_back(label);
    std::sort(row.begin(), row.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    ASSERT_EQ(static_cast<int>(row.size()), described::LabelsAt(rowTop));
    for (std::size_t i = 1; i < row.size(); ++i)
        EXPECT_LE(row[i - 1]->x() + row[i - 1]->fontMetrics().horizontalAdvance(row[i - 1]->text()) + 4, row[i]->x())
            << row[i - 1]->text().toStdString() << " / " << row[i]->text().toStdString();

    // Tab goes through the focusable controls in the description's order.
    std::vector<QString> chain;
    std::vector<QString> expected;
    QWidget* w = Find<QLineEdit>("lbeFileIn");
    for (const described::Control* control : described::InTabOrder(true)) {
        expected.push_back(QString::fromWCharArray(control->name));
        chain.push_back(w->objectName());
        do w = w->nextInFocusChain();
        while ((w->focusPolicy() & Qt::TabFocus) == 0);
    }
    EXPECT_EQ(chain, expected);

    const QString screenshots = QStringLiteral(ZIRORUZE_SCREENSHOTS);
    ASSERT_TRUE(QDir().mkpath(screenshots));
    EXPECT_TRUE(window->grab().save(screenshots + QStringLiteral("/main-window.png")));
}

TEST_F(QtWindow, AfterACheckAndARunTheWindowShowsTotalsAndLog) {
    std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, folder.path() / "Movimenti.trk");
    std::filesystem::create_directory(folder.path() / "dati");
    const std::string source = folder.Write("dati/movimenti.csv", TempFolder::Read(ZIRORUZE_EXAMPLE));
    Start({});
    Backend().SetOpenDialogHook(
        [&](QFileDialog&) { return std::optional<std::wstring>(platform::PathToWide(source)); });

    QTest::mouseClick(Find<QPushButton>("spbOpenSource"), Qt::LeftButton);
    ASSERT_TRUE(Find<QPushButton>("spbExecute")->isEnabled());
    QTest::mouseClick(Find<QPushButton>("spbExecute"), Qt::LeftButton);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Find<QPlainTextEdit>("memUser")->toPlainText(),
              QStringLiteral("Controlli preliminari superati\nScrittura del mov. n. 1 (econ.)\n"
                             "Scrittura del mov. n. 2 (patrim.)\nEsecuzione del programma terminata"));
    EXPECT_EQ(Find<QLineEdit>("lbeFileIn")->text(), QString::fromStdString(source));
    EXPECT_EQ(Find<QLineEdit>("lbeOutputFolder")->text(),
              QString::fromStdString((folder.path() / "dati" / "MovimentiDatev").string() + "/"));
    EXPECT_EQ(Find<QLineEdit>("lbeRowCount")->text(), QStringLiteral("36"));
    EXPECT_EQ(Find<QLineEdit>("lbeTotaleE")->text(), QStringLiteral("15999.30"));
    EXPECT_EQ(Find<QLineEdit>("lbeTotaleP")->text(), QStringLiteral("-15999.30"));
    EXPECT_FALSE(Find<QComboBox>("cboTrack")->isEnabled());
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), Find<QProgressBar>("ProgressBar1")->minimum());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "dati" / "MovimentiDatev" / "movimenti_BL.CSV"));

    const QString screenshots = QStringLiteral(ZIRORUZE_SCREENSHOTS);
    ASSERT_TRUE(QDir().mkpath(screenshots));
    EXPECT_TRUE(Window()->grab().save(screenshots + QStringLiteral("/main-window-after-run.png")));
}

TEST_F(QtWindow, NoLayoutShowsTheMessageOnceAndEnds) {
    Start({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("La cartella con il programma non contiene alcun file di tipo 'tracciato record'"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Errore!"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(Application->Terminated);
    // The window goes away and comes back: still one message.
    Window()->hide();
    Window()->show();
    QTest::qWait(100);
    EXPECT_EQ(boxes.size(), 1u);
}

// The question before a deletion for good is a real Yes/No box whose
// default is "No": Enter and Esc keep the files, only "Sì" answers yes.
TEST_F(QtWindow, TheDeletionQuestionIsAYesNoBoxThatDefaultsToNo) {
    Backend().SetMessageBoxHook(nullptr);
    std::vector<Shown> asked;
    const auto answer = [&](const std::function<void(QMessageBox&)>& act) {
        QTimer::singleShot(0, [&, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                ADD_FAILURE() << "no modal box";
                return;
            }
            asked.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            act(*box);
        });
        return Application->MessageBox(L"Cancellarli?", L"Conferma", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    };
    EXPECT_EQ(answer([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }), IDNO);
    EXPECT_EQ(answer([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), IDNO);
    EXPECT_EQ(answer([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }), IDYES);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Conferma"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Cancellarli?"));
    EXPECT_EQ(asked[0].icon, QMessageBox::Warning);
    EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(QtWindow, RealClicksReachTheHandlersAndErrorsStopAtTheBoundary) {
    TForm1* form = Start({"Movimenti.trk"});
    form->spbOpenSource->OnClick = [](TObject*) { throw std::wstring(L"Impossibile aprire il file"); };
    QTest::mouseClick(Find<QPushButton>("spbOpenSource"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Errore!"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Impossibile aprire il file."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(Window()->isVisible());

    int executed = 0;
    form->spbExecute->OnClick = [&](TObject*) { ++executed; };
    QTest::mouseClick(Find<QPushButton>("spbExecute"), Qt::LeftButton);
    EXPECT_EQ(executed, 0);  // disabled
    form->spbExecute->Enabled = true;
    QTest::mouseClick(Find<QPushButton>("spbExecute"), Qt::LeftButton);
    EXPECT_EQ(executed, 1);

    EXPECT_FALSE(Application->Terminated);
    QTest::mouseClick(Find<QPushButton>("spbEnd"), Qt::LeftButton);
    EXPECT_TRUE(Application->Terminated);
}

TEST_F(QtWindow, ClosingTheDropDownFiresOnCloseUpAfterTheSelection) {
    TForm1* form = Start({"Movimenti.trk", "Paghe.trk"});
    std::vector<int> closeUps;
    form->cboTrack->OnCloseUp = [&](TObject*) { closeUps.push_back(form->cboTrack->ItemIndex); };
    auto* combo = Find<QComboBox>("cboTrack");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), -1);

    // Closed without a choice.
    combo->showPopup();
    QTest::qWait(50);
    combo->hidePopup();
    QTest::qWait(50);
    EXPECT_EQ(closeUps, std::vector<int>{-1});

    // An item clicked in the list: the handler sees the new selection.
    combo->showPopup();
    QTest::qWait(50);
    QAbstractItemView* view = combo->view();
    const QRect item = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTest::qWait(100);
    EXPECT_EQ(closeUps, (std::vector<int>{-1, 1}));
    EXPECT_EQ(form->cboTrack->Text.Get(), form->cboTrack->Items->Strings(1));

    // Code that selects shows in the widget.
    form->cboTrack->ItemIndex = 0;
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(QtWindow, BuddyEditAndArrowsMoveTheUpDown) {
    TForm1* form = Start({"Movimenti.trk"});
    auto* buddy = Find<QLineEdit>("lbeBlockNum");
    buddy->setFocus();
    buddy->selectAll();
    QTest::keyClicks(buddy, "150");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 150);
    buddy->selectAll();
    QTest::keyClicks(buddy, "50");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
    EXPECT_EQ(buddy->text(), QStringLiteral("50"));
    buddy->selectAll();
    QTest::keyClicks(buddy, "xy");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);

    auto* upDown = Find<QWidget>("udRowPerBlock");
    QTest::mouseClick(upDown->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 101);
    EXPECT_EQ(buddy->text(), QStringLiteral("101"));
    QTest::mouseClick(upDown->findChild<QToolButton*>(QStringLiteral("down")), Qt::LeftButton);
    EXPECT_EQ(buddy->text(), QStringLiteral("100"));

    // The arrow keys in the buddy step it too, within the range, and not
    // once the up-down is disabled.
    QTest::keyClick(buddy, Qt::Key_Up);
    QTest::keyClick(buddy, Qt::Key_Up);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 102);
    EXPECT_EQ(buddy->text(), QStringLiteral("102"));
    QTest::keyClick(buddy, Qt::Key_Down);
    QTest::keyClick(buddy, Qt::Key_Down);
    QTest::keyClick(buddy, Qt::Key_Down);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
    form->udRowPerBlock->Enabled = false;
    QTest::keyClick(buddy, Qt::Key_Up);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
}

// Typed into the field, a number outside the range or no number at all is
// what "Esegui" refuses, not the up-down's corrected position.
TEST_F(QtWindow, RowsTypedIntoTheFieldAreWhatEseguiTakes) {
    std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, folder.path() / "Movimenti.trk");
    std::filesystem::create_directory(folder.path() / "dati");
    const std::string source = folder.Write("dati/movimenti.csv", TempFolder::Read(ZIRORUZE_EXAMPLE));
    const std::filesystem::path output = folder.path() / "dati" / "MovimentiDatev" / "movimenti_BL.CSV";
    Start({});
    Backend().SetOpenDialogHook(
        [&](QFileDialog&) { return std::optional<std::wstring>(platform::PathToWide(source)); });
    QTest::mouseClick(Find<QPushButton>("spbOpenSource"), Qt::LeftButton);
    ASSERT_TRUE(Find<QPushButton>("spbExecute")->isEnabled());

    auto* buddy = Find<QLineEdit>("lbeBlockNum");
    for (const char* typed : {"50", "x250"}) {
        boxes.clear();
        buddy->setFocus();
        buddy->selectAll();
        QTest::keyClicks(buddy, typed);
        QTest::mouseClick(Find<QPushButton>("spbExecute"), Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u) << typed;
        EXPECT_EQ(boxes[0].text, QStringLiteral("--rows vuole un numero da 100 a 198, non \"%1\"").arg(typed));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Errore!"));
        EXPECT_EQ(buddy->text(), QString::fromLatin1(typed));
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_TRUE(Find<QPushButton>("spbExecute")->isEnabled());
    }

    boxes.clear();
    buddy->selectAll();
    QTest::keyClicks(buddy, "150");
    QTest::mouseClick(Find<QPushButton>("spbExecute"), Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(QtWindow, ProgressIsPaintedAtOnceWithoutProcessingEvents) {
    TForm1* form = Start({"Movimenti.trk"});
    auto* bar = Find<QProgressBar>("ProgressBar1");
    struct Counter : QObject {
        int paints = 0;
        int posted = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
        bool event(QEvent* e) override {
            posted += e->type() == QEvent::User;
            return QObject::event(e);
        }
    } counter;
    bar->installEventFilter(&counter);
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));

    form->ProgressBar1->Position = 40;
    EXPECT_EQ(bar->value(), 40);
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(counter.posted, 0);  // nothing else ran meanwhile
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.posted, 1);
    bar->removeEventFilter(&counter);
}

TEST_F(QtWindow, ALoopOfPositionsPaintsAtMostOncePerFrameAndTheLastOneAtTheEnd) {
    TForm1* form = Start({"Movimenti.trk"});
    auto* bar = Find<QProgressBar>("ProgressBar1");
    struct Painted : QObject {
        QProgressBar* bar = nullptr;
        std::vector<int> values;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) values.push_back(bar->value());
            return false;
        }
    } painted;
    painted.bar = bar;
    QTest::qWait(50);
    bar->installEventFilter(&painted);

    // A new frame: the position is painted at once, and only once.
    form->ProgressBar1->Position = 1;
    EXPECT_EQ(painted.values, std::vector<int>{1});

    // A loop that sets every position: at most one paint per 16 ms frame.
    const auto start = std::chrono::steady_clock::now();
    for (int position = 2; position <= 100; ++position) form->ProgressBar1->Position = position;
    const auto frames = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(16);
    EXPECT_LE(painted.values.size(), static_cast<std::size_t>(frames) + 2);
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
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Controlli preliminari superati"));
    form->memUser->Lines->EndUpdate();
    form->memUser->Lines->Add(L"Esecuzione del programma terminata");
    EXPECT_EQ(memo->toPlainText(),
              QStringLiteral("Controlli preliminari superati\nScrittura del mov. n. 1 (econ.)\n\n"
                             "Scrittura del mov. n. 2 (patrim.)\nEsecuzione del programma terminata"));
    EXPECT_EQ(memo->blockCount(), 5);

    // Cleared, then filled in one update with more lines than it had.
    form->memUser->Lines->BeginUpdate();
    form->memUser->Lines->Clear();
    for (int i = 0; i < 6; ++i) form->memUser->Lines->Add(i == 0 ? L"" : L"Controlli preliminari falliti");
    form->memUser->Lines->EndUpdate();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\nControlli preliminari falliti").repeated(5));
}

TEST_F(QtWindow, LogLinesAndTextsFromCodeShowInTheWidgets) {
    TForm1* form = Start({"Movimenti.trk"});
    form->memUser->Lines->Add(L"Controlli preliminari superati");
    form->memUser->Lines->Add(L"Esecuzione del programma terminata");
    EXPECT_EQ(Find<QPlainTextEdit>("memUser")->toPlainText(),
              QStringLiteral("Controlli preliminari superati\nEsecuzione del programma terminata"));
    form->lbeTotaleP->Text = L"1234.50";
    EXPECT_EQ(Find<QLineEdit>("lbeTotaleP")->text(), QStringLiteral("1234.50"));
    QTest::keyClicks(Find<QLineEdit>("lbeSicTransit"), "9");
    EXPECT_EQ(form->lbeSicTransit->Text.Get(), L"4601510519");
}

TEST_F(QtWindow, ResizingKeepsAnchorsAndBottomAlignment) {
    Start({"Movimenti.trk"});
    Window()->resize(described::kWidenedWidth, described::kWidenedHeight);
    QTest::qWait(20);
    for (const auto& placed : described::kWidenedPlaces) {
        const std::string name = described::ByName(placed.name).Name();
        const TRect& b = placed.bounds;
        EXPECT_EQ(Find<QWidget>(name.c_str())->geometry(), QRect(b.Left, b.Top, b.Width(), b.Height())) << name;
        // An edit's label follows it.
        if (described::ByName(placed.name).kind == described::Kind::LabeledEdit) {
            EXPECT_EQ(Find<QLabel>((name + ".EditLabel").c_str())->x(), b.Left) << name;
        }
    }
}

TEST_F(QtWindow, OpenDialogIsItalianAndConfiguredAsAsked) {
    Start({"Movimenti.trk"});
    folder.Write("a.csv", "");
    folder.Write("B.CSV", "");
    folder.Write("c.txt", "");
    TOpenDialog dialog(nullptr);
    dialog.InitialDir = platform::PathToWide(folder.path().string());
    dialog.Title = L"Scegli il file da spezzettare";
    dialog.Options = TOpenOptions{ofFileMustExist};
    dialog.Filter = L"File CSV  (*.CSV)|*.CSV|File di testo (*.TXT)|*.TXT|Tutti i file (*.*)|*.*";
    dialog.FilterIndex = 1;

    QStringList csvMatches;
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
            EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Apri"));
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                      QStringLiteral("Annulla"));
        }
        // The patterns Qt reads from the first filter, matched as Qt matches.
        const QString filter = box.nameFilters().value(0);
        const QString patterns = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
        csvMatches = QDir(box.directory()).entryList(patterns.split(QLatin1Char(' ')), QDir::Files, QDir::Name);
        return platform::PathToWide(folder / "a.csv");
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, platform::PathToWide(folder / "a.csv"));
    EXPECT_EQ(csvMatches, (QStringList{"B.CSV", "a.csv"}));

    Backend().SetOpenDialogHook([](QFileDialog&) { return std::optional<std::wstring>(); });
    EXPECT_FALSE(dialog.Execute());
}

}  // namespace

namespace {

// Files dropped on the real window: the drag is taken only with a local file,
// and the first local file is taken as "Scegli" takes the dialog's file, once
// the drop has ended.
TEST_F(QtWindow, AFileDroppedOnTheWindowIsTakenAsScegliTakesIt) {
    std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, folder.path() / "Movimenti.trk");
    std::filesystem::create_directory(TempFolder::PathOf(folder / "prima nota"));
    const std::string source = folder.Write("prima nota/movimenti però.csv", TempFolder::Read(ZIRORUZE_EXAMPLE));
    const std::string second = folder.Write("secondo.csv", "");
    TForm1* form = Start({});
    ASSERT_FALSE(form->FFirstActivate);
    EXPECT_TRUE(Window()->acceptDrops());
    // Qt hands a drop to the innermost widget that accepts drops: on any
    // control it reaches the window.
    for (const QWidget* child : Window()->findChildren<QWidget*>())
        EXPECT_FALSE(child->acceptDrops())
            << child->objectName().toStdString() << " " << child->metaObject()->className();

    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/movimenti.csv"))});
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData files;
    files.setUrls({QUrl(QStringLiteral("https://example.com/movimenti.csv")),
                   QUrl::fromLocalFile(QString::fromStdString(source)),
                   QUrl::fromLocalFile(QString::fromStdString(second))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(Find<QLineEdit>("lbeFileIn")->text().isEmpty());
    for (int i = 0; i < 100 && Find<QLineEdit>("lbeFileIn")->text().isEmpty(); ++i) QTest::qWait(10);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Find<QLineEdit>("lbeFileIn")->text(), QString::fromStdString(source));
    EXPECT_EQ(Find<QLineEdit>("lbeOutputFolder")->text(),
              QString::fromStdString(folder / "prima nota/MovimentiDatev") + QLatin1Char('/'));
    EXPECT_EQ(Find<QLineEdit>("lbeRowCount")->text(), QStringLiteral("36"));
    EXPECT_EQ(Find<QPlainTextEdit>("memUser")->toPlainText(), QStringLiteral("Controlli preliminari superati"));
    EXPECT_TRUE(Find<QPushButton>("spbExecute")->isEnabled());
}

}  // namespace
