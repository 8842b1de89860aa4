/*
 * Drops a pick list from a small button: the list is a tree built on the parent form at each
 * opening and freed after closing. A click runs clicked, createPopup and DropDown, which fills the
 * tree from the item lines, preselects what m_ClickText names and lets a timer unroll it through
 * growStep. The tree's handlers bring a pick back into Take or pickChecked, which write
 * m_ClickText; Collapsed then hides the tree and a second timer runs freePopup. The form owns the
 * tree and can delete it first, so m_PickTv is a QPointer that DropDown, Take and growStep test
 * before use.
 */
#include "TvSpeedButton.h"

#include "ImageManagerUtils.h"
#include "OwnedTimer.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/ObjectRegistry.h"
#include "text/BaseUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "forms/FormScaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace korvanta {

namespace {

// A click this soon after the list closed does nothing (the click that closed it, mostly).
constexpr quint32 tvSpeedButtonClickPause = 500;
constexpr int tvSpeedButtonFreeDelay = 50;
// Unrolling: pixels per step and the pause between steps.
constexpr int tvSpeedButtonGrowStep = 6;
// Milliseconds. Downwards, a 94-pixel list needs 16 steps of 6 to reach 96 and a 17th to settle at
// 94, so at least 85 ms.
constexpr int tvSpeedButtonGrowInterval = 5;

} // namespace

