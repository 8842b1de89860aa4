#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>
#include <QStringList>

class QObject;

namespace korvanta {

// A fixed table of 141 Windows locales, one row each: "code;language;country;code page;abbreviation"
// ("0407;German;Germany;1252;DEU"), the code as four lower-case hex digits. A row's display name is
// its language, " (", its country and ")": "German (Germany)". Indices count from 0; codes compare
// exactly, names without regard to case. Main thread only.
class TCountriesManager : private TCountedObject {
public:
    TCountriesManager();

    const QStringList& CountryList() const { return m_countryList; }

    // For a valid index: aCode and aName (the display name) set, true; otherwise both unchanged.
    bool CodeAndNameOfIndex(int Index, QString& aCode, QString& aName) const;
    // Empty text for an invalid index.
    QString CodeOfIndex(int Index) const;
    // The row's language, followed by " (country)" unless OnlyName.
    QString NameOfIndex(int Index, bool OnlyName) const;
    // The code of the first row whose display name equals aName; empty when none.
    QString CodeOfName(const QString& aName) const;
    // The first row with that code: its display name with Complete, else its language alone.
    QString NameOfCode(const QString& aCode, bool Complete) const;
    // -1 when no row has the code.
    int IndexOfCountyCode(const QString& aCode) const;
    // The display names, joined by ";".
    QString Names() const;
    // "display name|code" of every row, joined by ";".
    QString NamesAndCodesToString() const;
    QString ItemsToString() const { return NamesAndCodesToString(); }
    // Appends every display name to Items (not cleared first) and sets the combo box's published
    // "ItemIndex" to the row of ActiveCountryCode. Nothing without a combo box or item list.
    void FillCombobox(QObject* aCombobox, QStringList* Items, const QString& ActiveCountryCode) const;
    QString CodeOfGerman() const { return QStringLiteral("0407"); }
    // A new copy of the table.
    static QStringList GetCountryList();

private:
    QStringList m_countryList;
};

TCountriesManager& CountriesManager();

} // namespace korvanta
