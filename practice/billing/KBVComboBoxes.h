#pragma once

#include <QString>

class QComboBox;

// The KBV key tables in combo boxes (the standard controls' TComboBox or any QComboBox): the
// combo's items are replaced by the table's texts in table order, and the entry of the code to
// select is picked, as code setting ItemIndex does (none for an empty code or one the table
// lacks). Without a combo box nothing happens.
namespace korvanta {

class TKBVDerudiTypen;
class TKBVFacharztgruppen;
class TKBVFachgruppen;

void FillFachgruppenToComboBox(const TKBVFachgruppen& Tabelle, QComboBox* ComboBox, const QString& Code);
void FillFacharztgruppenToComboBox(const TKBVFacharztgruppen& Tabelle, QComboBox* ComboBox,
                                   const QString& Code);
void FillDerudiTypenToComboBox(const TKBVDerudiTypen& Tabelle, QComboBox* ComboBox, const QString& Code);

} // namespace korvanta
