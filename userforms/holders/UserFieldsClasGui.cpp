/*
 * Puts a user form's columns on screen as single input controls and carries values between them
 * and a TUserColumnValues list. CreateUserFieldsToForm builds one control per shown column and
 * hangs the column on it as its tag object. The other functions find the column again through that
 * tag, and its index picks the entry in the value list. Filling and clearing go from values to
 * controls, while OnChangeUserFields and OnExitUserFields take the control that sent the event and
 * write through PutValue. New controls come up without their values, so FillFormControls has to
 * run after a build.
 */
#include "holders/UserFieldsClasGui.h"

#include "CheckBoxEx.h"
#include "ComboMonthCalender.h"
#include "ControlUtils.h"
#include "Currency.h"
#include "DateTimeEdit.h"
#include "DynControlsUtils.h"
#include "ProgramImageList.h"
#include "controls/SpinEditEx.h"
#include "core/EventDetachScope.h"
#include "core/Font.h"
#include "runtime/Clock.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "widgets/Label.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace korvanta {

namespace {

// The column a built field carries; null for any other control or a column that is gone.
TUserColumnField* userFieldColumnOf(QObject* Control) {
    // The tag is set in userFieldPlace. Labels never get a column there, so the loops over a
    // parent's children pass them by.
    const ComponentCore* component = AsComponent(Control);
    return component ? qobject_cast<TUserColumnField*>(component->TagObject()) : nullptr;
}

// A Boolean shows the column name as the check box's own text, and the other two types get no
// control at all.
bool userFieldHasLabel(TUserColumnFieldType Type) {
    return Type != uftBoolean && Type != uftNone && Type != uftBitmap;
}

bool userFieldIsEditType(TUserColumnFieldType Type) {
    return Type == uftString || Type == uftFloat;
}

// With one of these helps a text or float column becomes a combo edit instead of a plain edit.
bool userFieldHasHelpList(TCellHelpComponent Help) {
    return Help == chcAccountList || Help == chcInterRun || Help == chcContacts;
}

// "Caption;Hidden;Image;(unused);Check" per line; any checked line switches to check mode.
void userFieldFillInterRunList(TTvComboEdit& Edit, const QString& List) {
    // Check mode belongs to the whole list, so it can be set only after the last line is read.
    // Short lines are allowed: "A;1" gives caption A, hidden text 1, an empty check part and image
    // -1.
    bool anyChecked = false;
    // Splitting on "\r\n" as well as "\n" keeps a stray "\r" out of the last part, which may be
    // the check mark. Blank lines add no entry.
    for (const QString& line :
         List.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u';');
        const auto part = [&](int I) { return I < parts.size() ? parts[I] : QString(); };
        anyChecked = anyChecked || IsJaText(part(4));
        Edit.AddItem(part(0), part(1), {}, StrToLongDef(part(2), -1), nullptr, true, {});
    }
    Edit.SetComboEditPickMode(anyChecked ? cepCheckMode : cepNormal);
}

// The look every field shares: owner, parent, name, font, column, bounds.
void userFieldPlace(ControlCore& Control, ControlCore* aParent, const TFont* aFont, const QString& Name,
                    TUserColumnField& Field, int Left, int Top, int Height) {
    // Needs a control that already exists; a null font leaves the control its own. Callers that
    // want another colour must set it afterwards, because the last step here makes it clWindow.
    Control.SetParent(aParent);
    Control.SetName(Name);
    if (aFont)
        Control.Font()->Assign(*aFont);
    Control.SetTagObject(&Field);
    // Asked first because Qt's setProperty would otherwise add a dynamic property of that name to
    // a control that doesn't declare it.
    if (Control.Self().metaObject()->indexOfProperty("ForeignObj") >= 0)
        Control.Self().setProperty("ForeignObj", QVariant::fromValue<QObject*>(&Field));
    Control.SetBounds(Left, Top, Field.ColumnWidht(), Height);
    Control.SetColor(clWindow);
}

// Callers pass the same control twice, once for each of the two base classes whose setters are
// needed.
void userFieldFrameless(TCustomEdit& Edit, TFramedControl& Framed) {
    Edit.SetBorderStyle(vcl::TBorderStyle::bsNone);
    Framed.SetRoundedRect(true);
}

