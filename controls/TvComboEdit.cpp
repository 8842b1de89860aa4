/*
 * Keeps a one-line edit in step with its item model, paints picture and button beside the text,
 * and turns keys, wheel and mouse into a new item or an opened list. Selection changes run through
 * changeItems: the edit's text goes into the model, the model works on it, and the text it leaves
 * is shown, with OnChange attached or detached. Stepping and first-letter search end in
 * SetItemIndex and so notify, while the Fill and Change methods stay silent. The button and Alt
 * with an arrow key meet in openDropDown. The text margins depend on border, picture list and pick
 * mode, so a change of list or mode has to recompute them.
 */
#include "TvComboEdit.h"

#include "ProgramImageList.h"
#include "core/EventDetachScope.h"
#include "forms/CustomForm.h"
#include "os/VirtualKey.h"
#include "tree/VirtualStringTree.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <optional>

namespace korvanta {

namespace {

// Silent setting (SetControlValueSilent and friends) of a combo edit: the text, then the item.
bool tvComboEditSetSilently(QWidget* Control, const QString& Text, bool, int Index, double) {
    auto* edit = qobject_cast<TTvComboEdit*>(Control);
    if (!edit)
        return false;
    // The text goes first: in normal mode an enabled item's index then replaces it with the item's
    // own text, while an index outside the list leaves the given text standing. Both setters
    // notify, so the silence has to come from the caller.
    edit->SetText(Text);
    edit->SetItemIndex(Index);
    return true;
}

// The button's width at the right edge, and the part of it a press counts for.
constexpr int tvComboEditButtonWidth = 17;
// One pixel less than the drawn width: in a client 200 wide the button is drawn from x = 183, but
// presses count from 184.
constexpr int tvComboEditButtonArea = 16;

} // namespace

TTvComboEdit::TTvComboEdit(ComponentCore* Owner)
    : TEdit(Owner), TFramedControl(static_cast<ControlCore&>(*this)),
      m_UserButtonIndex(ImageIndexNavigateClose) {
    // A function-local static, so the setter is registered once, by the first combo edit
    // constructed, and not again for later ones.
    static const bool registered = (RegisterSilentValueSetter(tvComboEditSetSilently), true);
    Q_UNUSED(registered);
    // Without tracking, moves arrive only while a mouse button is held, and neither the hot look
    // nor the cursor shape would follow the pointer.
    setMouseTracking(true);
    SetEditRect();
}

// The QPointer is already null if the owner form destroyed the window first, so nothing is deleted
// twice.
TTvComboEdit::~TTvComboEdit() {
    // A window without an owner form is the edit's.
    if (m_PopupForm && !m_PopupForm->Owner())
        delete m_PopupForm;
}

template <class TOp> void TTvComboEdit::changeItems(bool Silent, TOp&& Op) {
    std::optional<EventDetachScope<TNotifyEvent>> silent;
    // Declared outside the if so that the detachment lasts until the function ends and still
    // covers the SetText below.
    if (Silent)
        silent.emplace(OnChange);
    // Typed text is not in the model yet. An Op that leaves the text alone would otherwise put an
    // outdated one back into the edit.
    m_Items.Text = text();
    Op(m_Items);
    SetText(m_Items.Text);
}

// Const for its callers although it writes the text into the model, which is why m_Items is
// mutable.
const TComboEditItems& TTvComboEdit::itemsWithText() const {
    m_Items.Text = text();
    return m_Items;
}

// --- properties ---

void TTvComboEdit::SetComboEditPickMode(TComboEditPickMode Value) {
    m_Items.PickMode = Value;
    // Room for the picture is kept in normal mode only, so the mode moves the text.
    SetEditRect();
}

void TTvComboEdit::SetImageList(TCustomImageList* Value) {
    if (m_ImageList == Value)
        return;
    // Otherwise the end of a list no longer used here would still take the pictures from the pick
    // list.
    if (m_ImageList)
        disconnect(m_ImageList, &QObject::destroyed, this, nullptr);
    m_ImageList = Value;
    // When destroyed is emitted the QPointer is already null, so SetEditRect gives back the
    // picture's room.
    if (Value)
        connect(Value, &QObject::destroyed, this, [this] {
            if (m_PickTv)
                m_PickTv->SetImages(nullptr);
            SetEditRect();
            update();
        });
    SetEditRect();
    update();
}

void TTvComboEdit::SetItemIndex(int Value) {
    changeItems(false, [Value](TComboEditItems& Items) { Items.SetItemIndex(Value); });
}

void TTvComboEdit::SetUserButtonIndex(int Value) {
    m_UserButtonIndex = Value;
    update();
}

void TTvComboEdit::SetFrameColor(int Value) {
    if (Value == m_FrameColor)
        return;
    m_FrameColor = Value;
    SetRoundBoxColor(TColor(Value));
}

// --- items, selection, values ---

void TTvComboEdit::AddItem(const QString& Caption, const QString& HiddenValue, const QString& Hint,
                           int ImageIndex, QObject* aObject, bool Enabled, const QString& ExtraColumns) {
    changeItems(false, [&](TComboEditItems& Items) {
        Items.AddItem(Caption, HiddenValue, Hint, ImageIndex, aObject, Enabled, ExtraColumns);
    });
}

void TTvComboEdit::Clear() {
    Collapsed();
    m_Items.Clear();
}

void TTvComboEdit::FillItems(const QString& aItems, const QString& SelectedID, bool SelectFirstItem,
                             bool aIsIDMode) {
    // An open pick list was built from the old items, so it is closed before they are replaced.
    Collapsed();
    changeItems(true, [&](TComboEditItems& Items) {
        Items.FillItems(aItems, SelectedID, SelectFirstItem, aIsIDMode);
    });
}

void TTvComboEdit::ChangeItemIndex(int aItemIndex) {
    changeItems(true, [aItemIndex](TComboEditItems& Items) { Items.SetItemIndex(aItemIndex); });
}

void TTvComboEdit::ChangeItemIndexOverHiddenValue(const QString& aHiddenValue) {
    changeItems(true, [&](TComboEditItems& Items) { Items.ChangeItemIndexOverHiddenValue(aHiddenValue); });
}

void TTvComboEdit::SelectRowOverString(const QString& S) {
    changeItems(true, [&](TComboEditItems& Items) { Items.SelectRowOverString(S); });
}

QString TTvComboEdit::GetID() const {
    if (m_Items.PickMode == TComboEditPickMode::cepCheckMode)
        return GetCheckedHiddenValueString();
    return m_Items.GetID();
}

void TTvComboEdit::SetID(const QString& aID) {
    changeItems(true, [&](TComboEditItems& Items) { Items.SetID(aID); });
}

QString TTvComboEdit::GetCheckedString() const {
    if (m_Items.PickMode != TComboEditPickMode::cepCheckMode)
        return QString();
    // While the pick list exists its nodes hold the current checks; without it the third field of
    // the item lines answers.
    return m_PickTv ? joinCheckedNodes(false) : m_Items.GetCheckedString();
}

QString TTvComboEdit::GetCheckedHiddenValueString() const {
    if (m_Items.PickMode != TComboEditPickMode::cepCheckMode)
        return QString();
    return m_PickTv ? joinCheckedNodes(true) : m_Items.GetCheckedHiddenValueString();
}

// Reads the edit's present text, typed input included, so it goes through itemsWithText and not
// straight to the model.
double TTvComboEdit::Quartal() const {
    return itemsWithText().Quartal();
}

double TTvComboEdit::Year() const {
    return itemsWithText().Year();
}

// --- date lists ---

void TTvComboEdit::FillDays(double FromDay, double UntilDay, double SelectDay) {
    Collapsed();
    // Set before the items so that the margins already leave room for the pictures when the new
    // text appears.
    SetImageList(ImageList16x16());
    changeItems(true, [&](TComboEditItems& Items) { Items.FillDays(FromDay, UntilDay, SelectDay); });
}

void TTvComboEdit::FillWeekDays(int SelectDay) {
    Collapsed();
    SetImageList(ImageList16x16());
    changeItems(true, [&](TComboEditItems& Items) { Items.FillWeekDays(SelectDay); });
}

void TTvComboEdit::FillMonths(double FromMonth, double UntilMonth, double SelectMonth) {
    Collapsed();
    SetImageList(ImageList16x16());
    changeItems(true, [&](TComboEditItems& Items) { Items.FillMonths(FromMonth, UntilMonth, SelectMonth); });
}

void TTvComboEdit::FillQuartale(double FromQuartal, double UntilQuartal, double SelectQuartal) {
    Collapsed();
    SetImageList(ImageList16x16());
    changeItems(
        true, [&](TComboEditItems& Items) { Items.FillQuartale(FromQuartal, UntilQuartal, SelectQuartal); });
}

void TTvComboEdit::FillQuartaleQ_YYYY(double FromQuartal, double UntilQuartal, double SelectQuartal,
                                      int aImageIndex) {
    Collapsed();
    SetImageList(ImageList16x16());
    changeItems(true, [&](TComboEditItems& Items) {
        Items.FillQuartaleQ_YYYY(FromQuartal, UntilQuartal, SelectQuartal, aImageIndex);
    });
}

void TTvComboEdit::FillYears(double FromYear, double UntilYear, double SelectYear) {
    Collapsed();
    SetImageList(ImageList16x16());
    changeItems(true, [&](TComboEditItems& Items) { Items.FillYears(FromYear, UntilYear, SelectYear); });
}

// --- look ---

QRect TTvComboEdit::ButtonRect() const {
    const QRect client = rect();
    // QRect::right() is the last pixel inside, hence the + 1: a client 120 wide gives left = 103.
    // Without a single border the bottom rises by 4, so a height of 25 becomes 21.
    QRect button(client.right() + 1 - tvComboEditButtonWidth, client.top(), tvComboEditButtonWidth,
                 client.height());
    if (BorderStyle() != vcl::TBorderStyle::bsSingle)
        button.setBottom(button.bottom() - 4);
    return button;
}

bool TTvComboEdit::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

TColor TTvComboEdit::NewFrameColor() const {
    // 0 stands for "no colour set" and gives the light grey.
    return m_FrameColor != 0 ? m_FrameColor : 0xC0C0C0;
}

void TTvComboEdit::SetEditRect() {
    // QLineEdit centres the text line itself; the margins keep it off the picture and the button.
    const bool single = BorderStyle() == vcl::TBorderStyle::bsSingle;
    const int left = single ? XOffset : XOffset + 2;
    // With XOffset 0, no single border and a list 16 wide, the margins are 2 + 16 + 4 = 22 on the
    // left and 16 + 1 + 2 = 19 on the right; without a picture they are 2 and 21. The room is kept
    // even if the selected item has no picture.
    if (m_ImageList && m_Items.PickMode == TComboEditPickMode::cepNormal)
        setTextMargins(left + m_ImageList->Width() + 4, YOffset, m_ImageList->Width() + 1 + left, 0);
    else
        setTextMargins(left, YOffset, 19 + left, 0);
}

void TTvComboEdit::ApplyVisible() {
    TEdit::ApplyVisible();
    FrameVisibleChanged();
}

void TTvComboEdit::paintEvent(QPaintEvent* Event) {
    // The base paints first; picture and button go over its result.
    TEdit::paintEvent(Event);
    QPainter painter(this);
    if (m_ImageList && m_Items.PickMode == TComboEditPickMode::cepNormal) {
        int picture = -1;
        // ForeignImageIndex wins over the item. The range check is needed because ItemIndex may
        // hold an index outside the list.
        if (ForeignImageIndex >= 0)
            picture = ForeignImageIndex;
        else if (m_Items.ItemIndex >= 0 && m_Items.ItemIndex < m_Items.Items.size())
            picture = m_Items.ImageIndex(m_Items.ItemIndex);
        DrawListPicture(painter, m_ImageList, QPoint(1, (height() - m_ImageList->Height()) / 2 - 1), picture,
                        Color());
    }
    const QRect button = ButtonRect();
    const TCustomImageList* program = ImageList16x16();
    // An edit 21 high with pictures 16 high gives (21 - 16) / 2 - 2 = 0, which the margin moves to
    // 3 without a single border.
    const int pictureTop = program ? (height() - program->Height()) / 2 - 2 : 0;
    const int margin = BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
    // The style's button is drawn for a negative index and also when the program picture could not
    // be drawn.
    if (m_UserButtonIndex < 0 ||
        !DrawProgramPicture(painter, QPoint(button.left(), pictureTop + margin), m_UserButtonIndex, Color()))
        DrawComboDropDownButton(painter, *this, button, m_Hot, isEnabled());
}

void TTvComboEdit::resizeEvent(QResizeEvent* Event) {
    TEdit::resizeEvent(Event);
    FrameResized();
}

void TTvComboEdit::moveEvent(QMoveEvent* Event) {
    TEdit::moveEvent(Event);
    update();
    FrameMoved();
}

void TTvComboEdit::changeEvent(QEvent* Event) {
    TEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        SetEditRect();
}

// --- keys, wheel, mouse ---

void TTvComboEdit::step(int Delta) {
    const int index = m_Items.ItemIndex;
    // From -1 a step down selects item 0. On an empty list the limit is -1 as well, so nothing
    // happens; at either end the index stays without wrapping.
    if (Delta > 0 && index < m_Items.Items.size() - 1)
        SetItemIndex(index + 1);
    else if (Delta < 0 && index > 0)
        SetItemIndex(index - 1);
}

bool TTvComboEdit::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    // Alt must be the sole modifier. Setting Key to 0 consumes the key, here and below.
    if ((Key == VK_DOWN || Key == VK_UP) && Shift == vcl::TShiftState(vcl::TShiftFlag::ssAlt)) {
        Key = 0;
        openDropDown();
        return false;
    }
    // Never OnKeyDown; the edit itself deletes only with direct input.
    if (Key == VK_BACK || Key == VK_DELETE) {
        if (m_DirectInput)
            return true;
        Key = 0;
        return false;
    }
    if (m_WantKeyScroll && (Key == VK_DOWN || Key == VK_UP)) {
        // A read-only edit keeps its item, but the key is still consumed.
        if (!ReadOnly()) {
            step(Key == VK_DOWN ? 1 : -1);
            selectAll();
        }
        Key = 0;
        return false;
    }
    return TEdit::DoKeyDown(Key, Shift);
}

