#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

#include <QVariant>

namespace korvanta {

class TUserScrollBoxExObjBinding;

// The property holder of scroll boxes (otScrollBoxEx).
class TUserScrollBoxExObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserScrollBoxExObjBinding;
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_STORED_FIELD(bool, Ctl3D, false)
    KORVANTA_STORED_FIELD(bool, AutoScroll, false)
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(AnsiString, FileName, {})
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    explicit TUserScrollBoxExObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("FileName"); }

    // The picture of the control, kept across a rebuild of the window's controls: the display's
    // image in a QVariant, as the model holds no Gui type; a null image for none. Not stored.
    QVariant Image;

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;
};

} // namespace korvanta
