/*
 * Builds the Qt widget behind each VCL control and keeps the two in step. MakeFormPeer and
 * MakePeer pair a control with a WidgetPeer subclass. A property change then enters through
 * Changed, which drops it once the widget is gone, and goes to the subclass's Apply; what the
 * subclass does not handle falls through to WidgetPeer::Apply. In the other direction Qt signals
 * and overridden event handlers write into the control or call its Click, CloseUp or Activate.
 * FEchoing is raised around most of these writes, so that a change does not bounce back to the
 * side it came from. ApplyAll has to follow construction, and ApplyTabOrder comes once the form's
 * peers exist.
 */
#include "vcl/qt/QtPeers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/ComboBox.h"
#include "vcl/EchoGuard.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/LabeledEdit.h"
#include "vcl/Memo.h"
#include "vcl/ProgressBar.h"
#include "vcl/SpeedButton.h"
#include "vcl/UpDown.h"

namespace vcl::qt {

namespace {

QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }

// VCL keeps colours as 0x00BBGGRR; system colours name a palette role.
std::optional<QColor> ColorOf(TColor color) {
    // No value means "leave the palette as it is", which is why the text colours below give none:
    // each widget's own text role already holds the right colour. An explicit colour is taken
    // apart from its low byte up: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    if (color == clDefault) return std::nullopt;
    const QPalette palette = QApplication::palette();
    if (IsSystemColor(color)) {
        switch (color) {
        case clBtnFace: return palette.color(QPalette::Window);
        case clWindow: return palette.color(QPalette::Base);
        case clWindowText: return std::nullopt;
        case clBtnText: return std::nullopt;
        default: return std::nullopt;
        }
    }
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Names a widget after its control, so that it can be found with findChild. A label without a name
// of its own borrows that of the control it belongs to: beside a control named Edit1 it becomes
// "Edit1.EditLabel". Any other unnamed control gives an empty object name.
QString ObjectName(const TControl& control) {
    if (!control.Name.empty()) return ToQt(control.Name);
    if (const auto* label = dynamic_cast<const TLabel*>(&control); label && label->FocusControl)
        return ToQt(label->FocusControl->Name) + QStringLiteral(".EditLabel");
    return {};
}

// The local files among dragged data, in their order.
std::vector<std::wstring> LocalFiles(const QMimeData* data) {
    std::vector<std::wstring> files;
    if (data == nullptr || !data->hasUrls()) return files;
    // Links to web pages and other remote URLs are skipped, so a drag holding only those yields an
    // empty list and is treated as no files at all.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdWString());
    return files;
}

// The window of a form: reports activation, closing, resizing and the local
// files dropped on it.
class FormWidget : public QWidget {
public:
    // Without this Qt sends the window no drag or drop events.
    FormWidget() { setAcceptDrops(true); }

    // The callbacks are set by FormPeer after construction. Each is tested before it is called,
    // because Qt may deliver events while they are still empty.
    std::function<void()> onActivate;
    std::function<void()> onClose;
    std::function<void(QSize)> onResize;
    // Whether the form takes dropped files, and the files dropped.
    std::function<bool()> takesDrops;
    std::function<void(const std::vector<std::wstring>&)> onDrop;

protected:
    bool event(QEvent* event) override {
        // The base class handles the event first, so the window's own state is up to date when the
        // form hears of the activation.
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::WindowActivate && onActivate) onActivate();
        return handled;
    }
    void closeEvent(QCloseEvent* event) override {
        // The window closes whatever onClose does; the form is told, not asked.
        event->accept();
        if (onClose) onClose();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onResize) onResize(size());
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Qt sends the later drop only if the enter event was accepted. A form without a handler,
        // or a drag without local files, therefore shows the "not allowed" cursor.
        if (takesDrops && takesDrops() && !LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        // The files are copied out here because the mime data belongs to the drag and is gone by
        // the time the queued call runs. With the window as its context, that call is discarded if
        // the window is destroyed first.
        const std::vector<std::wstring> files = LocalFiles(event->mimeData());
        if (files.empty() || !onDrop) return;
        event->acceptProposedAction();
        // Once the drag has ended: the files' handler may show a modal box,
        // which must not hold the program the files came from.
        QMetaObject::invokeMethod(
            this, [this, files] { onDrop(files); }, Qt::QueuedConnection);
    }
};

// Ties a form to its top-level window. The window has no parent, so it lives until the peer's
// destructor deletes it; the callbacks can therefore hold the peer's address.
class FormPeer : public WidgetPeer {
public:
    FormPeer(TForm& form, double scale) : WidgetPeer(form, new FormWidget, scale), FForm(form) {
        auto* widget = static_cast<FormWidget*>(FWidget);
        widget->onActivate = [this] { FForm.Activate(); };
        widget->onClose = [this] {
            // With the flag up, a Visible change made by Close does not reach setVisible while Qt
            // is already closing the window.
            const EchoGuard echo(FEchoing);
            FForm.Close();
        };
        widget->onResize = [this](QSize size) {
            // The flag is up when the resize came from Apply below: the form already holds the
            // size that was asked for, and nothing is to be written back.
            if (FEchoing) return;
            const EchoGuard echo(FEchoing);
            // Width and height are set one after the other. Without the guard, a ClientSize change
            // raised by the first would resize the window to the new width with the old height. At
            // a scale of 1.5, a window 960 pixels wide gives a ClientWidth of 640.
            FForm.ClientWidth = Unscaled(size.width());
            FForm.ClientHeight = Unscaled(size.height());
        };
        // Asked at each drag, so a handler set or removed later counts at once.
        widget->takesDrops = [this] { return static_cast<bool>(FForm.OnDropFiles); };
        widget->onDrop = [this](const std::vector<std::wstring>& files) { FForm.DropFiles(files); };
    }

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::WindowText; }