// The zero bounds are only provisional: the caller must follow with userFieldPlace, which gives
// position, width and height.
TDynTvComboEdit* userFieldComboEdit(ComponentCore* aForm, ControlCore* aParent, const QString& Items,
                                    TComboEditPickMode PickMode) {
    auto* edit = new TDynTvComboEdit(aForm, 0, 0, 0, false, Items, {}, ImageList16x16(), nullptr, {}, aParent,
                                     nullptr, PickMode, false);
    edit->SetDefaultNodeHeight(23);
    edit->SetIsIDMode(true);
    edit->SetBorderStyle(vcl::TBorderStyle::bsNone);
    return edit;
}

void userFieldSetText(QWidget* Control, const QString& Text) {
    SetControlTextSilent(Control, Text, false);
}

// The currency edit formats what it is given; the silent setters would only set its text.
void userFieldSetAmount(TCurrency& Currency, double Value) {
    // Two guards are needed, one for the OnChange callback and one for Qt's signals. Both end with
    // the function, so the amount set here isn't taken for input by the user, and later typing is
    // reported again.
    const EventDetachScope<TNotifyEvent> silent(Currency.OnChange);
    const QSignalBlocker blocker(&Currency);
    Currency.SetValue(Value);
}

} // namespace

// Works in two passes: it removes the fields of an earlier build, then lays the shown columns out
// from left to right, breaking lines at aLargeWidth. UserColumnValues is used only for the handler
// that fills account and contact lists. The change handler is attached to a control after its
// initial text or state is set, so building doesn't report changes.
void CreateUserFieldsToForm(TUserColumnFields& Fields, ComponentCore* aForm, ControlCore* aParent,
                            const TFont* aFont, int aLeft, int aLargeWidth, int aSmallWidht, int StartTop,
                            TUserColumnFieldsThema UserColumnFieldsThema, QObject* aObj,
                            TNotifyEvent aOnChange, TNotifyEvent aOnExit,
                            const TUserColumnValues* UserColumnValues) {
    Q_UNUSED(aSmallWidht)
    Q_UNUSED(UserColumnFieldsThema)
    Q_UNUSED(aObj)
    // Freeing one may free others it owns, so the scan starts again after each.
    for (bool freed = true; freed;) {
        freed = false;
        // Stops at the first child freed, since the child count and positions are then out of
        // date. The outer loop ends with a pass that frees nothing.
        for (int i = 0; i < aParent->ControlCount() && !freed; ++i) {
            ControlCore* child = aParent->Controls(i);
            // Inputs are recognised by their name prefix and labels by their hint, as labels are
            // named "UserLabel" plus a number. Both marks must match what is set further down, or
            // old controls stay behind under the new ones.
            if (child->Name().startsWith(QLatin1String("UserControl")) ||
                child->Hint() == QLatin1String("AutoLabel")) {
                child->Free();
                freed = true;
            }
        }
    }

    // The handlers outlive nothing: they reach the list only while it lives.
    const QPointer<TUserColumnFields> fields(&Fields);
    // The list is captured as a QPointer, which turns null when the list is destroyed, so a late
    // mouse event on a remaining control does nothing.
    const TMouseEvent onMouseDown = [fields](QObject* Sender, vcl::TMouseButton Button,
                                             vcl::TShiftState Shift, int X, int Y) {
        if (fields)
            fields->OnUserFieldsOnMouseDown(Sender, int(Button), int(Shift.toInt()), X, Y);
    };
    const TKeyEvent onKeyDown = [fields](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        if (fields)
            fields->OnUserFieldsOnKeyDown(Sender, Key, int(Shift.toInt()));
    };

    int left = aLeft;
    int rowTop = StartTop;
    const TLabel* lastLabel = nullptr;
    for (int i = 0; i < Fields.Count(); ++i) {
        TUserColumnField& field = *Fields.GetItem(i);
        const TUserColumnFieldType type = field.UserColumnFieldType();
        // Skipped columns still count in i. If the second of three columns is hidden, the third is
        // still "UserControl2" and still uses value 2.
        if (!field.ShowInForm() || type == uftNone || type == uftBitmap)
            continue;
        const QString value = Fields.GetValue(UserColumnValues, i);
        // A column may reach 6 pixels past aLargeWidth. With aLargeWidth 400 and left 300, a width
        // of 106 ends at 406 and stays, while 107 starts a new line. The step down is the label
        // height, a gap of 2, the tallest input of 27 and 12 between lines: 56 for a label 15
        // high. Without a label so far there is no height to measure, so no break is made.
        if (lastLabel && field.ColumnWidht() + left > aLargeWidth + 6) {
            rowTop += lastLabel->Height() + 2 + 27 + 12;
            left = aLeft;
        }
        if (userFieldHasLabel(type)) {
            auto* label = new TLabel(aForm);
            label->SetParent(aParent);
            label->SetName(QStringLiteral("UserLabel%1").arg(i));
            if (aFont)
                label->Font()->Assign(*aFont);
            label->SetLeft(left);
            label->SetTop(rowTop);
            label->SetText(field.Name() + u':');
            // This hint is only the mark by which the next build finds the label, so it is kept
            // from being displayed.
            label->SetHint(QStringLiteral("AutoLabel"));
            label->SetShowHint(false);
            label->SetTransparent(true);
            lastLabel = label;
        }
        // On the current line, under the last label's height.
        const int inputTop = rowTop + (lastLabel ? lastLabel->Height() : 0) + 2;
        // The number is the column index, and the prefix is what the removal pass looks for.
        const QString name = QStringLiteral("UserControl%1").arg(i);
        const TCellHelpComponent help = field.CellHelpComponent();

        ControlCore* control = nullptr;
        if (userFieldIsEditType(type) && !userFieldHasHelpList(help)) {
            auto* edit = new TDynEdit(aForm, left, inputTop, field.ColumnWidht(), false, {}, nullptr, {},
                                      aParent, nullptr, false);
            userFieldPlace(*edit, aParent, aFont, name, field, left, inputTop, 23);
            edit->SetReadOnly(field.ReadOnly());
            edit->OnChange = aOnChange;
            edit->OnMouseDown = onMouseDown;
            control = edit;
        } else if (userFieldIsEditType(type)) {
            TDynTvComboEdit* edit = userFieldComboEdit(aForm, aParent, {}, cepNormal);
            userFieldPlace(*edit, aParent, aFont, name, field, left, inputTop, 23);
            edit->SetReadOnly(field.ReadOnly());
            // Here the handler returns the entries as text, which is then parsed; without a
            // handler the list stays empty. The -1 stands in the row argument, as the form's
            // fields belong to no grid row.
            if (help == chcInterRun) {
                edit->SetImageList(ImageList16x16());
                QString list;
                if (Fields.OnFillDropDownList)
                    Fields.OnFillDropDownList(&Fields, i, -1, list);
                userFieldFillInterRunList(*edit, list);
            } else {
                // For accounts and contacts the handler gets the combo edit itself to fill,
                // together with the column's present value.
                if (Fields.OnFillDropDownListWithApplicationValues)
                    Fields.OnFillDropDownListWithApplicationValues(&Fields, i, edit, value);
                edit->SetDirectInput(false);
                edit->OnKeyDown = onKeyDown;
            }
            edit->OnChange = aOnChange;
            edit->OnMouseDown = onMouseDown;
            control = edit;
        } else if (type == uftInteger) {
            auto* spin = new TSpinEditEx(aForm);
            userFieldPlace(*spin, aParent, aFont, name, field, left, inputTop, 27);
            userFieldFrameless(*spin, *spin);
            spin->SetReadOnly(field.ReadOnly());
            spin->SetText({});
            spin->OnChange = aOnChange;
            spin->OnMouseDown = onMouseDown;
            control = spin;
        } else if (type == uftCurrency) {
            auto* currency = new TCurrency(aForm);
            userFieldPlace(*currency, aParent, aFont, name, field, left, inputTop, 27);
            userFieldFrameless(*currency, *currency);
            currency->SetReadOnly(field.ReadOnly());
            currency->SetText({});
            currency->OnChange = aOnChange;
            currency->OnMouseDown = onMouseDown;
            control = currency;
        } else if (type == uftBoolean) {
            auto* check = new TCheckBoxEx(aForm);
            // Set 2 pixels lower than the other inputs and left at its own height.
            userFieldPlace(*check, aParent, aFont, name, field, left, inputTop + 2, check->Height());
            // Has to follow userFieldPlace, which has just given the box the window colour.
            check->SetColor(clBtnFace);
            check->SetText(field.Name());
            check->SetChecked(false);
            // A check box reports its change through OnClick, so the change handler goes there.
            check->OnClick = aOnChange;
            check->OnMouseDown = onMouseDown;
            control = check;
        } else if (type == uftDate || type == uftTime) {
            auto* date = new TDateTimeEdit(aForm);
            // One control class serves both types. The mode chosen here later decides how
            // FillFormControls reads the text and what ClearFormControls puts in.
            date->SetDateTimeMode(type == uftDate ? TDateTimeEdit::DateTimeModeDate
                                                  : TDateTimeEdit::DateTimeModeTime);
            userFieldPlace(*date, aParent, aFont, name, field, left, inputTop, 27);
            userFieldFrameless(*date, *date);
            date->SetReadOnly(field.ReadOnly());
            date->SetText({});
            date->OnChange = aOnChange;
            control = date;
        } else {
            // The remaining types choose from the column's own UserItems.
            TDynTvComboEdit* combo =
                userFieldComboEdit(aForm, aParent, field.UserItems()->ToString(), cepNormal);
            userFieldPlace(*combo, aParent, aFont, name, field, left, inputTop, 23);
            combo->SetReadOnly(field.ReadOnly());
            combo->SetText({});
            combo->OnChange = aOnChange;
            combo->OnMouseDown = onMouseDown;
            control = combo;
        }
        // Each branch above has set control, so it can't be null here; a new branch must do the
        // same.
        control->OnExit = aOnExit;
        left += field.ColumnWidht() + 10;
    }
}

