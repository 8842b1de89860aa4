/*
 * Drops down a list of recorded values from a small button beside a control. ToggleTv has
 * CreateForm make or reuse the window and its tree, then DropDown fills, sorts and places them,
 * and a timer unrolls the window through growStep. UnVisibleTv closes with a saved column layout
 * and returns the focus, Collapsed merely hides, and a focus loss hides at once and reaches
 * UnVisibleTv through a second timer. m_DroppedDown marks the list as open, and m_CollapseTime
 * holds off a click that follows a close. The window, tree, history and menu are held in QPointers
 * that turn null when their objects go, hence the repeated null checks.
 */
#include "controls/TvHistoryButton.h"

#include "forms/FormScaling.h"
#include "Currency.h"
#include "ImageListIndexes.h"
#include "ImageManagerUtils.h"
#include "OwnedTimer.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "controls/SpinEditEx.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "model/FormHistories.h"
#include "model/UserBaseObj.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "text/BaseUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace korvanta {

namespace {

// A click this soon after the list closed does nothing (the click that closed it, mostly).
constexpr quint32 tvHistoryButtonClickPause = 500;
// Milliseconds, and to be kept below tvHistoryButtonClickPause: DropDown does not stop the free
// timer, so a longer delay could hide a list that a click has just opened again.
constexpr int tvHistoryButtonFreeDelay = 50;
constexpr int tvHistoryButtonGrowStep = 2;
// In column order: Wert, Datum, Institution. They serve when the columns are made and are also
// passed along whenever a saved layout is loaded.
const QVector<int> tvHistoryButtonColumnWidths = {70, 100, 160};

// The data behind one row. The QPointer turns null when the value is freed, so a row that outlives
// its value reads as empty instead of pointing at freed memory.
struct TvHistoryButtonNodeRecord {
    QPointer<THistoryValue> Value;
};

// The list's window has no frame to move it by: a move the program did not ask for while the list
// is open is the window manager's, which now and then put the list at the screen's corner, over the
// edit. The list goes back below its control.
class TvHistoryButtonListPlace : public QObject {
public:
    TvHistoryButtonListPlace(QWidget& Window, std::function<bool()> Open)
        : QObject(&Window), FWindow(Window), FOpen(std::move(Open)) {
        // The watcher is a child of the window it filters, so both go together and the reference
        // cannot outlast the window.
        Window.installEventFilter(this);
    }
    // To be called after each move made by the program; otherwise the filter takes that move for a
    // foreign one and puts the window back at the older place.
    static void Note(QWidget& Window) { Window.setProperty(PlaceProperty, Window.pos()); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The check waits for the next turn of the event loop, because the program's own SetBounds
        // can raise Move before Note has stored the new position. Moving the window back raises
        // Move again, but that check finds the positions equal and ends there. The event itself is
        // passed on in either case.
        if (Watched == &FWindow && Event->type() == QEvent::Move && FOpen())
            QTimer::singleShot(0, this, [this] {
                const QVariant place = FWindow.property(PlaceProperty);
                if (FOpen() && place.isValid() && FWindow.pos() != place.toPoint())
                    FWindow.move(place.toPoint());
            });
        return false;
    }

private:
    static constexpr char PlaceProperty[] = "korvantaHistoryListPlace";
    QWidget& FWindow;
    std::function<bool()> FOpen;
};

// Null without a history, after the control is gone, or when it is no ControlCore; callers use
// this one test for all three.
ControlCore* tvHistoryButtonControl(const THistoryValueControl* History) {
    return History ? dynamic_cast<ControlCore*>(History->Control.data()) : nullptr;
}

} // namespace

TTvHistoryButton::TTvHistoryButton(ComponentCore* Owner) : TSpeedButton(Owner) {
    SetFlat(true);
    SetText(QString());
    SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
    // After the base's connection, so OnClick runs first.
    connect(this, &QToolButton::clicked, this, [this] { ToggleTv(); });
}

TTvHistoryButton::~TTvHistoryButton() {
    if (m_DroppedDown)
        Collapsed();
    // The window's parent is the form around the button, not the button, so it has to be deleted
    // here; the tree goes with it as its child. If the form went first, the pointer is null and
    // the delete does nothing.
    delete m_Form.data();
}

