#pragma once

#include "forms/CustomForm.h"

#include <QString>

#include <functional>

class QSplitter;
class QTextBrowser;
class QUrl;

namespace korvanta {

class TActionEx;
class TActionList;
class THelpFileClass;
class THelpSite;
class TPaintBox;
class TPaintBoxItems;
class TPanel;
class TPopupMenu;
class TTimer;
class TVirtualStringTree;

// "Korvanta Hilfe": the pages of the program's help file (HelpFile()) as a tree on the left, the
// opened page on the right. Opening a page (double click, Enter, the Open action) writes it into
// HTMLFolder under its SiteName and shows that file; focusing a node alone shows nothing. A page
// whose CallID matches the window's is opened when the tree is filled, 100 ms after the first
// show; without one the first page is.
//
//   TfrmHelp help(mainWindow, HelpFolder + "/HTML", "MainForm", true, 7679533);
//   help.ShowModal();
//
// The view shows local HTML only: a link to a page of the help file opens it here, http, https and
// mailto go to the desktop (OnOpenExternalLink), anything else is not followed. Main thread.
class TfrmHelp : public TForm {
    Q_OBJECT

public:
    TfrmHelp(ComponentCore* AOwner, const QString& aHTMLFolder, const QString& aCallID, bool WantModal,
             int aMainFormColor);
    ~TfrmHelp() override;

    // Where opened pages are written; created (owner only) when missing.
    QString HTMLFolder;
    // The page to open; the caller may replace it while the window is open (the tree is not filled
    // again).
    QString CallID;
    int MainFormColor;
    int FormShowCounter = 0;

    // Web and mail addresses of links; the desktop's program by default.
    std::function<void(const QUrl& Address)> OnOpenExternalLink;
    // Prints the shown page; the print dialog and the printer by default.
    std::function<void(QTextBrowser& Browser)> OnPrint;

    // The page of the focused node; null for the root or no focused node.
    THelpSite* GetSelectedHelpSite() const;
    // Writes the selected page into HTMLFolder and shows it; clears the view first.
    void UpdateWebBrowser();
    // Builds the tree and opens the call page; true when a page matched CallID.
    bool FillTv();
    void UpdateCaption();
    void UpdateView();
    void ReFillView() { UpdateWebBrowser(); }

    TPanel* TopPanel;
    TPaintBox* PaintBox1;
    TPanel* BasePanel;
    TPanel* TvPanel;
    TVirtualStringTree* Tv;
    QSplitter* Splitter1;
    QTextBrowser* WebBrowser1;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TTimer* TimerFillTv;
    // The top bar's print button and divider; owned by the window.
    TPaintBoxItems* PaintBoxItems = nullptr;
    TActionEx* actEdit;
    TActionEx* actPrint;
    TActionEx* actF5;
    TActionEx* actClose;

protected:
    void FirstShown() override;

private:
    void createControls();
    void createActions();
    void createTreeEvents();
    void buildButtonBar();
    void timerFillTvTimer();
    void popupMenu1Popup();
    void formCloseQuery();
    void actPrintExecute();
    void actCloseExecute();
    void anchorClicked(const QUrl& Link);
    // Writes the page into HTMLFolder; the file's path, empty when nothing was written.
    QString writePage(const THelpSite& Site);
    void showPage(const THelpSite& Site);
};

// The client's help command: loads aHelpFileName into HelpFile() and shows the help window
// modally over AOwner with the output folder "HTML" under HelpFolder, the colour 7679533 and
// aCallID; unknown object kinds in the file warn through the dialog manager. False, showing
// nothing, when the file cannot be read (the caller keeps its own warning for a missing file).
bool OpenHelpFile(ComponentCore* AOwner, const QString& aHelpFileName, const QString& aCallID);

} // namespace korvanta
