/*
 * Carries a changed control's value into the bound object's property and finds fields whose text
 * can't be read as a value. The sender's class decides how the value is read and which typed
 * setter of PropManager gets it, with Obj and PropName from the control's binding as the target.
 * Date text is read the same way for writing and for checking, so a date reported as invalid is
 * one that was not written. The helper keeps no state of its own between calls.
 */
#include "DynControlsUtils.h"

#include "ValidationRule.h"
#include "os/ShellManager.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QPointer>
#include <QWidget>

namespace korvanta {

namespace {

// Takes the binding rather than the control, so edits, memos and combo boxes with unrelated widget
// bases can share it.
void writeText(const TDynBinding& Control, const QString& Value) {
    PropManager().SetPropertyStr(Control.Obj, Control.PropName, AnsiString(Value));
}

void writeInt(const TDynBinding& Control, int Value) {
    PropManager().SetPropertyInt(Control.Obj, Control.PropName, Value);
}

} // namespace

void TDynHelper::OnControlsChange(QObject* Sender) {
    // None of the tested classes derives from another, so the order of the branches is free. A
    // null Sender fails every cast and ends in the last branch.
    if (auto* edit = qobject_cast<TDynEdit*>(Sender)) {
        writeText(*edit, Trim(edit->Text()));
        // Runs after the write and does not hold it back: the property already has the new text
        // when the rule looks at the edit.
        edit->ValidationRule->Validate(edit);
    } else if (auto* intEdit = qobject_cast<TDynIntEdit*>(Sender)) {
        writeInt(*intEdit, StrToLongDef(Trim(intEdit->Text()), 0));
        intEdit->ValidationRule->Validate(intEdit);
    } else if (auto* richEdit = qobject_cast<TDynRichEdit*>(Sender)) {
        writeText(*richEdit, Trim(richEdit->Text()));
    } else if (auto* dateEdit = qobject_cast<TDynDateEdit*>(Sender)) {
        // Read as leaving the field completes it ("01032020" is the 1 March 2020).
        const QString text = Trim(dateEdit->Text());
        double date = 0;
        // An empty text skips the parsing and writes 0. A text that is no date, such as
        // "31.02.2020", writes nothing, so the property keeps its previous value.
        if (text.isEmpty() || TryStrToDate(InsertDotInDate(text), date))
            PropManager().SetPropertyFloat(dateEdit->Obj, dateEdit->PropName, date);
    } else if (auto* checkBox = qobject_cast<TDynCheckBox*>(Sender)) {
        PropManager().SetPropertyBool(checkBox->Obj, checkBox->PropName, checkBox->Checked());
    } else if (auto* radioGroup = qobject_cast<TDynRadioGroup*>(Sender)) {
        writeInt(*radioGroup, radioGroup->ItemIndex());
    } else if (auto* comboBox = qobject_cast<TDynIndexComboBox*>(Sender)) {
        writeInt(*comboBox, comboBox->ItemIndex());
    } else if (auto* spinEdit = qobject_cast<TDynSpinEdit*>(Sender)) {
        // An emptied field leaves the property as it was instead of writing a number nobody typed.
        if (!spinEdit->Text().isEmpty())
            writeInt(*spinEdit, spinEdit->Value());
    } else if (auto* picker = qobject_cast<TDynDateTimePicker*>(Sender)) {
        PropManager().SetPropertyFloat(picker->Obj, picker->PropName, picker->DateTime());
    } else if (auto* comboEdit = qobject_cast<TDynTvComboEdit*>(Sender)) {
        // In check mode the text shows captions, so the checked string is written instead.
        writeText(*comboEdit, comboEdit->ComboEditPickMode() == cepCheckMode ? comboEdit->GetCheckedString()
                                                                             : comboEdit->Text());
    } else if (auto* idComboEdit = qobject_cast<TDynTvIDComboEdit*>(Sender)) {
        writeText(*idComboEdit, idComboEdit->GetID());
    } else if (auto* folderEdit = qobject_cast<TDynFolderEdit*>(Sender)) {
        writeText(*folderEdit, folderEdit->Text());
    } else if (auto* fontEdit = qobject_cast<TDynFontNamesEdit*>(Sender)) {
        writeText(*fontEdit, fontEdit->Text());
    } else if (auto* colorPanel = qobject_cast<TDynColorPickPanel*>(Sender)) {
        writeInt(*colorPanel, colorPanel->ForeColor());
    } else {
        // The class name as the program knows it, without our namespace.
        QString name = Sender ? QString::fromLatin1(Sender->metaObject()->className()) : QString();
        // "korvanta::TDynLabel" has its last colon at index 9, so the name starts at 10. Without a
        // colon, -1 + 1 keeps the whole name.
        name = name.mid(name.lastIndexOf(u':') + 1);
        ShellManager().ShowMessage(QStringLiteral("TDynHelper.OnControlsChange: Objekt nicht erkannt! ") +
                                   name);
    }
}

QString TDynHelper::InputError(const QObject* Control) {
    if (const auto* dateEdit = qobject_cast<const TDynDateEdit*>(Control)) {
        const QString text = Trim(dateEdit->Text());
        double date = 0;
        if (!text.isEmpty() && !TryStrToDate(InsertDotInDate(text), date))
            return QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(text);
    } else if (const auto* intEdit = qobject_cast<const TDynIntEdit*>(Control)) {
        const QString text = Trim(intEdit->Text());
        bool ok = false;
        // The comma runs toInt first, then tests the flag it set: "12a" gives the message, "12"
        // does not.
        if (!text.isEmpty() && (text.toInt(&ok), !ok))
            return QStringLiteral("Die Zahl \"%1\" ist ungültig.").arg(text);
    } else if (const auto* spinEdit = qobject_cast<const TDynSpinEdit*>(Control)) {
        const QString text = Trim(spinEdit->Text());
        bool ok = false;
        if (!text.isEmpty() && (text.toInt(&ok), !ok))
            return QStringLiteral("Die Zahl \"%1\" ist ungültig.").arg(text);
    }
    return {};
}

QWidget* TDynHelper::FirstInputError(const QWidget& Container, QString& Message) {
    // The search is recursive, so fields inside nested panels and group boxes are found too.
    for (QWidget* field : Container.findChildren<QWidget*>()) {
        Message = InputError(field);
        if (!Message.isEmpty())
            return field;
    }
    return nullptr;
}

TDynHelper& DynHelper() {
    static TDynHelper helper;
    return helper;
}

void DeleteChildWidgets(QWidget& Container) {
    QList<QPointer<QObject>> children;
    for (QObject* child : Container.children())
        children << child;
    for (const QPointer<QObject>& child : children) {
        // A child already freed by an earlier delete reads as null here and is skipped. Children
        // that are not widgets, such as a layout, stay.
        if (child && child->isWidgetType())
            delete child.data();
    }
}

} // namespace korvanta