void TTvHistoryButton::Initialisize(THistoryValueControl* aHistoryValueControl, TPopupMenu* aPopupMenu,
                                    const QString& aBackGroundPictureFileName) {
    // May be called again for the same button. Only a change of history drops the old links and
    // adds a new one, so repeated calls do not pile up connections to Collapsed.
    if (m_History != aHistoryValueControl) {
        if (m_History)
            disconnect(m_History, nullptr, this, nullptr);
        m_History = aHistoryValueControl;
        if (m_History)
            connect(m_History, &QObject::destroyed, this, &TTvHistoryButton::Collapsed);
    }
    m_PopupMenu = aPopupMenu;
    // The position is read once, at this call; a control that moves or changes its parent later
    // needs another call to take the button along.
    if (ControlCore* control = tvHistoryButtonControl(m_History)) {
        SetParent(control->Parent());
        SetBounds(control->Left() - 10, control->Top() + 1, 12, 18);
        // Its right two pixels lie over the control's edge: over it, not under it, so the whole
        // symbol shows.
        BringToFront();
        // A control freed under an open list closes the list first.
        connect(&control->Widget(), &QObject::destroyed, this, &TTvHistoryButton::Collapsed,
                Qt::UniqueConnection);
    }
    SetVisible(true);
    if (ImageIndexHistoryBlue >= 0)
        if (const auto* list = dynamic_cast<const TImageList*>(ImageList16x16()))
            ImageManager().AssignBitmapFromImageList(Glyph(), list, ImageIndexHistoryBlue);
    // CreateForm reads the name only while making the tree, so a name set after the first
    // drop-down is stored but not loaded.
    m_BackGroundPictureFileName = aBackGroundPictureFileName;
    SetShowHint(true);
}

bool TTvHistoryButton::collapsedJustNow() const {
    // The unsigned subtraction stays right when the 32-bit tick count wraps: a close at 4294967200
    // and a click at 100 are 196 ms apart, still within the pause. m_HasCollapsed keeps the
    // initial time of 0 from counting as a close.
    return m_HasCollapsed && quint32(Clock().TickCount() - m_CollapseTime) < tvHistoryButtonClickPause;
}

void TTvHistoryButton::ToggleTv() {
    // Tested before the visibility: a click on the button can take the focus from the list, which
    // has then hidden itself by the time the click arrives and would open again.
    if (collapsedJustNow())
        return;
    if (m_Form && m_Form->isVisible()) {
        UnVisibleTv();
        return;
    }
    if (tvHistoryButtonControl(m_History) && m_History->HistoryValues()->Count() > 0) {
        CreateForm();
        DropDown();
    }
}

