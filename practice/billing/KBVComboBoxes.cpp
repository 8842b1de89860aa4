#include "billing/KBVComboBoxes.h"

#include "billing/KBVManager.h"
#include "core/Strings.h"
#include "widgets/ComboBox.h"

#include <QComboBox>

namespace korvanta {

namespace {

template <class TTabelle>
void kbvFillComboBox(const TTabelle& Tabelle, QComboBox* ComboBox, const QString& Code) {
    if (!ComboBox)
        return;
    // The standard controls' combo takes its items through Items, which keeps a sorted one sorted.
    TStrings* items = nullptr;
    if (auto* standard = qobject_cast<TComboBox*>(ComboBox))
        items = standard->Items();
    if (items)
        items->Clear();
    else
        ComboBox->clear();
    QString text;
    for (int i = 0; i < Tabelle.Count(); ++i) {
        if (items)
            items->Add(Tabelle.GetItem(i)->Text());
        else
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
