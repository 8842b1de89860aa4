// The drop-down of the combo edit: its window, the pick list built from the item lines, picking,
// checking and closing.
#include "TvComboEdit.h"

#include "OwnedTimer.h"
#include "TVJobs.h"
#include "core/EventDetachScope.h"
#include "core/PopupMenu.h"
#include "forms/CustomForm.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationUtils.h"
#include "text/BaseUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "forms/FormScaling.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace korvanta {

namespace {

// The window is freed this long after it closed.
constexpr int tvComboEditFreeDelay = 50;
// Growing: pixels per step and the pause between steps.
constexpr int tvComboEditGrowStep = 6;
constexpr int tvComboEditGrowInterval = 5;

// Hands out a pointer into the record, good as long as the node lives. Column 1 gives Caption2 and
// column 8 gives Caption9; a column of 0 or less, or of 9 or more, gives null, which both callers
// test.
QString* tvComboEditExtraCaption(TPickNodeRecord& Record, int Column) {
    QString* captions[] = {&Record.Caption2, &Record.Caption3, &Record.Caption4, &Record.Caption5,
                           &Record.Caption6, &Record.Caption7, &Record.Caption8, &Record.Caption9};
    return Column >= 1 && Column <= 8 ? captions[Column - 1] : nullptr;
}

// Captions compared with only a to z folded, as the class library's comparison did.
int tvComboEditCompareCaptions(const QString& A, const QString& B) {
    auto folded = [](QChar c) { return c >= u'a' && c <= u'z' ? c.toUpper().unicode() : c.unicode(); };
    const qsizetype n = std::min(A.size(), B.size());
    // The first differing pair decides: for "abc" and "ABD" the result is 67 - 68 = -1.
    for (qsizetype i = 0; i < n; ++i)
        if (const int d = int(folded(A[i])) - int(folded(B[i])); d != 0)
            return d;
    // With no difference up to the shorter length, the shorter caption sorts first: "Car" against
    // "Cart" gives 3 - 4 = -1.
    return int(A.size() - B.size());
}

} // namespace

// Builds the window and its empty pick list without showing them; DropDown returns at once if this
// has not run. Freeing the old window first also stops a freeing timer left from the last closing,
// which would otherwise hit the new window.
void TTvComboEdit::CreatePopupForm() {
    FreePopupForm();
    TCustomForm* owner = ParentForm();
    if (owner && owner->FormStyle() == vcl::TFormStyle::fsStayOnTop)
        m_WantStayOnTop = true;
    auto* form = new TForm(owner);
    form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    Qt::WindowFlags flags = Qt::Popup | Qt::FramelessWindowHint;
    if (m_WantStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    form->setWindowFlags(flags);
    form->SetShowHint(true);
    // A click outside closes a popup window: that closing only hides it, as Esc does.
    form->OnCloseQuery = [this](QObject*, bool& CanClose) {
        CanClose = false;
        m_Items.DroppedDown = false;
        Collapsed();
    };
    form->OnClose = [](QObject*, vcl::TCloseAction& Action) { Action = vcl::TCloseAction::caHide; };
    form->OnDeactivate = [this](QObject*) { Collapsed(); };
    form->OnKeyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState) {
        if (Key == VK_ESCAPE && m_Items.DroppedDown) {
            Key = 0;
            Collapsed();
        }
    };
    m_PopupForm = form;

    auto* tv = new TVirtualStringTree(&form->ClientWidget());
    m_PickTv = tv;
    MarkDropDownList(*tv);
    form->OnResize = [form, tv](QObject*) { tv->setGeometry(form->ClientWidget().rect()); };
    tv->SetNodeDataType<TPickNodeRecord>();
    tv->SetImages(m_ImageList);
    tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    tv->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    using namespace vt;
    TVTHeader& header = *tv->Header();
    header.Columns()->Add()->SetWidth(ClientWidth());
    header.SetAutoSizeIndex(NoColumn);
    header.SetOptions(TVTHeaderOption::hoColumnResize | TVTHeaderOption::hoDrag |
                      TVTHeaderOption::hoAutoSpring);
    tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    // Both bars stay off while the window grows, since a window still shorter than its rows would
    // show one at once; endGrowth brings the vertical one back.
    tv->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tv->SetMiscOptions(
        TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toCheckSupport | TVTMiscOption::toEditable |
        TVTMiscOption::toFullRepaintOnResize | TVTMiscOption::toGridExtensions | TVTMiscOption::toInitOnSave |
        TVTMiscOption::toToggleOnDblClick | TVTMiscOption::toWheelPanning | TVTMiscOption::toFullRowDrag);
    tv->SetPaintOptions(TVTPaintOption::toShowButtons | TVTPaintOption::toShowDropmark |
                        TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages |
                        TVTPaintOption::toUseExplorerTheme);
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect);
    tv->SetHintMode(TVTHintMode::hmHint);
    if (m_DefaultNodeHeight > 0)
        tv->SetDefaultNodeHeight(m_DefaultNodeHeight);
    wirePickTv();
    if (m_WantPopupMenu) {
        m_PopupMenu = new TPopupMenu(form);
        m_PopupMenu->OnPopup = OnPopupMenu;
        SetTvPopupMenu(tv, m_PopupMenu);
    }
}

