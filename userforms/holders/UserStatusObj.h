#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserStatusObjBinding;

// The property holder of status bars (otStatusBar).
class TUserStatusObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserStatusObjBinding;
    Q_PROPERTY(korvanta::AnsiString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool AutoHint READ AutoHint WRITE SetAutoHint)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    KORVANTA_STORED_FIELD(AnsiString, SimpleText, {})
    KORVANTA_STORED_FIELD(bool, SimplePanel, false)
    KORVANTA_STORED_FIELD(int, BorderWidth, 0)
    KORVANTA_STORED_FIELD(bool, AutoHint, false)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)

public:
    explicit TUserStatusObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("SimpleText"); }

    // The control's panels, one line each: text "|" width "|" alignment (left 0, right 1, centre
    // 2). Not stored: they survive a rebuild of the control, not saving the form.
    QStringList aPanelList;

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;
};

} // namespace korvanta
