#pragma once

#include "billing/AddOn.h"
#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>

#include <memory>

namespace korvanta {

class TActionEx;
class TActionList;
class TDiagnose;
class TfrmPickTV;
class TLabel;
class TNetzbestandsliste;
class TPaintBoxItems;
class TPanel;
class TPickCheckTv;
class TPopupMenu;
class TSplitter;
class TTimer;
class TTransferDocument;
class TTvComboEdit;
class TTvSearchEdit;
class TVirtualStringTree;
class TZiffer;

// "Add-on-Vertrag": the add-on contract's data (AddOn(), "AddOn.Bin") patient by patient. The user
// picks a patient of the store and a reference quarter; the left tree lists the quarters the patient
// takes part in, the right ones the diagnoses and fee numbers of the focused quarter, which can be
// added, edited in their cells, copied, pasted and deleted. Each diagnosis is checked against
// DiagnosenKatalog(), each fee number against ZiffernKatalog() and the focused quarter; faults show
// red, with "stop.png" and a hint. The search marks whether the roster list of the reference
// quarter enrols a patient with this practice ("Tick.png"), another one ("TickRed.png") or not at
// all.
//
//   TfrmAddOn window(mainWindow);
//   window.ShowModal();
//
// The window's work starts a second after it shows (TimerAfterFormShow): it loads "AddOn.Bin",
// fills the quarter pick list and shows the main window's active patient. It saves "AddOn.Bin"
// every 15 seconds while the data are changed, and when it closes. The rows refer to the model's
// items and own nothing. Tests fire the timers' handlers. Main thread.
class TfrmAddOn : public TForm {
    Q_OBJECT

public:
    explicit TfrmAddOn(ComponentCore* AOwner = nullptr);
    ~TfrmAddOn() override;

    // A call of the practice system brought this document's patient in: with a practice-system
    // number the search selects that patient (and keeps its entry when none has it), the patient is
    // shown and the window comes to the front. Nothing without a number.
    void ActivatePatient(QObject* Sender, TTransferDocument* TransferDocument);

    // --- the model's view ---
    // The quarter and the entry of the quarter tree's focused row; null for none.
    TQuartal* SelectedQuartal() const;
    TPatient* SelectedPatient() const;
    // The item a row of the diagnosis or fee-number tree refers to; null for none.
    TDiagnose* DiagnoseOf(PVirtualNode Node) const;
    TZiffer* ZifferOf(PVirtualNode Node) const;
    // Fills the quarter tree, then the other two; with SelectQuartal the row of the reference
    // quarter is selected and focused.
    void UpdatePatientView(bool SelectQuartal);
    void FillQuartale(bool SelectQuartal);
    void FillDiagnosen();
    void FillZiffern();
    // The verdicts (DiagnoseFehler, ZifferFehler) against the catalogues; an unknown diagnosis is
    // asked about only with Frage and both options on.
    void CheckDiagnose(TDiagnose* Diagnose, bool Frage);
    void CheckZiffer(TZiffer* Ziffer);
    // The roster list of aQuartal's quarter becomes the one held (and loaded), the former released.
    void UpdateNetzbestandsliste(double aQuartal);
    // The roster mark of the search's picked entry.
    void UpdatePatientIcon();
    void SetActions();
    void ResizeView();

    // --- handlers ---
    void TimerAfterFormShowTimer();
    void TvSearchEditPatientChange();
    void TvComboEditActQuartalChange();
    void TimerSaveTimer();

    void actNewExecute();
    void actNewQuartalExecute();
    void actNewDiagnoseExecute();
    void actNewZifferExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actDeleteQuartalExecute();
    void actDeleteDiagnoseExecute();
    void actDeleteZifferExecute();
    void actDuplizierenExecute();
    void actCopyExecute();
    void actPasteExecute();
    void actSelectPatientInPVSExecute();
    void actCloseExecute();