// Connects the tree to the edit. In normal mode a click or Enter takes the focused row; in check
// mode a click must leave the list open for further ticks, so OnChecked carries the tick into the
// text and Enter closes.
void TTvComboEdit::wirePickTv() {
    TVirtualStringTree* tv = m_PickTv;
    auto record = [tv](PVirtualNode Node) { return tv->GetNodeData<TPickNodeRecord>(Node); };
    tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { pickChecked(Node); };
    tv->OnClick = [this](QObject*) {
        if (m_Items.PickMode == TComboEditPickMode::cepNormal)
            Take();
    };
    tv->OnCompareNodes = [record](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                  TColumnIndex Column, int& Result) {
        Result = Column == 0 ? tvComboEditCompareCaptions(record(Node1)->Caption, record(Node2)->Caption) : 0;
    };
    tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    tv->OnDragOver = [](TBaseVirtualTree*, QObject*, vcl::TShiftState, vt::TDragState, QPoint, vt::TDropMode,
                        int&, bool& Accept) { Accept = true; };
    tv->OnDragDrop = [this](TBaseVirtualTree*, QObject* Source, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint Pt, int&,
                            vt::TDropMode Mode) { pickDragDrop(Source, Pt, Mode); };
    tv->OnFocusChanging = [tv](TBaseVirtualTree*, PVirtualNode, PVirtualNode NewNode, TColumnIndex,
                               TColumnIndex, bool& Allowed) {
        // A disabled row refuses the focus and so cannot be taken. A null node passes, because
        // DropDown clears the focus that way.
        if (NewNode && tv->IsDisabled(NewNode))
            Allowed = false;
    };
    tv->OnGetText = [record](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                             QString& CellText) {
        TPickNodeRecord* data = record(Node);
        if (Column <= 0)
            CellText = data->Caption;
        else if (const QString* caption = tvComboEditExtraCaption(*data, Column))
            CellText = *caption;
    };
    tv->OnGetImageIndex = [this, record](TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                                         TColumnIndex Column, bool&, int& ImageIndex) {
        if (OnGetImageIndex)
            CallHandler("OnGetImageIndex", OnGetImageIndex, Sender, Node, Column, ImageIndex);
        else if (Column <= 0 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected))
            ImageIndex = record(Node)->ImageIndex;
    };
    tv->OnGetHint = [record](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                             vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        const QString& hint = record(Node)->Hint;
        // In check mode the hint field carries the tick as "1" or "0", which must not appear as a
        // tooltip.
        if (Column <= 0 && hint != u"0" && hint != u"1")
            HintText = hint;
    };
    tv->OnIncrementalSearch = [](TBaseVirtualTree* Sender, PVirtualNode Node, const QString& SearchText,
                                 int& Result) {
        TvIncrementalSearchCompare(Sender, Node, SearchText, Result);
    };
    tv->OnKeyPress = [this](QObject*, QChar& Key) {
        if (Key == u'\r') {
            Key = QChar();
            Take();
        } else if (Key == QChar(27)) {
            Key = QChar();
            Collapsed();
        }
    };
    tv->OnNewText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                           const QString& Text) {
        CallHandler("TvOnNewText", TvOnNewText, Sender, Node, Column, Text);
    };
    tv->OnEdited = TvOnEdited;
}