TTvSpeedButton::TTvSpeedButton(ComponentCore* Owner) : TSpeedButton(Owner), m_ImageList(ImageList16x16()) {
    SetFlat(true);
    SetText(QString());
    SetAnchors(vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
    SetBounds(Left(), 0, 18, 18);
    // After the base's connection, so OnClick runs first.
    connect(this, &QToolButton::clicked, this, [this] { clicked(); });
}

// The tree's handlers hold this button's pointer, so the tree must not live on after it. When the
// form died first, the QPointer is already null.
TTvSpeedButton::~TTvSpeedButton() {
    // The list belongs to the form, which may outlive the button.
    if (m_PickTv)
        delete m_PickTv.data();
}

// Check and radio mode both become cepCheckMode in m_Items; the tree tells them apart by
// m_PickMode when fillTv chooses the check type.
void TTvSpeedButton::SetSpeedButtonPickMode(TSpeedButtonPickMode Value) {
    m_PickMode = Value;
    m_Items.PickMode = Value == SpeedButtonPickModeNormal ? cepNormal : cepCheckMode;
}

// An existing list gets the new pictures at once. The button's own picture stays, because
// Initialisize takes it from the list set at that time; set the list before that call.
void TTvSpeedButton::SetImageList(TCustomImageList* Value) {
    m_ImageList = Value;
    if (m_PickTv)
        m_PickTv->SetImages(Value);
}

void TTvSpeedButton::Initialisize(ControlCore* aParent, int aLeft, TSpeedButtonPickMode aSpeedButtonPickMode,
                                  int aImageIndex, const QString& aBackGroundPictureFileName) {
    SetParent(aParent);
    SetLeft(aLeft);
    SetSpeedButtonPickMode(aSpeedButtonPickMode);
    // A negative index leaves the button's picture alone, and so does an image list that is null
    // or no TImageList, since the cast then gives null.
    if (aImageIndex >= 0)
        if (const auto* list = dynamic_cast<const TImageList*>(m_ImageList.data()))
            ImageManager().AssignBitmapFromImageList(Glyph(), list, aImageIndex);
    m_BackGroundPictureFileName = aBackGroundPictureFileName;
    SetShowHint(true);
}

// --- items ---

void TTvSpeedButton::AddItem(const QString& Caption, const QString& HiddenValue, const QString& Hint,
                             int ImageIndex, QObject* aObject, bool Enabled) {
    // The line holds only text, so the object goes in as its registry number, 0 for none; fillTv
    // turns it back with ObjectOfField.
    const quint32 object = aObject ? ObjectRegistry().IdOf(aObject) : 0;
    // Caption "Fehler" with picture 3, no object and enabled gives "Fehler|||3|0|1". fillTv reads
    // the fields by position, so both must keep the same order.
    m_Items.Items << QStringList{Caption,
                                 HiddenValue,
                                 Hint,
                                 QString::number(ImageIndex),
                                 QString::number(object),
                                 Enabled ? QStringLiteral("1") : QStringLiteral("0")}
                         .join(u'|');
}

void TTvSpeedButton::SetItemIndex(int Value) {
    // m_Items works on its own copy of the caption, so it is copied in before the call and back
    // after it. Without the first copy, a call that changes nothing would put an old text on the
    // button.
    m_Items.Text = Text();
    m_Items.SetItemIndex(Value);
    SetText(m_Items.Text);
}

void TTvSpeedButton::SelectRowOverString(const QString& S) {
    m_Items.Text = Text();
    m_Items.SelectRowOverString(S);
    SetText(m_Items.Text);
}

QString TTvSpeedButton::GetCheckedString() const {
    TVirtualStringTree* tv = m_PickTv;
    // Radio mode counts too: its pick is the one checked node, and ClickText must keep it.
    if (!tv || m_PickMode == SpeedButtonPickModeNormal)
        return QString();
    QString joined;
    // Goes in list order and adds the delimiter after each hit: "A" and "C" checked with "," give
    // "A,C,", cut to "A,C" below.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        if (IsNodeChecked(node))
            joined += tv->GetNodeData<TPickNodeRecord>(node)->Caption + m_Items.CheckedDelimiter;
    // One character off the end: the delimiter is one character long.
    joined.chop(joined.isEmpty() ? 0 : 1);
    return joined;
}

void TTvSpeedButton::ClearCheckedNodes() {
    TVirtualStringTree* tv = m_PickTv;
    if (!tv)
        return;
    // Passing each node's own check type back keeps its box or radio button; only the state
    // changes.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        SetNodeChecked(tv, node, false, tv->CheckType(node));
    tv->viewport()->update();
}

// --- the list ---

void TTvSpeedButton::clicked() {
    // The unsigned 32-bit difference stays right when the tick count wraps: closed at 4294967200
    // and clicked at 200 gives 296, still inside the pause. m_HasClosed keeps the initial 0 from
    // counting as a closing time.
    if (m_HasClosed && quint32(Clock().TickCount() - FormDeativateTime) < tvSpeedButtonClickPause)
        return;
    // Closing this way skips Take, so in normal mode a node that is merely focused is not picked.
    if (m_PickTv) {
        freePopup();
        return;
    }
    // Without a parent form no list is made, and DropDown returns at its first test.
    createPopup();
    DropDown();
}

int TTvSpeedButton::popupLeft(QWidget* Client) const {
    // At x 200 and 18 wide with a 160-pixel list, left-justified gives 200 + 18 - 160 = 58, so
    // both right edges meet at 218; otherwise the list starts at 200.
    const QPoint origin = mapTo(Client, QPoint(0, 0));
    return m_Alignment == vcl::TAlignment::taLeftJustify ? origin.x() + width() - m_PopupWidth : origin.x();
}

void TTvSpeedButton::createPopup() {
    TCustomForm* form = ParentForm();
    if (!form)
        return;
    QWidget& client = form->ClientWidget();
    auto* tv = new TVirtualStringTree(&client);
    m_PickTv = tv;
    MarkDropDownList(*tv);
    tv->hide();
    // Must come before fillTv adds nodes, which fills each node's data as this type.
    tv->SetNodeDataType<TPickNodeRecord>();
    tv->SetImages(m_ImageList);
    using namespace vt;
    TVTHeader& header = *tv->Header();
    header.Columns()->Add()->SetWidth(m_PopupWidth);
    header.SetAutoSizeIndex(0);
    header.SetOptions(TVTHeaderOption::hoAutoResize | TVTHeaderOption::hoColumnResize |
                      TVTHeaderOption::hoDrag | TVTHeaderOption::hoAutoSpring);
    tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    // Both bars stay off while the list unrolls; growStep turns the vertical one on at the end.
    tv->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // toCheckSupport is needed for the check boxes and radio buttons that fillTv gives the nodes.
    tv->SetMiscOptions(TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toCheckSupport |
                       TVTMiscOption::toFullRepaintOnResize | TVTMiscOption::toGridExtensions |
                       TVTMiscOption::toInitOnSave | TVTMiscOption::toToggleOnDblClick |
                       TVTMiscOption::toWheelPanning);
    tv->SetPaintOptions(TVTPaintOption::toShowButtons | TVTPaintOption::toShowDropmark |
                        TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages);
    // toMultiSelect allows the selection that pickChecked checks as a whole when Ctrl is held.
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect);
    tv->SetHintMode(TVTHintMode::hmHint);
    // Qt otherwise sends mouse moves only while a button is held, and the hot tracking needs them
    // without one.
    tv->setMouseTracking(true);
    tv->setGeometry(popupLeft(&client), mapTo(&client, QPoint(0, height())).y() - 1, m_PopupWidth, 0);
    wirePickTv();
    // The menu takes OnPopupMenu as it is now; a handler set later counts from the next opening.
    if (m_WantPopupMenu) {
        m_PopupMenu = new TPopupMenu(this);
        m_PopupMenu->OnPopup = OnPopupMenu;
        SetTvPopupMenu(tv, m_PopupMenu);
    }
    LoadTvBackgroundJpeg(tv, m_BackGroundPictureFileName);
    tv->show();
}

