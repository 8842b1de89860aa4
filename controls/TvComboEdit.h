#pragma once

#include "ComboEditItems.h"
#include "ControlUtils.h"
#include "FramedControl.h"
#include "core/PopupMenu.h"
#include "drawing/CustomImageList.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CustomEdit.h"

#include <QPointer>

#include <functional>

class QTimer;

namespace korvanta {

class TTvComboEdit;
struct TPickNodeRecord;

// Asked before the button opens the drop-down; CanDropped false keeps it closed.
using TOnTvComboEditBeforeDropDown = std::function<void(TTvComboEdit* Sender, bool& CanDropped)>;
// Pictures of the pick list instead of the items' own.
using TOnGetImageIndex =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, int& ImageIndex)>;

// The program's combo box: a one-line edit with a drop-down button painted in its right 16 pixels,
// whose items are text lines "Caption|HiddenValue|Hint|ImageIndex|Object|Enabled|Extra..." (the
// item model of ComboEditItems.h) and whose drop-down is a pick list of those lines.
//
//   auto* edit = new TTvComboEdit(form);
//   edit->AddItem("Meier", "4711", {}, 0, nullptr, true, {});
//   edit->ChangeItemIndex(0);   // shows "Meier|4711" (IsIDMode: "Meier"), no OnChange
//   edit->GetID();              // "4711"
//
// Normal mode picks one item, check mode checks any number: the checked captions joined by
// CheckedDelimiter are the text and every check is written into the item line's third field.
// ChangeItemIndex, ChangeItemIndexOverHiddenValue, SelectRowOverString, SetID, FillItems and the
// date lists change the text without OnChange; SetItemIndex, SetText, keys, wheel, first-letter
// search and picks raise it (ItemIndex is set first).
//
// With DirectInput off typing selects the next item with that first letter and Backspace and
// Delete do nothing; WantKeyScroll steps with Up and Down, WantWheelMouse with the wheel. A press
// on the button asks OnBeforeDropDown, Alt+Down and Alt+Up open without asking; a press on the
// button or a double click while the list exists frees it.
//
// The drop-down (TvComboEditDropDown.cpp) is a frameless popup window owned by the edit's form,
// made at each opening, hidden when it closes and freed 50 ms later; it grows downwards in 6-pixel
// steps on a timer, never past the screen's bottom. The pick list keeps nothing: every opening
// builds it from Items. Main thread only.
class TTvComboEdit : public TEdit, public TFramedControl, public IDroppedDownEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(korvanta::ComboEditItemsTypes::TComboEditPickMode ComboEditPickMode READ ComboEditPickMode
                   WRITE SetComboEditPickMode)
    Q_PROPERTY(bool IsIDMode READ IsIDMode WRITE SetIsIDMode)
    Q_PROPERTY(QString CheckedDelimiter READ CheckedDelimiter WRITE SetCheckedDelimiter)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(korvanta::TCustomImageList* ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(bool AutoHeight READ AutoHeight WRITE SetAutoHeight)
    Q_PROPERTY(bool AutoWidth READ AutoWidth WRITE SetAutoWidth)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(bool DirectInput READ DirectInput WRITE SetDirectInput)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool WantStayOnTop READ WantStayOnTop WRITE SetWantStayOnTop)
    Q_PROPERTY(bool WantWheelMouse READ WantWheelMouse WRITE SetWantWheelMouse)
    Q_PROPERTY(bool WantKeyScroll READ WantKeyScroll WRITE SetWantKeyScroll)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(bool WantPopupMenu READ WantPopupMenu WRITE SetWantPopupMenu)
    Q_PROPERTY(bool WantSorted READ WantSorted WRITE SetWantSorted)
    Q_PROPERTY(int UserButtonIndex READ UserButtonIndex WRITE SetUserButtonIndex)
    Q_PROPERTY(int DefaultNodeHeight READ DefaultNodeHeight WRITE SetDefaultNodeHeight)
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)
    Q_PROPERTY(QObject* ForeignObj READ ForeignObj WRITE SetForeignObj STORED false)
    Q_PROPERTY(int FrameColor READ FrameColor WRITE SetFrameColor)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnChange OnBeforeDropDown OnPopupMenu TvOnNewText TvOnEdited OnGetImageIndex")

