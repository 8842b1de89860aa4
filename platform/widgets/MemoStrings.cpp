/*
 * Presents the editor's plain text as a list by splitting it on each read and writing the joined
 * whole back on each change; during an update both work on a gathered copy instead.
 */
#include "widgets/MemoStrings_p.h"

#include <QPlainTextEdit>

namespace korvanta {

TMemoStrings::TMemoStrings(QPlainTextEdit& Edit) : TStrings(&Edit), FEdit(Edit) {}

QStringList TMemoStrings::LinesOf(const QString& PlainText) {
    // A text of a, LF, b, LF splits into a, b and an empty part, which is dropped; an empty text
    // gives no lines.
    QStringList lines = PlainText.split(QLatin1Char('\n'));
    if (lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList TMemoStrings::lines() const {
    return FGathering ? FGathered : LinesOf(FEdit.toPlainText());
}

void TMemoStrings::store(const QStringList& Lines) {
    if (FGathering)
        FGathered = Lines;
    else if (const QString text = Lines.join(QLatin1Char('\n')); text != FEdit.toPlainText())
        FEdit.setPlainText(text);
}

void TMemoStrings::Put(int Index, const QString& S) {
    QStringList all = lines();
    all[Index] = S;
    store(all);
}

void TMemoStrings::InsertItem(int Index, const QString& S, const QVariant&) {
    QStringList all = lines();
    all.insert(Index, S);
    store(all);
}

void TMemoStrings::DeleteItem(int Index) {
    QStringList all = lines();
    all.removeAt(Index);
    store(all);
}

void TMemoStrings::ClearItems() {
    store({});
}

void TMemoStrings::SetUpdateState(bool Updating) {
    if (Updating) {
        // Read before the flag is set, as lines() would otherwise return the old FGathered.
        FGathered = lines();
        FGathering = true;
    } else {
        // Reset first, so that store writes to the document and not back into the list.
        FGathering = false;
        store(FGathered);
        FGathered.clear();
    }
}

} // namespace korvanta
