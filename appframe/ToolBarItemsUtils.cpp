/*
 * Carries changes of the toolbar table to the live controls. The row setters defined here store a
 * value, pass it to the bound button by property name and raise the change; the setters of the
 * look do the same for the bound bar through setLook. Button, bar and action are weak pointers
 * that may be null, so values are stored with or without a control. The GUID lookups lead
 * ChangeActionValue and ChangeShortOverShortCutGUID to the row they update.
 */
#include "ToolBarItemsUtils.h"

#include "ItemTables.h"
#include "core/Color.h"
#include "core/Font.h"
#include "runtime/Globals.h"

#include <QVariant>

#include <functional>

namespace korvanta {

namespace {
constinit GlobalSlot<TToolBarItems> g_toolBarItems;

// Sets a property the object's class declares; never adds a dynamic one to a foreign object.
void toolBarSetDeclared(QObject* Target, const char* Name, const QVariant& Value) {
    // Property names are case-sensitive: "visible" is the one of a Qt widget, "Visible" that of a
    // bar of the component layer.
    if (Target && Target->metaObject()->indexOfProperty(Name) >= 0)
        Target->setProperty(Name, Value);
}

// The font of a bound bar of the component layer; null for any other object.
TFont* toolBarFont(QObject* Bar) {
    // Without a Font property the QVariant is invalid and yields null, which qobject_cast passes
    // on.
    return Bar ? qobject_cast<TFont*>(Bar->property("Font").value<QObject*>()) : nullptr;
}

void toolBarSetFontStyle(QObject* Bar, vcl::TFontStyle Style, bool On) {
    // Only the one flag is changed: bold switched on for an italic font gives bold and italic.
    if (TFont* font = toolBarFont(Bar))
        font->SetStyle(font->Style().setFlag(Style, On));
}
} // namespace

TToolBarItems& ToolBarItems() {
    return g_toolBarItems.Get();
}

// ---- TToolBarItem -----------------------------------------------------------------------------------

QObject* TToolBarItem::toolButton() const {
    // Tested by class name, which also accepts derived classes and needs no widget header here.
    return FButton && FButton->inherits("QToolButton") ? FButton.data() : nullptr;
}

void TToolBarItem::SetCaption(const AnsiString& Value) {
    if (FCaption == Value)
        return;
    // Stored before button and action are told, so a call coming back with the same text would end
    // at the comparison above.
    FCaption = Value;
    toolBarSetDeclared(toolButton(), "text", Value.toQString());
    if (FAction)
        FAction->SetCaption(Value.toQString());
    Change();
}

void TToolBarItem::SetHint(const AnsiString& Value) {
    if (FHint == Value)
        return;
    FHint = Value;
    toolBarSetDeclared(toolButton(), "toolTip", Value.toQString());
    if (FAction)
        FAction->SetHint(Value.toQString());
    Change();
}

void TToolBarItem::SetImageIndex(int Value) {
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    // QToolButton itself has no such property; only a derived button that declares ImageIndex
    // takes the value.
    toolBarSetDeclared(toolButton(), "ImageIndex", Value);
    Change();
}

void TToolBarItem::SetEnabled(bool Value) {
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    toolBarSetDeclared(toolButton(), "enabled", Value);
    Change();
}

void TToolBarItem::SetChecked(bool Value) {
    const bool changed = FChecked != Value;
    FChecked = Value;
    if (QObject* button = toolButton()) {
        // Compared with the button, not with the old FChecked, as the button can be switched
        // without the row. If it is already down while FChecked is false, SetChecked(true) stores
        // the value and raises nothing.
        if (button->property("checked").toBool() != Value) {
            button->setProperty("checked", Value);
            Change();
        }
    } else if (!FButton && changed) {
        Change();
    }
}

void TToolBarItem::SetVisible(bool Value) {
    if (FVisible != Value) {
        FVisible = Value;
        Change();
    }
    // Outside the comparison on purpose: SetButton only stores the pointer, so setting the same
    // value again brings a newly bound button in line.
    toolBarSetDeclared(FButton, "visible", Value);
}

// ---- TToolBarItems ----------------------------------------------------------------------------------

TToolBarItems::TToolBarItems(QObject* parent) : TIDCollection(TItemClass::Of<TToolBarItem>(), parent) {
    // Assigned directly, since the setters would compare with fields that have no value yet.
    // Initialisize repeats these defaults, so a change belongs in both places.
    FToolBarColor = 0xEDF5FB;
    FToolBarFontColor = clWindowText;
    FVisible = true;
    FToolBarFontSize = 8;
    FToolBarFontName = QStringLiteral("Ms Sans Serif");
    FToolBarFontBold = false;
    FToolBarFontItalic = false;
}

TToolBarItem* TToolBarItems::Add() {
    return static_cast<TToolBarItem*>(TIDCollection::Add());
}

TToolBarItem* TToolBarItems::Items(int Index) const {
    return static_cast<TToolBarItem*>(TIDCollection::Items(Index));
}

void TToolBarItems::Clear() {
    ClearAndChange();
}

// Only a changed value reaches the bar. SetToolBar just stores the pointer, so a bar bound later
// does not receive the look stored before.
template <class T, class Apply> void TToolBarItems::setLook(T& Field, const T& Value, Apply apply) {
    if (Field == Value)
        return;
    Field = Value;
    if (FToolBar)
        apply(FToolBar.data());
    Change();
}

void TToolBarItems::SetToolBarColor(int Value) {
    // The lambda may capture by reference because setLook runs it before returning.
    setLook(FToolBarColor, Value, [&](QObject* bar) { toolBarSetDeclared(bar, "Color", Value); });
}

void TToolBarItems::SetToolBarFontColor(int Value) {
    setLook(FToolBarFontColor, Value, [&](QObject* bar) {
        if (TFont* font = toolBarFont(bar))
            font->SetColor(Value);
    });
}

void TToolBarItems::SetVisible(bool Value) {
    setLook(FVisible, Value, [&](QObject* bar) { toolBarSetDeclared(bar, "Visible", Value); });
}

void TToolBarItems::SetToolBarFontSize(int Value) {
    setLook(FToolBarFontSize, Value, [&](QObject* bar) {
        if (TFont* font = toolBarFont(bar))
            font->SetSize(Value);
    });
}

void TToolBarItems::SetToolBarFontName(const QString& Value) {
    setLook(FToolBarFontName, Value, [&](QObject* bar) {
        if (TFont* font = toolBarFont(bar))
            font->SetName(Value);
    });
}

void TToolBarItems::SetToolBarFontBold(bool Value) {
    setLook(FToolBarFontBold, Value,
            [&](QObject* bar) { toolBarSetFontStyle(bar, vcl::TFontStyle::fsBold, Value); });
}

void TToolBarItems::SetToolBarFontItalic(bool Value) {
    setLook(FToolBarFontItalic, Value,
            [&](QObject* bar) { toolBarSetFontStyle(bar, vcl::TFontStyle::fsItalic, Value); });
}

void TToolBarItems::Initialisize() {
    // Goes through the setters, so each value that differs reaches the bar and raises its own
    // change: from size 10 and bold, with the rest at default, two changes follow.
    SetToolBarColor(0xEDF5FB);
    SetToolBarFontColor(clWindowText);
    SetVisible(true);
    SetToolBarFontSize(8);
    SetToolBarFontName(QStringLiteral("Ms Sans Serif"));
    SetToolBarFontBold(false);
    SetToolBarFontItalic(false);
}

int TToolBarItems::IndexOfCaption(const AnsiString& aCaption) const {
    return IndexOfItemText(*this, std::mem_fn(&TToolBarItem::Caption), aCaption);
}

int TToolBarItems::IndexOfName(const AnsiString& aName) const {
    return IndexOfItemText(*this, std::mem_fn(&TToolBarItem::Name), aName);
}

int TToolBarItems::IndexOfShortCut(const QString& aHotKey) const {
    for (int i = 0; i < Count(); ++i) {
        if (ShortCutHasText(Items(i)->ShortCut(), aHotKey))
            return i;
    }
    return -1;
}

TToolBarItem* TToolBarItems::FindToolBarItemOverActionGUID(const AnsiString& aActionGUID) const {
    // Yields a single row, so ChangeActionValue updates one button per action.
    const int index = IndexOfItemText(*this, std::mem_fn(&TToolBarItem::ActionGUID), aActionGUID);
    return index < 0 ? nullptr : Items(index);
}

TToolBarItem* TToolBarItems::FindToolBarItemOverShortCutGUID(const AnsiString& aShortCutGUID) const {
    const int index = IndexOfItemText(*this, std::mem_fn(&TToolBarItem::ShortCutGUID), aShortCutGUID);
    return index < 0 ? nullptr : Items(index);
}

void TToolBarItems::ChangeActionValue(const TActionItem* aActionItem, TActionWatValue Wat) {
    if (!aActionItem)
        return;
    TToolBarItem* item = FindToolBarItemOverActionGUID(aActionItem->GUID());
    // An action need not have a button; the call then ends without effect.
    if (!item)
        return;
    CopyActionValue(*item, *aActionItem, Wat);
}

bool TToolBarItems::ChangeShortOverShortCutGUID(const AnsiString& aShortCutGUID, const QString& OldShortCut,
                                                const QString& NewShortCut) {
    Q_UNUSED(OldShortCut);
    TToolBarItem* item = FindToolBarItemOverShortCutGUID(aShortCutGUID);
    if (!item)
        return false;
    item->SetShortCut(TextToShortCut(NewShortCut));
    // True means that a row was found, even if it already had this shortcut.
    return true;
}

} // namespace korvanta
