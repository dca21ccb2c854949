#pragma once

#include <memory>
#include <string>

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

private:
    // Builds the controls as the form's description places them.
    void CreateControls();
};

extern TForm1* Form1;
