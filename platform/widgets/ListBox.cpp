/*
 * Puts the class library's list box behaviour on top of QListWidget: items through a string list
 * over the widget's own model, drawing by the owner through a delegate, and OnClick for picks by
 * the user only. Input handlers run Qt's handling inside userInput, which notes whether Qt's
 * selection signals fired meanwhile and then raises a single OnClick. The delegate calls
 * OnDrawItem with the list's canvas bound to Qt's painter for just that call.
 */
#include "widgets/ListBox.h"

#include "drawing/Canvas.h"
#include "runtime/Exception.h"
#include "widgets/ItemModelStrings_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace korvanta {

// Hands the items of an owner-drawn list to OnDrawItem, with the list's canvas lent the painter.
class TListBoxItemDelegate : public QStyledItemDelegate {
public:
    explicit TListBoxItemDelegate(TListBox& List) : QStyledItemDelegate(&List), m_List(List) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // An owner-draw style without a handler falls back to Qt's drawing, though sizeHint still
        // applies ItemHeight.
        if (!m_List.OwnerDraw() || !m_List.OnDrawItem) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        TOwnerDrawState state;
        if (Option.state.testFlag(QStyle::State_Selected))
            state |= TOwnerDrawStateFlag::odSelected;
        if (Option.state.testFlag(QStyle::State_HasFocus))
            state |= TOwnerDrawStateFlag::odFocused;
        if (!Option.state.testFlag(QStyle::State_Enabled))
            state |= TOwnerDrawStateFlag::odDisabled;
        TCanvas& canvas = *m_List.m_Canvas;
        // The view's painter is shared between items, so what the handler changes on it is undone
        // by the restore below.
        Painter->save();
        canvas.Font()->Assign(*m_List.Font());
        // Each item starts with the list's font and a solid brush, whatever the last one left.
        canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        canvas.Brush()->SetColor(state.testFlag(TOwnerDrawStateFlag::odSelected) ? clHighlight
                                                                                 : m_List.Color());
        canvas.SetPainter(Painter);
        m_List.CallHandler("OnDrawItem", m_List.OnDrawItem, &m_List, Index.row(), Option.rect, state);
        // The painter belongs to the view's paint pass, so the canvas must not hold on to it after
        // the handler returns.
        canvas.SetPainter(nullptr);
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        if (m_List.OwnerDraw())
            size.setHeight(m_List.ItemHeight());
        return size;
    }

private:
    TListBox& m_List;
};

// The QListWidget base is built before the members, so model() already exists when m_Items takes
// it.
TListBox::TListBox(ComponentCore* Owner)
    : QListWidget(), ControlCore(*this, Owner, true), m_Items(new TItemModelStrings(*this, *model())),
      m_Canvas(new TCanvas(this)) {
    SetWindowCanvas(*m_Canvas);
    AddInternalWidget(*viewport());
    SetColor(clWindow);
    setItemDelegate(new TListBoxItemDelegate(*this));
    applySelectionMode();
    SetBounds(0, 0, 121, 97);
    // Only what the user picks raises OnClick: code changes the items and ItemIndex silently.
    const auto picked = [this] {
        if (m_InUserInput)
            m_UserPicked = true;
    };
    // Both signals are needed: in a multiple selection the current row can move without the
    // selection changing, and an item can be toggled while the current row stays.
    connect(this, &QListWidget::currentRowChanged, this, picked);
    connect(this, &QListWidget::itemSelectionChanged, this, picked);
}

TListBox::~TListBox() = default;

TStrings* TListBox::Items() const {
    return m_Items;
}

void TListBox::SetItems(TStrings* Value) {
    m_Items->Assign(Value);
}

bool TListBox::Sorted() const {
    return m_Items->Sorted();
}

void TListBox::SetSorted(bool Value) {
    m_Items->SetSorted(Value);
}

void TListBox::SetBorderStyle(vcl::TBorderStyle Value) {
    m_BorderStyle = Value;
    setFrameShape(Value == vcl::TBorderStyle::bsNone ? NoFrame : StyledPanel);
}

void TListBox::SetColumns(int Value) {
    m_Columns = std::max(Value, 0);
    // Columns side by side: the items run downwards and wrap into the next column.
    setWrapping(m_Columns > 0);
}

void TListBox::SetExtendedSelect(bool Value) {
    m_ExtendedSelect = Value;
    applySelectionMode();
}

void TListBox::SetMultiSelect(bool Value) {
    m_MultiSelect = Value;
    applySelectionMode();
}

void TListBox::applySelectionMode() {
    // ExtendedSelect matters only together with MultiSelect; by itself it leaves single selection
    // in force.
    setSelectionMode(!m_MultiSelect     ? SingleSelection
                     : m_ExtendedSelect ? ExtendedSelection
                                        : MultiSelection);
}

void TListBox::SetItemHeight(int Value) {
    // Zero or a negative height keeps the previous one. The new layout makes the view ask the
    // delegate's sizeHint again, which is where the height takes effect.
    if (Value > 0)
        m_ItemHeight = Value;
    doItemsLayout();
}

void TListBox::SetStyle(vcl::TListBoxStyle Value) {
    m_Style = Value;
    doItemsLayout();
}

bool TListBox::OwnerDraw() const {
    return m_Style == vcl::TListBoxStyle::lbOwnerDrawFixed ||
           m_Style == vcl::TListBoxStyle::lbOwnerDrawVariable ||
           m_Style == vcl::TListBoxStyle::lbVirtualOwnerDraw;
}

void TListBox::SetItemIndex(int Value) {
    if (Value < 0 || Value >= count()) {
        // Qt keeps the current row and the selection apart, so both are cleared to leave nothing
        // picked.
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(Value);
    }
}

int TListBox::SelCount() const {
    return m_MultiSelect ? int(selectedItems().size()) : -1;
}

bool TListBox::Selected(int Index) const {
    // Checked first because item() returns null for a row outside the list, and the result is
    // dereferenced.
    if (Index < 0 || Index >= count())
        throw EListError::OutOfBounds(Index);
    return item(Index)->isSelected();
}

void TListBox::SetSelected(int Index, bool Value) {
    if (Index < 0 || Index >= count())
        throw EListError::OutOfBounds(Index);
    item(Index)->setSelected(Value);
}

// Brackets Qt's event handling with m_InUserInput, so that the signals connected in the
// constructor count as a pick only in between. The flag is down again before OnClick runs, so a
// handler that sets ItemIndex does not count as another pick.
void TListBox::userInput(const std::function<void()>& Handling) {
    m_InUserInput = true;
    m_UserPicked = false;
    Handling();
    m_InUserInput = false;
    // One OnClick, however many of Qt's signals the press or key gave.
    if (std::exchange(m_UserPicked, false))
        CallHandler("OnClick", OnClick, this);
}

void TListBox::mousePressEvent(QMouseEvent* Event) {
    userInput([&] { QListWidget::mousePressEvent(Event); });
}

// Dragging with the button held can move the selection too, so moves are watched like presses; a
// move that changes nothing raises nothing.
void TListBox::mouseMoveEvent(QMouseEvent* Event) {
    userInput([&] { QListWidget::mouseMoveEvent(Event); });
}

// Keys that leave the current row and the selection as they were, such as Down on the last item,
// raise no OnClick.
void TListBox::keyPressEvent(QKeyEvent* Event) {
    userInput([&] { QListWidget::keyPressEvent(Event); });
}

} // namespace korvanta
