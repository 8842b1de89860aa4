/*
 * Declares the stored settings and mouse programs of a gauge as Qt properties, so they can be
 * reached by name at run time. Each property is backed by a field or program macro below it.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// Named ahead so that the friend line can grant it private access without including its header.
class TUserGaugeObjBinding;

// The property holder of gauges (otGauge).
class TUserGaugeObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserGaugeObjBinding;
    // The property "Kind" is backed by the field GaugeKind, so the two names differ. Colours are
    // exposed as int but stored as TColor. The programs have no WRITE part and cannot be replaced
    // through the property.
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(korvanta::vcl::TGaugeKind Kind READ GaugeKind WRITE SetGaugeKind)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    KORVANTA_STORED_FIELD(int, MinValue, 0)
    KORVANTA_STORED_FIELD(int, MaxValue, 0)
    KORVANTA_STORED_FIELD(int, Progress, 0)
    KORVANTA_STORED_FIELD(TColor, ForeColor, 0)
    KORVANTA_STORED_FIELD(TColor, BackColor, 0)
    KORVANTA_STORED_FIELD(bool, ShowText, false)
    KORVANTA_STORED_FIELD(vcl::TGaugeKind, GaugeKind, vcl::TGaugeKind::gkText)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)

public:
    explicit TUserGaugeObj(TUserControl* Owner = nullptr);

    // The name must match a declared property exactly.
    AnsiString DefaultProperty() const override { return AnsiString("Progress"); }

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;
};

} // namespace korvanta