public:
    explicit TTvComboEdit(ComponentCore* Owner = nullptr);
    ~TTvComboEdit() override;

    // --- properties ---
    QStringList Items() const { return m_Items.Items; }
    void SetItems(const QStringList& Value) { m_Items.Items = Value; }
    TComboEditPickMode ComboEditPickMode() const { return m_Items.PickMode; }
    void SetComboEditPickMode(TComboEditPickMode Value);
    bool IsIDMode() const { return m_Items.IsIDMode; }
    void SetIsIDMode(bool Value) { m_Items.IsIDMode = Value; }
    QString CheckedDelimiter() const { return m_Items.CheckedDelimiter; }
    void SetCheckedDelimiter(const QString& Value) { m_Items.CheckedDelimiter = Value; }
    // True from DropDown until the list closes or is freed.
    bool DroppedDown() const override { return m_Items.DroppedDown; }
    void SetDroppedDown(bool Value) { m_Items.DroppedDown = Value; }
    // Not owned; none once the list is gone.
    TCustomImageList* ImageList() const { return m_ImageList; }
    void SetImageList(TCustomImageList* Value);
    bool AutoHeight() const { return m_AutoHeight; }
    void SetAutoHeight(bool Value) { m_AutoHeight = Value; }
    bool AutoWidth() const { return m_AutoWidth; }
    void SetAutoWidth(bool Value) { m_AutoWidth = Value; }
    int DropDownCount() const { return m_DropDownCount; }
    void SetDropDownCount(int Value) { m_DropDownCount = Value; }
    bool DirectInput() const { return m_DirectInput; }
    void SetDirectInput(bool Value) { m_DirectInput = Value; }
    int ItemIndex() const { return m_Items.ItemIndex; }
    // Ignored while dropped down; an index outside the list is kept without touching the text; a
    // disabled item changes nothing; in normal mode the text becomes the item's (OnChange runs).
    void SetItemIndex(int Value);
    bool WantStayOnTop() const { return m_WantStayOnTop; }
    void SetWantStayOnTop(bool Value) { m_WantStayOnTop = Value; }
    bool WantWheelMouse() const { return m_WantWheelMouse; }
    void SetWantWheelMouse(bool Value) { m_WantWheelMouse = Value; }
    bool WantKeyScroll() const { return m_WantKeyScroll; }
    void SetWantKeyScroll(bool Value) { m_WantKeyScroll = Value; }
    QString Description() const { return m_Description; }
    void SetDescription(const QString& Value) { m_Description = Value; }
    bool WantPopupMenu() const { return m_WantPopupMenu; }
    void SetWantPopupMenu(bool Value) { m_WantPopupMenu = Value; }
    bool WantSorted() const { return m_WantSorted; }
    void SetWantSorted(bool Value) { m_WantSorted = Value; }
    // -1 or less draws the style's combo button.
    int UserButtonIndex() const { return m_UserButtonIndex; }
    void SetUserButtonIndex(int Value);
    // The pick list's row height when above 0.
    int DefaultNodeHeight() const { return m_DefaultNodeHeight; }
    void SetDefaultNodeHeight(int Value) { m_DefaultNodeHeight = Value; }
    // Attached by the creator; never owned.
    QObject* ForeignObj() const { return m_ForeignObj; }
    void SetForeignObj(QObject* Value) { m_ForeignObj = Value; }
    int FrameColor() const { return m_FrameColor; }
    void SetFrameColor(int Value);

    // --- items ---
    void AddItem(const QString& Caption, const QString& HiddenValue, const QString& Hint, int ImageIndex,
                 QObject* aObject, bool Enabled, const QString& ExtraColumns);
    // Closes the drop-down and empties the items; ItemIndex and the text stay.
    void Clear();
    void Sort() { m_Items.Sort(); }
    int IndexOf(const QString& aText) const { return m_Items.IndexOf(aText); }
    int IndexOfObject(QObject* aObject) const { return m_Items.IndexOfObject(aObject); }
    // Rebuilds the items from "Caption|Hidden|Picture;...", silently (see TComboEditItems).
    void FillItems(const QString& aItems, const QString& SelectedID, bool SelectFirstItem, bool aIsIDMode);

    // --- selection and values ---
    // SetItemIndex without OnChange.
    void ChangeItemIndex(int aItemIndex);
    void ChangeItemIndexOverHiddenValue(const QString& aHiddenValue);
    void SelectRowOverString(const QString& S);
    QString GetID() const;
    void SetID(const QString& aID);
    QObject* SelectedObject() const { return m_Items.SelectedObject(); }
    QObject* SelectedObjectOfIndex(int aIndex) const { return m_Items.SelectedObjectOfIndex(aIndex); }
    QString GetText() const override { return text(); }
    // Check mode: the checked captions (hidden values) joined by CheckedDelimiter: of the pick
    // list in its order while it exists, else of the items whose third field is "1".
    QString GetCheckedString() const;
    QString GetCheckedHiddenValueString() const;
    // Every node of an existing pick list checked or not; items and text stay.
    void SetCheckedStates(bool Checked);
    void ClearCheckedNodes() { SetCheckedStates(false); }

    // --- date lists (silent; they take the program's picture list) ---
    void FillDays(double FromDay, double UntilDay, double SelectDay);
    // Day 1 "Montag" to 7 "Sonntag"; WeekDay answers the same numbers.
    void FillWeekDays(int SelectDay);
    void FillMonths(double FromMonth, double UntilMonth, double SelectMonth);
    void FillQuartale(double FromQuartal, double UntilQuartal, double SelectQuartal);
    void FillQuartaleQ_YYYY(double FromQuartal, double UntilQuartal, double SelectQuartal, int aImageIndex);
    void FillYears(double FromYear, double UntilYear, double SelectYear);
    double Date_() const { return m_Items.Date_(); }
    double Month() const { return m_Items.Month(); }
    // The text as a quarter's first day; 0 for a text that is none.
    double Quartal() const;
    // 1 January of the year in the text; raises EConvertError for a text that is no year.
    double Year() const;
    int WeekDay() const { return m_Items.WeekDay(); }

    // --- the drop-down ---
    // Makes the (still 0 by 0) window and its pick list; DropDown fills and opens it.
    void CreatePopupForm();
    void DropDown();
    // Rebuilds the pick list from Items, without OnChange.
    void FillTv();
    // Normal mode: the focused node, unless it is the one focused at opening, becomes the item and
    // the text; check mode: the checked captions. Then closes. Nothing while read-only.
    void Take();
    // Hides the window and frees it 50 ms later.
    void Collapsed() override;
    void CollapsedSofort() {}
    // Frees the window now.
    void FreePopupForm();
    // The check flag into the record and into the third field of its item line.
    void SetCheckedInItem(const QString& CheckChar, TPickNodeRecord* PickNodeRecord);

    // The window and its pick list while they exist (owned by the edit's form, or by the edit
    // without one); the pick list's popup menu with WantPopupMenu.
    TForm* PopupForm() const { return m_PopupForm; }
    TVirtualStringTree* PickTv() const { return m_PickTv; }
    TPopupMenu* PopupMenu() const { return m_PopupMenu; }
    // Where the button is drawn: the client rectangle's right 17 pixels.
    QRect ButtonRect() const;

    // Drawn instead of the selected item's picture when 0 or more and an image list is set.
    int ForeignImageIndex = -1;
    // Where the next first-letter search starts.
    int SearchIndex = -1;
    // Left and top margin of the text.
    int XOffset = 0;
    int YOffset = 0;

    TOnTvComboEditBeforeDropDown OnBeforeDropDown;
    TNotifyEvent OnPopupMenu;
    TVSTNewTextEvent TvOnNewText;
    TVTEditChangeEvent TvOnEdited;
    TOnGetImageIndex OnGetImageIndex;

