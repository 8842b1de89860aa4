#pragma once

#include "designer/PropertyCellEditors.h"

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

// "Eigenschaften-Editor": the designer's property inspector. A stay-on-top tool window listing the
// properties of the marked control of the active user-form window, or of its form, as rows of
// name and value; the object-name list above picks another control. Rows are made by the row
// manager (PropertyEditorManager()); when a row gets the focus its in-place editor is placed over
// the value cell. Nothing is filled unless the active window's form is in edit mode.
//
//   auto* inspector = new TfrmEigenschaften(mainWindow);
//   inspector->Show();                   // first show: settings, then the form's rows
//   inspector->FillTv(control, true);    // the rows of a control, after a new selection
//
// Fills come at most every 100 ms: a request within that time is put off to the end of it and
// then runs for the latest control asked for. Freed when closed. Main thread only.
//
// An edited value goes to every selected control of the window and its holder, or, with none
// selected, to the form and the window (EigenschaftenWriteBack.cpp); the "..." buttons and double
// clicks open the row's editor (EigenschaftenEditors.cpp). The events page lists the event
// programs of the shown control or the form, the components page the form's control tree, whose
// nodes are dragged to move controls (EigenschaftenPages.cpp).
namespace korvanta {

class TAction;
class TActionEx;
class TActionList;
class TCheckBox;
class TComboBox;
class TContentType;
class TCustomImageList;
class TFont;
class TPageControl;
class TPanel;
class TPickCheckTv;
class TPopupMenu;
class TTabSheet;
class TTimer;
class TUserBaseObj;
class TUserControl;
class TUserControls;
class TUserForm;
class TUserForms;
class TVirtualStringTree;
class TfrmMDIBericht;

namespace userforms {

class TfrmEigenschaften : public TForm {
    Q_OBJECT

public:
    explicit TfrmEigenschaften(ComponentCore* AOwner = nullptr);
    ~TfrmEigenschaften() override;

    TPanel* Panel1;
    TComboBox* cboActiveObj;
    TPanel* Panel2;
    TCheckBox* chkShowAll;
    TPageControl* PageControl1;
    TTabSheet* TabSheetEigenschaften;
    TTabSheet* TabSheetEreignisse;
    TTabSheet* TabSheetKomponenten;
    TVirtualStringTree* TVEigenschaften;
    TVirtualStringTree* TvEreignisse;
    TVirtualStringTree* TVKomponenten;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actDelete;
    TActionEx* actF9;
    TActionEx* actComponentsDragDrop;
    TActionEx* actClose;

    // Last mouse-down position in a property tree (viewport coordinates).
    int LastMouseDownX = 0;
    int LastMouseDownY = 0;
    // The row of the last double click on a value.
    TPropertyEditorRow DblClickPropertyRecord;
    // Tick count of the last fill that ran at once.
    quint32 LastFillTvTickCount = 0;
    int FormShowCouner = 0;
    // Draws the boxes of Boolean rows; made anew at every show.
    QPointer<TPickCheckTv> PickCheckTv;
    QPointer<TUserForms> Berichte;
    // Refuses every write-back when set.
    bool IsReadOnly = false;
    // The control whose rows are shown; the user-form window itself for the form's rows.
    QPointer<QObject> LastFillTvControl;
    TTimer* TimerAfterDragDrop;
    TTimer* TimerOpenProgramCenter;

    // Look-ups by name, bound by the designer's glue; unbound, only the names are written.
    std::function<QObject*(QObject* Control, const QString& Name)> OnFindImageListOverName;
    std::function<QObject*(QObject* Component, const QString& Name)> OnFindActionOverName;
    // The host's catalogue choice for a content type; true when the user chose one.
    std::function<bool(QObject* Sender, TContentType* ContentType)> OnGetContenTypeCatalog;
    std::function<bool(QObject* Sender, TContentType* ContentType)> OnGetContenTypeCatalogID;
    // The font and picture-file choosers of the font and picture rows: Font comes preset and
    // leaves with the choice, FileName leaves with the chosen file; false when cancelled. Qt's
    // dialogs by default; tests put their own in.
    std::function<bool(TFont& Font)> OnChooseFont;
    std::function<bool(QString& FileName)> OnChoosePictureFile;

