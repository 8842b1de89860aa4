/*
 * Keeps a label's values and event programs as Qt properties, so that they can be reached by name
 * through the meta-object. Each KORVANTA_STORED_FIELD line gives a type, a name and a starting
 * value, and its name has to agree with the accessors named in the matching Q_PROPERTY. Caption is
 * the one value written out by hand, with a setter that passes the text on to the control. The
 * events have no WRITE accessor, so a caller works on the TProgram it is given and cannot put
 * another in its place.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of labels (otLabel).
class TUserLabelObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool MouseAnimated READ MouseAnimated WRITE SetMouseAnimated)
    Q_PROPERTY(korvanta::AnsiString FocusControl READ FocusControl WRITE SetFocusControl)
    Q_PROPERTY(korvanta::vcl::TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    KORVANTA_STORED_FIELD(bool, AutoSize, true)
    KORVANTA_STORED_FIELD(bool, Transparent, true)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(bool, WordWrap, false)
    KORVANTA_STORED_FIELD(bool, MouseAnimated, false)
    KORVANTA_STORED_FIELD(AnsiString, FocusControl, {})
    KORVANTA_STORED_FIELD(vcl::TTextLayout, Layout, vcl::TTextLayout::tlTop)
    KORVANTA_STORED_FIELD(bool, ShowAccelChar, true)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)

public:
    explicit TUserLabelObj(TUserControl* Owner = nullptr);

    // The name is plain text, so the compiler does not notice when the Caption property is
    // renamed; change both together.
    AnsiString DefaultProperty() const override { return AnsiString("Caption"); }

    // Returns by value, so a caller that alters the result must hand it back through SetCaption.
    AnsiString Caption() const { return FCaption; }
    // Writes the control at once and raises no change notification.
    void SetCaption(const AnsiString& Value);

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Stores what the control holds without change notification.
    friend class TUserLabelObjBinding;
    // The binding class may set this directly, which skips both the equality test and the control
    // write of SetCaption.
    AnsiString FCaption = {};
};

} // namespace korvanta