// Turns the item lines into nodes. Fields 0 to 5 are caption, hidden value, hint or tick, image
// index, object and enabling flag; from field 6 on, a field is an extra column written as
// "caption~width". The fields Rome, 17, 1, 3, an empty one, 1 and Italy~80 make an enabled row
// "Rome" with image 3 and "Italy" in column 1.
void TTvComboEdit::FillTv() {
    TVirtualStringTree* tv = m_PickTv;
    if (!tv)
        return;
    // The SetText further down would report a change although the user changed nothing, so
    // OnChange is off until the function returns.
    EventDetachScope<TNotifyEvent> silent(OnChange);
    tv->SetImages(m_ImageList);
    tv->Clear();
    TVTHeader& header = *tv->Header();
    TVirtualTreeColumns& columns = *header.Columns();
    TVirtualTreeColumn& first = *columns.Items(0);
    first.SetAlignment(Alignment());
    if (m_AutoWidth)
        header.SetAutoSizeIndex(NoColumn);
    // Running sum of the column widths, starting with the edit's client width for column 0. With
    // 200 pixels and new columns of 80 and 50 it ends at 200 + 81 + 51 = 332.
    m_CalcAutoWidth = ClientWidth();
    if (m_ImageList && tv->DefaultNodeHeight() < m_ImageList->Height())
        tv->SetDefaultNodeHeight(m_ImageList->Height() + 2);
    const bool checkMode = m_Items.PickMode == TComboEditPickMode::cepCheckMode;
    ShowHourglass();
    const auto cursorBack = qScopeGuard([] { ShowDefaultCursor(); });
    tv->BeginUpdate();
    const auto updated = qScopeGuard([tv] { tv->EndUpdate(); });
    for (int i = 0; i < m_Items.Items.size(); ++i) {
        PVirtualNode node = tv->AddChild(nullptr);
        TPickNodeRecord& record = *tv->GetNodeData<TPickNodeRecord>(node);
        // The line's number ties the node to m_Items, so that a tick is written back to the right
        // line even after rows were dragged.
        record.Index = i;
        const QStringList fields = TComboEditItems::SplitFields(m_Items.Items[i]);
        record.Caption = fields.value(0);
        record.HiddenValue = fields.value(1);
        record.Hint = fields.value(2);
        record.ImageIndex = StrToLongDef(fields.value(3), 0);
        record.O = TComboEditItems::ObjectOfField(fields.value(4));
        // Any text there that reads as 0 disables the item, not only "0".
        if (fields.size() > 5 && !fields[5].isEmpty() && StrToLongDef(fields[5], 0) == 0) {
            record.Disabled = true;
            tv->SetIsDisabled(node, true);
        }
        for (int j = 1; 5 + j < fields.size(); ++j) {
            const QStringList parts = TComboEditItems::SplitFields(fields[5 + j], QStringLiteral("~"));
            // The first line that reaches a column creates it and fixes its width; widths in later
            // lines are ignored.
            if (columns.Count() <= j) {
                const int width = StrToLongDef(parts.value(1), 0);
                // Without auto width the new columns are cut out of column 0: 200 pixels less 80
                // and 50 leave it 70.
                if (!m_AutoWidth)
                    first.SetWidth(first.Width() - width);
                m_CalcAutoWidth += width + 1;
                AddTvColumn(tv, parts.value(0), width, vcl::TAlignment::taLeftJustify, 0);
            }
            if (QString* caption = tvComboEditExtraCaption(record, j))
                *caption = parts.value(0);
            tv->SetPaintOptions(tv->PaintOptions() | vt::TVTPaintOption::toShowHorzGridLines |
                                vt::TVTPaintOption::toShowVertGridLines);
        }
        if (checkMode)
            SetNodeChecked(tv, node, record.Hint == u"1", vt::TCheckType::ctCheckBox);
    }
    if (checkMode)
        SetText(GetCheckedString());
    if (columns.Count() == 1) {
        header.SetAutoSizeIndex(0);
        header.SetOptions(header.Options() | vt::TVTHeaderOption::hoAutoResize);
    }
}

