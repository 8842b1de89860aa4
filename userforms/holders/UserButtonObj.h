/*
 * Declares the stored record of a button: caption, pressed state, image placement, action name and
 * the programs for its events. Each value needs two entries under one name, a Q_PROPERTY that
 * publishes it and a KORVANTA_STORED_FIELD that gives its type and default. The events pair a
 * Q_PROPERTY with KORVANTA_HOLDER_PROGRAM and have no WRITE, so a program can be reached through
 * its property but not replaced. Numbers start at 0, except ImageIndex, which starts at -1 because
 * 0 is already a possible index.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of buttons (otButton).
class TUserButtonObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int GlyphXOff READ GlyphXOff WRITE SetGlyphXOff)
    Q_PROPERTY(int GlyphYOff READ GlyphYOff WRITE SetGlyphYOff)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(bool CenterImage READ CenterImage WRITE SetCenterImage)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(korvanta::AnsiString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(bool DefaultDesign READ DefaultDesign WRITE SetDefaultDesign)
    Q_PROPERTY(korvanta::AnsiString ActionName READ ActionName WRITE SetActionName)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnKeyDown READ OnKeyDown)
    Q_PROPERTY(korvanta::TProgram* OnKeyPress READ OnKeyPress)
    Q_PROPERTY(korvanta::TProgram* OnKeyUp READ OnKeyUp)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(bool, Down, false)
    KORVANTA_STORED_FIELD(int, GlyphXOff, 0)
    KORVANTA_STORED_FIELD(int, GlyphYOff, 0)
    KORVANTA_STORED_FIELD(int, XOffset, 0)
    KORVANTA_STORED_FIELD(int, YOffset, 0)
    KORVANTA_STORED_FIELD(bool, CenterImage, false)
    KORVANTA_STORED_FIELD(int, ImageIndex, -1)
    KORVANTA_STORED_FIELD(AnsiString, ImageListName, {})
    KORVANTA_STORED_FIELD(bool, DefaultDesign, false)
    KORVANTA_STORED_FIELD(AnsiString, ActionName, {})
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnKeyDown)
    KORVANTA_HOLDER_PROGRAM(OnKeyPress)
    KORVANTA_HOLDER_PROGRAM(OnKeyUp)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    // Owner may be left out; explicit keeps a control pointer from turning into a holder
    // unnoticed.
    explicit TUserButtonObj(TUserControl* Owner = nullptr);

    // Matches the Caption property above, so the two names have to change together.
    AnsiString DefaultProperty() const override { return AnsiString("Caption"); }

protected:
    // Passes Strings on to the shared lines; a member that only buttons have would need its line
    // added in this override.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Stores what the control holds without change notification.
    friend class TUserButtonObjBinding;
};

} // namespace korvanta