bool TTvComboEdit::DoKeyPress(QChar& Key) {
    if (m_DirectInput)
        return TEdit::DoKeyPress(Key);
    const QChar typed = Key;
    // Blanked before any return, so the typed character never lands in the text.
    Key = QChar();
    const int count = int(m_Items.Items.size());
    if (count == 0)
        return false;
    // Past the last item the search finds nothing once, so the press after the last match changes
    // nothing and the next starts again at the top.
    if (SearchIndex < 0 || SearchIndex > count)
        SearchIndex = 0;
    // Only a to z count regardless of case, as the class library compared them.
    auto folded = [](QChar c) { return c >= u'a' && c <= u'z' ? c.toUpper() : c; };
    // The position is shared by all letters. With Anna, Bert, Alex, pressing "a" selects 0, then 2
    // and leaves SearchIndex at 3; the third press finds nothing and sets -1, the fourth selects 0
    // again.
    for (int i = SearchIndex; i < count; ++i) {
        const QString& line = m_Items.Items[i];
        if (line.isEmpty() || folded(line.front()) != folded(typed))
            continue;
        SetItemIndex(i);
        SearchIndex = i + 1;
        return false;
    }
    SearchIndex = -1;
    TEdit::DoKeyPress(Key);
    return false;
}

void TTvComboEdit::wheelEvent(QWheelEvent* Event) {
    // A purely horizontal turn has y = 0 and goes to the base like an unwanted one.
    if (!m_WantWheelMouse || ReadOnly() || Event->angleDelta().y() == 0) {
        TEdit::wheelEvent(Event);
        return;
    }
    // One item for each event, however large the delta; turning towards the user (negative) goes
    // down the list.
    step(Event->angleDelta().y() < 0 ? 1 : -1);
    setSelection(0, 0);
    Event->accept();
}

