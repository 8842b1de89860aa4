#pragma once

#include "billing/CONDateiImport.h"
#include "forms/CustomForm.h"
#include "text/AnsiString.h"

#include <QString>

#include <functional>

namespace korvanta {

class TActionEx;
class TActionList;
class TBDTDatei;
class TGroupBox;
class TMemo;
class TPopupMenu;

// "Import CON-Datei": a practice's quarterly billing file (CON; BDT and TXT in the same xDT form)
// chosen, analysed by the billing statistics and shown in the xDT viewer with the patients who are
// not on the quarter's roster list struck out; the viewer's Import copies the file's patients into
// the add-on contract's quarter and registers patients the store does not know (TCONDateiImport).
// The window is a log: every import step writes its lines into RichEdit1.
//
//   TfrmImportCONDatei window(mainWindow);
//   window.ShowModal();
//
// The file dialog's folder ("FileOpenDialog1.DefaultFolder") and the window's place are kept in
// the settings store. Closing releases every roster list the window held. Opened modally by the
// main window; main thread.
class TfrmImportCONDatei : public TForm {
    Q_OBJECT

public:
    // Chooses the billing file, starting in Folder; an empty answer is a cancel.
    using TChooseFile = std::function<QString(QWidget* Parent, const QString& Folder)>;

    explicit TfrmImportCONDatei(ComponentCore* AOwner);
    ~TfrmImportCONDatei() override;

    // A file dialog without a type filter unless a test puts its own in.
    TChooseFile ChooseFile;
    // The folder the file dialog opens in.
    QString DefaultFolder;
    // The file chosen last.
    QString FileName;
    // The analysed file, its statistics and the import; lives with the window.
    TCONDateiImport CONDateiImport;

    // Chooses the file, checks its extension ("CON", "TXT", "BDT"), analyses it and opens the
    // viewer on it; the analysis is dropped when the viewer has closed.
    void actImportExecute();
    void actCloseExecute();
    // The viewer on the file, with this window's five callbacks, shown modally.
    void DoOpenBDTFile(const QString& aFileName);

    // The viewer's callbacks.
    void OnBDTViewerImportPatienten(QObject* Sender, TBDTDatei* aBDTDatei);
    void OnBDTViewerBDTStatistik(QObject* Sender, TBDTDatei* aBDTDatei);
    AnsiString OnGetNameOverBSNR(QObject* Sender, const AnsiString& aBSNR);
    AnsiString OnGetNameOverLANR(QObject* Sender, const AnsiString& aLANR);
    bool OnBDTViewerPatientExist(QObject* Sender, const AnsiString& aeGK);

    TGroupBox* GroupBoxMain;
    TMemo* RichEdit1;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actImport;
    TActionEx* actClose;
    TGroupBox* BottomBar;

protected:
    void FirstShown() override;

private:
    void popupMenu1Popup();
    void formClose();
};

} // namespace korvanta
