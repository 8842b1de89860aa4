#pragma once

#include "ComboEditItems.h"
#include "drawing/CustomImageList.h"
#include "tree/VirtualStringTree.h"
#include "widgets/SpeedButton.h"

#include <QPointer>

#include <functional>

class QTimer;

namespace korvanta {

class TPopupMenu;
class TTvSpeedButton;

namespace TvSpeedButtonTypes {
Q_NAMESPACE
// Normal: a click on an item picks it. Check: any number of check boxes. Radio: checking one picks it.
enum TSpeedButtonPickMode : int {
    SpeedButtonPickModeNormal,
    SpeedButtonPickModeCheckMode,
    SpeedButtonPickModeRadioMode
};
Q_ENUM_NS(TSpeedButtonPickMode)
} // namespace TvSpeedButtonTypes
using namespace TvSpeedButtonTypes;

// Every check or uncheck in the list.
using TTvSpeedButtonChecked = std::function<void(QObject* Sender, PVirtualNode Node, bool Checked)>;

// A flat 18 x 18 picture button that drops a pick list of its own items below (or, near the
// screen's bottom, above) itself; the main window's filter menu. Items are the combo edit's lines
// with six fields "Caption|HiddenValue|Hint|ImageIndex|Object|Enabled"; a sixth field that reads
// as 0 (also empty) shows the item disabled.
//
//   auto* button = new TTvSpeedButton(window);
//   button->Initialisize(panel, 200, SpeedButtonPickModeCheckMode, filterPicture, {});
//   button->OnTvSpeedButtonChecked = [](QObject*, PVirtualNode, bool) { ... };
//   button->AddItem("Fehler", {}, {}, 3, nullptr, true);
//
// The list is a tree on the button's parent form (a child widget, so it is clipped at the form's
// edge), made at each opening, hidden when it closes and freed 50 ms later; it unrolls in 6-pixel
// steps on a timer. A click within half a second after the list closed by a pick or Esc does
// nothing; a click while the list exists frees it. ClickText keeps the pick (normal mode) or the
// checked captions and tells the next opening what to preselect ("," separated, whatever
// CheckedDelimiter is). Main thread only.
class TTvSpeedButton : public TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(korvanta::TvSpeedButtonTypes::TSpeedButtonPickMode SpeedButtonPickMode READ SpeedButtonPickMode
                   WRITE SetSpeedButtonPickMode)
    Q_PROPERTY(QString CheckedDelimiter READ CheckedDelimiter WRITE SetCheckedDelimiter)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(korvanta::TCustomImageList* ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(QString ClickText READ ClickText WRITE SetClickText)
    Q_PROPERTY(bool AutoHeight READ AutoHeight WRITE SetAutoHeight)
    Q_PROPERTY(int PopupWidth READ PopupWidth WRITE SetPopupWidth)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool WantStayOnTop READ WantStayOnTop WRITE SetWantStayOnTop)
    Q_PROPERTY(bool WantPopupMenu READ WantPopupMenu WRITE SetWantPopupMenu)
    Q_PROPERTY(
        QString BackGroundPictureFileName READ BackGroundPictureFileName WRITE SetBackGroundPictureFileName)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_CONTROL_EVENTS " OnTvSpeedButtonBeforeDropDown OnPopupMenu OnTvSpeedButtonChecked")