void TTvHistoryButton::CreateForm() {
    // Window and tree are tested separately, so either one is made again if it was destroyed in
    // the meantime.
    if (!m_Form) {
        auto* form = new TForm(nullptr);
        form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
        // A tool window of the button's form: above it, without a taskbar entry, gone with it.
        form->setParent(window(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        form->setGeometry(0, 0, 0, 0);
        // The test captures the button, which works because the button's destructor deletes the
        // form and the watcher with it.
        new TvHistoryButtonListPlace(*form, [this] { return m_DroppedDown; });
        m_Form = form;
        wireForm();
    }
    if (!m_Tv) {
        auto* tv = new THistoryTv(&m_Form->ClientWidget());
        m_Tv = tv;
        MarkDropDownList(*tv);
        // Every growth step resizes the window, and this keeps the tree filling it.
        m_Form->OnResize = [this](QObject*) {
            if (m_Tv)
                m_Tv->setGeometry(m_Form->ClientWidget().rect());
        };
        // Has to come before the first AddChild, since FillTv writes into this record for each new
        // node.
        tv->SetNodeDataType<TvHistoryButtonNodeRecord>();
        tv->SetImages(ImageList16x16());
        using namespace vt;
        // Without scroll bars the window's width can be taken from the columns alone.
        tv->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        TVTHeader& header = *tv->Header();
        header.SetOptions(TVTHeaderOption::hoVisible | TVTHeaderOption::hoColumnResize |
                          TVTHeaderOption::hoDrag | TVTHeaderOption::hoDblClickResize |
                          TVTHeaderOption::hoShowSortGlyphs | TVTHeaderOption::hoAutoSpring);
        tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
        // A flat list: no tree lines, no root indent.
        tv->SetPaintOptions(TVTPaintOption::toShowButtons | TVTPaintOption::toShowDropmark |
                            TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages);
        tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                                TVTSelectionOption::toRightClickSelect);
        // The list is sorted once, when filled.
        tv->SetAutoOptions(tv->AutoOptions().setFlag(TVTAutoOption::toAutoSort, false));
        tv->SetHintMode(TVTHintMode::hmHint);
        // This alignment also decides how the first column sorts: OnCompareNodes reads it back and
        // compares right-aligned values as numbers.
        const vcl::TAlignment valueAlignment =
            valueRightAligned() ? vcl::TAlignment::taRightJustify : vcl::TAlignment::taLeftJustify;
        // The order of these calls fixes the indexes 0, 1 and 2 that the text and compare handlers
        // and the sort in FillTv rely on.
        AddTvColumn(tv, QStringLiteral("Wert"), tvHistoryButtonColumnWidths[0], valueAlignment, 0);
        AddTvColumn(tv, QStringLiteral("Datum"), tvHistoryButtonColumnWidths[1],
                    vcl::TAlignment::taLeftJustify, 0);
        AddTvColumn(tv, QStringLiteral("Institution"), tvHistoryButtonColumnWidths[2],
                    vcl::TAlignment::taLeftJustify, 0);
        wireTv();
        TVGlobalEventHandler().SetDefaultEvents(tv, {}, {}, true, false, false, true, true, true, false, true,
                                                true, true, false, true, true, {});
        LoadTvBackgroundJpeg(tv, m_BackGroundPictureFileName);
    }
    // Runs at every drop-down, not just the first, so the layout saved by the last UnVisibleTv
    // comes back. The columns must exist by now.
    if (m_History)
        m_History->VirtualStringTreeRegistry()->LoadVirtualStringTree(m_Tv, tvHistoryButtonColumnWidths);
    m_Form->SetVisible(true);
}

bool TTvHistoryButton::valueRightAligned() const {
    QObject* control = m_History ? m_History->Control.data() : nullptr;
    return qobject_cast<TCurrency*>(control) || qobject_cast<TCustomSpinEditEx*>(control);
}

void TTvHistoryButton::wireForm() {
    TForm* form = m_Form;
    // Refuses the close and only hides, so the window and its tree stay for the next drop-down.
    form->OnCloseQuery = [this](QObject*, bool& CanClose) {
        CanClose = false;
        m_DroppedDown = false;
        Collapsed();
    };
    form->OnClose = [](QObject*, vcl::TCloseAction& Action) { Action = vcl::TCloseAction::caHide; };
    // The form sees keys before the tree does, so Escape closes the list here; setting Key to 0
    // uses the key up.
    form->SetKeyPreview(true);
    form->OnKeyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState) {
        if (Key == VK_ESCAPE) {
            Key = 0;
            Collapsed();
        }
    };
    // After Collapsed the first call finds the list closed and does nothing, but the focus still
    // goes back to the control.
    form->OnDeactivate = [this](QObject*) {
        closeOnFocusLoss();
        returnFocus();
    };
}

THistoryValue* TTvHistoryButton::valueOf(PVirtualNode Node) const {
    return HistoryValueOf(m_Tv, Node);
}

THistoryValue* TTvHistoryButton::HistoryValueOf(const THistoryTv* Tv, PVirtualNode Node) {
    // The node is checked against this tree before its record is read, so a node the tree no
    // longer knows gives null.
    if (!Tv || !Node || !Tv->IsValidNode(Node))
        return nullptr;
    const auto* record = Tv->GetNodeData<TvHistoryButtonNodeRecord>(Node);
    return record ? record->Value.data() : nullptr;
}

