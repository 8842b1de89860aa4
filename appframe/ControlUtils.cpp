/*
 * Sets the values of form controls from code without their handlers running, and also locks input
 * controls, closes drop-downs and measures status panels. The four typed setters go through
 * SetControlValueSilent, which blocks the Qt signals, detaches the layer event, offers the control
 * to the registered setters and only then falls back to the chain of casts in setSilently. The
 * list of registered setters is the one shared state, so a setter must be registered before the
 * first value that depends on it is set. The functions that lock controls and close drop-downs
 * walk the form's children afresh on each call.
 */
#include "ControlUtils.h"

#include "core/EventDetachScope.h"
#include "os/ShellManager.h"
#include "stream/PropManager.h"
#include "text/DateUtils.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/RadioGroup.h"

#include <QAbstractSlider>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

#include <optional>
#include <vector>

namespace korvanta {

namespace {

// The list is built on first use, so a setter may be registered from another file's static
// initialiser whatever the order of initialisation.
std::vector<TSilentValueSetter>& silentValueSetters() {
    static std::vector<TSilentValueSetter> setters;
    return setters;
}

// The event a layer control raises when its value is set by code, taken off for the scope.
struct SilentEventScope {
    // The first matching cast wins, so the general ControlCore test has to stay last. A control of
    // a kind named above it loses its OnChange for the scope and keeps its OnClick attached.
    explicit SilentEventScope(QWidget* Control) {
        if (auto* picker = dynamic_cast<TDateTimePicker*>(Control))
            detached.emplace(picker->OnChange);
        else if (auto* edit = dynamic_cast<TCustomEdit*>(Control))
            detached.emplace(edit->OnChange);
        else if (auto* memo = dynamic_cast<TMemo*>(Control))
            detached.emplace(memo->OnChange);
        else if (auto* combo = dynamic_cast<TComboBox*>(Control))
            detached.emplace(combo->OnChange);
        else if (auto* control = dynamic_cast<ControlCore*>(Control))
            detached.emplace(control->OnClick);
    }
    // Stays empty for a plain Qt widget, which has no layer event; there the signal blocker in
    // SetControlValueSilent does the work alone.
    std::optional<EventDetachScope<TNotifyEvent>> detached;
};

void setSilently(QWidget* Control, const QString& Text, bool Checked, int Index, double Value) {
    if (auto* radioGroup = dynamic_cast<TRadioGroup*>(Control)) {
        radioGroup->SetItemIndex(Index);
    } else if (auto* dateTime = qobject_cast<QDateTimeEdit*>(Control)) {
        // A plain Qt edit has no kind, so its display format decides: "HH:mm" shows no date
        // section and takes the time, while "dd.MM.yyyy HH:mm" takes the date and keeps the time
        // it had.
        const bool timeOnly = !(dateTime->displayedSections() & QDateTimeEdit::DateSections_Mask);
        if (auto* picker = dynamic_cast<TDateTimePicker*>(Control)) {
            // Value counts days, with the time of day as the fraction: 45000.75 gives a time
            // picker 0.75 and a date picker 45000.0.
            if (picker->Kind() == vcl::TDateTimeKind::dtkTime)
                picker->SetTime(Value - int(Value));
            else
                picker->SetDate(double(qint64(Value)));
        } else if (timeOnly) {
            dateTime->setTime(FromDateTime(Value).time());
        } else {
            dateTime->setDate(FromDateTime(Value).date());
        }
    } else if (auto* lineEdit = qobject_cast<QLineEdit*>(Control)) {
        lineEdit->setText(Text);
    } else if (auto* plainText = qobject_cast<QPlainTextEdit*>(Control)) {
        plainText->setPlainText(Text);
    } else if (auto* textEdit = qobject_cast<QTextEdit*>(Control)) {
        textEdit->setPlainText(Text);
    } else if (auto* checkBox = qobject_cast<QCheckBox*>(Control)) {
        checkBox->setChecked(Checked);
    } else if (auto* spinBox = qobject_cast<QSpinBox*>(Control)) {
        // "12" sets 12, but "12,5" is no whole number and falls back to Index, just as empty text
        // does. The spin box then clamps the number to its own range.
        bool ok = false;
        const int value = Text.toInt(&ok);
        spinBox->setValue(Text.isEmpty() || !ok ? Index : value);
    } else if (auto* doubleSpinBox = qobject_cast<QDoubleSpinBox*>(Control)) {
        doubleSpinBox->setValue(Value);
    } else if (auto* calendar = qobject_cast<QCalendarWidget*>(Control)) {
        calendar->setSelectedDate(FromDateTime(Value).date());
    } else if (auto* combo = qobject_cast<QComboBox*>(Control)) {
        if (!Text.isEmpty()) {
            // MatchFixedString compares whole items without regard to case, so "berlin" finds
            // "Berlin". If nothing is found, a combo box that is not editable keeps its selection.
            const int found = combo->findText(Text, Qt::MatchFixedString);
            if (found >= 0)
                combo->setCurrentIndex(found);
            // This must follow the change of index, which would otherwise overwrite the edit line
            // with the item's own spelling.
            if (combo->isEditable())
                combo->setEditText(Text);
        } else {
            // An Index of -1 clears the selection.
            combo->setCurrentIndex(Index);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(Control)) {
        list->setCurrentRow(Index);
    } else if (auto* radio = qobject_cast<QRadioButton*>(Control)) {
        radio->setChecked(Checked);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(Control)) {
        slider->setValue(Index);
    } else {
        // The last section after "::" is the bare class name, so "korvanta::TFoo" is shown as
        // "TFoo".
        ShellManager().ShowMessage(
            QStringLiteral("SVNE ist unbekannt! ") +
            QString::fromLatin1(Control->metaObject()->className()).section(QLatin1String("::"), -1));
    }
}

// QAbstractSpinBox takes in the date-time edits too. Sliders and push buttons are not listed, so
// SetFormControlsReadOnly leaves them usable.
bool isFormInputControl(const QWidget* Widget) {
    return qobject_cast<const QLineEdit*>(Widget) || qobject_cast<const QAbstractSpinBox*>(Widget) ||
           qobject_cast<const QComboBox*>(Widget) || qobject_cast<const QPlainTextEdit*>(Widget) ||
           qobject_cast<const QTextEdit*>(Widget) || qobject_cast<const QCheckBox*>(Widget) ||
           qobject_cast<const QRadioButton*>(Widget) || qobject_cast<const QListWidget*>(Widget) ||
           qobject_cast<const QToolButton*>(Widget) || qobject_cast<const QCalendarWidget*>(Widget);
}

// Date-time edits are spin boxes to Qt but are excluded here, so they get disabled even with
// UseReadOnly.
bool takesReadOnly(const QWidget* Widget) {
    return qobject_cast<const QLineEdit*>(Widget) || qobject_cast<const QPlainTextEdit*>(Widget) ||
           qobject_cast<const QTextEdit*>(Widget) ||
           (qobject_cast<const QAbstractSpinBox*>(Widget) && !qobject_cast<const QDateTimeEdit*>(Widget));
}

// The parts Qt builds inside an input control (a combo's or spin box's line edit) go with it.
bool insideInputControl(const QWidget* Widget, const QWidget* Form) {
    // The climb ends at the form, so the form's own type does not count. The line edit of a combo
    // box meets the combo box and gives true; a line edit in a group box does not.
    for (const QWidget* parent = Widget->parentWidget(); parent && parent != Form;
         parent = parent->parentWidget())
        if (isFormInputControl(parent))
            return true;
    return false;
}

} // namespace

// Setters are asked in the order of registration and the first to return true ends the search.
// None can be taken out again, so whatever a setter captures must live as long as values are set.
// An empty function must not be registered, since calling it throws.
void RegisterSilentValueSetter(TSilentValueSetter Setter) {
    silentValueSetters().push_back(std::move(Setter));
}

void SetControlValueSilent(QWidget* Control, const QString& Text, bool Checked, int Index, double Value) {
    if (!Control)
        return;
    // Both guards stand before the registered setters so that those run silently too, and both end
    // on every way out, including the early return.
    const QSignalBlocker blocker(Control);
    const SilentEventScope silent(Control);
    for (const TSilentValueSetter& setter : silentValueSetters())
        if (setter(Control, Text, Checked, Index, Value))
            return;
    // Only the built-in chain is covered: an EConvertError from a registered setter reaches the
    // caller.
    try {
        setSilently(Control, Text, Checked, Index, Value);
    } catch (const EConvertError&) {
        // A date the edit cannot take is dropped, as the original swallowed it.
    }
}

void SetControlTextSilent(QWidget* Control, const QString& Text, bool SelectAll) {
    SetControlValueSilent(Control, Text, false, 0, 0.0);
    // The guards have ended by now, so selectAll raises the edit's selection signals as usual. A
    // null Control gives a null cast and is skipped.
    if (auto* edit = qobject_cast<QLineEdit*>(Control); edit && SelectAll)
        edit->selectAll();
}

void SetControlCheckedSilent(QWidget* Control, bool Checked) {
    SetControlValueSilent(Control, QString(), Checked, -1, 0.0);
}

void SetControlItemIndexSilent(QWidget* Control, int Index) {
    // The empty Text matters: combo boxes and spin boxes look at Text first and use Index only
    // without it.
    SetControlValueSilent(Control, QString(), false, Index, 0.0);
}

void SetControlDateSilent(QWidget* Control, double Value) {
    SetControlValueSilent(Control, QString(), false, -1, Value);
}

void SetFormControlsReadOnly(QWidget* aForm, bool ReadOnly, bool UseReadOnly) {
    if (!aForm || !ReadOnly)
        return;
    // findChildren goes down through all levels, so the inner parts of input controls turn up as
    // well and must be filtered out.
    for (QWidget* widget : aForm->findChildren<QWidget*>()) {
        if (!isFormInputControl(widget) || insideInputControl(widget, aForm))
            continue;
        const bool readOnly = UseReadOnly && takesReadOnly(widget);
        if (dynamic_cast<ComponentCore*>(widget)) {
            // The two properties have opposite senses: ReadOnly is set to "True", Enabled to
            // "False".
            PropManager().SetProperty(widget,
                                      readOnly ? QStringLiteral("ReadOnly") : QStringLiteral("Enabled"),
                                      AnsiString(readOnly ? "True" : "False"));
        } else if (!readOnly) {
            widget->setEnabled(false);
        } else if (auto* lineEdit = qobject_cast<QLineEdit*>(widget)) {
            lineEdit->setReadOnly(true);
        } else if (auto* plainText = qobject_cast<QPlainTextEdit*>(widget)) {
            plainText->setReadOnly(true);
        } else if (auto* textEdit = qobject_cast<QTextEdit*>(widget)) {
            textEdit->setReadOnly(true);
        } else if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(widget)) {
            spinBox->setReadOnly(true);
        }
    }
}

int StatusPanelLeft(const QList<int>& PanelWidths, int N) {
    if (N < 0 || N >= PanelWidths.size())
        return 0;
    // With widths 50, 80 and 100, panel 2 starts at 51 + 81 = 132 and panel 0 at 0.
    int left = 0;
    for (int i = 0; i < N; ++i)
        left += PanelWidths[i] + 1;
    return left;
}

void SetButtonMultiLine(QAbstractButton* Button) {
    Q_UNUSED(Button);
}

bool CollapseDroppedDownEdits(QWidget* aForm) {
    if (!aForm)
        return false;
    bool collapsed = false;
    // IDroppedDownEdit is no QObject, so findChildren cannot look for it and every child is tested
    // by a cast. The list holds plain pointers: Collapsed must not delete other children of the
    // form.
    for (QObject* child : aForm->findChildren<QObject*>()) {
        if (auto* edit = dynamic_cast<IDroppedDownEdit*>(child); edit && edit->DroppedDown()) {
            edit->Collapsed();
            collapsed = true;
        }
    }
    return collapsed;
}

} // namespace korvanta
