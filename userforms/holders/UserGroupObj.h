/*
 * Declares a group box's caption and its click, mouse and focus programs as Qt properties, each
 * backed by a macro further down that supplies the accessor named after READ.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserGroupObjBinding;

// The property holder of group boxes (otGroupBox).
class TUserGroupObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserGroupObjBinding;
    // The caption is the only property here with a setter. The programs can be fetched by name but
    // not replaced, so they are changed through the object returned.
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    explicit TUserGroupObj(TUserControl* Owner = nullptr);

    // Must stay equal to the name of a declared property.
    AnsiString DefaultProperty() const override { return AnsiString("Caption"); }

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;
};

} // namespace korvanta