    // The patient picked in the search; stored nowhere (PatNr: the practice system's number, DBInc
    // the store's).
    std::unique_ptr<TPatient> ActiveAddOnPatient;
    // Copied rows, owned.
    TDiagnosen* ClipboardDiagnosen;
    TZiffern* ClipboardZiffern;
    // The roster list of the reference quarter whose doctors the window holds loaded; null for none.
    QPointer<TNetzbestandsliste> Netzbestandsliste;
    // The tree that last had the focus; the generic actions and the popup menu work on it.
    TVirtualStringTree* LastSelectedTv = nullptr;

    TPanel* PanelPatient;
    TLabel* LabelPatient;
    TLabel* LabelActQuartal;
    TTvSearchEdit* TvSearchEditPatient;
    TTvComboEdit* TvComboEditActQuartal;
    TPanel* PanelQuartale;
    TLabel* LabelQuartale;
    TVirtualStringTree* TvQuartale;
    // The right side: diagnoses above the splitter, fee numbers below.
    TPanel* PanelRechts;
    TPanel* PanelDiagnosen;
    TLabel* LabelDiagnosen;
    TVirtualStringTree* TvDiagnosen;
    TSplitter* Splitter1;
    TPanel* PanelZiffern;
    TLabel* LabelZiffern;
    TVirtualStringTree* TvZiffern;
    TPaintBoxItems* PaintBoxItemsQuartale = nullptr;
    TPaintBoxItems* PaintBoxItemsDiagnosen = nullptr;
    TPaintBoxItems* PaintBoxItemsZiffern = nullptr;
    TPickCheckTv* PickCheckTv = nullptr;
    TfrmPickTV* frmPickTvArzt = nullptr;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TTimer* TimerAfterFormShow;
    TTimer* TimerFillTvs;
    TTimer* TimerOnResize;
    TTimer* TimerSave;

    TActionEx* actNew;
    TActionEx* actNewQuartal;
    TActionEx* actNewDiagnose;
    TActionEx* actNewZiffer;
    TActionEx* actEdit;
    TActionEx* actDelete;
    TActionEx* actDeleteQuartal;
    TActionEx* actDeleteDiagnose;
    TActionEx* actDeleteZiffer;
    TActionEx* actDuplizieren;
    TActionEx* actCopy;
    TActionEx* actPaste;
    TActionEx* actSelectPatientInPVS;
    TActionEx* actF5;
    TActionEx* actClose;

protected:
    void FirstShown() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // AddOnFrm.cpp: the controls, the patient and the roster marks.
    void createControls();
    TVirtualStringTree* createTree(const QString& Name, TPanel* Parent);
    void createButtonBars();
    void createPickers();
    void fillActQuartalCombo();
    void takeActivePatient();
    // The roster mark of a patient with these insurance numbers (";" between them).
    int rosterImageIndex(const QString& eGKs) const;
    void clearTrees();
    void formCloseQuery(bool& CanClose);
    bool saveAddOn();

    // AddOnFrmTrees.cpp: what the trees show and take.
    void wireTrees();
    void getText(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column, QString& CellText) const;
    int compare(TVirtualStringTree* Tv, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) const;
    void paintText(TVirtualStringTree* Tv, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column) const;
    void getHint(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column, QString& HintText) const;
    void newText(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    bool hasItem(TVirtualStringTree* Tv, PVirtualNode Node) const;
    void keyDown(TVirtualStringTree* Tv, std::uint16_t& Key, vcl::TShiftState Shift);
    void keyPress(TVirtualStringTree* Tv, QChar& Key);
    // The row of an item in its tree; null when it has none.
    PVirtualNode nodeOf(TVirtualStringTree* Tv, const QObject* Item) const;
    // Edits the first cell of the item's row.
    void editNewRow(TVirtualStringTree* Tv, const QObject* Item);

    // AddOnFrmActions.cpp: the deletes, copy and paste, and the popup menu.
    void createActions();
    // Asks, then deletes the selected rows' items; Remove takes one item out of its list.
    void deleteSelected(TVirtualStringTree* Tv, const std::function<void(PVirtualNode)>& Remove);
    void popupMenu1Popup();
};

} // namespace korvanta