void TTvHistoryButton::wireTv() {
    THistoryTv* tv = m_Tv;
    tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                           QString& CellText) {
        const THistoryValue* value = valueOf(Node);
        // Without a value or history the text stays as the tree passed it in.
        if (!value || !m_History)
            return;
        if (Column == 0)
            CellText = value->ControlValue().toQString();
        else if (Column == 1)
            CellText = HistoryTimeStampText(value->TimeStamp());
        else if (Column == 2)
            CellText = m_History->InstitutionName(*value);
    };
    tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        const THistoryValue* a = valueOf(Node1);
        const THistoryValue* b = valueOf(Node2);
        // Rows that cannot be compared, and unknown columns, count as equal.
        Result = 0;
        if (!a || !b || !m_History)
            return;
        if (Column == 0) {
            const QString textA = a->ControlValue().toQString();
            const QString textB = b->ControlValue().toQString();
            // As numbers 9 comes before 10, while as text "10" would come before "9". Text that is
            // no number counts as 0.
            if (m_Tv->Header()->Columns()->Items(0)->Alignment() == vcl::TAlignment::taRightJustify) {
                const double numberA = StrToFloatDefEx(textA, 0);
                const double numberB = StrToFloatDefEx(textB, 0);
                Result = numberA < numberB ? -1 : numberA > numberB ? 1 : 0;
            } else {
                Result = QString::compare(textA, textB, Qt::CaseInsensitive);
            }
        } else if (Column == 1) {
            // Gives the ascending order; newest first comes from the descending direction that
            // FillTv asks for.
            Result = a->TimeStamp() < b->TimeStamp() ? -1 : a->TimeStamp() > b->TimeStamp() ? 1 : 0;
        } else if (Column == 2) {
            Result = QString::compare(m_History->InstitutionName(*a), m_History->InstitutionName(*b),
                                      Qt::CaseInsensitive);
        }
    };
    // Rows show neither picture nor hint text, although CreateForm gives the tree an image list
    // and a hint mode.
    tv->OnGetImageIndex = [](TBaseVirtualTree*, PVirtualNode, vt::TVTImageKind, TColumnIndex, bool&,
                             int& ImageIndex) { ImageIndex = -1; };
    tv->OnGetHint = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, vt::TVTTooltipLineBreakStyle&,
                       QString& HintText) { HintText.clear(); };
    tv->OnKeyPress = [this](QObject*, QChar& Key) {
        if (Key == QChar(27)) {
            Key = QChar();
            Collapsed();
        }
    };
    // Leaving the tree and deactivating the window both end in closeOnFocusLoss; whichever comes
    // second finds the window hidden and returns.
    tv->OnExit = [this](QObject*) { closeOnFocusLoss(); };
}

void TTvHistoryButton::closeOnFocusLoss() {
    // Collapsed has closed the list already and saves nothing; a second call changes nothing.
    if (!m_DroppedDown || !m_Form || !m_Form->isVisible())
        return;
    // The click that took the focus away must not open the list again.
    m_CollapseTime = Clock().TickCount();
    m_HasCollapsed = true;
    if (m_GrowTimer)
        m_GrowTimer->stop();
    setListPopupMenu(nullptr);
    m_Form->Hide();
    // m_DroppedDown is not cleared here; that happens in UnVisibleTv, which the timer reaches
    // through FreePopup and which also saves the layout.
    StartOwnedTimer(m_FreeTimer, this, tvHistoryButtonFreeDelay, true, [this] { FreePopup(); });
}

void TTvHistoryButton::FillTv() {
    THistoryTv* tv = m_Tv;
    if (!tv)
        return;
    // Cleared before the history is looked at, so a history that is gone leaves an empty list
    // rather than old rows.
    tv->Clear();
    if (THistoryValues* values = m_History ? m_History->HistoryValues() : nullptr) {
        tv->BeginUpdate();
        for (int i = 0; i < values->Count(); ++i) {
            THistoryValue* value = values->GetItem(i);
            // The values stay alive from one opening to the next while the rows are rebuilt, so
            // the connection below must be unique or each opening would add another.
            tv->GetNodeData<TvHistoryButtonNodeRecord>(tv->AddChild(nullptr))->Value = value;
            // A value freed under the open list closes the list first.
            connect(value, &QObject::destroyed, this, &TTvHistoryButton::Collapsed, Qt::UniqueConnection);
        }
        tv->EndUpdate();
    }
    // Newest first, whatever the saved layout sorted by.
    tv->Header()->SetSortColumn(1);
    tv->Header()->SetSortDirection(vt::TSortDirection::sdDescending);
    // toAutoSort is off, so the two header settings above do not order the rows; this call does.
    tv->SortTree(1, vt::TSortDirection::sdDescending);
}

