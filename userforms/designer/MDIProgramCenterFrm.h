#pragma once

#include "forms/CustomForm.h"
#include "interpreter/Program.h"
#include "tree/VTTypes.h"
#include "widgets/TabSheet.h"

#include <QPointer>
#include <QSet>

#include <functional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QPrinter;
class QTimer;

// "Programm-Center": the code editor of the event programs of user forms. The left trees list the
// programs of the forms (all of them, and those already written); each opened program gets a tab
// with its script source editor on the right; the status bar shows the caret, the modified flag
// and the write mode of the active editor. Programs are edited in place; nothing is saved here.
//
//   auto* centre = new TfrmMDIProgramCenter(mainWindow);
//   centre->Berichte = forms; centre->ApplicationName = "Praxis";
//   centre->OnFillApplicationEvents = [&](auto* Tv, auto* TvV, auto Root, auto RootV) {
//       centre->FillKomponenten(form, Root, RootV); };
//   centre->Show();
//   centre->OpenNode(control, program);
//
// One per client, a top-level stay-on-top window. Main thread only.
namespace korvanta {

class TAction;
class TActionEx;
class TActionList;
class TPageControl;
class TPopupMenu;
class TSplitter;
class TStatusBar;
class TToolBar;
class TUserForm;
class TUserForms;
class TVirtualStringTree;

namespace userforms {

class TSynEditControl;
class TSynEditSearch;
class TSynEditView;

// The record of one node of either tree.
struct TProgramNodeData {
    QString Caption;
    int ImageIndex = -1;
    QPointer<TProgram> Program;
    QPointer<QObject> Obj;
    TComponentEventType EventType = cetNone;
    bool IsModul = false;
};

// A tab of an open program (or an example, without program); freeing it frees its editor.
class TTabSheetSynEdit : public TTabSheet {
    Q_OBJECT

public:
    using TTabSheet::TTabSheet;
    QPointer<TSynEditControl> SynEditControl;
    QPointer<TProgram> ProgramModul;
};

using TOnFillApplicationEvents = std::function<void(TVirtualStringTree* aTv, TVirtualStringTree* aTvVerwendet,
                                                    PVirtualNode aRoot, PVirtualNode aRootVerwendet)>;
using TOnCreateProgramSource = std::function<bool(TProgram* aProgram, QString& TabSheetCaption)>;
using TOnRunModul = std::function<void(QObject* Sender, TProgram* aModul)>;

class TfrmMDIProgramCenter : public TForm {
    Q_OBJECT

public:
    explicit TfrmMDIProgramCenter(ComponentCore* AOwner = nullptr);
    ~TfrmMDIProgramCenter() override;

    QPointer<TUserForms> Berichte;
    QString ApplicationName;
    TSynEditSearch* SynEditSearch;
    TSynEditSearch* SynEditRegexSearch;
    int FormShowCounter = 0;
    // Where the example programs lie: the "Examples" folder beside the program's word lists.
    QString ExamplesFolder;
    TOnFillApplicationEvents OnFillApplicationEvents;
    TOnCreateProgramSource OnCreateProgramSource;
    TOnRunModul OnRunModul;
    // Called when the window is destroyed, so that the client forgets it.
    std::function<void()> OnDestroyed;
    // Chooses the printer of a print: true to print (Qt's print dialog unless replaced).
    std::function<bool(QPrinter& Printer)> OnChoosePrinter;