void TTvSpeedButton::wirePickTv() {
    TVirtualStringTree* tv = m_PickTv;
    auto record = [tv](PVirtualNode Node) { return tv->GetNodeData<TPickNodeRecord>(Node); };
    tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { pickChecked(Node); };
    tv->OnClick = [this](QObject*) {
        if (m_PickMode == SpeedButtonPickModeNormal)
            Take();
    };
    tv->OnExit = [this](QObject*) {
        // Closes without Take and without a closing time, so the click pause does not apply. A
        // list that is already hidden or given up by freePopup is left alone.
        if (TVirtualStringTree* list = m_PickTv; list && list->isVisible()) {
            list->hide();
            startFreeTimer();
        }
    };
    tv->OnFocusChanging = [tv](TBaseVirtualTree*, PVirtualNode, PVirtualNode NewNode, TColumnIndex,
                               TColumnIndex, bool& Allowed) {
        // Take picks the focused node, so refusing the focus keeps a disabled item out. NewNode is
        // null when the focus is only cleared.
        if (NewNode && tv->IsDisabled(NewNode))
            Allowed = false;
    };
    tv->OnGetText = [record](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, vt::TVSTTextType,
                             QString& CellText) { CellText = record(Node)->Caption; };
    tv->OnGetImageIndex = [record](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind, TColumnIndex,
                                   bool&, int& ImageIndex) {
        if (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected)
            ImageIndex = record(Node)->ImageIndex;
    };
    tv->OnGetHint = [record](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex,
                             vt::TVTTooltipLineBreakStyle&,
                             QString& HintText) { HintText = record(Node)->Hint; };
    tv->OnIncrementalSearch = [](TBaseVirtualTree* Sender, PVirtualNode Node, const QString& SearchText,
                                 int& Result) {
        TvIncrementalSearchCompare(Sender, Node, SearchText, Result);
    };
    // Enter takes the pick in each mode. Esc only closes, but in check mode pickChecked has
    // already stored the checks, so they stay.
    tv->OnKeyPress = [this](QObject*, QChar& Key) {
        if (Key == u'\r') {
            Key = QChar();
            Take();
        } else if (Key == QChar(27)) {
            Key = QChar();
            Collapsed();
        }
    };
    // Hot tracking in normal mode: the node under the mouse is the one a click takes.
    tv->OnMouseMove = [this, tv](QObject*, vcl::TShiftState, int X, int Y) {
        if (m_PickMode != SpeedButtonPickModeNormal)
            return;
        PVirtualNode node = tv->GetNodeAt(X, Y);
        if (node && node != tv->FocusedNode() && !tv->IsDisabled(node))
            SelectNode(tv, node, false);
    };
}

void TTvSpeedButton::fillTv() {
    TVirtualStringTree* tv = m_PickTv;
    tv->SetImages(m_ImageList);
    tv->Clear();
    tv->Header()->Columns()->Items(0)->SetAlignment(m_Alignment);
    // Rows grow to fit the pictures and are never made lower here. DropDown reads the row height
    // after this call to size the list.
    if (m_ImageList && m_ImageList->Height() > tv->DefaultNodeHeight())
        tv->SetDefaultNodeHeight(m_ImageList->Height());
    const vt::TCheckType checkType = m_PickMode == SpeedButtonPickModeCheckMode ? vt::TCheckType::ctCheckBox
                                     : m_PickMode == SpeedButtonPickModeRadioMode
                                         ? vt::TCheckType::ctRadioButton
                                         : vt::TCheckType::ctNone;
    tv->BeginUpdate();
    for (int i = 0; i < m_Items.Items.size(); ++i) {
        PVirtualNode node = tv->AddChild(nullptr);
        TPickNodeRecord& record = *tv->GetNodeData<TPickNodeRecord>(node);
        const QStringList fields = TComboEditItems::SplitFields(m_Items.Items[i]);
        record.Index = i;
        // value() gives an empty string for a missing field, so a short line still loads.
        record.Caption = fields.value(0);
        record.HiddenValue = fields.value(1);
        record.Hint = fields.value(2);
        record.ImageIndex = StrToLongDef(fields.value(3), 0);
        record.O = TComboEditItems::ObjectOfField(fields.value(4));
        // Six fields are always written; a line without an enabled flag shows disabled.
        if (StrToLongDef(fields.value(5), 0) == 0) {
            record.Disabled = true;
            tv->SetIsDisabled(node, true);
        }
        if (checkType != vt::TCheckType::ctNone)
            SetNodeChecked(tv, node, false, checkType);
    }
    tv->EndUpdate();
}

