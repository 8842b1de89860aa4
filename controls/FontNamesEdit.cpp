/*
 * Loads the font family list once, while the edit is being constructed, and passes it row by row
 * to the combo base.
 */
#include "FontNamesEdit.h"

#include <QFontDatabase>

#include <algorithm>

namespace korvanta {

TFontNamesEdit::TFontNamesEdit(ComponentCore* Owner) : TTvComboEdit(Owner) {
    SetWantKeyScroll(true);
    ReadFonts();
}

void TFontNamesEdit::ReadFonts() {
    QStringList families = QFontDatabase::families();
    // Stable, so names that differ only in case keep the order the database gave.
    std::stable_sort(families.begin(), families.end(), [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    for (const QString& family : std::as_const(families))
        AddItem(family, QString(), QString(), -1, nullptr, true, QString());
}

} // namespace korvanta
