/*
 * Implements a combo box whose mouse handling can be switched off in parts and whose list can be
 * filled with consecutive months. The three Qt mouse overrides pass events to the base class only
 * while their flag is on or in design mode. FillMonthRange links each item to an object holding
 * its date text, which ItemDateText reads back.
 */
#include "inputs/MouseComboBox.h"

#include "ComboEditItems.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <QMouseEvent>

namespace korvanta::userforms {

namespace {

// Width of the drop-down button a left press may hit without raising OnMouseDown.
constexpr int mouseComboBoxButtonWidth = 18;

} // namespace

TCustomMouseComboBox::TCustomMouseComboBox(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TCustomMouseComboBox"), Owner) {
    SetWantPrint(true);
}

QString TCustomMouseComboBox::ItemText() const {
    TComboEditItems items;
    items.Items = Items();
    return ItemIndex() >= 0 ? items.Caption(ItemIndex()) : QString();
}

void TCustomMouseComboBox::SetItemText(const QString& Value) {
    const int index = ItemIndex();
    if (index < 0 || index >= Items().size() || ItemText() == Value)
        return;
    TComboEditItems items;
    items.Items = Items();
    items.SetField(index, 0, Value);
    SetItems(items.Items);
}

void TCustomMouseComboBox::FillMonthRange(const QString& FromDate, int MonthCount, bool ShortNames) {
    // The items go before their objects are deleted, so none is left pointing at a freed one. A
    // FromDate that does not parse then leaves the list empty.
    Clear();
    for (QObject* text : FMonthTexts)
        delete text;
    FMonthTexts.clear();
    double date = 0;
    if (!TryStrToDate(FromDate, date))
        return;
    const TFormatSettings& settings = FormatSettings();
    for (int i = 1; i <= MonthCount && date > 0; ++i) {
        int year = 0;
        int month = 0;
        int day = 0;
        DecodeDate(date, year, month, day);
        const QStringList& names = ShortNames ? settings.ShortMonthNames : settings.LongMonthNames;
        // The parent frees the object together with the combo box; FMonthTexts lets the next
        // filling delete it earlier.
        auto* text = new QObject(this);
        text->setProperty("Text", DateToStr(date));
        FMonthTexts.push_back(text);
        // The name list counts from 0, months from 1. Starting in November 2024, a MonthCount of 3
        // gives items for November 2024, December 2024 and January 2025.
        AddItem(names.value(month - 1) + u' ' + LongToStr(year), {}, {}, -1, text, true, {});
        date = AddMonths(1, date);
    }
}

QString TCustomMouseComboBox::ItemDateText(int Index) const {
    const QObject* text = SelectedObjectOfIndex(Index);
    return text ? text->property("Text").toString() : QString();
}

void TCustomMouseComboBox::DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos) {
    // With a ClientWidth of 100, x from 82 up is the button and returns here; 81 still reaches the
    // base class.
    if (!EditMode() && Button == vcl::TMouseButton::mbLeft &&
        Pos.x() >= ClientWidth() - mouseComboBoxButtonWidth)
        return;
    TTvComboEdit::DoMouseDown(Button, Shift, Pos);
}

void TCustomMouseComboBox::mousePressEvent(QMouseEvent* Event) {
    if (FInheritedMouseDown || EditMode())
        TTvComboEdit::mousePressEvent(Event);
}

void TCustomMouseComboBox::mouseMoveEvent(QMouseEvent* Event) {
    if (FInheritedMouseMove || EditMode())
        TTvComboEdit::mouseMoveEvent(Event);
}

void TCustomMouseComboBox::mouseReleaseEvent(QMouseEvent* Event) {
    if (FInheritedMouseUp || EditMode())
        TTvComboEdit::mouseReleaseEvent(Event);
}

} // namespace korvanta::userforms
