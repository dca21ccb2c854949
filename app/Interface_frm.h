#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/LayoutCatalogue.h"
#include "app/core/LayoutMaker.h"
#include "app/core/Report.h"
#include "app/core/Splitter.h"
#include "fileutils/Fileutils.h"
#include "vcl/ComboBox.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/LabeledEdit.h"
#include "vcl/Memo.h"
#include "vcl/OpenDialog.h"
#include "vcl/ProgressBar.h"
#include "vcl/SpeedButton.h"
#include "vcl/UpDown.h"

// The main window: choose a source file and a record layout, check the file,
// write it again split into movements.
class TForm1 : public TForm {
public:
    // Controls, in the order of the form's description; the form owns them.
    TLabeledEdit* lbeFileIn;
    TSpeedButton* spbOpenSource;
    TLabeledEdit* lbeOutputFolder;
    TSpeedButton* spbExecute;
    TLabeledEdit* lbeBlockNum;
    TUpDown* udRowPerBlock;
    TProgressBar* ProgressBar1;
    TLabeledEdit* lbeRowCount;
    TLabeledEdit* lbeTotaleP;
    TMemo* memUser;
    TOpenDialog* OpenDialog;
    TComboBox* cboTrack;
    TLabel* Label1;
    TSpeedButton* spbEnd;
    TLabeledEdit* lbeTotaleE;
    TLabeledEdit* lbeSicTransit;

    // Event handlers.
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void spbOpenSourceClick(TObject* Sender);
    void spbExecuteClick(TObject* Sender);
    void spbEndClick(TObject* Sender);
    void cboTrackCloseUp(TObject* Sender);
    void FormDropFiles(TObject* Sender, const std::vector<std::wstring>& Files);

    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    // Fills cboTrack with the layouts of the program folder; false when
    // there is none.
    bool FillTrackList();
    // Takes a source as "Scegli" takes the file its dialog returns, also one
    // given on the command line or dropped on the window: the output folder
    // emptied, then the checks.
    void OpenSource(const std::wstring& path);
    // Checks the chosen source through the core and shows its answer: the
    // count, the totals, the error boxes and the log line.
    bool CheckSourceFile();
    // Creates the output folder when missing and holds it for the checks
    // and the run; false, with the error shown, when it cannot.
    bool ReserveOutputFolder();
    // Checks the chosen source again, as "Scegli" does: "Esegui" is on when
    // the checks pass.
    void CheckChosenSource();

    bool FFirstActivate = true;
    std::unique_ptr<OrnFileUtilities> FFileUtils;
    // The workflow behind the window: tracks, figures and runs.
    Splitter FSplitter;

private:
    // Builds the controls as the form's description places them, in its
    // order, which is the order of the form's components.
    void CreateControls();
    // The source and output rows: their edits, "Scegli", "Esegui" and the
    // rows per movement with its up-down.
    void CreateFileRows();
    // The progress bar, the row count, the patrimonial total, the log and
    // the open dialog.
    void CreateProgressFiguresAndLog();
    // The layout list with its label, "Esci", the economic total and the
    // transit account.
    void CreateLayoutRow();
    // The controls as the workflow takes them, at the time of a click.
    SplitterOptions Options();
    // With no layout selected, selects the one layout source fits, if one
    // alone does, and logs it.
    void ChooseFittingLayout(const std::wstring& source);
    // Offers to make a layout from source, which no layout fits; on "Sì",
    // a name and the columns the header leaves out, the layout is made,
    // listed and selected. A refusal shows in an error box.
    void OfferLayoutFrom(const std::wstring& source);
    // The new layout's name, the source's proposed, asked again while it
    // cannot name a file or names a listed layout; none when cancelled.
    std::optional<std::wstring> AskLayoutName(const std::wstring& source);
    // One question per alias the header leaves out, listing its cells;
    // false when one is cancelled.
    bool AskColumns(const LayoutMade& made, LayoutRequest& request);
    // The layout chosen in the list; none while nothing is selected.
    std::optional<std::wstring> ChosenLayout() const;
    // The rows per movement the field shows: a whole number from the
    // up-down's Min to its Max, blanks around it set aside; none otherwise.
    std::optional<int> RowLimit() const;
    // An error box captioned "Errore!".
    void ShowError(const std::wstring& text);
    // The log lines and boxes of a run, in the order the run met them.
    void ShowRun(const RunResult& result);
    // Error boxes and log lines, in order.
    void Show(const std::vector<ReportLine>& report);
    // The bar back at its minimum once a reading ends.
    void EndProgress();

    // The source "Scegli" took: the one the checks read and "Esegui" runs,
    // whatever the field shows since.
    std::optional<std::wstring> FChosenSource;
    // The layout of the last checks; none before them.
    std::optional<std::wstring> FCheckedLayout;
    // The last source given, taken or refused: the next dialog opens beside it.
    std::wstring FLastSource;
    // The layouts listed, each with its folder.
    LayoutCatalogue FLayouts;
};

extern TForm1* Form1;