void UpdateUserFieldsWidth(TUserColumnFields& Fields, ComponentCore* aForm, ControlCore* aParent,
                           int aLargeWidth, int aSmallWidht) {
    Q_UNUSED(Fields)
    Q_UNUSED(aForm)
    Q_UNUSED(aParent)
    Q_UNUSED(aLargeWidth)
    Q_UNUSED(aSmallWidht)
}

// Looks only at the direct children of aParent. Without a value list the controls keep what they
// show.
void FillFormControls(const TUserColumnFields& Fields, ControlCore* aParent,
                      const TUserColumnValues* UserColumnValues) {
    Q_UNUSED(Fields)
    if (!UserColumnValues)
        return;
    for (int i = 0; i < aParent->ControlCount(); ++i) {
        ControlCore* child = aParent->Controls(i);
        QWidget* widget = &child->Widget();
        const TUserColumnField* field = userFieldColumnOf(widget);
        if (!field)
            continue;
        // Goes by the column's index, not the child's position, since labels and foreign controls
        // lie in between. A column beyond the end of the value list is shown as empty.
        const int index = field->Index();
        const QString text =
            index < UserColumnValues->Count() ? UserColumnValues->Items(index)->ColumnValue() : QString();
        if (auto* combo = qobject_cast<TDynTvComboEdit*>(widget)) {
            combo->SetID(text);
        } else if (qobject_cast<TDynEdit*>(widget) || qobject_cast<TCustomSpinEditEx*>(widget)) {
            userFieldSetText(widget, text);
        } else if (auto* currency = qobject_cast<TCurrency*>(widget)) {
            // Text that can't be read as a number is shown as 0.
            userFieldSetAmount(*currency, StrToFloatDefEx(text, 0));
        } else if (qobject_cast<TCheckBoxEx*>(widget)) {
            // Compared in upper case, so the yes word counts in any spelling of case; other text
            // clears the box.
            SetControlCheckedSilent(widget, UpperCase(text) == JaUpperWord);
        } else if (auto* date = qobject_cast<TDateTimeEdit*>(widget)) {
            double value = 0;
            const bool read = date->DateTimeMode() == TDateTimeEdit::DateTimeModeDate
                                  ? TryStrToDate(text, value)
                                  : TryStrToTime(text, value);
            // Text that doesn't read as a date or time empties the edit, so that no made-up date
            // appears.
            if (read)
                SetControlDateSilent(widget, value);
            else
                userFieldSetText(widget, {});
        } else {
            continue;
        }
        // Replacing the hint is harmless to a later rebuild, because inputs are found by name and
        // only labels by hint.
        child->SetHint(field->Description());
        child->SetShowHint(true);
    }
}