int TTvHistoryButton::CalcTvWidthOverColumsWidth() const {
    // With the initial widths 70, 100 and 160 this gives 2 + 71 + 101 + 161 = 335 pixels.
    int width = 2;
    if (m_Tv)
        for (int i = 0; i < m_Tv->Header()->Columns()->Count(); ++i)
            width += m_Tv->Header()->Columns()->Items(i)->Width() + 1;
    return width;
}

void TTvHistoryButton::DropDown() {
    THistoryTv* tv = m_Tv;
    ControlCore* control = tvHistoryButtonControl(m_History);
    if (!tv || !m_Form || !control)
        return;
    // Tested here as well as in ToggleTv, because DropDown can be called directly.
    if (collapsedJustNow())
        return;
    CallHandler("OnTvSpeedButtonBeforeDropDown", OnTvSpeedButtonBeforeDropDown, this);
    // The handler runs foreign code that may free the tree or the history, so both are tested
    // again.
    if (!m_Tv || !m_History)
        return;
    // Set before the window is placed and the timer starts: growStep stops at once, and the place
    // watcher ignores moves, while this is false.
    m_DroppedDown = true;
    FillTv();
    // One row more than there are values leaves room for the header: 5 values give 6 rows, 30
    // values with a limit of 20 give 20.
    const int rows = std::min(m_DropDownCount, m_History->HistoryValues()->Count() + 1);
    const int rowHeight = tv->DefaultNodeHeight();
    tv->SetFont(Font());
    tv->verticalScrollBar()->setSingleStep(std::max(rowHeight, 1));
    tv->ClearSelection();
    tv->SetFocusedNode(nullptr);

    const QPoint controlTop = control->Widget().mapToGlobal(QPoint(0, 0));
    const QScreen* screen =
        control->Widget().screen() ? control->Widget().screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, INT_MAX / 2, INT_MAX / 2);
    const int width = CalcTvWidthOverColumsWidth();
    // With rows of 18 pixels, 6 rows and a work area ending at 1040, the limit is 1016. A control
    // at 900 gives 900 + 108 + 4 = 1012 and opens downwards; one at 950 gives 1062 and opens
    // upwards.
    m_Upwards = controlTop.y() + rowHeight * rows + 4 > available.bottom() + 1 - 24;
    // In that example the list grows to 112 pixels upwards or 116 downwards.
    m_TargetHeight = rowHeight * rows + (m_Upwards ? 4 : 8);
    // A window keeps at least one row of pixels (a window of no height is hidden): an upward list
    // starts as that row just above the control and grows from there.
    const int top = m_Upwards ? controlTop.y() - 2 : controlTop.y() + control->Height();
    // On a screen that lies above the primary one the work area starts at a negative y; the limit
    // is then 0.
    m_TopLimit = std::max(available.top(), 0);
    m_Form->SetBounds(controlTop.x() - 1, top, width, 1);
    TvHistoryButtonListPlace::Note(*m_Form);
    m_Form->SetVisible(true);
    // The list needs the focus to notice its loss, which is what closes it when the user clicks
    // elsewhere.
    tv->setFocus();
    setListPopupMenu(m_PopupMenu);
    // An interval of 0 gives one step per turn of the event loop, so the program stays responsive
    // while the list unrolls; growStep stops the timer itself.
    StartOwnedTimer(m_GrowTimer, this, 0, false, [this] { growStep(); });
}

