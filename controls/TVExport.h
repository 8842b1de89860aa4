#pragma once

#include "TVJobs.h"
#include "forms/CustomForm.h"

#include <QPointer>

#include <functional>

namespace korvanta {

class TActionEx;
class TActionList;
class TButton;
class TCheckBox;
class TEdit;
class TFileEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TVirtualStringTree;

// Opens an exported file with the desktop's program for it. The default is ShellExecuteFile;
// tests put their own in (SetTVExportOpener answers the one it replaced).
using TTVExportOpener = std::function<void(const QString& FileName)>;
TTVExportOpener SetTVExportOpener(TTVExportOpener Opener);

// The export dialog "Exportieren als ...": one tree written as a text file (Windows-1252, the
// separator of EditTrennzeichen), an RTF file, an HTML file (UTF-8) or a spreadsheet (.xlsx), one
// page each. Take writes the file of the active page and opens it; every option, the page and the
// bottom-bar choice live in the dialog's own settings file and come back when it opens again.
//
// A file that cannot be written (folder or file) is neither opened nor replaced: the reason is
// shown, and the dialog stays open. Main thread, modal.
//
//   TfrmTVExport dialog(nullptr);
//   dialog.Tv = tree;
//   dialog.ShowModal();
class TfrmTVExport : public TForm {
    Q_OBJECT

public:
    explicit TfrmTVExport(ComponentCore* AOwner = nullptr);
    ~TfrmTVExport() override;

    // Not owned; take is disabled without it.
    QPointer<TVirtualStringTree> Tv;
    // Put the tree's symbols into the spreadsheet; chkWithSymbols when the export starts.
    bool WantImages = false;
    // The value format of each column by index, for the spreadsheet; emptied when the dialog closes.
    TColumnsFormat ColumnsFormat;

    void FillColumnsFormat(const TColumnsFormat& aColumnsFormat);
    // The spreadsheet of Tv, written to MyFileFolder/Export/TVExport-<yyyymmdd-hhnnss>.xlsx (with
    // "_2" ... when an export of that second has the name) and opened; FileName goes into the trace only. False when nothing was written (the reason was
    // shown and reported).
    bool ConvertToExcel(const QString& FileName);
    // The file the last spreadsheet export wrote.
    QString LastExcelFileName() const { return FLastExcelFileName; }

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void SetActions();
    void TranslateForm();
    void actTakeExecute();
    void actCancelExecute();
    // An item of the bottom bar's choice menu: tag 1 resets the bar to the actions' defaults, an
    // item whose tag object is an action shows or hides that action's button.
    void OnPopupMenuBottomBarPopup(QObject* Sender);

    TPanel* Panel1;
    TPageControl* PageControl1;
    TTabSheet* TabSheetText;
    TTabSheet* TabSheetRTFText;
    TTabSheet* TabSheetHTMLDatei;
    TTabSheet* TabSheetExcelTabelle;
    TLabel* Label10;
    TLabel* Label4;
    TFileEdit* FilenameEditText;
    TLabel* Label1;
    TEdit* EditTrennzeichen;
    TLabel* Label9;
    TLabel* Label5;
    TFileEdit* FilenameEditRTF;
    TLabel* Label8;
    TLabel* Label2;
    TFileEdit* FilenameEditHTML;
    TLabel* Label11;
    TLabel* Label7;
    TCheckBox* chkWithSymbols;
    TLabel* Label6;
    TCheckBox* chkAppendInOpenSheet;
    TCheckBox* chkOnlyFirstLevel;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TEdit* EditWaehrungsformat;
    TEdit* EditGanzzahlformat;
    TEdit* EditDezimalformat;
    TCheckBox* chkZelltextFormatieren;
    TCheckBox* chkZellenUmranden;
    TGroupBox* BottomBar = nullptr;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actTake = nullptr;
    TActionEx* actCancel = nullptr;

protected:
    void FirstShown() override { FormShow(); }

private:
    void CreateActions();
    void CreatePopupMenu();
    void RebuildBottomBar(bool ShowDefaultButtons = false);
    // The file of a page: the edit's name with Extension in place of its own; the bytes are
    // written and the file opened. False, after showing why, when it could not be written.
    bool ExportFile(const TFileEdit* Edit, const QString& Extension, const QByteArray& Content);
    void OpenExportedFile(const QString& FileName);

    QString FLastExcelFileName;
};

// The default of the three file names: MyFileFolder + "/Export/TVExport".
QString DefaultTVExportFileName();

} // namespace korvanta
