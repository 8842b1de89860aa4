#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TImage;
class TLabel;
class TMySpinEdit;
class TPanel;
class TPngImageList;
class TPopupMenu;
class TUserImageListObj;
class TVirtualStringTree;

namespace userforms {

// The pictures of a user form's image list, one row each in list order: new ones taken from the
// symbol collection (TfrmSymbole), delete, clear, reorder by dragging, copy one to the clipboard,
// and the picture size while the list is empty. Every change is made in the live list at once and
// completed by Change, which brings the holder up to date and raises OnChange; there is no cancel.
//
//   TfrmEditImageList editor(userFormWindow);
//   editor.OnChange = [form](QObject* Sender) { form->OnChanged(Sender); };
//   editor.ImageList = list;
//   editor.UserImageListObj = holder;
//   editor.ShowModal();
//
// Main thread, modal.
class TfrmEditImageList : public TForm {
    Q_OBJECT

public:
    enum TColumn : int { colSymbol, colIndex };

    explicit TfrmEditImageList(ComponentCore* AOwner = nullptr);
    ~TfrmEditImageList() override;

    // Set by the opener before showing; the holder may be null.
    TPngImageList* ImageList = nullptr;
    TUserImageListObj* UserImageListObj = nullptr;
    // The editing actions and the input controls are disabled.
    bool ReadOnly = false;
    TNotifyEvent OnChange;

    void FillTv();
    void SetActions();
    // Application text 3773 and the number of pictures.
    void UpdateCaption();
    // The focused picture in the preview.
    void UpdateImage();
    // The holder takes the list, then OnChange; nothing while the program shuts down.
    void Change();
    // The picture index of a row; -1 for none.
    int PictureOf(PVirtualNode Node) const;

    void actNewExecute();
    void actDeleteExecute();
    void actClearExecute();
    void actClipBoardExecute();
    void actCloseExecute();
    // A drag over the tree is taken from this tree alone, on the picture column, with one row.
    bool AcceptsDrag(QObject* Source) const;
    // The focused row's picture moves to Target's place; the row at that place is selected.
    void DropOnNode(PVirtualNode Target);
    // The size of a list's pictures from the spin edits; no Change: the holder gets it with the next
    // change of the pictures.
    void SpinEditHeightChange();
    void PopupMenu1Popup();
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);

    TPanel* BasePanel;
    TVirtualStringTree* Tv;
    TPanel* Panel2;
    TPanel* Panel3;
    TImage* Image1;
    TLabel* Label1;
    TMySpinEdit* SpinEditWidth;
    TLabel* Label2;
    TMySpinEdit* SpinEditHeight;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actNew;
    TActionEx* actDelete;
    TActionEx* actClear;
    TActionEx* actClipBoard;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override;

private:
    void createTv();
    void createActions();
};

} // namespace userforms
} // namespace korvanta