// Resets only what the controls show. The value list isn't passed in, and the stored values are
// not touched here.
void ClearFormControls(ControlCore* aParent) {
    // Read once, so that all date and time fields of the form agree.
    const double now = ToDateTime(Clock().Now());
    for (int i = 0; i < aParent->ControlCount(); ++i) {
        QWidget* widget = &aParent->Controls(i)->Widget();
        if (!userFieldColumnOf(widget))
            continue;
        if (qobject_cast<TDynTvComboEdit*>(widget)) {
            SetControlValueSilent(widget, {}, false, -1, 0);
        } else if (qobject_cast<TDynEdit*>(widget)) {
            userFieldSetText(widget, {});
        } else if (qobject_cast<TCustomSpinEditEx*>(widget)) {
            userFieldSetText(widget, QStringLiteral("0"));
        } else if (auto* currency = qobject_cast<TCurrency*>(widget)) {
            userFieldSetAmount(*currency, 0);
        } else if (qobject_cast<TCheckBoxEx*>(widget)) {
            SetControlCheckedSilent(widget, false);
        } else if (auto* date = qobject_cast<TDateTimeEdit*>(widget)) {
            // A date edit gets today and a time edit the present time. The whole part of the
            // number is the day and the fraction the time: 45000.75 gives day 45000 and 0.75,
            // which is 18:00.
            SetControlDateSilent(widget, date->DateTimeMode() == TDateTimeEdit::DateTimeModeDate
                                             ? double(qint64(now))
                                             : now - double(qint64(now)));
        }
    }
}

