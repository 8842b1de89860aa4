#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/Memo.h"

namespace korvanta::userforms {

// The memo of user forms (the rich-edit kind): at most 2 000 000 characters, no scroll bars.
// FileName loads the lines of a file the form's access gate lets it read; a missing, refused or
// unreadable file leaves lines and name as they were (the last two with a message). Transparent
// paints no background of its own, so the parent shows through behind text and caret; every text
// change repaints it before OnChange.
//
// Every left press first lets the memo be as low as the user makes it (minimum height 0). In
// design mode a left press is told to the designer as OnMousePress (not OnMouseDown), unless a
// press is already in progress; the memo then takes the focus, is selected and the move begins.
class TMemoEx : public TDesignableControl<TMemo> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(korvanta::vcl::TAlignment AlignText READ AlignText WRITE SetAlignText)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnChange OnMousePress " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TMemoEx(ComponentCore* Owner = nullptr);

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    vcl::TAlignment AlignText() const { return Alignment(); }
    void SetAlignText(vcl::TAlignment Value) { SetAlignment(Value); }

    TMouseEvent OnMousePress;

protected:
    void ApplyColor() override;
    void moveEvent(QMoveEvent* Event) override;
    void DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos) override;
    bool DesignPress(DesignEvent& Event) override;
    void Change() override;

private:
    QString FFileName;
    bool FTransparent = false;
};

} // namespace korvanta::userforms