// Refills the list, marks what the edit's text names, then shows the window one pixel high and
// lets a timer grow it. CreatePopupForm has to come first for each opening.
void TTvComboEdit::DropDown() {
    TVirtualStringTree* tv = m_PickTv;
    if (!m_PopupForm || !tv)
        return;
    m_Items.DroppedDown = true;
    SetCheckedStates(false);
    if (m_DefaultNodeHeight > 0)
        tv->SetDefaultNodeHeight(m_DefaultNodeHeight);
    // Sorting has to come before FillTv, because the records keep the numbers of their lines.
    if (m_WantSorted)
        m_Items.Sort();
    FillTv();
    // With three entries, a DropDownCount of 8 and rows of 20 pixels the target is 3 * 20 + 4 = 64
    // with auto height and 8 * 20 + 4 = 164 without.
    const int rows = m_AutoHeight ? std::min(tv->RootNodeCount(), m_DropDownCount) : m_DropDownCount;
    m_TargetHeight = rows * tv->DefaultNodeHeight() + 4;
    tv->SetFont(Font());
    tv->ClearSelection();
    tv->SetFocusedNode(nullptr);

    int width = Width();
    if (m_AutoWidth && Width() < m_CalcAutoWidth) {
        width = m_CalcAutoWidth + 24;
        tv->Header()->Columns()->Items(0)->SetWidth(ClientWidth());
    }

    // Read after FillTv, which in check mode has just rewritten the text from the ticks.
    const QString shown = text();
    if (!shown.isEmpty()) {
        if (m_Items.PickMode == TComboEditPickMode::cepNormal) {
            for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
                if (tv->GetNodeData<TPickNodeRecord>(node)->Caption.compare(shown, Qt::CaseInsensitive) ==
                    0) {
                    SelectNode(tv, node, false);
                    break;
                }
        } else {
            SetCheckedStates(false);
            // One part of the text may tick several rows of the same caption. The focus goes to
            // the first match in the order of the text, not of the list.
            for (const QString& part : TComboEditItems::SplitFields(shown, m_Items.CheckedDelimiter))
                for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
                    if (tv->GetNodeData<TPickNodeRecord>(node)->Caption.compare(part, Qt::CaseInsensitive) !=
                        0)
                        continue;
                    SetNodeChecked(tv, node, true, vt::TCheckType::ctCheckBox);
                    if (!tv->FocusedNode())
                        SelectNode(tv, node, false);
                }
        }
    }

    // Below the edit, on its left edge; a window system needs at least one pixel of height.
    const QPoint below = mapToGlobal(QPoint(0, height() - 1));
    m_PopupForm->SetBounds(below.x(), below.y(), width, 1);
    m_PopupForm->Show();
    // Recorded after the preselection: Take compares with these two values to tell a new choice
    // from the old one.
    m_OldNode = tv->FocusedNode();
    m_OldCheckedString = GetCheckedString();
    tv->setFocus();
    StartOwnedTimer(m_GrowTimer, this, tvComboEditGrowInterval, false, [this] { growStep(); });
}

// One timer tick of growth. From 1 pixel a target of 64 is passed in eleven steps, at 67.
void TTvComboEdit::growStep() {
    TForm* form = m_PopupForm;
    if (!form || !m_PickTv) {
        m_GrowTimer->stop();
        return;
    }
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // QRect::bottom() is the last row inside the area, so 1 is added to get the first row beyond
    // it.
    const int screenBottom = screen ? screen->availableGeometry().bottom() + 1 : form->y() + m_TargetHeight;
    const QRect bounds = form->geometry();
    // Never below the screen's bottom; the last step may pass the target by up to 5 pixels.
    if (bounds.height() >= m_TargetHeight || bounds.bottom() + 1 >= screenBottom) {
        endGrowth();
        return;
    }
    // With the top at 1000, the screen's end at 1040 and a height of 37, min(43, 40) gives 40, and
    // the next tick ends the growth.
    const int height = std::min(bounds.height() + tvComboEditGrowStep, screenBottom - bounds.top());
    form->SetBounds(bounds.x(), bounds.y(), bounds.width(), height);
    if (PVirtualNode focused = m_PickTv->FocusedNode())
        m_PickTv->ScrollIntoView(focused, false, true);
}

