/*
 * Keeps the items of a combo edit as "|"-separated lines and works out which one is picked and
 * what text belongs to it, with no widget involved. AddItem fixes the order of the fields; the
 * look-ups read them back by number through Field, so both must change together. Picks pass
 * through SetItemIndex, which applies the rules for open lists, disabled items and pick mode. The
 * fill methods empty the list, append their lines and pick along the way, and IsIDMode has to be
 * set before the first pick because it shapes Text. Clear leaves ItemIndex and Text alone, so the
 * date lists reset those themselves.
 */
#include "ComboEditItems.h"

#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/Tokenizer.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace korvanta {

QStringList TComboEditItems::SplitFields(const QString& Line, const QString& Separators) {
    QStringList fields;
    TTokenizer tokenizer(Line, Separators, 1);
    while (!tokenizer.TokenEnd())
        fields << tokenizer.TokenNext();
    return fields;
}

QString TComboEditItems::Field(int Index, int N) const {
    if (Index < 0 || Index >= Items.size() || N < 0)
        return {};
    // The text between the N-th and the next "|": what the tokenizer's field N is, without
    // splitting the whole line (every look-up walks all lines).
    const QString& line = Items[Index];
    // For "Meier|4711|" and N = 1, start moves to 6 and the next "|" is at 10, so four characters
    // are returned. For N = 2, start equals the length of the line and the result is empty.
    qsizetype start = 0;
    for (int field = 0; field < N; ++field) {
        start = line.indexOf(u'|', start);
        if (start < 0)
            return {};
        ++start;
    }
    const qsizetype end = line.indexOf(u'|', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}

int TComboEditItems::ImageIndex(int Index) const {
    return StrToLongDef(Field(Index, 3), 0);
}

void TComboEditItems::AddItem(const QString& Caption, const QString& HiddenValue, const QString& Hint,
                              int ImageIndex, QObject* Object, bool Enabled, const QString& ExtraColumns) {
    // The line holds only the registry number, with 0 for no object. The items therefore neither
    // own the object nor keep it alive.
    const quint32 object = Object ? ObjectRegistry().IdOf(Object) : 0;
    Items << QStringList{Caption,
                         HiddenValue,
                         Hint,
                         QString::number(ImageIndex),
                         QString::number(object),
                         Enabled ? QStringLiteral("1") : QStringLiteral("0"),
                         ExtraColumns}
                 .join(u'|');
    // In check mode the third field doubles as the check mark, and joinChecked tests the same "1".
    // Adding the checked captions "A" and "B" to an empty Text gives "A" and then "A,B" with the
    // default delimiter.
    if (PickMode == TComboEditPickMode::cepCheckMode && Hint == u"1")
        Text = Text.isEmpty() ? Caption : Text + CheckedDelimiter + Caption;
}

void TComboEditItems::Sort() {
    std::stable_sort(Items.begin(), Items.end(), [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
}

int TComboEditItems::IndexOf(const QString& aText) const {
    for (int i = 0; i < Items.size(); ++i)
        if (Caption(i).compare(aText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TComboEditItems::IndexOfObject(QObject* aObject) const {
    // Items without an object store "0", so null is turned away before any number is compared.
    if (!aObject)
        return -1;
    const QString id = QString::number(ObjectRegistry().IdOf(aObject));
    for (int i = 0; i < Items.size(); ++i)
        if (Field(i, 4) == id)
            return i;
    return -1;
}

QObject* TComboEditItems::ObjectOfField(const QString& Field) {
    const int id = StrToLongDef(Field, 0);
    // Text that is no number becomes 0 and so ends as none, without asking the registry.
    return id > 0 ? ObjectRegistry().ObjectOf(quint32(id)) : nullptr;
}

QObject* TComboEditItems::SelectedObjectOfIndex(int aIndex) const {
    return ObjectOfField(Field(aIndex, 4));
}

void TComboEditItems::SetField(int Index, int N, const QString& Value) {
    if (Index < 0 || Index >= Items.size() || N < 0)
        return;
    QString& line = Items[Index];
    // Replaced in place, so a trailing "|" of the line stays.
    qsizetype start = 0;
    for (int field = 0; field < N; ++field) {
        const qsizetype separator = line.indexOf(u'|', start);
        if (separator < 0) {
            // The line ends before field N, so the missing separators are added first. For "a|b"
            // and N = 3 the loop stops at field 1, two "|" are appended and the line becomes
            // "a|b||" plus Value.
            line += QString(N - field, u'|');
            line += Value;
            return;
        }
        start = separator + 1;
    }
    // An empty field has end equal to start, so the replacement inserts Value without removing
    // anything.
    qsizetype end = line.indexOf(u'|', start);
    if (end < 0)
        end = line.size();
    line.replace(start, end - start, Value);
}

void TComboEditItems::SetItemIndex(int Value) {
    if (DroppedDown)
        return;
    // This test has to come before ItemEnabled, which reads a missing field as enabled and would
    // let an index outside the list through to the text.
    if (Value < 0 || Value >= Items.size()) {
        ItemIndex = Value;
        return;
    }
    if (!ItemEnabled(Value))
        return;
    ItemIndex = Value;
    // In check mode Text lists the checked captions, so a pick moves ItemIndex only.
    if (PickMode != TComboEditPickMode::cepNormal)
        return;
    const QString hidden = HiddenValue(Value);
    Text = hidden.isEmpty() || IsIDMode ? Caption(Value) : Caption(Value) + u'|' + hidden;
}

void TComboEditItems::ChangeItemIndexOverHiddenValue(const QString& aHiddenValue) {
    for (int i = 0; i < Items.size(); ++i)
        if (HiddenValue(i).compare(aHiddenValue, Qt::CaseInsensitive) == 0) {
            // The search ends at the first match even if SetItemIndex refuses it; a disabled match
            // leaves the previous pick and text in place.
            SetItemIndex(i);
            return;
        }
    SetItemIndex(-1);
    // SetItemIndex(-1) does not touch Text, so it is emptied separately.
    Text.clear();
}

void TComboEditItems::SelectRowOverString(const QString& S) {
    const int index = IndexOf(S);
    if (index >= 0) {
        SetItemIndex(index);
        return;
    }
    // Set directly, so free text drops the pick even while DroppedDown is set, when SetItemIndex
    // would do nothing.
    ItemIndex = -1;
    Text = S;
}

QString TComboEditItems::GetID() const {
    if (PickMode == TComboEditPickMode::cepCheckMode)
        return GetCheckedHiddenValueString();
    return ItemIndex >= 0 && ItemIndex < Items.size() ? HiddenValue(ItemIndex) : QString();
}

// An ID that is not found leaves the pick and the text as they were, unlike
// ChangeItemIndexOverHiddenValue. In check mode only ItemIndex moves; the check marks in the third
// fields stay.
void TComboEditItems::SetID(const QString& aID) {
    if (PickMode == TComboEditPickMode::cepNormal) {
        for (int i = 0; i < Items.size(); ++i)
            if (HiddenValue(i) == aID) {
                SetItemIndex(i);
                return;
            }
        return;
    }
    const QStringList ids = SplitFields(aID, QStringLiteral(";"));
    for (int i = 0; i < Items.size(); ++i)
        if (ids.contains(HiddenValue(i), Qt::CaseInsensitive)) {
            SetItemIndex(i);
            return;
        }
}

QString TComboEditItems::joinChecked(int FieldIndex) const {
    QString joined;
    for (int i = 0; i < Items.size(); ++i)
        if (Field(i, 2) == u"1")
            joined += Field(i, FieldIndex) + CheckedDelimiter;
    // One character off the end: the delimiter is one character long.
    joined.chop(joined.isEmpty() ? 0 : 1);
    return joined;
}

QString TComboEditItems::GetCheckedString() const {
    return joinChecked(0);
}

QString TComboEditItems::GetCheckedHiddenValueString() const {
    return joinChecked(1);
}

void TComboEditItems::FillItems(const QString& aItems, const QString& SelectedID, bool SelectFirstItem,
                                bool aIsIDMode) {
    Clear();
    // Set before the loop because SetItemIndex reads it to build Text. "Red|1|5;Blue|2" with
    // SelectedID "2" stores "Red|1||5|0|1|" and "Blue|2||0|0|1|", picks index 1 and sets Text to
    // "Blue|2", or to "Blue" in ID mode.
    IsIDMode = aIsIDMode;
    for (const QString& part : SplitFields(aItems, QStringLiteral(";"))) {
        const QStringList fields = SplitFields(part);
        AddItem(fields.value(0), fields.value(1), QString(), StrToLongDef(fields.value(2), 0), nullptr, true,
                QString());
        // An empty SelectedID matches an item without a hidden value, since a missing field reads
        // as empty.
        if (SelectedID.compare(fields.value(1), Qt::CaseInsensitive) == 0)
            SetItemIndex(int(Items.size()) - 1);
    }
    // Runs after the loop, so the first item wins over a match of SelectedID.
    if (SelectFirstItem && !Items.isEmpty())
        SetItemIndex(0);
}

void TComboEditItems::startDateList() {
    SetItemIndex(-1);
    IsIDMode = true;
    Text.clear();
    Clear();
}

void TComboEditItems::addDate(const QString& Caption, double Date, int Picture, bool Select) {
    // Date 0 stands for no date and gets an empty hidden value, which Date_ turns back into 0.
    const QString hidden = Date == 0 ? QString() : FormatDateTime(FormatSettings().ShortDateFormat, Date);
    AddItem(Caption, hidden, QString(), Picture, nullptr, true, QString());
    if (Select)
        SetItemIndex(int(Items.size()) - 1);
}

void TComboEditItems::FillDays(double FromDay, double UntilDay, double SelectDay) {
    startDateList();
    // Both ends are included, and a FromDay after UntilDay leaves the list empty. The selection
    // compares whole days, so a time of day in SelectDay does not matter.
    for (double d = FromDay; d <= UntilDay; d = AddDays(1, d))
        addDate(FormatDateTime(QStringLiteral("dd/mm/yyyy"), d), d, ImageIndexDay,
                std::floor(SelectDay) == std::floor(d));
}

void TComboEditItems::FillWeekDays(int SelectDay) {
    startDateList();
    for (int day = 1; day <= 7; ++day) {
        // These items carry no hidden value; the position alone encodes the day. SelectDay 3 picks
        // index 2, and WeekDay returns 2 + 1 = 3. A SelectDay outside 1 to 7 picks nothing.
        AddItem(WeekDayName(day, true), QString(), QString(), ImageIndexMonth, nullptr, true, QString());
        if (day == SelectDay)
            SetItemIndex(day - 1);
    }
}

void TComboEditItems::FillMonths(double FromMonth, double UntilMonth, double SelectMonth) {
    startDateList();
    // Only the first item keeps the day of FromMonth; the step starts from the first of the month.
    // From 15 January to 10 March the hidden dates are 15 January, 1 February and 1 March.
    for (double d = FromMonth; d <= UntilMonth; d = AddMonths(1, GetFirstDayOfMonth(d)))
        addDate(FormatDateTime(QStringLiteral("mm-yyyy"), d), d, ImageIndexMonth,
                GetFirstDayOfMonth(SelectMonth) == GetFirstDayOfMonth(d));
}

void TComboEditItems::FillQuartale(double FromQuartal, double UntilQuartal, double SelectQuartal) {
    startDateList();
    // Steps like FillMonths, by quarter: from 15 February to 1 July gives 15 February, 1 April and
    // 1 July.
    for (double d = FromQuartal; d <= UntilQuartal; d = AddMonths(3, GetFirstDayOfQuartal(d)))
        addDate(QuartalToText(true, QStringLiteral("-"), false, d), d, ImageIndexMonth,
                GetFirstDayOfQuartal(SelectQuartal) == GetFirstDayOfQuartal(d));
}

void TComboEditItems::FillQuartaleQ_YYYY(double FromQuartal, double UntilQuartal, double SelectQuartal,
                                         int aImageIndex) {
    startDateList();
    // Both ends are moved to the first day of their quarter, so each hidden date is such a day and
    // the selection can compare with d directly.
    const double until = GetFirstDayOfQuartal(UntilQuartal);
    for (double d = GetFirstDayOfQuartal(FromQuartal); d <= until; d = AddMonths(3, GetFirstDayOfQuartal(d)))
        addDate(QuartalToText(false, QStringLiteral("-"), true, d), d, aImageIndex,
                GetFirstDayOfQuartal(SelectQuartal) == d);
}

void TComboEditItems::FillYears(double FromYear, double UntilYear, double SelectYear) {
    startDateList();
    // UntilYear may be any date in the last year wanted, as d is always a 1 January. The selection
    // compares exactly, so SelectYear has to be a 1 January without a time.
    for (double d = GetFirstDayOfYear(FromYear); d <= UntilYear; d = AddYears(1, d))
        addDate(FormatDateTime(QStringLiteral("yyyy"), d), d, ImageIndexYear, d == SelectYear);
}

double TComboEditItems::Date_() const {
    double date = 0;
    if (ItemIndex < 0 || ItemIndex >= Items.size() || !TryStrToDate(HiddenValue(ItemIndex), date))
        return 0;
    return date;
}

double TComboEditItems::Quartal() const {
    return QuartalStrToDate(AnsiString(Text));
}

double TComboEditItems::Year() const {
    bool ok = false;
    // The whole text must be the number. "2023|01.01.2023" would fail, so the lists of FillYears
    // depend on ID mode keeping the hidden date out of Text.
    const int year = Text.trimmed().toInt(&ok);
    if (!ok || year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return EncodeDate(year, 1, 1);
}

int TComboEditItems::WeekDay() const {
    return ItemIndex >= 0 && ItemIndex < 7 && ItemIndex < Items.size() ? ItemIndex + 1 : 0;
}

} // namespace korvanta
