/*
 * Fills combo boxes with the texts of a KBV table and selects the entry belonging to a code. The
 * three public functions differ only in the table type and share one template, which needs Count,
 * GetItem, Text and Code of it.
 */
#include "KBVComboBoxes.h"

#include "KBVManager.h"

#include <QComboBox>

namespace korvanta {

namespace {

template <class TTabelle>
void kbvFillComboBox(const TTabelle& Tabelle, QComboBox* ComboBox, const QString& Code) {
    if (!ComboBox)
        return;
    ComboBox->clear();
    // Stays null until an entry has the code, so the first match counts; with an empty or unknown
    // code the index becomes -1 and nothing is selected.
    QString text;
    for (int i = 0; i < Tabelle.Count(); ++i) {
        ComboBox->addItem(Tabelle.GetItem(i)->Text());
        if (text.isNull() && !Code.isEmpty() && Tabelle.GetItem(i)->Code() == Code)
            text = Tabelle.GetItem(i)->Text();
    }
    // By its text, so that a sorted combo (TComboBox's Sorted) finds it too.
    ComboBox->setCurrentIndex(
        text.isNull() ? -1 : ComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

void FillFachgruppenToComboBox(const TKBVFachgruppen& Tabelle, QComboBox* ComboBox, const QString& Code) {
    kbvFillComboBox(Tabelle, ComboBox, Code);
}

void FillFacharztgruppenToComboBox(const TKBVFacharztgruppen& Tabelle, QComboBox* ComboBox,
                                   const QString& Code) {
    kbvFillComboBox(Tabelle, ComboBox, Code);
}

void FillDerudiTypenToComboBox(const TKBVDerudiTypen& Tabelle, QComboBox* ComboBox, const QString& Code) {
    kbvFillComboBox(Tabelle, ComboBox, Code);
}

} // namespace korvanta
