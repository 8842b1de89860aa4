#pragma once

#include "forms/CustomForm.h"
#include "text/AnsiString.h"
#include "tree/VTTypes.h"

#include <QString>

#include <functional>

namespace korvanta {

class TActionEx;
class TActionList;
class TBDTDatei;
class TBDTFeld;
class TBDTSatz;
class TGroupBox;
class TPopupMenu;
class TTimer;
class TVirtualStringTree;

// "BDT-Viewer": one xDT file (a CON billing file, a BDT, LDT or text file in xDT form, or an xDT
// file saved as ".Bin") as a two-level grid, one row per record with its fields below, named
// through the xDT dictionary. Records and fields can be edited in their cells or in the edit
// dialog (TfrmEditBDTFeld), added, deleted, reordered by dragging, marked (F6) and coloured; Save
// writes the file back in the character code it declares, Save as BIN writes "<name>.Bin", and
// Rohformat opens the file with the desktop's program for its type.
//
// A record's field rows are made when its row is first expanded, so a large file costs the model
// and one row per record. Unknown record types show "?" in red; with CheckPatientsExist, patient
// records (0101 to 0104, 6100) whose insurance numbers OnPatientExist does not confirm are struck
// out in red.
//
//   TfrmBDTViewer viewer(this, true, fileName);
//   viewer.OnPatientExist = [](QObject*, const AnsiString& eGK) { return roster.Contains(eGK); };
//   viewer.ShowModal();
//
// The file loads one second after the window shows (TimerLoad). Opened modally by the CON import;
// main thread.
class TfrmBDTViewer : public TForm {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events",
                "OnImportPatienten OnBDTStatistik OnGetNameOverBSNR OnGetNameOverLANR OnPatientExist")

public:
    using TOnImportPatienten = std::function<void(QObject* Sender, TBDTDatei* BDTDatei)>;
    using TOnBDTStatistik = std::function<void(QObject* Sender, TBDTDatei* BDTDatei)>;
    using TOnGetNameOverBSNR = std::function<AnsiString(QObject* Sender, const AnsiString& aBSNR)>;
    using TOnGetNameOverLANR = std::function<AnsiString(QObject* Sender, const AnsiString& aLANR)>;
    using TOnPatientExist = std::function<bool(QObject* Sender, const AnsiString& aeGK)>;
    // Opens a file with the desktop's program for its type; answers ShellExecuteFile's result.
    using TOpenFile = std::function<int(const QString& FileName)>;

    TfrmBDTViewer(ComponentCore* AOwner, bool aCheckPatientsExist, const QString& aFileName);
    ~TfrmBDTViewer() override;

    QString FileName;
    bool CheckPatientsExist;
    // The file shown; owned by the window.
    TBDTDatei* BDTDatei;
    bool HasBDTDateiReaded = false;
    // Distinct patient numbers (field 3000) and their repeats.
    int AnzahlPatienten = 0;
    int MehrfachePatienten = 0;
    // The file's practice (0201) and doctor numbers (0212), comma-separated.
    QString BSNRs;
    QString LANRs;

    // Each optional; Import and Statistik show only while theirs is assigned.
    TOnImportPatienten OnImportPatienten;
    TOnBDTStatistik OnBDTStatistik;
    TOnGetNameOverBSNR OnGetNameOverBSNR;
    TOnGetNameOverLANR OnGetNameOverLANR;
    TOnPatientExist OnPatientExist;
    // Rohformat's opener: xdg-open through ShellExecuteFile, never the file itself run as a
    // program. Tests put their own in.
    TOpenFile OpenFile;

    // Reads FileName by its extension (CON, BDT, LDT, TXT as xDT text, BIN as the stream form; any
    // other: nothing) and fills the grid.
    void Load();
    void FillTv();
    void UpdateCaption();
    // The action states of the focused and selected rows.
    void SetActions();
    // A dragged row dropped on Target: a record on a record, a field on a field of the same record;
    // the item takes the target's place. False, nothing changed, for any other pair.
    bool MoveRow(PVirtualNode Source, PVirtualNode Target);
    // The record or field of a row; null for neither.
    TBDTSatz* SatzOf(PVirtualNode Node) const;
    TBDTFeld* FeldOf(PVirtualNode Node) const;
    // The row of a record, or of a field (its record row expanded first); null when it has none.
    PVirtualNode NodeOf(const TBDTSatz* Satz);
    PVirtualNode NodeOf(const TBDTFeld* Feld);

    void actNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actImportPatientenExecute();
    void actStatistikExecute();
    void actRawTextExecute();
    void actF6Execute();
    void actColorExecute();
    void actSaveExecute();
    void actSaveAsBinFileExecute();
    void actCloseExecute();

    TGroupBox* GroupBoxMain;
    TVirtualStringTree* Tv;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actNew;
    TActionEx* actEdit;
    TActionEx* actDelete;
    TActionEx* actImportPatienten;
    TActionEx* actStatistik;
    TActionEx* actRawText;
    TActionEx* actF6;
    TActionEx* actColor;
    TActionEx* actSave;
    TActionEx* actSaveAsBinFile;
    TActionEx* actClose;
    TGroupBox* BottomBar;
    TTimer* TimerLoad;

protected:
    void FirstShown() override;

private:
    void createTv();
    void createActions();
    void popupMenu1Popup();
    void formCloseQuery(bool& CanClose);
    // Makes the field rows of a record row that shows its placeholder.
    void felderZeigen(PVirtualNode Node);
    // The edit dialog on a record or field of the grid; true when taken.
    bool bearbeiten(TBDTSatz* Satz, TBDTFeld* Feld);
    bool speichern();

    // The file was read from its stream form (".Bin"): Save writes that form back.
    bool FLoadedAsBin = false;
};

} // namespace korvanta