    void Apply(Prop what) override {
        switch (what) {
        case Prop::Caption: FWidget->setWindowTitle(ToQt(FForm.Caption)); break;
        case Prop::ClientSize: {
            if (FEchoing) break;
            // On a visible window resize() delivers the resize event before it returns; the guard
            // stops onResize from writing the rounded pixels back into the form.
            const EchoGuard echo(FEchoing);
            FWidget->resize(Scaled(FForm.ClientWidth), Scaled(FForm.ClientHeight));
            break;
        }
        case Prop::Bounds: break;  // a top-level window places itself
        case Prop::Visible:
            // Skipped while the form is closing at the user's request, as the window is hidden by
            // Qt itself then.
            if (!FEchoing) FWidget->setVisible(FForm.Visible);
            break;
        case Prop::Font:
            // The form's font is the default of its widgets, as VCL's ParentFont.
            FWidget->setFont(FontOf(*FForm.Font));
            break;
        default: WidgetPeer::Apply(what);
        }
    }

private:
    TForm& FForm;
};

// A line edit that hands its up and down arrow keys to the control's model
// when the model asks for them (the buddy of an up-down).
class ArrowKeyLineEdit : public QLineEdit {
public:
    ArrowKeyLineEdit(TLabeledEdit& edit, QWidget* parent) : QLineEdit(parent), FEdit(edit) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
        // OnArrowKey is looked up at each key press, so an up-down may be attached or detached at
        // any time. Without one the key keeps its usual meaning in the line edit.
        if (!arrow || !FEdit.OnArrowKey) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // True stands for up, false for down. The base class does not see the key, so the cursor
        // stays where it is.
        FEdit.OnArrowKey(event->key() == Qt::Key_Up);
        event->accept();
    }

private:
    TLabeledEdit& FEdit;
};

