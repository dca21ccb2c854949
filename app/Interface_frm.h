#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileutils/Fileutils.h"
#include "records/Hypertrack.h"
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

    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    // Fills cboTrack with the layouts of the program folder; false when
    // there is none.
    bool FillTrackList();
    // Puts a new track with the selected layout into the slot and opens the
    // data file through it in the given mode (an OrnOpenMode); false, with
    // its message shown, when the layout or the file cannot be opened.
    bool OpenTrackFile(std::unique_ptr<OrnHyperTrack>& slot, std::wstring path, std::int32_t mode);
    // Reads the whole source: count, totals, balance and the order of the
    // kinds; on success the source stands before its first data record.
    bool CheckSourceFile();
    // Writes one movement of the current phase and its transit row; true
    // when it reached the row limit.
    bool WriteMovement();
    // Builds a row in the destination from the source's active record and
    // posts it: a data row (its amount added to FBlockTotal) or, with
    // transit, the transit row that closes the movement. Returns whether
    // the row was written.
    bool CopyRow(std::unique_ptr<OrnHyperTrack>& destination, std::unique_ptr<OrnHyperTrack>& source,
                 bool transit);

    // State of the splitting workflow.
    bool FFirstActivate = true;
    bool FHasHeader = false;
    int FRowCount = 0;
    int FMovNo = 0;
    int FMovPrg = 0;
    std::string FAccountType;
    double FTotaleE = 0.0;
    double FTotaleP = 0.0;
    double FBlockTotal = 0.0;
    std::unique_ptr<std::wstring> FSourceName;
    std::unique_ptr<std::wstring> FOutputName;
    std::unique_ptr<OrnFileUtilities> FFileUtils;
    std::unique_ptr<OrnHyperTrack> FSourceTrack;
    std::unique_ptr<OrnHyperTrack> FOutputTrack;
    std::unique_ptr<OrnHyperTrack> FTemplateTrack;
    // A source passed the checks and has not been run since: "Esegui" works.
    bool FSourceChecked = false;
    // "Scegli" also writes the split output while it reads the source for
    // the checks, and "Esegui" reports that run: the source is read once
    // instead of twice. The run takes the limit and the transit account as
    // they stand at "Scegli", so this suits a driver that sets them first and
    // presses "Esegui" right after the checks, as the batch tool does. Failed
    // checks remove what was written; a reload from cboTrack forgets it.
    bool FWriteWhileChecking = false;

private:
    // Builds the controls as the form's description places them.
    void CreateControls();
    // Path of the selected layout's file in the program folder.
    std::string LayoutPath();
    // What the window shows when something fails: an error box, held with
    // the run written during the checks.
    void ShowError(const std::wstring& text);
    // The run up to the closing of its output, from the source's next row
    // or from its current one; returns what stopped it, null when nothing.
    std::exception_ptr WriteOutput(bool fromCurrentRow);
    // Reports the end of a run, stopped by failure or not, and releases it.
    void EndRun(const std::exception_ptr& failure);
    // The log line that opens a movement, held with a run written during
    // the checks.
    void LogMovement(const wchar_t* format);
    // Reports a run written during the checks as Esegui would have shown it.
    void ReportHeldRun();
    // Removes a run written during the checks.
    void DiscardHeldRun();
    // Adds the source's current row to the checks' figures.
    void CountSourceRow();
    // Writes the movements of one kind ("E" or "P") while the source's
    // current record is a data record of that kind.
    void WritePhase(const char* kind, const wchar_t* logLine);
    // Whether the source has a current data record of FAccountType's kind.
    bool SourceRowOfKind();
    // Reads the source's next row: as a plain line where FPlainRows allows,
    // else into the fields.
    bool ReadSourceRow();
    // A value of the source's current row: in its plain line, or in field.
    std::string_view SourceValue(std::size_t column, const OrnField& field) const;
    // Whether the output's record has the source's fields, so that the run
    // can take the source's rows as plain lines; finds their columns.
    bool PlainRowsFit();
    // Writes the plain line FPlainLine as CopyRow writes a data row.
    bool CopyPlainRow();
    // Removes the output and template files of an interrupted run and
    // releases the three tracks.
    void AbandonRun();

    // ProgressBar1 follows the reading of the source by byte position; it
    // repaints at once and processes no input, so no other handler runs.
    void BeginProgress();
    void ShowProgress();
    void EndProgress();
    std::int64_t FProgressSize = 0;
    // Source byte below which the bar keeps its position.
    std::int64_t FProgressNext = 0;

    // Number of the source's current data record, counted from 1; 0 when
    // the source has no current record (before the run, at its end).
    int FSourceRow = 0;
    // Reads an amount by the checks' rules without touching the row's value.
    OrnField FAmount;

    // What the checks gather from every row read while they count.
    struct CheckFigures {
        bool counting = false;
        const OrnField* kind = nullptr;
        const OrnField* amount = nullptr;
        std::size_t kindColumn = 0;
        std::size_t amountColumn = 0;
        // The current row's amount, as the checks read it.
        double rowAmount = 0.0;
        // The first data row out of order: a kind other than E or P, or an
        // E after a P, which the run would leave out of its movements.
        int wrongRow = 0;
        std::string wrongKind;
        bool patrimonialSeen = false;
    };
    CheckFigures FCheck;

    // A run written during the checks: what it would have reported.
    struct HeldRun {
        // Movements numbered first, first + 1, ... opened with one log line.
        struct Movements {
            const wchar_t* format;
            int first;
            int count;
        };
        enum class Stage : std::uint8_t { None, Writing, Written };
        Stage stage = Stage::None;
        std::exception_ptr failure;
        std::vector<Movements> movements;
        std::vector<std::wstring> errors;
    };
    HeldRun FHeldRun;

    // Fields every row reaches by alias, found once per record rather than
    // once per row; OpenTrackFile forgets them with the track they belong to.
    struct RowFields {
        const OrnRecord* record = nullptr;
        OrnField* movNo = nullptr;
        OrnField* movPrg = nullptr;
        OrnField* amount = nullptr;
    };
    RowFields& RowFieldsOf(const OrnRecord& record);
    RowFields FRowFields;

    // The source's current row when it was read as a plain line; the
    // source's fields then still hold an earlier row.
    OrnHyperTrack::PlainLine FPlainLine;
    bool FSourcePlain = false;
    // Whether the checks or the run read rows as plain lines, and the
    // columns of kind and amount in those lines.
    bool FPlainRows = false;
    std::size_t FKindColumn = 0;
    std::size_t FAmountColumn = 0;
    std::array<std::int32_t, 2> FNumberLengths{};
    // Room for the plain row being written, grown once, then reused; its
    // first FLineHead bytes number movement FLineMovNo.
    std::string FLine;
    std::size_t FLineHead = 0;
    int FLineMovNo = 0;
    const OrnRecord* FKindRecord = nullptr;
    const OrnField* FKindField = nullptr;
};

extern TForm1* Form1;
