/*
 * Keeps a tool bar's settings and event programs as Qt properties that can be reached by name.
 * Nearly all settings are plain stored fields made by the macro; UsesImageList is written out by
 * hand because its setter also writes to the control and reports a change. The control itself can
 * be read through the holder but not replaced. The binding class is a friend and can reach the
 * fields without the setters.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// Named here without an include, so the holder does not depend on the on-screen side.
class TUserToolbarObjBinding;

// The property holder of tool bars (otToolBar).
class TUserToolbarObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserToolbarObjBinding;
    // Without a WRITE part the control cannot be set by name.
    Q_PROPERTY(QObject* aToolBar READ aToolBar)
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeInner READ EdgeInner WRITE SetEdgeInner)
    Q_PROPERTY(korvanta::vcl::TEdgeStyle EdgeOuter READ EdgeOuter WRITE SetEdgeOuter)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool List READ List WRITE SetList)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)
    Q_PROPERTY(bool EdgeBordersLeft READ EdgeBordersLeft WRITE SetEdgeBordersLeft)
    Q_PROPERTY(bool EdgeBordersTop READ EdgeBordersTop WRITE SetEdgeBordersTop)
    Q_PROPERTY(bool EdgeBordersRight READ EdgeBordersRight WRITE SetEdgeBordersRight)
    Q_PROPERTY(bool EdgeBordersBottom READ EdgeBordersBottom WRITE SetEdgeBordersBottom)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool WrapAble READ WrapAble WRITE SetWrapAble)
    Q_PROPERTY(bool UsesImageList READ UsesImageList WRITE SetUsesImageList)
    Q_PROPERTY(korvanta::AnsiString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    Q_PROPERTY(korvanta::TProgram* OnResize READ OnResize)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(bool, Ctl3D, false)
    KORVANTA_STORED_FIELD(int, ButtonHeight, 0)
    KORVANTA_STORED_FIELD(int, ButtonWidth, 0)
    KORVANTA_STORED_FIELD(vcl::TEdgeStyle, EdgeInner, vcl::TEdgeStyle::esNone)
    KORVANTA_STORED_FIELD(vcl::TEdgeStyle, EdgeOuter, vcl::TEdgeStyle::esNone)
    KORVANTA_STORED_FIELD(bool, Flat, false)
    KORVANTA_STORED_FIELD(bool, List, false)
    KORVANTA_STORED_FIELD(bool, ShowCaptions, false)
    KORVANTA_STORED_FIELD(bool, EdgeBordersLeft, false)
    KORVANTA_STORED_FIELD(bool, EdgeBordersTop, false)
    KORVANTA_STORED_FIELD(bool, EdgeBordersRight, false)
    KORVANTA_STORED_FIELD(bool, EdgeBordersBottom, false)
    KORVANTA_STORED_FIELD(bool, Transparent, false)
    KORVANTA_STORED_FIELD(bool, WrapAble, false)
    KORVANTA_STORED_FIELD(AnsiString, ImageListName, {})
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)
    KORVANTA_HOLDER_PROGRAM(OnResize)

public:
    // Unlike the tab sheet's and tool button's constructors, this one does not call
    // CreateAutoFill.
    explicit TUserToolbarObj(TUserControl* Owner = nullptr);

    // Refers to the Caption property by its text, so a rename of the property has to be made here
    // too.
    AnsiString DefaultProperty() const override { return AnsiString("Caption"); }

    // The on-screen control; never streamed.
    QObject* aToolBar() const { return GetControl(); }
    // Answers from the holder's own field and does not ask the control.
    bool UsesImageList() const { return FUsesImageList; }
    // Also reaches the control at once.
    void SetUsesImageList(const bool& Value);

protected:
    // Adds entries for refresh and imagelistname. The first is a procedure with no property above,
    // so this list does not follow from the Q_PROPERTY lines and has to be kept up by hand.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Because the setter returns early on an equal value, SetUsesImageList(false) on a new holder
    // neither writes to the control nor reports a change; SetUsesImageList(true) does both.
    bool FUsesImageList = false;
};

} // namespace korvanta