    void OpenNode(QObject* aObj, TProgram* aProgram);
    void RefreshProgrammingCenter();
    void ChangeUserFormList(TUserForms* UserForms);
    void FillTv();
    // The nodes of the controls of Bericht, under the two roots; nothing for a protected form whose
    // edit password is refused (asked once per window, and not for a form in design mode).
    void FillKomponenten(TUserForm* Bericht, PVirtualNode RootTv, PVirtualNode RootTvVerwendet);
    // The event nodes of one control; the three lists run in parallel, a mismatch raises.
    void CreateNodes(PVirtualNode aNode, PVirtualNode aNodeVerwendet, const QStringList& Captions,
                     const std::vector<TComponentEventType>& EventTypes, const QList<TProgram*>& Programs);
    PVirtualNode CreateNode(TVirtualStringTree* aTV, PVirtualNode aRoot, const QString& aCaption, int aImageIndex,
                            TProgram* aProgram, QObject* Obj, TComponentEventType ComponentEventType,
                            bool IsModul);
    // Null when the owning form's edit password is refused.
    TTabSheetSynEdit* CreateTabSheet(TProgram* aProgram, bool WantSetFocus, const QString& OrExampleFile = {});
    void CreatePage(TProgram* aProgram, const QString& TabSheetCaption);
    void DeleteEditor(TProgram* aProgram);
    void CheckDeleteReference(QObject* aReference);
    void CheckDeleteUserControl(QObject* aUserControl);
    void NilProgramsPointer();
    void CheckInvalideTabSheets();
    void DoOpenUsesSourceFile(TSynEditControl* SynEdit, const QString& S);
    void DoOleDrag(const QPoint& P, const QStringList& List);
    static TUserForm* GetUserFormOverProgram(const TProgram* aProgram);
    TTabSheet* TabSheetOverCaption(const QString& aCaption) const;
    TSynEditControl* ActiveSynEditControl() const;
    TSynEditView* ActiveSynEdit() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    void SetActions();
    // The examples of the event kind of aProgram.
    void ShowExample(TProgram* aProgram);
    // Hide off again for the programs of Obj: a control's holder, a form with everything on it, or
    // the application (all forms of Berichte).
    void ShowHiddenPrograms(QObject* Obj);
    // Asks for a line (1 to the editor's last) and puts the caret at its start.
    void GoToLine(TSynEditControl& Control);
    // The active tab's text on the printer OnChoosePrinter chose, under the tab's caption.
    void PrintActiveSynEdit();
    // Library files dropped anywhere on the window (the trees, an editor, the tab row) open as by
    // DoOleDrag; other drops are refused.
    static QStringList DroppedFiles(const QMimeData* Data);
    // "|" + Application 1016 + " " + the current date and time.
    static QString HeaderLine();
    // Whether the focus is in an editor, and which tree holds it (null for none).
    TSynEditControl* FocusedSynEditControl() const;
    TVirtualStringTree* FocusedTree() const;
    // Rebuilds the context menu for the control that has the focus.
    void PopupMenu1Popup();

    TPageControl* PageControlTVs;
    TTabSheet* TabSheetEreignisse;
    TTabSheet* TabSheetVerwendet;
    TVirtualStringTree* Tv;
    TVirtualStringTree* TvVerwendet;
    TSplitter* Splitter1;
    TPageControl* PageControl1;
    TStatusBar* StatusBar1;
    TToolBar* ToolBar1;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    QTimer* TimerDCMemoSetFocus;

    TActionEx* actEdit;
    TActionEx* actHide;
    TActionEx* actNotHide;
    TActionEx* actExamples;
    TActionEx* actStrgJ;
    TActionEx* actStrgFSynEdit;
    TActionEx* actStrgRSynEdit;
    TActionEx* actStrgLeertasteSynEdit;
    TActionEx* actPrintSynEdit;
    TActionEx* actUndoSynEdit;
    TActionEx* actRedoSynEdit;
    TActionEx* actBlockRight;
    TActionEx* actBlockLeft;
    TActionEx* actCopySynEdit;
    TActionEx* actCutSynEdit;
    TActionEx* actPasteSynEdit;
    TActionEx* actCloseSynEdit;
    TActionEx* actSynEditOptions;
    TActionEx* actActivateProgram;
    TActionEx* actClearSource;
    TActionEx* actF3;
    TActionEx* actF5;
    TActionEx* actRunProgram;
    TActionEx* actOpenUsesFile;
    TActionEx* actClose;

protected:
    void FirstShown() override;
    // File drops on an editor open the files instead of inserting their names.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void createControls();
    void createTree(TVirtualStringTree*& aTv, TTabSheet* Page, const QString& Name);
    void createActions();
    void createToolBar();
    void openFocusedNode(TVirtualStringTree* aTv);
    void formClose();
    void treeFocusChanged(TVirtualStringTree* aTv, PVirtualNode Node);
    // The caption and new source of a program's tab by the forms of Berichte.
    QString captionAndTemplate(TProgram* aProgram);
    bool formUnlocked(TUserForm* Form);
    void freeTab(TTabSheet* Tab);
    void repaintTrees();
    TProgram* actionProgram(const TAction* Action) const;

    QSet<const TUserForm*> m_UnlockedForms;
    QPointer<TSynEditControl> m_FocusAfterTimer;
};

} // namespace userforms
} // namespace korvanta
