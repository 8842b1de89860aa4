#pragma once

#include "core/OwnerDrawState.h"
#include "core/Strings.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QListWidget>

namespace korvanta {

class TCanvas;
class TItemModelStrings;

// Draws item Index into Rect on the control's Canvas.
using TDrawItemEvent = std::function<void(QObject* Control, int Index, QRect Rect, TOwnerDrawState State)>;

// A list of texts to pick from (the class library's TListBox, on QListWidget). Items is owned and
// set by assigning. A pick by the user raises OnClick; ItemIndex set by code raises nothing. With
// Style lbOwnerDrawFixed or lbOwnerDrawVariable OnDrawItem draws the items on Canvas, each
// ItemHeight high. Sorted keeps the items in order without regard to case.
class TListBox : public QListWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(bool ExtendedSelect READ ExtendedSelect WRITE SetExtendedSelect)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(korvanta::TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(korvanta::vcl::TListBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex STORED false)
    Q_PROPERTY(int SelCount READ SelCount STORED false)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnDrawItem")

public:
    explicit TListBox(ComponentCore* Owner = nullptr);
    ~TListBox() override;

    vcl::TBorderStyle BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(vcl::TBorderStyle Value);
    int Columns() const { return m_Columns; }
    void SetColumns(int Value);
    bool ExtendedSelect() const { return m_ExtendedSelect; }
    void SetExtendedSelect(bool Value);
    int ItemHeight() const { return m_ItemHeight; }
    void SetItemHeight(int Value);
    TStrings* Items() const;
    void SetItems(TStrings* Value);
    bool MultiSelect() const { return m_MultiSelect; }
    void SetMultiSelect(bool Value);
    bool Sorted() const;
    void SetSorted(bool Value);
    vcl::TListBoxStyle Style() const { return m_Style; }
    void SetStyle(vcl::TListBoxStyle Value);
    // The focused item; -1 for none. A value outside the items selects none.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int Value);
    // The number of selected items; -1 without MultiSelect, as in the class library.
    int SelCount() const;
    // Raise EListError for an index outside the items.
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    void ClearSelection() { clearSelection(); }

    // Valid inside OnDrawItem.
    TCanvas* Canvas() const { return m_Canvas; }
    bool OwnerDraw() const;

    TDrawItemEvent OnDrawItem;

protected:
    void MouseClick() override {}
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    friend class TListBoxItemDelegate;

    // Runs Qt's handling of an input event and raises OnClick once when it changed the pick.
    void userInput(const std::function<void()>& Handling);
    void applySelectionMode();

    TItemModelStrings* m_Items;
    TCanvas* m_Canvas;
    vcl::TBorderStyle m_BorderStyle = vcl::TBorderStyle::bsSingle;
    int m_Columns = 0;
    bool m_ExtendedSelect = true;
    int m_ItemHeight = 13;
    bool m_MultiSelect = false;
    vcl::TListBoxStyle m_Style = vcl::TListBoxStyle::lbStandard;
    bool m_InUserInput = false;
    bool m_UserPicked = false;
};

} // namespace korvanta
