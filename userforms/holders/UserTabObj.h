/*
 * Keeps a tab sheet's settings and event programs as Qt properties, so they can be reached by name
 * through the meta-object. The settings sit in stored fields with a getter and a setter, while the
 * event programs are handed out as pointers and have no setter. The binding class is a friend,
 * which lets it reach the fields without going through the setters.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserTabObjBinding;

// The property holder of tab sheets (otTabSheet).
class TUserTabObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserTabObjBinding;
    // The type carries its namespace because moc records the text as written, without resolving
    // it.
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Highlighted READ Highlighted WRITE SetHighlighted)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(bool, Highlighted, false)
    KORVANTA_STORED_FIELD(int, ImageIndex, 0)
    KORVANTA_STORED_FIELD(int, PageIndex, 0)
    KORVANTA_STORED_FIELD(bool, TabVisible, false)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    explicit TUserTabObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("Caption"); }

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;
};

} // namespace korvanta