// Ties an edit control to its line edit. Text goes to the control at each keystroke, and to the
// widget when the program sets it.
class EditPeer : public WidgetPeer {
public:
    EditPeer(TLabeledEdit& edit, QWidget* parent, double scale)
        : WidgetPeer(edit, new ArrowKeyLineEdit(edit, parent), scale), FEdit(edit) {
        // textEdited comes from the user's typing only, not from setText, so text set by the
        // program does not return to the control this way. The line edit is also the context
        // object: the connection ends with it.
        QObject::connect(LineEdit(), &QLineEdit::textEdited, LineEdit(), [this](const QString& text) {
            // Without the guard the control's own change notice would call setText during typing,
            // which moves the cursor to the end of the text.
            const EchoGuard echo(FEchoing);
            FEdit.Text = text.toStdWString();
        });
    }

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

    void Apply(Prop what) override {
        switch (what) {
        case Prop::Text:
            if (!FEchoing) LineEdit()->setText(ToQt(FEdit.Text));
            break;
        case Prop::ReadOnly: LineEdit()->setReadOnly(FEdit.ReadOnly); break;
        default: WidgetPeer::Apply(what);
        }
    }

private:
    QLineEdit* LineEdit() const { return static_cast<QLineEdit*>(FWidget); }
    TLabeledEdit& FEdit;
};

// Shows a label's caption. Whatever can alter the size the text needs, or overwrite the size it
// was given, ends in Fit.
class LabelPeer : public WidgetPeer {
public:
    LabelPeer(TLabel& label, QWidget* parent, double scale)
        : WidgetPeer(label, new QLabel(parent), scale), FLabel(label) {
        Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void Apply(Prop what) override {
        switch (what) {
        case Prop::Caption:
            Label()->setText(ToQt(FLabel.Caption));
            Fit();
            break;
        case Prop::Bounds:
        case Prop::Font:
        case Prop::AutoSize:
            // The base class goes first: Fit measures with the font it has just set, and replaces
            // the size that setGeometry has just given.
            WidgetPeer::Apply(what);
            Fit();
            break;
        default: WidgetPeer::Apply(what);
        }
    }

private:
    // With AutoSize the label takes the size its text needs in this font,
    // never less than its given height.
    void Fit() {
        // Without AutoSize the geometry from Bounds stands.
        if (!FLabel.AutoSize) return;
        const QFontMetrics metrics(Label()->font());
        const int width = metrics.horizontalAdvance(Label()->text()) + 2;
        // Two pixels are spare in the width. For the height, a Height of 13 at a scale of 1.5
        // scales to 20: a font 18 pixels high keeps the label at 20, one of 24 makes it 24.
        const int height = std::max(Scaled(FLabel.Height), metrics.height());
        Label()->resize(width, height);
    }
    QLabel* Label() const { return static_cast<QLabel*>(FWidget); }
    TLabel& FLabel;
};

// Shows a speed button as a push button. A click goes straight to the control's Click, and nothing
// is written back, so no echo guard is needed.
class ButtonPeer : public WidgetPeer {
public:
    ButtonPeer(TSpeedButton& button, QWidget* parent, double scale)
        : WidgetPeer(button, new QPushButton(parent), scale), FButton(button) {
        // A speed button takes no keyboard focus.
        FWidget->setFocusPolicy(Qt::NoFocus);
        // The lambda holds the peer, which outlives the connection: the button is its context, and
        // the peer's destructor deletes the button.
        QObject::connect(Button(), &QPushButton::clicked, Button(), [this] { FButton.Click(); });
    }

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::ButtonText; }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Button; }

    void Apply(Prop what) override {
        if (what == Prop::Caption) {
            Button()->setText(ToQt(FButton.Caption));
            return;
        }
        WidgetPeer::Apply(what);
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(FWidget); }
    TSpeedButton& FButton;
};

