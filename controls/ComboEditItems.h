#pragma once

#include "ImageListIndexes.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace korvanta {

namespace ComboEditItemsTypes {
Q_NAMESPACE
// Normal: one item is picked, its caption is the text. Check mode: the checked captions joined.
enum TComboEditPickMode : int { cepNormal, cepCheckMode };
Q_ENUM_NS(TComboEditPickMode)
} // namespace ComboEditItemsTypes
using namespace ComboEditItemsTypes;

// The pictures of the date lists (ImageIndexDay, ImageIndexMonth, ImageIndexYear) are in
// ImageListIndexes.h.

// The items and selection of the program's combo edit, without a window: the item lines
// "Caption|HiddenValue|Hint|ImageIndex|Object|Enabled|Extra...", the picked item and the text the
// edit shows for it. Fields split as the tokenizer does with skip width 1 (empty fields count, a
// trailing "|" starts none); missing fields read empty, numbers that are none read 0. The object
// field is an object-registry number: a number never becomes a pointer, and an unknown or stale
// one reads as none. The edit applies Text and decides whether its OnChange sees the change.
//
//   TComboEditItems items;
//   items.AddItem("Meier", "4711", {}, 0, nullptr, true, {});
//   items.SetItemIndex(0);   // Text "Meier|4711" (or "Meier" with IsIDMode)
//   items.GetID();           // "4711"
class TComboEditItems {
public:
    // The fields of a line, split at any of Separators.
    static QStringList SplitFields(const QString& Line, const QString& Separators = QStringLiteral("|"));
    // Field N (from 0) of item Index; empty outside the list or the line.
    QString Field(int Index, int N) const;
    QString Caption(int Index) const { return Field(Index, 0); }
    QString HiddenValue(int Index) const { return Field(Index, 1); }
    int ImageIndex(int Index) const;
    // "0" disables; empty and anything else enable.
    bool ItemEnabled(int Index) const { return Field(Index, 5) != QStringLiteral("0"); }
    // Field N (from 0) of item Index becomes Value; the other fields and separators stay, missing
    // ones are added empty. Nothing outside the list.
    void SetField(int Index, int N, const QString& Value);
    // The object an object field names: a live registry number above 0; else none.
    static QObject* ObjectOfField(const QString& Field);

    // Appends the seven fields (so without extra columns the line ends with "|"); in check mode a
    // Hint "1" adds the caption to the text.
    void AddItem(const QString& Caption, const QString& HiddenValue, const QString& Hint, int ImageIndex,
                 QObject* Object, bool Enabled, const QString& ExtraColumns);
    // Empties the items; ItemIndex and Text stay.
    void Clear() { Items.clear(); }
    // Whole lines regardless of case (so in effect by caption); equal lines keep their order.
    void Sort();
    // The first caption equal to aText regardless of case; -1 for none.
    int IndexOf(const QString& aText) const;
    // The first item holding the object; -1 for none or null.
    int IndexOfObject(QObject* aObject) const;
    QObject* SelectedObject() const { return SelectedObjectOfIndex(ItemIndex); }
    QObject* SelectedObjectOfIndex(int aIndex) const;

    // Ignored while dropped down; an index outside the list is taken without touching the text;
    // a disabled item changes nothing; in normal mode the text becomes the caption (with "|" and
    // the hidden value unless IsIDMode or the value is empty).
    void SetItemIndex(int Value);
    // The first item whose hidden value equals aHiddenValue regardless of case; none: -1 and an
    // empty text.
    void ChangeItemIndexOverHiddenValue(const QString& aHiddenValue);
    // The first item whose caption equals S regardless of case; none: -1 and the text S.
    void SelectRowOverString(const QString& S);
    // Normal mode: the selected hidden value. Check mode: the checked hidden values.
    QString GetID() const;
    // Normal mode: the first hidden value equal to aID (case counts). Check mode: the first item
    // whose hidden value is among aID's ";"-separated values, regardless of case.
    void SetID(const QString& aID);
    // Check mode: the captions (hidden values) of the items whose third field is "1", joined by
    // CheckedDelimiter.
    QString GetCheckedString() const;
    QString GetCheckedHiddenValueString() const;
    // Rebuilds the items from "Caption|Hidden|Picture;..." and selects the item whose hidden value
    // is SelectedID (the last match), or with SelectFirstItem the first.
    void FillItems(const QString& aItems, const QString& SelectedID, bool SelectFirstItem, bool aIsIDMode);

    // The date lists: each empties the selection, the text and the items, turns IsIDMode on and
    // gives every item its date in the short date form as hidden value.
    void FillDays(double FromDay, double UntilDay, double SelectDay);
    // Day 1 "Montag" to 7 "Sonntag"; SelectDay selects that day.
    void FillWeekDays(int SelectDay);
    void FillMonths(double FromMonth, double UntilMonth, double SelectMonth);
    void FillQuartale(double FromQuartal, double UntilQuartal, double SelectQuartal);
    void FillQuartaleQ_YYYY(double FromQuartal, double UntilQuartal, double SelectQuartal, int aImageIndex);
    void FillYears(double FromYear, double UntilYear, double SelectYear);
    // The selected hidden value as a date; 0 for none.
    double Date_() const;
    double Month() const { return Date_(); }
    // The text as a quarter ("2023-4", "4/2023"): its first day; 0 for anything else.
    double Quartal() const;
    // 1 January of the year in the text; raises EConvertError for a text that is no year 1 to 9999.
    double Year() const;
    // The selected day of FillWeekDays, 1 to 7; 0 for none.
    int WeekDay() const;

    QStringList Items;
    TComboEditPickMode PickMode = TComboEditPickMode::cepNormal;
    bool IsIDMode = false;
    QString CheckedDelimiter = QStringLiteral(",");
    bool DroppedDown = false;
    int ItemIndex = -1;
    QString Text;

private:
    void startDateList();
    void addDate(const QString& Caption, double Date, int Picture, bool Select);
    QString joinChecked(int Field) const;
};

} // namespace korvanta
