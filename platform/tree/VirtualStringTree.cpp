/*
 * Connects the string tree's virtual hooks to the owning window's event handlers, and adds free
 * functions for the fixed column, the background picture and moving an edit from cell to cell.
 * Cell text isn't stored here: each request passes an empty string by reference to OnGetText and
 * returns what the handler left in it. HandleTvEditTab is the entry for Tab in a cell editor; it
 * offers the key to OnEditTab, then lets MoveTvEditToNextCell end the edit, move the focus and
 * schedule the next edit through the event loop.
 */
#include "tree/VirtualStringTree.h"

#include "tree/VTEdit.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTimer>

namespace korvanta {

TVirtualStringTree::TVirtualStringTree(QWidget* Parent) : TBaseVirtualTree(Parent) {}

// Gives an empty string for a null Node, without calling the handler, and also when the handler
// leaves the text untouched.
QString TVirtualStringTree::Text(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType) const {
    QString text;
    if (Node)
        DoGetText(Node, Column, TextType, text);
    return text;
}

void TVirtualStringTree::DoGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType,
                                   QString& CellText) const {
    const auto busy = Busy("OnGetText");
    // Handlers get the tree to work with, as every event's Sender.
    auto* self = const_cast<TVirtualStringTree*>(this);
    CallHandler("OnGetText", OnGetText, self, Node, Column, TextType, CellText);
}

void TVirtualStringTree::DoPaintText(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                     vt::TVSTTextType TextType) {
    const auto busy = Busy("OnPaintText");
    CallHandler("OnPaintText", OnPaintText, this, Canvas, Node, Column, TextType);
}

QString TVirtualStringTree::CellText(PVirtualNode Node, TColumnIndex Column,
                                     vt::TVSTTextType TextType) const {
    return Text(Node, Column, TextType);
}

void TVirtualStringTree::DoNewText(PVirtualNode Node, TColumnIndex Column, const QString& Text) {
    CallHandler("OnNewText", OnNewText, this, Node, Column, Text);
}

void TVirtualStringTree::DoGetHint(PVirtualNode Node, TColumnIndex Column,
                                   vt::TVTTooltipLineBreakStyle& LineBreakStyle, QString& HintText) {
    CallHandler("OnGetHint", OnGetHint, this, Node, Column, LineBreakStyle, HintText);
}

namespace {

// One slot shared by all string trees. The QPointer turns null when the tree in it is destroyed,
// so the slot never dangles.
QPointer<TVirtualStringTree>& LastFocusedStringTreeSlot() {
    static QPointer<TVirtualStringTree> tree;
    return tree;
}

} // namespace

void TVirtualStringTree::focusInEvent(QFocusEvent* Event) {
    LastFocusedStringTreeSlot() = this;
    TBaseVirtualTree::focusInEvent(Event);
}

// The tree stays recorded after the focus moves to another kind of widget. The result is nullptr
// until a string tree first gets the focus, and again once the recorded one is destroyed.
TVirtualStringTree* LastFocusedStringTree() {
    return LastFocusedStringTreeSlot();
}

// At most one column ends up with coFixed: the first visible one, or none when FixedColumn is
// false. If column 0 is hidden and first is 1, column 0 loses the flag and column 1 gets it. Call
// it again after the first visible column changes, since the flag stays with the column that has
// it.
void SetTvFixedColumn(bool FixedColumn, TBaseVirtualTree* Tv) {
    if (!Tv)
        return;
    Tv->FixedColumn = FixedColumn;
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    const TColumnIndex first = columns.GetFirstVisibleColumn();
    for (int i = 0; i < columns.Count(); ++i) {
        TVirtualTreeColumn& column = *columns.Items(i);
        const bool fixed = FixedColumn && i == first;
        if (column.Options().testFlag(vt::TVTColumnOption::coFixed) != fixed)
            column.SetOptions(column.Options().setFlag(vt::TVTColumnOption::coFixed, fixed));
    }
    Tv->viewport()->update();
}

QString GetTvCellText(TBaseVirtualTree* Tv, PVirtualNode Node, TColumnIndex Column) {
    // The cast gives nullptr for a null Tv as well as for a tree of another class, so both yield
    // an empty string.
    const auto* tree = qobject_cast<TVirtualStringTree*>(Tv);
    return tree && Node ? tree->Text(Node, Column) : QString();
}