// Builds an up-down from two tool buttons stacked in a plain widget. The clicks go to the
// control's Click, which gets btNext for the upper arrow and btPrev for the lower.
class UpDownPeer : public WidgetPeer {
public:
    UpDownPeer(TUpDown& upDown, QWidget* parent, double scale)
        : WidgetPeer(upDown, new QWidget(parent), scale), FUpDown(upDown) {
        auto* layout = new QVBoxLayout(FWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const auto& [arrow, button, name] :
             {std::tuple{Qt::UpArrow, btNext, "up"}, std::tuple{Qt::DownArrow, btPrev, "down"}}) {
            auto* tool = new QToolButton(FWidget);
            tool->setObjectName(QString::fromLatin1(name));
            tool->setArrowType(arrow);
            // Holding the mouse button down repeats the clicked signal, so the value keeps
            // stepping.
            tool->setAutoRepeat(true);
            // The keyboard focus stays where it was, for instance in the edit whose value is being
            // stepped.
            tool->setFocusPolicy(Qt::NoFocus);
            // Ignored lets the layout shrink the arrows below their preferred size and share the
            // height equally; otherwise their minimum could exceed a low control.
            tool->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            // A variable of its own, because a lambda cannot capture a structured binding before
            // C++20.
            const TUDBtnType type = button;
            QObject::connect(tool, &QToolButton::clicked, tool, [this, type] { FUpDown.Click(type); });
            layout->addWidget(tool);
        }
    }

private:
    TUpDown& FUpDown;
};

// A drop-down list that reports each closing of its list, once the
// selection made with it is in place.
class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onCloseUp;

    void hidePopup() override {
        // Read before the base class hides the list. Qt may call hidePopup with no list open, and
        // such a call must not count as a closing.
        const bool wasShown = view()->isVisible();
        QComboBox::hidePopup();
        if (!wasShown) return;
        // Queued, because Qt may set the chosen index only after hidePopup returns. A handler
        // called directly could still read the old selection.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onCloseUp) onCloseUp();
            },
            Qt::QueuedConnection);
    }
};

// Ties a combo box to its drop-down list. The selection travels both ways, so both directions test
// and raise the same flag.
class ComboPeer : public WidgetPeer {
public:
    ComboPeer(TComboBox& combo, QWidget* parent, double scale)
        : WidgetPeer(combo, new ComboWidget(parent), scale), FCombo(combo) {
        Combo()->onCloseUp = [this] { FCombo.CloseUp(); };
        // Unlike textEdited above, this signal also comes when the program changes the index,
        // hence the test for the flag before writing.
        QObject::connect(Combo(), &QComboBox::currentIndexChanged, Combo(), [this](int index) {
            if (FEchoing) return;
            const EchoGuard echo(FEchoing);
            FCombo.ItemIndex = index;
        });
    }

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::ButtonText; }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Button; }

    void Apply(Prop what) override {
        switch (what) {
        case Prop::Items: {
            if (FEchoing) return;
            // Refilling moves the widget's own index. With ItemIndex at 2 it goes to -1 on clear,
            // to 0 with the first item added, and to 2 at the end. Unguarded, the -1 would
            // overwrite the control's ItemIndex before it is read below.
            const EchoGuard echo(FEchoing);
            Combo()->clear();
            for (int i = 0; i < FCombo.Items->Count(); ++i) Combo()->addItem(ToQt(FCombo.Items->Strings(i)));
            Combo()->setCurrentIndex(FCombo.ItemIndex);
            break;
        }
        case Prop::ItemIndex: {
            if (FEchoing) return;
            const EchoGuard echo(FEchoing);
            Combo()->setCurrentIndex(FCombo.ItemIndex);
            break;
        }
        default: WidgetPeer::Apply(what);
        }
    }

private:
    ComboWidget* Combo() const { return static_cast<ComboWidget*>(FWidget); }
    TComboBox& FCombo;
};