public:
    explicit TTvSpeedButton(ComponentCore* Owner = nullptr);
    ~TTvSpeedButton() override;

    TSpeedButtonPickMode SpeedButtonPickMode() const { return m_PickMode; }
    void SetSpeedButtonPickMode(TSpeedButtonPickMode Value);
    QString CheckedDelimiter() const { return m_Items.CheckedDelimiter; }
    void SetCheckedDelimiter(const QString& Value) { m_Items.CheckedDelimiter = Value; }
    bool DroppedDown() const { return m_Items.DroppedDown; }
    void SetDroppedDown(bool Value) { m_Items.DroppedDown = Value; }
    // Not owned; the program's picture list at creation.
    TCustomImageList* ImageList() const { return m_ImageList; }
    void SetImageList(TCustomImageList* Value);
    QString ClickText() const { return m_ClickText; }
    void SetClickText(const QString& Value) { m_ClickText = Value; }
    bool AutoHeight() const { return m_AutoHeight; }
    void SetAutoHeight(bool Value) { m_AutoHeight = Value; }
    int PopupWidth() const { return m_PopupWidth; }
    void SetPopupWidth(int Value) { m_PopupWidth = Value; }
    int DropDownCount() const { return m_DropDownCount; }
    void SetDropDownCount(int Value) { m_DropDownCount = Value; }
    // Left-justified: the list ends under the button's right edge; otherwise it starts under its
    // left edge. Also the list's text alignment.
    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value) { m_Alignment = Value; }
    int ItemIndex() const { return m_Items.ItemIndex; }
    // Ignored while dropped down; an index outside the list is kept as it is; a disabled item
    // changes nothing; in normal mode the caption becomes the item's (with "|" and its hidden value).
    void SetItemIndex(int Value);
    bool WantStayOnTop() const { return m_WantStayOnTop; }
    void SetWantStayOnTop(bool Value) { m_WantStayOnTop = Value; }
    bool WantPopupMenu() const { return m_WantPopupMenu; }
    void SetWantPopupMenu(bool Value) { m_WantPopupMenu = Value; }
    QString BackGroundPictureFileName() const { return m_BackGroundPictureFileName; }
    void SetBackGroundPictureFileName(const QString& Value) { m_BackGroundPictureFileName = Value; }

    // Puts the button on aParent at aLeft, with picture aImageIndex of ImageList (when 0 or more),
    // and hints on.
    void Initialisize(ControlCore* aParent, int aLeft, TSpeedButtonPickMode aSpeedButtonPickMode,
                      int aImageIndex, const QString& aBackGroundPictureFileName);

    // --- items ---
    QStringList& Items() { return m_Items.Items; }
    const QStringList& Items() const { return m_Items.Items; }
    void AddItem(const QString& Caption, const QString& HiddenValue, const QString& Hint, int ImageIndex,
                 QObject* aObject, bool Enabled);
    void Clear() { m_Items.Clear(); }
    int IndexOf(const QString& aText) const { return m_Items.IndexOf(aText); }
    // The first caption equal to S regardless of case; none: ItemIndex -1 and the caption S.
    void SelectRowOverString(const QString& S);
    // Check and radio mode, while the list exists: the checked captions in list order joined by
    // CheckedDelimiter; else empty.
    QString GetCheckedString() const;
    void ClearCheckedNodes();

    // --- the list ---
    // The button's click: OnClick, then (unless the list closed less than half a second ago) frees
    // the list when it exists, else makes and opens it.
    void Click() { click(); }
    void DropDown();
    // Normal mode: the focused node, unless it is the one focused at opening, becomes ItemIndex and
    // ClickText; check and radio mode: ClickText the checked captions when they changed. Closes.
    void Take();
    // Hides the list and frees it 50 ms later; a click within half a second does nothing.
    void Collapsed();
    // The list while it exists (a child of the parent form).
    TVirtualStringTree* PickTv() const { return m_PickTv; }

    TNotifyEvent OnTvSpeedButtonBeforeDropDown;
    TNotifyEvent OnPopupMenu;
    TTvSpeedButtonChecked OnTvSpeedButtonChecked;

private:
    void clicked();
    void createPopup();
    void fillTv();
    void freePopup();
    // Starts the free timer (made on first use).
    void startFreeTimer();
    // Left of the list in the form's client area: under the button's right or left edge.
    int popupLeft(QWidget* Client) const;
    void wirePickTv();
    void pickChecked(PVirtualNode Node);
    void growStep();

    TComboEditItems m_Items;
    TSpeedButtonPickMode m_PickMode = SpeedButtonPickModeNormal;
    QPointer<TCustomImageList> m_ImageList;
    QString m_ClickText;
    bool m_AutoHeight = true;
    int m_PopupWidth = 160;
    int m_DropDownCount = 20;
    vcl::TAlignment m_Alignment = vcl::TAlignment::taLeftJustify;
    bool m_WantStayOnTop = false;
    bool m_WantPopupMenu = false;
    QString m_BackGroundPictureFileName;

    // Tick count of the last Collapsed, once there was one.
    quint32 FormDeativateTime = 0;
    bool m_HasClosed = false;
    QPointer<TVirtualStringTree> m_PickTv;
    QPointer<TPopupMenu> m_PopupMenu;
    PVirtualNode FOldNode = nullptr;
    QString FOldCheckedString;
    QTimer* m_FreeTimer = nullptr;
    QTimer* m_GrowTimer = nullptr;
    int m_TargetHeight = 0;
    bool m_Upwards = false;
    int m_LowerLimit = 0;
};

} // namespace korvanta