void SetTvShowBackground(TBaseVirtualTree* Tv, bool Show) {
    if (Tv)
        Tv->SetPaintOptions(Tv->PaintOptions().setFlag(vt::TVTPaintOption::toShowBackground, Show));
}

void LoadTvBackground(TBaseVirtualTree* Tv, const QString& Name, int Mode) {
    Q_UNUSED(Name);
    Q_UNUSED(Mode);
    if (!Tv)
        return;
    // Hidden first, so that each early return below leaves the tree without a background; only a
    // picture that loaded turns it on again.
    SetTvShowBackground(Tv, false);
    if (Tv->BackgroundFilename.isEmpty() || !QFileInfo::exists(Tv->BackgroundFilename))
        return;
    const QImage picture(Tv->BackgroundFilename);
    if (picture.isNull())
        return;
    Tv->SetBackground(picture);
    SetTvShowBackground(Tv, true);
}

namespace {

// The edit of the next cell starts once the event loop has deleted the closed editor; a tree that
// went meanwhile or started another edit is left alone.
void StartTvEditLater(TBaseVirtualTree* Tv) {
    // Tv as context object makes Qt drop the call if the tree is destroyed first. Node and column
    // are read when the timer fires, so the edit opens wherever the focus is by then.
    QTimer::singleShot(0, Tv, [tree = QPointer<TBaseVirtualTree>(Tv)] {
        PVirtualNode node = tree ? tree->FocusedNode() : nullptr;
        if (node && !tree->IsEditing())
            tree->EditNode(node, tree->FocusedColumn());
    });
}

} // namespace

// With visible columns 0, 1 and 2, going forward from column 2 leads to column 0 of the next
// visible row, and going backward from column 0 leads to column 2 of the previous one. Backward
// wraps from the first row to the last; forward stops after the last cell and calls OnTabEnd.
void MoveTvEditToNextCell(TBaseVirtualTree* Tv, bool Backward) {
    if (!Tv || !Tv->IsEditing())
        return;
    // The edit has to end before the new one is due, because StartTvEditLater's callback does
    // nothing while the tree is still editing.
    Tv->EndEditNode();
    Tv->setFocus();
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    const TColumnIndex focused = Tv->FocusedColumn();
    if (Backward) {
        Tv->ClearSelection();
        const TColumnIndex previous = columns.GetPreviousVisibleColumn(focused);
        if (previous >= 0) {
            Tv->SetFocusedColumn(previous);
        } else {
            PVirtualNode node = Tv->GetPreviousVisible(Tv->FocusedNode());
            Tv->SetFocusedNode(node ? node : Tv->GetLastVisible());
            Tv->SetFocusedColumn(columns.GetLastVisibleColumn());
        }
        StartTvEditLater(Tv);
    } else {
        const TColumnIndex next = columns.GetNextVisibleColumn(focused);
        if (next >= 0) {
            Tv->SetFocusedColumn(next);
            StartTvEditLater(Tv);
        } else if (PVirtualNode node = Tv->GetNextVisible(Tv->FocusedNode())) {
            Tv->SetFocusedNode(node);
            Tv->SetFocusedColumn(columns.GetFirstVisibleColumn());
            StartTvEditLater(Tv);
            Tv->ClearSelection();
        } else {
            // Past the last cell: the owner decides what comes next, and no row stays selected.
            Tv->ClearSelection();
            if (auto* tree = qobject_cast<TVirtualStringTree*>(Tv); tree && tree->OnTabEnd)
                tree->OnTabEnd(tree);
            // Leaves without scheduling an edit and skips the selection below, which would select
            // the last row again.
            return;
        }
    }
    // The focus is read back instead of reusing the node asked for, as an OnFocusChanging handler
    // may have refused the move.
    if (PVirtualNode node = Tv->FocusedNode())
        Tv->SetSelected(node, true);
}

// True means the key is used up, either by an OnEditTab handler that returned true or by the move
// to the next cell. False, when no cell editor has the focus or its tree isn't editing, leaves Tab
// to the caller.
bool HandleTvEditTab(bool Backward) {
    auto* editor = qobject_cast<TVTEdit*>(QApplication::focusWidget());
    if (!editor || !editor->Tree()->IsEditing())
        return false;
    if (auto* tree = qobject_cast<TVirtualStringTree*>(editor->Tree());
        tree && tree->OnEditTab && tree->OnEditTab(tree, Backward))
        return true;
    MoveTvEditToNextCell(editor->Tree(), Backward);
    return true;
}

} // namespace korvanta