// Shows a memo's lines, which go from the control to the widget only; text typed into the widget
// is not written back here.
class MemoPeer : public WidgetPeer {
public:
    MemoPeer(TMemo& memo, QWidget* parent, double scale)
        : WidgetPeer(memo, new QPlainTextEdit(parent), scale), FMemo(memo) {
        // Each line of the memo stays one line on screen; long ones scroll sideways.
        Edit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    }

protected:
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

    void Apply(Prop what) override {
        switch (what) {
        case Prop::Lines: ShowLines(); break;
        case Prop::ReadOnly: Edit()->setReadOnly(FMemo.ReadOnly); break;
        default: WidgetPeer::Apply(what);
        }
    }

private:
    // Lines are mostly appended: only the new ones go to the widget, in one
    // append. The edit lays out a block appended alone at once, but leaves
    // blocks appended together to be laid out when they show: a run's
    // thousands of lines cost no more than the few in view.
    void ShowLines() {
        const int count = FMemo.Lines->Count();
        if (FMemo.Lines->ChangedFrom() < FShown) {
            Edit()->clear();
            FShown = 0;
        }
        // Nothing new, or an emptied memo. Going on would read past the last line and append an
        // empty paragraph.
        if (FShown == count) return;
        // The first line goes in without a newline, since appendPlainText starts a new paragraph
        // itself; a leading one would show as a blank line.
        QString added = ToQt(FMemo.Lines->Strings(FShown++));
        for (; FShown < count; ++FShown) added += QLatin1Char('\n') + ToQt(FMemo.Lines->Strings(FShown));
        Edit()->appendPlainText(added);
    }
    QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(FWidget); }
    TMemo& FMemo;
    // How many of the memo's lines the widget holds, counted from the first.
    int FShown = 0;
};

// A bar moved by a long loop that processes no events: each new position
// is painted at once, at most once per frame of the screen. A paint takes
// about a millisecond, as long as the workflow takes for ten thousand rows;
// a second paint within one frame shows nothing more; a position not painted
// at once is painted when the event loop runs again.
class ProgressPeer : public WidgetPeer {
public:
    ProgressPeer(TProgressBar& bar, QWidget* parent, double scale)
        : WidgetPeer(bar, new QProgressBar(parent), scale), FBar(bar) {
        Bar()->setTextVisible(false);
    }

    void RepaintNow() override {
        const auto now = std::chrono::steady_clock::now();
        // The first call always paints, as FPainted is still empty. Later, calls at 0, 10 and 20
        // milliseconds paint at 0 and 20; the one at 10 leaves its pending update to the event
        // loop. The clock is steady, so setting the system time cannot stall the bar.
        if (FPainted && now - *FPainted < kFrame) return;
        FPainted = now;
        WidgetPeer::RepaintNow();
    }

protected:
    void Apply(Prop what) override {
        switch (what) {
        case Prop::Range:
            // The range goes in before the value, because QProgressBar ignores a value outside its
            // current range.
            Bar()->setRange(FBar.Min, FBar.Max);
            Bar()->setValue(FBar.Position);
            break;
        case Prop::Position: ShowPosition(); break;
        default: WidgetPeer::Apply(what);
        }
    }

private:
    // About one frame at 60 frames per second.
    static constexpr std::chrono::milliseconds kFrame{16};

    // QProgressBar paints a new value itself, and RepaintNow follows: the
    // value goes in with updates off, which leaves one update pending, and
    // RepaintNow alone paints it at once.
    void ShowPosition() {
        Bar()->setUpdatesEnabled(false);
        Bar()->setValue(FBar.Position);
        Bar()->setUpdatesEnabled(true);
    }
    QProgressBar* Bar() const { return static_cast<QProgressBar*>(FWidget); }
    TProgressBar& FBar;
    std::optional<std::chrono::steady_clock::time_point> FPainted;
};

}  // namespace

