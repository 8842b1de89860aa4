/*
 * Keeps the tab settings, the active page index and the event programs of a page control as Qt
 * properties. The plain values and the events come from the holder macros. UsesImageList is
 * written out by hand, because its setter stores the value, writes the control and then reports
 * the change, in that order. aPage differs from the rest: it has no field here and is fetched from
 * the base at each call.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The name alone is enough for the friend declaration below, so this header does not need the
// binding's definition.
class TUserPageObjBinding;

// The property holder of page controls (otPageControl).
class TUserPageObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserPageObjBinding;
    // Has no WRITE accessor, so the control cannot be replaced through the property. The type is
    // plain QObject, which keeps the control's class out of this header; a caller that needs more
    // has to cast.
    Q_PROPERTY(QObject* aPage READ aPage)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(korvanta::vcl::TTabStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(korvanta::vcl::TTabPosition TabPosition READ TabPosition WRITE SetTabPosition)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(bool UsesImageList READ UsesImageList WRITE SetUsesImageList)
    Q_PROPERTY(korvanta::AnsiString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(korvanta::TProgram* OnChange READ OnChange)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(int, ActivePageIndex, 0)
    KORVANTA_STORED_FIELD(bool, HotTrack, false)
    KORVANTA_STORED_FIELD(bool, MultiLine, false)
    KORVANTA_STORED_FIELD(vcl::TTabStyle, Style, vcl::TTabStyle::tsTabs)
    KORVANTA_STORED_FIELD(int, TabHeight, 0)
    KORVANTA_STORED_FIELD(vcl::TTabPosition, TabPosition, vcl::TTabPosition::tpTop)
    KORVANTA_STORED_FIELD(int, TabWidth, 0)
    KORVANTA_STORED_FIELD(AnsiString, ImageListName, {})
    KORVANTA_HOLDER_PROGRAM(OnChange)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    explicit TUserPageObj(TUserControl* Owner = nullptr);

    // Names the page index as the default property; it must be kept equal to the property's name
    // above.
    AnsiString DefaultProperty() const override { return AnsiString("ActivePageIndex"); }

    // The on-screen control; never streamed.
    QObject* aPage() const { return GetControl(); }
    bool UsesImageList() const { return FUsesImageList; }
    // Also reaches the control at once.
    void SetUsesImageList(const bool& Value);

protected:
    // Lists only the page control's own entries, so a member added to the shared lines does not
    // show up here.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Starts false, so a first SetUsesImageList(false) changes nothing and reports nothing.
    bool FUsesImageList = false;
};

} // namespace korvanta
