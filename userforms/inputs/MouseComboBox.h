#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "TvComboEdit.h"

#include <vector>

namespace korvanta::userforms {

// The combo box of user forms, on the program's combo edit. In run mode the edit's own handling of
// press, move and release runs only while InheritedMouseDown, InheritedMouseMove and
// InheritedMouseUp are on; a left press over the drop-down button (the right 18 pixels) raises no
// OnMouseDown.
class TCustomMouseComboBox : public TDesignableControl<TTvComboEdit> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(bool InheritedMouseDown READ InheritedMouseDown WRITE SetInheritedMouseDown)
    Q_PROPERTY(bool InheritedMouseMove READ InheritedMouseMove WRITE SetInheritedMouseMove)
    Q_PROPERTY(bool InheritedMouseUp READ InheritedMouseUp WRITE SetInheritedMouseUp)
    Q_PROPERTY(QString ItemText READ ItemText WRITE SetItemText)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment_weg READ Alignment_weg WRITE SetAlignment_weg)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TCustomMouseComboBox(ComponentCore* Owner = nullptr);

    // The edit's Description is the design set's.
    QString Description() const { return TUserControlDesign::Description(); }
    void SetDescription(const QString& Value) { TUserControlDesign::SetDescription(Value); }

    bool InheritedMouseDown() const { return FInheritedMouseDown; }
    void SetInheritedMouseDown(bool Value) { FInheritedMouseDown = Value; }
    bool InheritedMouseMove() const { return FInheritedMouseMove; }
    void SetInheritedMouseMove(bool Value) { FInheritedMouseMove = Value; }
    bool InheritedMouseUp() const { return FInheritedMouseUp; }
    void SetInheritedMouseUp(bool Value) { FInheritedMouseUp = Value; }
    // The selected item's caption, empty without a selection; writing changes that caption and
    // does nothing without a selection.
    QString ItemText() const;
    void SetItemText(const QString& Value);
    vcl::TAlignment Alignment_weg() const { return FAlignment_weg; }
    void SetAlignment_weg(vcl::TAlignment Value) { FAlignment_weg = Value; }

    // MonthCount items from the month of FromDate (a date text of the program's settings) on, each
    // "<month name> <year>" (short names with ShortNames) whose object carries the month's date as
    // short date text in its property "Text". A text that is no date ends the filling: what was
    // added stays. The objects of an earlier filling go.
    void FillMonthRange(const QString& FromDate, int MonthCount, bool ShortNames);
    // The date text an item's object of FillMonthRange carries; empty for other items.
    QString ItemDateText(int Index) const;

protected:
    void DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool FInheritedMouseDown = true;
    bool FInheritedMouseMove = true;
    bool FInheritedMouseUp = true;
    vcl::TAlignment FAlignment_weg = vcl::TAlignment::taLeftJustify;
    // The items' date texts of the last FillMonthRange (owned).
    std::vector<QObject*> FMonthTexts;
};

// The class a combo box holder creates.
class TMouseComboBox : public TCustomMouseComboBox {
    Q_OBJECT

public:
    using TCustomMouseComboBox::TCustomMouseComboBox;
};

} // namespace korvanta::userforms