void TTvSpeedButton::DropDown() {
    TVirtualStringTree* tv = m_PickTv;
    TCustomForm* form = ParentForm();
    if (!tv || !form)
        return;
    if (m_HasClosed && quint32(Clock().TickCount() - FormDeativateTime) < tvSpeedButtonClickPause)
        return;
    m_LowerLimit = form->ClientHeight() - 24;
    // The handler may still change the items, since fillTv runs after it. The list may be gone
    // when it returns, hence the second test.
    CallHandler("OnTvSpeedButtonBeforeDropDown", OnTvSpeedButtonBeforeDropDown, this);
    if (!m_PickTv)
        return;
    m_Items.DroppedDown = true;
    ClearCheckedNodes();
    fillTv();
    const int rowHeight = tv->DefaultNodeHeight();
    // With AutoHeight, 5 items make 5 rows and 30 stop at DropDownCount, 20 by default; without it
    // the list is DropDownCount rows high even when fewer are filled.
    const int rows = m_AutoHeight ? std::min(tv->RootNodeCount(), m_DropDownCount) : m_DropDownCount;
    tv->SetFont(Font());
    tv->verticalScrollBar()->setSingleStep(std::max(rowHeight, 1));
    // With nothing preselected the focus stays null, so Take accepts whichever node is focused
    // later.
    tv->ClearSelection();
    tv->SetFocusedNode(nullptr);

    if (!m_ClickText.isEmpty()) {
        if (m_PickMode == SpeedButtonPickModeNormal) {
            for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
                if (tv->GetNodeData<TPickNodeRecord>(node)->Caption.compare(m_ClickText,
                                                                            Qt::CaseInsensitive) == 0) {
                    SelectNode(tv, node, false);
                    break;
                }
        } else {
            // Always ",", whatever CheckedDelimiter is: the owner writes ClickText that way.
            const QStringList parts = TComboEditItems::SplitFields(m_ClickText, QStringLiteral(","));
            const vt::TCheckType checkType = m_PickMode == SpeedButtonPickModeCheckMode
                                                 ? vt::TCheckType::ctCheckBox
                                                 : vt::TCheckType::ctRadioButton;
            for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
                const QString& caption = tv->GetNodeData<TPickNodeRecord>(node)->Caption;
                if (std::none_of(parts.begin(), parts.end(), [&](const QString& part) {
                        return part.compare(caption, Qt::CaseInsensitive) == 0;
                    }))
                    continue;
                SetNodeChecked(tv, node, true, checkType);
                // The first match in list order gets the focus, which growStep keeps in view.
                if (!tv->FocusedNode())
                    SelectNode(tv, node, false);
            }
        }
    }

    // Five rows of 18 pixels give 94.
    m_TargetHeight = rows * rowHeight + 4;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // QRect::bottom() is top + height - 1, hence the + 1. Without a screen, INT_MAX makes the list
    // open downwards.
    const int screenBottom = screen ? screen->availableGeometry().bottom() + 1 : INT_MAX;
    // With the screen's bottom at 1040 and the button's at 700, a 364-pixel list would end at
    // 1064, past 1016, so it opens upwards. The form's edge plays no part.
    m_Upwards = screenBottom - 24 < mapToGlobal(QPoint(0, height())).y() + m_TargetHeight;
    QWidget& client = form->ClientWidget();
    const int top =
        m_Upwards ? mapTo(&client, QPoint(0, 0)).y() - 3 : mapTo(&client, QPoint(0, height())).y() - 1;
    tv->setGeometry(popupLeft(&client), top, m_PopupWidth, 0);
    tv->show();
    tv->raise();
    tv->setFocus();
    // Read after the preselection: Take compares with both values to tell a new pick from the
    // state at opening.
    FOldNode = tv->FocusedNode();
    FOldCheckedString = GetCheckedString();
    StartOwnedTimer(m_GrowTimer, this, tvSpeedButtonGrowInterval, false, [this] { growStep(); });
}