// Turns the sender's state into text and stores it under the column's index. A sender without a
// column, or a missing value list, changes nothing.
void OnChangeUserFields(TUserColumnFields& Fields, QObject* Sender, TUserColumnValues* UserColumnValues) {
    const TUserColumnField* field = userFieldColumnOf(Sender);
    if (!UserColumnValues || !field)
        return;
    QString text;
    if (auto* edit = qobject_cast<TDynEdit*>(Sender)) {
        text = field->CellHelpComponent() == chcAccountList ? QString() : edit->Text();
    } else if (auto* currency = qobject_cast<TCurrency*>(Sender)) {
        text = currency->Text();
    } else if (auto* check = qobject_cast<TCheckBoxEx*>(Sender)) {
        // FillFormControls recognises the yes word again when it sets the box.
        text = check->Checked() ? JaWord : NeinWord;
    } else if (auto* date = qobject_cast<TDateTimeEdit*>(Sender)) {
        const TUserColumnFieldType type = field->UserColumnFieldType();
        // The column's type decides, not the edit's mode. If it is neither date nor time, the
        // stored value stays as it is.
        if (type != uftDate && type != uftTime)
            return;
        // An empty edit has the value 0, which is no date the user gave.
        if (!date->Text().trimmed().isEmpty())
            text = type == uftDate ? DateToStr(date->Date()) : TimeToStr(date->Time());
    } else if (auto* spin = qobject_cast<TCustomSpinEditEx*>(Sender)) {
        text = QString::number(spin->Value());
    } else if (auto* combo = qobject_cast<TDynTvComboEdit*>(Sender)) {
        // The ID is stored, not the caption, which matches the SetID call in FillFormControls.
        text = combo->GetID();
    } else {
        // Leaving here keeps an unknown kind of control from overwriting the value with empty
        // text.
        return;
    }
    Fields.PutValue(-1, UserColumnValues, field->Index(), text);
}

// Shows the stored value again when a plain or spin edit is left. It reads from the value list and
// not from the control, so typed text must already have been stored by OnChangeUserFields, or it
// is replaced by the older value.
void OnExitUserFields(TUserColumnFields& Fields, QObject* Sender, TUserColumnValues* UserColumnValues) {
    const TUserColumnField* field = userFieldColumnOf(Sender);
    if (!UserColumnValues || !field)
        return;
    if (!qobject_cast<TDynEdit*>(Sender) && !qobject_cast<TCustomSpinEditEx*>(Sender))
        return;
    const QString value = Fields.GetValue(UserColumnValues, field->Index());
    Fields.PutValue(-1, UserColumnValues, field->Index(), value);
    // Set silently, so that showing the value doesn't start another change.
    userFieldSetText(qobject_cast<QWidget*>(Sender), value);
}

} // namespace korvanta