    // Rebuilds the rows for C (null: the active window's form), clearing the trees first with
    // ClearTv.
    void FillTv(QObject* C, bool ClearTv);
    // The rows of the events page for C.
    void FillTvEreignisse(QObject* C, bool ClearTv);
    // The holder names of the active form's controls, sorted without case, the form's name first
    // and selected.
    void FillCboWithObjectNames();
    // Selects Name when it is in the list; with FillTv false no refill follows.
    void SelectcboActiveObj(const QString& Name, bool FillTv);
    // The value of the first row showing property PropertyName (any case).
    void UpdatePropertyValue(const QString& PropertyName, const QString& Value);
    // Every group head's value from its object.
    void UpdateParentPropertyCaptions();
    // When C has an image index, the image-index rows take ImageList.
    void CheckRefreshActiveImageList(QObject* C, TCustomImageList* ImageList);
    // The first catalogue-object-name row shows its holder's content-type object name.
    void UpdateCatalogObjectName();
    // Frees the in-place editors over the cells of both property trees.
    void ClearHelpControls();
    void TranslateForm();
    void SetActions();

    // The window's handlers, public for the tests that drive them.
    void cboActiveObjChange();
    void chkShowAllClick();

    // --- writing values back (EigenschaftenWriteBack.cpp) ---
    // Typed text (also the Boolean rows' check box, with "True" or "False"): on the selected
    // controls and their holders, else on the form and its window; then the form's list changes.
    // Only on TVEigenschaften, never on object rows or while IsReadOnly.
    void TVEigenschaftenNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                const QString& NewText);
    // A value picked in a row's editor, the same way; a control that moved to another parent ends
    // the walk and the component tree is rebuilt. Berichte changes in every case.
    void EnterNewValue(TBaseVirtualTree* Sender, PVirtualNode Node, const QString& NewValue);