bool TTvComboEdit::overButton(int X) const {
    return X >= rect().right() + 1 - tvComboEditButtonArea;
}

void TTvComboEdit::setHot(bool Value) {
    // Mouse moves call this continually; the check limits repaints to real changes.
    if (m_Hot == Value)
        return;
    m_Hot = Value;
    update();
}

void TTvComboEdit::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !overButton(int(Event->position().x()))) {
        TEdit::mousePressEvent(Event);
        return;
    }
    // The base does not see a press on the button, so the text cursor and selection stay as they
    // are.
    Event->accept();
    openByButton();
}

void TTvComboEdit::openByButton() {
    // The window also exists for the 50 ms after it was hidden, so a press in that time frees it
    // and does not reopen the list.
    if (m_PopupForm) {
        FreePopupForm();
        return;
    }
    // Starts as true, so the list opens when no handler is set.
    bool canDropped = true;
    CallHandler("OnBeforeDropDown", OnBeforeDropDown, this, canDropped);
    if (canDropped)
        openDropDown();
}

void TTvComboEdit::openDropDown() {
    // The order matters: DropDown fills and opens the window made here.
    CreatePopupForm();
    DropDown();
}

void TTvComboEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
    // The first press of a double click on the button may have opened the list; the second closes
    // it again.
    if (m_PopupForm)
        FreePopupForm();
    TEdit::mouseDoubleClickEvent(Event);
}

void TTvComboEdit::mouseMoveEvent(QMouseEvent* Event) {
    TEdit::mouseMoveEvent(Event);
    const bool over = overButton(int(Event->position().x()));
    setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
    setHot(over);
}

void TTvComboEdit::leaveEvent(QEvent* Event) {
    TEdit::leaveEvent(Event);
    // No move event arrives once the pointer is outside, so the hot look must be cleared here.
    setHot(false);
}

} // namespace korvanta