QFont FontOf(const TFont& font) {
    // The sign of Height is dropped, so -16 and 16 both give 16 * 72 / 96 = 12 points.
    const QString family = ToQt(font.Name);
    // VCL's height is in pixels at 96 dots per inch; points follow the screen.
    const double points = std::abs(font.Height.Get()) * 72.0 / 96.0;
    QFont result;
    if (QFontDatabase::hasFamily(family)) {
        result.setFamily(family);
        result.setPointSizeF(points);
    } else {
        result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        result.setStyleHint(QFont::SansSerif);
        result.setPointSizeF(points);
        // The controls are sized for Segoe UI, which takes under 0.4 em per
        // character of Italian text (Label1: 122 pixels for 25 characters at
        // 12). A wider substitute is narrowed to that, so that labels sized
        // for it keep clear of their neighbours.
        constexpr double kDesignEmPerChar = 0.39;
        const QString sample = QStringLiteral("Tracciato record del file");
        const QFontMetricsF metrics(result);
        // The size is asked of QFontInfo, since a QFont set in points reports -1 for its pixel
        // size.
        const double pixels = QFontInfo(result).pixelSize();
        // The average width of a character as a share of the font's size. If the 25 characters
        // take 200 pixels at 16 pixels, that is 200 / 25 / 16 = 0.5, and the stretch becomes 100 *
        // 0.39 / 0.5 = 78 percent. A font at or below 0.39 is left alone, not widened.
        const double emPerChar = metrics.horizontalAdvance(sample) / sample.size() / pixels;
        if (emPerChar > kDesignEmPerChar)
            result.setStretch(static_cast<int>(std::lround(100 * kDesignEmPerChar / emPerChar)));
    }
    result.setBold(font.Style.Get().Contains(fsBold));
    result.setItalic(font.Style.Get().Contains(fsItalic));
    result.setUnderline(font.Style.Get().Contains(fsUnderline));
    result.setStrikeOut(font.Style.Get().Contains(fsStrikeOut));
    return result;
}

// Takes over the widget and watches it through FAlive, which turns null when Qt deletes the widget
// along with its parent. No property is pushed here: Apply is virtual, and a call during
// construction would not reach the subclass.
WidgetPeer::WidgetPeer(TControl& control, QWidget* widget, double scale)
    : FControl(control), FWidget(widget), FAlive(widget), FScale(scale) {
    FWidget->setObjectName(ObjectName(control));
}

WidgetPeer::~WidgetPeer() {
    // Control and window may go in either order. If the parent widget went first, this widget went
    // with it and must not be deleted twice.
    if (FAlive) delete FWidget;
}

void WidgetPeer::Changed(Prop what) {
    if (FAlive) Apply(what);
}

void WidgetPeer::RepaintNow() {
    if (FAlive) FWidget->repaint();
}

void WidgetPeer::ApplyAll() {
    // Visible comes last, so that a window appears with its size, font and contents already in
    // place. TabOrder is left out because it concerns all the form's widgets together, and
    // AutoSize because Font, Bounds and Caption already fit a label.
    for (Prop what :
         {Prop::Font, Prop::Color, Prop::ClientSize, Prop::Bounds, Prop::Caption, Prop::Text, Prop::ReadOnly,
          Prop::Items, Prop::ItemIndex, Prop::Range, Prop::Position, Prop::Lines, Prop::Enabled, Prop::Visible})
        Changed(what);
}

// Rounds to the nearest pixel, halves away from zero: 13 at a scale of 1.5 is 19.5 and becomes 20.
// Unscaled turns that 20 into 13.33 and so back into 13; at scales of 1 and above the round trip
// returns the starting value.
int WidgetPeer::Scaled(int pixels) const { return static_cast<int>(std::lround(pixels * FScale)); }

int WidgetPeer::Unscaled(int pixels) const { return static_cast<int>(std::lround(pixels / FScale)); }

