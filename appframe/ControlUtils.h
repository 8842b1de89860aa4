#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace korvanta {

// A control with a drop-down pick list that a form may have open (the search and pick-list edits
// of the extended controls); CollapseDroppedDownEdits closes them.
class IDroppedDownEdit {
public:
    virtual ~IDroppedDownEdit() = default;
    virtual bool DroppedDown() const = 0;
    virtual void Collapsed() = 0;
};

// Sets a control's value without its change or click event: the Qt signals are blocked and a
// layer control's OnChange or OnClick is taken off meanwhile (put back also when the setting
// throws). By kind: date-time edit (Value 0 sets the text; a date kind the date, a time kind the
// time part), line edit (Text), plain and rich text edit (Text), check box and radio button
// (Checked), spin box (Text when given, else Index), double spin box (Value), calendar (the date of
// Value), combo box (Text selects its item when found and becomes the text; without Text, Index),
// list and radio group (Index), slider and scroll bar (Index). Setters registered by the extended controls
// are tried first. Any other control gives the message "SVNE ist unbekannt! " and its class name.
void SetControlValueSilent(QWidget* Control, const QString& Text, bool Checked, int Index, double Value);
void SetControlTextSilent(QWidget* Control, const QString& Text, bool SelectAll);
void SetControlCheckedSilent(QWidget* Control, bool Checked);
void SetControlItemIndexSilent(QWidget* Control, int Index);
void SetControlDateSilent(QWidget* Control, double Value);

// A setter of the extended controls: true when it knew the control and set it.
using TSilentValueSetter =
    std::function<bool(QWidget* Control, const QString& Text, bool Checked, int Index, double Value)>;
void RegisterSilentValueSetter(TSilentValueSetter Setter);

// Makes every input control of the form read-only: edits, memos and spin boxes through ReadOnly
// with UseReadOnly, everything else (and those without it) through Enabled false; layer controls
// by their published names, plain Qt widgets by their setters. Nothing unless ReadOnly is set and
// a form is given; there is no way back.
void SetFormControlsReadOnly(QWidget* aForm, bool ReadOnly, bool UseReadOnly);

// The left edge of status panel N: the sum of (width + 1) of the panels before it; 0 when N is not
// below the panel count.
int StatusPanelLeft(const QList<int>& PanelWidths, int N);

// Qt's buttons break their text at line feeds already; kept for the callers.
void SetButtonMultiLine(QAbstractButton* Button);

// Closes every open drop-down edit of the form; true when one was open.
bool CollapseDroppedDownEdits(QWidget* aForm);

} // namespace korvanta