    // --- the rows' editors (EigenschaftenEditors.cpp) ---
    // The list editors' pick as the identifier or item text EnterNewValue takes.
    void OnComboboxChange(QObject* Sender);
    // The cursor and image-index editors' pick.
    void OnJvImageComboBoxChange(QObject* Sender);
    // A "..." button: its row's editor, opened once the click has returned (an editor may refill
    // what the button stands on).
    void OnBitBtnClick(QObject* Sender);
    // The editor of the row's kind, as a double click and the "..." button open it.
    void OpenRowEditor(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsColor(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsFont(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsPicture(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsItems(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsText(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsStatusbarPanels(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsTvEigenschaften(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsChartEigenschaften(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsBilderliste(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsMenuItems(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsActionList(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsCatalog(TVirtualStringTree* aTv, PVirtualNode Node);
    void ChangeControlsCatalogObjectID(TVirtualStringTree* aTv, PVirtualNode Node);

    // --- the events and components pages (EigenschaftenPages.cpp) ---
    // 200 ms after a double click on an event row: the program centre on its program.
    void TimerOpenProgramCenterTimer();
    // The form's control tree, the form as its root; Control's node selected when given.
    void FillTvKomponenten(QObject* Control);
    // Selects and focuses the node of Control (the root for null) without marking anything.
    void SelectTVKomponentenControl(QObject* Control);
    // A chosen node marks and selects its control (none for the root) and fills its rows.
    void TVKomponentenFocusChanged(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column);
    // Whether Source's control may be dropped on Target's: into it, or with Ctrl to its place
    // among the same siblings. Never into itself or anything inside it.
    bool CanDropComponent(PVirtualNode Target, PVirtualNode Source, bool Ctrl) const;
    // The move itself; the window is rebuilt 200 ms later. Nothing while IsReadOnly.
    void DropComponent(PVirtualNode Target, PVirtualNode Source, bool Ctrl);
    void TimerAfterDragDropTimer();
    // The user control of a component node; null for the root and for no node.
    TUserControl* ComponentNodeControl(PVirtualNode Node) const;

protected:
    void FirstShown() override;

private:
    void createControls();
    void createPropertyTree(TVirtualStringTree*& aTv, TTabSheet* Page, const QString& Name,
                            const QString& NameCaption, const QString& ValueCaption);
    void createActions();
    void formShow();
    void formCloseQuery(bool& CanClose);
    void popupMenuPopup();
    // The fill itself, after the debounce.
    void fillNow(QObject* C, bool ClearTv);
    void addFormRows(TfrmMDIBericht* Window);
    void addControlRows(TfrmMDIBericht* Window, QObject* C);
    void treeFocusChanged(TVirtualStringTree* aTv, PVirtualNode Node);
    void treeKeyDown(TVirtualStringTree* aTv, std::uint16_t& Key, vcl::TShiftState Shift);
    void treeKeyPress(TVirtualStringTree* aTv, QChar& Key);
    void treeDblClick(TVirtualStringTree* aTv);
    void groupExpandedChanged(TVirtualStringTree* aTv, PVirtualNode Node);
    // Opens the text edit of the value cell, FirstChar typed into it; password rows edit masked.
    void startValueEdit(TVirtualStringTree* aTv, PVirtualNode Node, QChar FirstChar);
    // The other property tree's name column follows a resized one; its value column takes the rest.
    void coupleColumns(TVirtualStringTree* aTv, int NameWidth);
    // The focused row's editor again over its cell, when it has one.
    void replaceEditor(TVirtualStringTree* aTv);
    void createPages();
    void bindRowManager();

    // Write-back steps (EigenschaftenWriteBack.cpp).
    bool typedToControl(TfrmMDIBericht* Window, QObject* C, TUserBaseObj* O, TPropertyRecord& Data, QString V,
                        bool& NameChanged);
    bool renameControl(TfrmMDIBericht* Window, QObject* C, TUserBaseObj* O, TPropertyRecord& Data,
                       const QString& V);
    void typedToForm(TfrmMDIBericht* Window, TPropertyRecord& Data, const QString& Typed);
    void renameForm(TUserForm* Form, TPropertyRecord& Data, const QString& V);
    // True when the walk ends: a parent row, done or refused.
    bool pickedToControl(TfrmMDIBericht* Window, QObject* C, TUserBaseObj* O, TPropertyRecord& Data,
                         QString V);
    bool moveToParent(TfrmMDIBericht* Window, QObject* C, TPropertyRecord& Data, const QString& V);
    void pickedToForm(TfrmMDIBericht* Window, TPropertyRecord& Data, const QString& V);
    // A new entry at the end of Target takes over Item (its copy, with the on-screen controls of
    // the whole subtree), and Item goes; the new entry.
    TUserControl* MoveUserControl(TUserControl* Item, TUserControls* Target);
    // The editors' common start: the row, the window and its first selected control (null when the
    // row, the window or, with NeedsSelection, the selection is missing).
    TPropertyRecord* editorRow(TVirtualStringTree* aTv, PVirtualNode Node, TfrmMDIBericht*& Window,
                               QObject*& First, bool NeedsSelection) const;
    // The first selected control, or what Component finds of it, into the window's editor Open.
    void openComponentEditor(TVirtualStringTree* aTv, PVirtualNode Node,
                             QObject* (*Component)(QObject* First), void (TfrmMDIBericht::*Open)(QObject*));
    // Opens the text dialog; true and the edited text when confirmed.
    bool editText(const QString& Caption, QString& Text);
    void addEventRows(TfrmMDIBericht* Window, QObject* C);
    void treeDblClickEvents();
    void componentsDragOver(vcl::TShiftState Shift, bool& Accept);
    void componentsDragDrop(vcl::TShiftState Shift);

    QTimer m_FillTimer;
    QPointer<QObject> m_PendingControl;
    bool m_PendingClearTv = false;
};

// The inspector while one is open; null otherwise.
TfrmEigenschaften* frmEigenschaften();

} // namespace userforms
} // namespace korvanta