protected:
    bool FrameWanted() const override;
    TColor NewFrameColor() const override;
    void SetEditRect() override;
    void ApplyVisible() override;
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool DoKeyPress(QChar& Key) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // Runs Op on the item model holding the edit's text, then shows the text the model left;
    // Silent keeps OnChange off for the whole change.
    template <class TOp> void changeItems(bool Silent, TOp&& Op);
    // The model holding the edit's text, for the readers of the text.
    const TComboEditItems& itemsWithText() const;
    void step(int Delta);
    bool overButton(int X) const;
    void setHot(bool Value);
    void openByButton();
    void openDropDown();
    // The pick list's events.
    void wirePickTv();
    void pickChecked(PVirtualNode Node);
    void pickDragDrop(QObject* Source, QPoint Pt, vt::TDropMode Mode);
    QString joinCheckedNodes(bool HiddenValues) const;
    void growStep();
    void endGrowth();

    mutable TComboEditItems m_Items;
    QPointer<TCustomImageList> m_ImageList;
    bool m_AutoHeight = true;
    bool m_AutoWidth = false;
    int m_DropDownCount = 12;
    bool m_DirectInput = false;
    bool m_WantStayOnTop = true;
    bool m_WantWheelMouse = true;
    bool m_WantKeyScroll = false;
    QString m_Description;
    bool m_WantPopupMenu = false;
    bool m_WantSorted = false;
    int m_UserButtonIndex;
    int m_DefaultNodeHeight = 0;
    QPointer<QObject> m_ForeignObj;
    int m_FrameColor = 0;
    bool m_Hot = false;

    QPointer<TForm> m_PopupForm;
    QPointer<TVirtualStringTree> m_PickTv;
    QPointer<TPopupMenu> m_PopupMenu;
    PVirtualNode m_OldNode = nullptr;
    QString m_OldCheckedString;
    int m_CalcAutoWidth = 0;
    QTimer* m_FreePopupFormTimer = nullptr;
    QTimer* m_GrowTimer = nullptr;
    int m_TargetHeight = 0;
};

} // namespace korvanta