void TTvHistoryButton::growStep() {
    // The list can be closed or destroyed between two turns; the timer then ends without touching
    // the window.
    if (!m_Form || !m_Tv || !m_DroppedDown) {
        m_GrowTimer->stop();
        return;
    }
    QRect bounds = m_Form->BoundsRect();
    bool done = bounds.height() >= m_TargetHeight || (m_Upwards && bounds.top() <= m_TopLimit);
    if (!done) {
        // The last step is cut to fit: from 1 to 112 pixels takes 55 steps of 2, up to 111, and
        // one of 1.
        const int step = std::min(tvHistoryButtonGrowStep, m_TargetHeight - bounds.height());
        // setTop moves only the upper edge, so an upward list keeps its lower edge at the control;
        // setHeight keeps the upper edge and grows down.
        if (m_Upwards)
            bounds.setTop(bounds.top() - step);
        else
            bounds.setHeight(bounds.height() + step);
        // An upward list cut off here stays shorter than its target, so the top test at the start
        // of the next turn is what ends the growth.
        if (bounds.top() < m_TopLimit)
            bounds.setTop(m_TopLimit);
        m_Form->SetBoundsRect(bounds);
        TvHistoryButtonListPlace::Note(*m_Form);
        // A row focused while the list is still growing is kept in view as the height changes.
        if (PVirtualNode focused = m_Tv->FocusedNode())
            m_Tv->ScrollIntoView(focused, false, true);
        done = bounds.height() >= m_TargetHeight;
    }
    if (done) {
        m_GrowTimer->stop();
        m_Tv->setFocus();
    }
}

void TTvHistoryButton::setListPopupMenu(TPopupMenu* Menu) {
    if (!m_Tv)
        return;
    // One menu at a time: each drop-down hands it over again.
    disconnect(m_Tv, &QWidget::customContextMenuRequested, nullptr, nullptr);
    // Handler and policy are reset first, so a null Menu does not leave the menu of the last
    // drop-down connected.
    m_Tv->setContextMenuPolicy(Qt::DefaultContextMenu);
    SetTvPopupMenu(m_Tv, Menu);
}

void TTvHistoryButton::returnFocus() {
    // A control that cannot take the focus at the moment is left alone.
    if (ControlCore* control = tvHistoryButtonControl(m_History); control && control->CanFocus())
        control->SetFocus();
}

void TTvHistoryButton::UnVisibleTv() {
    if (!m_Form)
        return;
    if (m_GrowTimer)
        m_GrowTimer->stop();
    if (m_History && m_Tv)
        m_History->VirtualStringTreeRegistry()->SaveVirtualStringTree(m_Tv);
    // Cleared before Hide, so a focus loss raised by the hiding finds the list closed and does not
    // start the delayed close as well.
    m_DroppedDown = false;
    m_Form->Hide();
    returnFocus();
}

void TTvHistoryButton::FreePopup() {
    if (m_FreeTimer)
        m_FreeTimer->stop();
    UnVisibleTv();
}

void TTvHistoryButton::Collapsed() {
    // Also runs from destroyed signals, so it uses neither the history nor the rows. The time is
    // noted even when no list is open, and stopping the free timer drops a layout save still
    // pending from a focus loss.
    m_CollapseTime = Clock().TickCount();
    m_HasCollapsed = true;
    m_DroppedDown = false;
    if (m_GrowTimer)
        m_GrowTimer->stop();
    if (m_FreeTimer)
        m_FreeTimer->stop();
    if (m_Form)
        m_Form->Hide();
}

void ActivateHistorySymbol(TUserBaseObj& Holder, THistoryValueControl* History, TPopupMenu* PopupMenu) {
    if (!History)
        return;
    // Stored before the lookup below, which reads it, and kept even when the control turns out to
    // be hidden and no button is shown.
    History->Control = Holder.GetControl();
    auto* control = tvHistoryButtonControl(History);
    if (!control || !control->Widget().isVisible())
        return;
    // A button already held by the history is used again and only bound and placed anew, so
    // repeated calls do not add buttons.
    auto* button = qobject_cast<TTvHistoryButton*>(History->TvHistoryButton.data());
    if (!button) {
        button = new TTvHistoryButton(control->Owner());
        History->TvHistoryButton = button;
    }
    button->Initialisize(History, PopupMenu, BackGrndFolder + QStringLiteral("/TvHistoriesSmall.jpg"));
}

} // namespace korvanta