// The handling shared by all controls. Subclasses pass on what they do not treat themselves and
// choose the palette roles through TextRole and BackgroundRole.
void WidgetPeer::Apply(Prop what) {
    switch (what) {
    case Prop::Bounds:
        FWidget->setGeometry(Scaled(FControl.Left), Scaled(FControl.Top), Scaled(FControl.Width),
                             Scaled(FControl.Height));
        break;
    case Prop::Enabled: FWidget->setEnabled(FControl.Enabled); break;
    case Prop::Visible: FWidget->setVisible(FControl.Visible); break;
    case Prop::Font: {
        FWidget->setFont(FontOf(*FControl.Font));
        // The palette is copied, changed in one role and set again, which keeps a background
        // colour set earlier through Color.
        QPalette palette = FWidget->palette();
        if (const auto color = ColorOf(FControl.Font->Color)) palette.setColor(TextRole(), *color);
        FWidget->setPalette(palette);
        break;
    }
    case Prop::Color: {
        const auto color = ColorOf(FControl.Color);
        // Without a colour of its own the control keeps the background it has from its parent or
        // style.
        if (!color) break;
        QPalette palette = FWidget->palette();
        palette.setColor(BackgroundRole(), *color);
        FWidget->setPalette(palette);
        break;
    }
    case Prop::TabOrder:
        // One control's new place can change its neighbours' too, so the chain of the whole form
        // is set again. A control not on a form has no chain.
        if (FControl.Form() != nullptr) ApplyTabOrder(*FControl.Form());
        break;
    // Properties without a meaning for this widget end here, which is what lets ApplyAll push the
    // full list to every kind of peer.
    default: break;
    }
}

std::unique_ptr<WidgetPeer> MakeFormPeer(TForm& form, double scale) { return std::make_unique<FormPeer>(form, scale); }

// The first matching kind wins, so a class derived from another one in this list has to be tested
// before it. The caller must be ready for null, as ApplyTabOrder is.
std::unique_ptr<WidgetPeer> MakePeer(TControl& control, QWidget* parent, double scale) {
    if (auto* edit = dynamic_cast<TLabeledEdit*>(&control)) return std::make_unique<EditPeer>(*edit, parent, scale);
    if (auto* label = dynamic_cast<TLabel*>(&control)) return std::make_unique<LabelPeer>(*label, parent, scale);
    if (auto* button = dynamic_cast<TSpeedButton*>(&control))
        return std::make_unique<ButtonPeer>(*button, parent, scale);
    if (auto* upDown = dynamic_cast<TUpDown*>(&control)) return std::make_unique<UpDownPeer>(*upDown, parent, scale);
    if (auto* combo = dynamic_cast<TComboBox*>(&control)) return std::make_unique<ComboPeer>(*combo, parent, scale);
    if (auto* memo = dynamic_cast<TMemo*>(&control)) return std::make_unique<MemoPeer>(*memo, parent, scale);
    if (auto* bar = dynamic_cast<TProgressBar*>(&control)) return std::make_unique<ProgressPeer>(*bar, parent, scale);
    return nullptr;
}

void ApplyTabOrder(TForm& form) {
    QWidget* previous = nullptr;
    for (TControl* control : form.TabOrderList()) {
        auto* peer = dynamic_cast<WidgetPeer*>(control->GetPeer());
        // Controls without a live widget are passed over without breaking the chain: with A, a
        // control lacking a widget, and C, the link made is from A to C.
        if (peer == nullptr || peer->Widget() == nullptr) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, peer->Widget());
        previous = peer->Widget();
    }
    // Controls that cannot take the focus are removed from keyboard and mouse focus alike,
    // whatever policy their Qt widget came with.
    for (TControl* control : form.Controls()) {
        auto* peer = dynamic_cast<WidgetPeer*>(control->GetPeer());
        if (peer == nullptr || peer->Widget() == nullptr || control->CanFocus()) continue;
        peer->Widget()->setFocusPolicy(Qt::NoFocus);
    }
}

}  // namespace vcl::qt