void TTvComboEdit::endGrowth() {
    m_GrowTimer->stop();
    TVirtualStringTree* tv = m_PickTv;
    if (PVirtualNode focused = tv->FocusedNode())
        tv->ScrollIntoView(focused, false, true);
    tv->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Carries the choice into the edit, then closes the list and returns the focus. A read-only edit
// leaves at once, without closing.
void TTvComboEdit::Take() {
    if (ReadOnly())
        return;
    TVirtualStringTree* tv = m_PickTv;
    if (m_Items.PickMode == TComboEditPickMode::cepNormal) {
        PVirtualNode node = tv ? tv->FocusedNode() : nullptr;
        // The row focused at the opening is no new choice, so text and ItemIndex stay as they are.
        if (node && node != m_OldNode) {
            const TPickNodeRecord& record = *tv->GetNodeData<TPickNodeRecord>(node);
            // The place in the list counts, also after dragging.
            m_Items.ItemIndex = IndexOfNode(tv, node);
            // "Rome" with the hidden value 17 becomes "Rome|17"; in ID mode, or without a hidden
            // value, it is just "Rome".
            const bool withHidden = !record.HiddenValue.isEmpty() && !m_Items.IsIDMode;
            SetText(withHidden ? record.Caption + u'|' + record.HiddenValue : record.Caption);
        }
    } else {
        m_Items.ItemIndex = -1;
        const QString checked = GetCheckedString();
        if (checked != m_OldCheckedString)
            SetText(checked);
    }
    Collapsed();
    if (CanFocus())
        SetFocus();
}

// Reached from Take, Esc, deactivation and a click outside, so it may run more than once for one
// closing. The window is hidden now and freed by the timer later, because the caller may be a
// handler of that window or its tree.
void TTvComboEdit::Collapsed() {
    if (m_GrowTimer)
        m_GrowTimer->stop();
    m_Items.DroppedDown = false;
    if (!m_PopupForm)
        return;
    m_PopupForm->Hide();
    StartOwnedTimer(m_FreePopupFormTimer, this, tvComboEditFreeDelay, true, [this] { FreePopupForm(); });
}

void TTvComboEdit::FreePopupForm() {
    if (m_FreePopupFormTimer)
        m_FreePopupFormTimer->stop();
    if (m_GrowTimer)
        m_GrowTimer->stop();
    if (TForm* form = m_PopupForm) {
        // Cleared before Hide, since hiding can deactivate the form and so call Collapsed, which
        // then finds no window and starts no new timer.
        m_PopupForm = nullptr;
        form->Hide();
        // Freed once the handlers running on it have returned.
        form->Release();
    }
    m_PickTv = nullptr;
    m_PopupMenu = nullptr;
    m_OldNode = nullptr;
    m_Items.DroppedDown = false;
}

// --- check mode ---

QString TTvComboEdit::joinCheckedNodes(bool HiddenValues) const {
    // Needs an existing tree. Ticked rows "A" and "B" with the delimiter ";" build "A;B;", and the
    // last character comes off. The rows follow in tree order, so dragging changes the text.
    TVirtualStringTree* tv = m_PickTv;
    QString joined;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        if (IsNodeChecked(node)) {
            const TPickNodeRecord& record = *tv->GetNodeData<TPickNodeRecord>(node);
            joined += (HiddenValues ? record.HiddenValue : record.Caption) + m_Items.CheckedDelimiter;
        }
    // One character off the end: the delimiter is one character long.
    joined.chop(joined.isEmpty() ? 0 : 1);
    return joined;
}

void TTvComboEdit::SetCheckedStates(bool Checked) {
    TVirtualStringTree* tv = m_PickTv;
    if (!tv)
        return;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        SetNodeChecked(tv, node, Checked, tv->CheckType(node));
}

// Keeps the node's record and the item line in step: FillTv reads the tick back from field 2 at
// the next filling.
void TTvComboEdit::SetCheckedInItem(const QString& CheckChar, TPickNodeRecord* PickNodeRecord) {
    if (!PickNodeRecord)
        return;
    PickNodeRecord->Hint = CheckChar;
    m_Items.SetField(PickNodeRecord->Index, 2, CheckChar);
}

void TTvComboEdit::pickChecked(PVirtualNode Node) {
    TVirtualStringTree* tv = m_PickTv;
    if (!tv || m_Items.PickMode != TComboEditPickMode::cepCheckMode)
        return;
    const bool checked = IsNodeChecked(Node);
    const QString flag = checked ? QStringLiteral("1") : QStringLiteral("0");
    SetCheckedInItem(flag, tv->GetNodeData<TPickNodeRecord>(Node));
    // With Ctrl held, the clicked row's new state goes to the selected rows too, together with
    // their item lines.
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node)) {
            SetNodeChecked(tv, node, checked, vt::TCheckType::ctCheckBox);
            SetCheckedInItem(flag, tv->GetNodeData<TPickNodeRecord>(node));
        }
        tv->viewport()->update();
    }
    SetText(GetCheckedString());
}

// Moves the focused row next to the drop target. A drop from another source, with several rows
// selected, on empty space or onto the row itself does nothing. The item lines and record numbers
// stay put; the tree order alone changes.
void TTvComboEdit::pickDragDrop(QObject* Source, QPoint Pt, vt::TDropMode Mode) {
    TVirtualStringTree* tv = m_PickTv;
    PVirtualNode focused = tv ? tv->FocusedNode() : nullptr;
    if (!focused || Source != tv || tv->SelectedCount() != 1)
        return;
    PVirtualNode target = tv->GetNodeAt(Pt);
    if (!target || target == focused)
        return;
    tv->MoveTo(focused, target,
               Mode == vt::TDropMode::dmAbove ? vt::TVTNodeAttachMode::amInsertBefore
                                              : vt::TVTNodeAttachMode::amInsertAfter);
    if (m_Items.PickMode == TComboEditPickMode::cepCheckMode)
        SetText(GetCheckedString());
}

} // namespace korvanta
