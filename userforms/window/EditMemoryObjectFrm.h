#pragma once

#include "forms/CustomForm.h"

namespace korvanta {

class TActionEx;
class TActionList;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TPopupMenu;
class TTvComboEdit;

// "Memory-Objekt": the dialog in which the memories edit one group or bookmark: its name, its
// description or note, and its picture, chosen by number from the program's 16-pixel list. The
// caller fills the controls (or hides LabelSymbol and the chooser for a file bookmark), shows the
// dialog modally and on OK reads the name, the text and the chooser's item index. The dialog
// itself checks that the name is not empty and asks before it drops a change.
//
// Take is off until something changes; Esc after a change asks whether to save it. The window's
// place is kept in its settings file (per computer). Main thread.
class TfrmEditMemoryObject : public TForm {
    Q_OBJECT

public:
    explicit TfrmEditMemoryObject(ComponentCore* AOwner = nullptr);
    ~TfrmEditMemoryObject() override;

    // OK when the name holds a character; otherwise the name takes the focus and Library word 783
    // is shown.
    void actTakeExecute();
    // Unchanged: Cancel. Changed: the save-changes question; Yes takes, No cancels, else it stays.
    void actCancelExecute();

    TGroupBox* GroupBoxMain;
    TLabel* LabelVerbindung;
    TEdit* EditName;
    TLabel* LabelCreated;
    TLabel* LabelBeschreibung;
    TMemo* RichEditBeschreibung;
    TLabel* LabelSymbol;
    TTvComboEdit* TvComboMainImageIndex;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar;

protected:
    void showEvent(QShowEvent* Event) override;
    // The stored place, the widths and, without the chooser, the description down to the bottom.
    void FirstShown() override;

private:
    void editNameChange();
    void somethingChanged();
    void popupMenu1Popup();
    void formCloseQuery();
};

} // namespace korvanta
