#pragma once

#include "EventHandlerUtils.h"
#include "FramedControl.h"
#include "widgets/Panel.h"

namespace korvanta {

// A flat panel showing a colour: a swatch over its left half in ForeColor (the window colour while
// 0) and the program's drop-down picture at its right edge. A release of the mouse on that picture
// (the right 16 pixels), a double click, Alt+Down, Alt+Up or Enter opens the program's colour dialog
// through the event hub; a different colour picked becomes ForeColor and the font colour and raises
// OnChange once, while the dialog reports each tried colour through OnChangeNow. A disabled panel
// opens nothing. BackColor is a second name of ForeColor.
class TColorPickPanel : public TPanel, public TFramedControl {
    Q_OBJECT
    Q_PROPERTY(int ButtonXOffset READ ButtonXOffset WRITE SetButtonXOffset)
    Q_PROPERTY(int ButtonYOffset READ ButtonYOffset WRITE SetButtonYOffset)
    Q_PROPERTY(int ButtonHeightOffset READ ButtonHeightOffset WRITE SetButtonHeightOffset)
    Q_PROPERTY(int ButtonWidthOffset READ ButtonWidthOffset WRITE SetButtonWidthOffset)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int BackColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)
    Q_PROPERTY(int UserButtonIndex READ UserButtonIndex WRITE SetUserButtonIndex)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnBeforeDroppedDown OnAfterClosed OnChange OnChangeNow")

public:
    explicit TColorPickPanel(ComponentCore* Owner = nullptr);

    int ButtonXOffset() const { return FButtonXOffset; }
    void SetButtonXOffset(int Value);
    int ButtonYOffset() const { return FButtonYOffset; }
    void SetButtonYOffset(int Value);
    int ButtonHeightOffset() const { return FButtonHeightOffset; }
    void SetButtonHeightOffset(int Value);
    int ButtonWidthOffset() const { return FButtonWidthOffset; }
    void SetButtonWidthOffset(int Value);
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    // The text is "Textfarbe" while set, empty otherwise.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    int ForeColor() const { return FForeColor; }
    void SetForeColor(int Value);
    QString Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    // Below 0 no picture is drawn.
    int UserButtonIndex() const { return FUserButtonIndex; }
    void SetUserButtonIndex(int Value);

    void DropDown();
    // ForeColor, then BackColor (so aBackColor remains), then ShowCaption.
    void SetProperties(int aForeColor, int aBackColor, bool aShowCaption);
    // The colour dialog's live report.
    void ChangeNow(QObject* Sender, int Color);
    // Where a release opens the drop-down: the right 16 pixels inside the top and bottom pixel.
    bool InPictureArea(QPoint Pos) const;

    // Kept with the panel for its owner; the panel raises neither.
    TOnBeforeDroppedDown OnBeforeDroppedDown;
    TNotifyEvent OnAfterClosed;
    TNotifyEvent OnChange;
    TOnChangeFarbauswahl OnChangeNow;

protected:
    void Change();
    void Paint() override;
    bool CaptionFollowsName() const override { return false; }
    bool FrameWanted() const override;
    void ApplyVisible() override;
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;

private:
    int FButtonXOffset = -3;
    int FButtonYOffset = 3;
    int FButtonHeightOffset = -3;
    int FButtonWidthOffset = 3;
    bool FShowButton = true;
    bool FShowCaption = false;
    int FForeColor = 0;
    QString FDescription;
    int FUserButtonIndex;
};

} // namespace korvanta
