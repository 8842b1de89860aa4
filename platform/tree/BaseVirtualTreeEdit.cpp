// TBaseVirtualTree: editing a cell in place.
#include "tree/BaseVirtualTree.h"

#include "drawing/FontConvert.h"
#include "tree/VTEdit.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace korvanta {

// Opens an editor over one cell and gives it the focus. A foreign node or a column out of range
// throws, while a cell that may not be edited just returns false. The edit ends later through
// EndEditNode, which hands the text on, or CancelEditNode, which drops it.
bool TBaseVirtualTree::EditNode(PVirtualNode Node, TColumnIndex Column, QChar FirstChar) {
    if (!Node || !m_Store->IsValidNode(Node))
        throw EVirtualTreeError(QStringLiteral("EditNode: the node is not one of this tree"));
    const int count = m_Header->Columns()->Count();
    // With 3 columns, -1 to 2 pass; with none, -1 alone does.
    if (Column < NoColumn || Column >= count)
        throw EVirtualTreeError(
            QStringLiteral("EditNode: column %1 out of range -1..%2").arg(Column).arg(count - 1));
    m_EditTimer.stop();
    // The open edit is stored, not cancelled, and this happens before the checks below, so a
    // refused new edit still ends the old one.
    if (m_Editor)
        EndEditNode();
    const TColumnIndex column = Column == NoColumn && count > 0 ? m_Header->MainColumn() : Column;
    const TVirtualTreeColumn* item = m_Header->Columns()->Items(column);
    // DoEditing stands last, so OnEditing is asked only about cells that pass the other tests.
    if (!m_MiscOptions.testFlag(vt::TVTMiscOption::toEditable) || m_Store->IsDisabled(Node) ||
        !Settled().FullyVisible(Node) || (item && !item->Visible()) || !DoEditing(Node, column))
        return false;
    if (!m_InReset)
        scrollTo(IndexOf(Node, column), EnsureVisible);
    m_Editor = new TVTEdit(*this, Node, column);
    m_Editor->setFont(ToQFont(*m_Font));
    m_Editor->setText(CellText(Node, column, vt::TVSTTextType::ttNormal));
    m_Editor->selectAll();
    PlaceEditor();
    m_Editor->show();
    m_Editor->setFocus(Qt::OtherFocusReason);
    // Typed into the editor, so it replaces the selected text as the user's key would.
    if (!FirstChar.isNull()) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(FirstChar));
        QCoreApplication::sendEvent(m_Editor, &key);
    }
    // Focus and key handlers may already have closed the editor, and CloseEditor sets the member
    // to null.
    return m_Editor != nullptr;
}

// Over the cell's text, from the picture or check box on to the cell's end.
void TBaseVirtualTree::PlaceEditor() {
    if (!m_Editor)
        return;
    const QRect cell = GetDisplayRect(m_Editor->Node(), m_Editor->Column(), false);
    // Hides the editor without ending the edit: m_Editor and its text stay.
    if (cell.isEmpty()) {
        m_Editor->hide();
        return;
    }
    TCellLayout layout = CellLayout(m_Editor->Node(), m_Editor->Column(), cell);
    PlaceContent(layout, m_Editor->Node(), m_Editor->Column());
    // One pixel left of the text but not outside the cell: text at 60 in a cell from 40 gives 59,
    // text at 40 gives 40.
    const int left = std::max(cell.left(), layout.Text.left() - 1);
    m_Editor->setGeometry(QRect(QPoint(left, cell.top()), cell.bottomRight()));
}

void TBaseVirtualTree::CloseEditor() {
    // Cleared first, because the focus change and hiding below can lead back to EditorFocusLost,
    // which then finds no editor and does not end the edit twice.
    TVTEdit* editor = std::exchange(m_Editor, nullptr);
    if (!editor)
        return;
    // The tree takes the focus back before the editor goes, so that it never goes elsewhere.
    if (editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editor->hide();
    // It may be inside its own key or focus event.
    editor->deleteLater();
}

bool TBaseVirtualTree::EndEditNode() {
    if (!m_Editor)
        return false;
    // Node, column and text are read before CloseEditor gives the editor up.
    PVirtualNode node = m_Editor->Node();
    const TColumnIndex column = m_Editor->Column();
    const QString text = m_Editor->text();
    CloseEditor();
    // If the node was deleted during the edit, the text is dropped and no handler runs, yet the
    // result is still true.
    if (m_Store->IsValidNode(node)) {
        DoNewText(node, column, text);
        DoEdited(node, column);
    }
    return true;
}

void TBaseVirtualTree::CancelEditNode() {
    if (!m_Editor)
        return;
    const TColumnIndex column = m_Editor->Column();
    CloseEditor();
    DoEditCancelled(column);
}

// Leaving the editor stores the text as EndEditNode does. If the editor has the focus again by
// now, the edit goes on.
void TBaseVirtualTree::EditorFocusLost() {
    if (m_Editor && !m_Editor->hasFocus())
        EndEditNode();
}

bool TBaseVirtualTree::DoEditing(PVirtualNode Node, TColumnIndex Column) {
    bool allowed = true;
    CallHandler("OnEditing", OnEditing, this, Node, Column, allowed);
    return allowed;
}

// Empty at this level: without an override the typed text goes nowhere and OnEdited alone tells of
// the edit.
void TBaseVirtualTree::DoNewText(PVirtualNode, TColumnIndex, const QString&) {}

void TBaseVirtualTree::DoEdited(PVirtualNode Node, TColumnIndex Column) {
    CallHandler("OnEdited", OnEdited, this, Node, Column);
}

void TBaseVirtualTree::DoEditCancelled(TColumnIndex Column) {
    CallHandler("OnEditCancelled", OnEditCancelled, this, Column);
}

} // namespace korvanta