void TTvSpeedButton::growStep() {
    TVirtualStringTree* tv = m_PickTv;
    if (!tv) {
        m_GrowTimer->stop();
        return;
    }
    QRect bounds = tv->geometry();
    bool done = bounds.height() >= m_TargetHeight;
    if (m_Upwards) {
        // The bottom stays; the top stops at the form's.
        done = done || bounds.top() <= 0;
        // Raising the top by 6 adds 6 to the height. The target is not cut to here: one of 94 ends
        // at 96.
        if (!done)
            bounds.setTop(bounds.top() - tvSpeedButtonGrowStep);
        if (bounds.top() < 0)
            bounds.moveTop(0);
    } else {
        // At 24 pixels above the form's bottom the unrolling ends early and the height jumps to
        // the target.
        done = done || bounds.bottom() + 1 >= m_LowerLimit;
        // Downwards the list always ends at its full height; the form clips what passes its edge.
        bounds.setHeight(done ? m_TargetHeight : bounds.height() + tvSpeedButtonGrowStep);
    }
    tv->setGeometry(bounds);
    if (PVirtualNode focused = tv->FocusedNode())
        tv->ScrollIntoView(focused, false, true);
    if (done) {
        m_GrowTimer->stop();
        tv->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void TTvSpeedButton::Take() {
    TVirtualStringTree* tv = m_PickTv;
    if (tv && m_PickMode == SpeedButtonPickModeNormal) {
        PVirtualNode node = tv->FocusedNode();
        // Picking the item that was preselected leaves ItemIndex and m_ClickText alone and only
        // closes the list.
        if (node && node != FOldNode) {
            const TPickNodeRecord& record = *tv->GetNodeData<TPickNodeRecord>(node);
            // The place in the list counts.
            m_Items.ItemIndex = IndexOfNode(tv, node);
            m_ClickText =
                record.HiddenValue.isEmpty() ? record.Caption : record.Caption + u'|' + record.HiddenValue;
        }
    } else if (tv) {
        // Several items can be checked, so no single index fits; it becomes -1 even when the
        // checks did not change.
        m_Items.ItemIndex = -1;
        if (const QString checked = GetCheckedString(); checked != FOldCheckedString)
            m_ClickText = checked;
    }
    Collapsed();
}

void TTvSpeedButton::Collapsed() {
    FormDeativateTime = Clock().TickCount();
    m_HasClosed = true;
    if (m_GrowTimer)
        m_GrowTimer->stop();
    if (m_PickTv)
        m_PickTv->hide();
    // Take and Collapsed run inside the tree's own handlers, so the freeing is left to the timer.
    startFreeTimer();
    m_Items.DroppedDown = false;
}

void TTvSpeedButton::startFreeTimer() {
    StartOwnedTimer(m_FreeTimer, this, tvSpeedButtonFreeDelay, true, [this] { freePopup(); });
}

void TTvSpeedButton::freePopup() {
    // Left running, it could fire after a quick further click and free the list just opened.
    if (m_FreeTimer)
        m_FreeTimer->stop();
    if (m_GrowTimer)
        m_GrowTimer->stop();
    if (TVirtualStringTree* tv = m_PickTv) {
        // Cleared before hide(), so an OnExit set off by the hiding finds no list and starts no
        // new free timer.
        m_PickTv = nullptr;
        tv->hide();
        // Freed once the handlers running on it have returned.
        tv->Free();
    }
    // Made at each opening, so it goes with the list.
    delete m_PopupMenu.data();
    FOldNode = nullptr;
    m_Items.DroppedDown = false;
}

void TTvSpeedButton::pickChecked(PVirtualNode Node) {
    TVirtualStringTree* tv = m_PickTv;
    if (!tv)
        return;
    const bool checked = IsNodeChecked(Node);
    // Runs before m_ClickText is updated; a handler that needs the new checks reads
    // GetCheckedString.
    CallHandler("OnTvSpeedButtonChecked", OnTvSpeedButtonChecked, this, Node, checked);
    if (m_PickMode == SpeedButtonPickModeRadioMode) {
        Take();
        return;
    }
    if (m_PickMode != SpeedButtonPickModeCheckMode)
        return;
    // With Ctrl held, the new state of this node goes to the whole selection: checking one of
    // three selected rows checks all three.
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node)) {
            SetNodeChecked(tv, node, checked, vt::TCheckType::ctCheckBox);
            CallHandler("OnTvSpeedButtonChecked", OnTvSpeedButtonChecked, this, node, checked);
        }
        tv->viewport()->update();
    }
    // Stored at each check, so the checks survive Esc and a loss of focus, which close the list
    // without Take.
    m_ClickText = GetCheckedString();
}

} // namespace korvanta
