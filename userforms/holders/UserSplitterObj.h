/*
 * Holds the stored settings and event programs of a splitter, which the property system can read
 * by name. Its binding class is a friend and so can also reach the members that are not public.
 * MinSize is named as the default property.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserSplitterObjBinding;

// The property holder of splitters (otSplitter).
class TUserSplitterObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserSplitterObjBinding;
    // Settings have a WRITE accessor. The program properties further down have none, so the
    // property system hands out a program but cannot replace it.
    Q_PROPERTY(bool AutoSnap READ AutoSnap WRITE SetAutoSnap)
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)
    Q_PROPERTY(bool Beveled READ Beveled WRITE SetBeveled)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnResize READ OnResize)
    KORVANTA_STORED_FIELD(bool, AutoSnap, false)
    KORVANTA_STORED_FIELD(int, MinSize, 0)
    KORVANTA_STORED_FIELD(bool, Beveled, false)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnResize)

public:
    explicit TUserSplitterObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("MinSize"); }
};

} // namespace korvanta
