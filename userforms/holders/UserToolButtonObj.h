/*
 * Keeps a tool button's settings and event programs as Qt properties that can be reached by name.
 * A new holder describes an ordinary push button: the style is tbsButton, the flags are false and
 * the texts are empty. The binding class is a friend and can reach the stored fields without the
 * setters.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserToolButtonObjBinding;

// The property holder of tool buttons (otToolButton).
class TUserToolButtonObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserToolButtonObjBinding;
    // Types outside Qt are written with their full namespace, since moc keeps the text as it
    // stands. The program properties have no WRITE part, so setProperty cannot swap one program
    // for another.
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool Grouped READ Grouped WRITE SetGrouped)
    Q_PROPERTY(bool Indeterminate READ Indeterminate WRITE SetIndeterminate)
    Q_PROPERTY(bool Marked READ Marked WRITE SetMarked)
    Q_PROPERTY(korvanta::vcl::TToolButtonStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(korvanta::AnsiString ActionName READ ActionName WRITE SetActionName)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(bool, AllowAllUp, false)
    KORVANTA_STORED_FIELD(bool, Down, false)
    KORVANTA_STORED_FIELD(bool, Grouped, false)
    KORVANTA_STORED_FIELD(bool, Indeterminate, false)
    KORVANTA_STORED_FIELD(bool, Marked, false)
    KORVANTA_STORED_FIELD(vcl::TToolButtonStyle, Style, vcl::TToolButtonStyle::tbsButton)
    KORVANTA_STORED_FIELD(int, ImageIndex, 0)
    KORVANTA_STORED_FIELD(AnsiString, ActionName, {})
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)

public:
    // Being explicit, it keeps a control pointer from turning into a holder by accident; the owner
    // may be left out.
    explicit TUserToolButtonObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("Caption"); }

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;
};

} // namespace korvanta
