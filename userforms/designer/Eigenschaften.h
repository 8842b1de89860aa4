#pragma once

#include "designer/PropertyCellEditors.h"

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>
#include <QTimer>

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
namespace korvanta {

class TAction;
class TActionEx;
class TActionList;
class TCheckBox;
class TComboBox;
class TCustomImageList;
class TPageControl;
class TPanel;
class TPickCheckTv;
class TPopupMenu;
class TTabSheet;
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

    QTimer m_FillTimer;
    QPointer<QObject> m_PendingControl;
    bool m_PendingClearTv = false;
};

// The inspector while one is open; null otherwise.
TfrmEigenschaften* frmEigenschaften();

} // namespace userforms
} // namespace korvanta
