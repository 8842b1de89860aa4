/*
 * Keeps the caption, border, bevel and offset values of a panel as Qt properties, along with two
 * objects of its own, a background picture and a round rectangle. The plain values are replaced
 * through setters, while the two objects have no WRITE accessor and are changed in place through
 * the pointers handed out. Both objects exist before the constructor body runs, which then hides
 * the background and connects the round rectangle's OnChange to the panel's OnChanged. A change to
 * the round rectangle therefore reaches the panel, while the constructor makes no such link for
 * the background.
 */
#pragma once

#include "charts/GraficClassesUtils.h"
#include "controls/RoundRect.h"
#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of panels (otPanel).
class TUserPanelObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(korvanta::vcl::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(korvanta::vcl::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(korvanta::graphics::TBackGroundBitmap* Background READ Background)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)
    Q_PROPERTY(korvanta::TRoundRect* RoundRect READ RoundRect)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_STORED_FIELD(vcl::TBevelCut, BevelInner, vcl::TBevelCut::bvNone)
    KORVANTA_STORED_FIELD(vcl::TBevelCut, BevelOuter, vcl::TBevelCut::bvNone)
    KORVANTA_STORED_FIELD(int, BevelWidth, 0)
    KORVANTA_STORED_FIELD(int, XOffset, 0)
    KORVANTA_STORED_FIELD(int, YOffset, 0)
    KORVANTA_STORED_FIELD(TColor, BorderColor, 0)
    KORVANTA_STORED_FIELD(bool, ParentBackground, false)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    // The body uses FBackground and FRoundRect at once, so both need their initialisers below.
    explicit TUserPanelObj(TUserControl* Owner = nullptr);

    // Refers to the Caption property by its text; rename both together.
    AnsiString DefaultProperty() const override { return AnsiString("Caption"); }

    // Owned.
    graphics::TBackGroundBitmap* Background() const { return FBackground; }
    // Owned.
    TRoundRect* RoundRect() const { return FRoundRect; }

protected:
    // Adds just the shared lines; Background and RoundRect get no entries of their own from it.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Created after the base class is complete, so this can be passed on as a finished
    // TUserBaseObj. The pointer is not set again in this class, so Background() keeps giving the
    // same object.
    graphics::TBackGroundBitmap* FBackground = new graphics::TBackGroundBitmap(this);
    // Its OnChange holds a lambda that captures the panel's this pointer, so the object must not
    // report changes once the panel is gone.
    TRoundRect* FRoundRect = new TRoundRect(this);

    // Lets the binding class reach the stored values without going through the setters.
    friend class TUserPanelObjBinding;
};

} // namespace korvanta
