#pragma once

#include "FramedControl.h"
#include "MySpinEdit.h"
#include "widgets/CustomEdit.h"

namespace korvanta {

// The program's one-line edit: the text inset by 3 pixels on the left and top and 6 on the right
// when it has no border (none with a border), the caption label and rounded frame of
// FramedControl.h (the frame only without a border; FrameColor its outline, silver while 0), and
// Enter beeps instead of reaching the text or the form's default button.
class TXEEdit : public TEdit, public TFramedControl {
    Q_OBJECT
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)
    Q_PROPERTY(int FrameColor READ FrameColor WRITE SetFrameColor)

public:
    explicit TXEEdit(ComponentCore* Owner = nullptr);

    int FrameColor() const { return FFrameColor; }
    // Reaches a frame box that exists while RoundedRect is set; an equal value does nothing.
    void SetFrameColor(int Value);

    void SetEditRect() override;

protected:
    bool FrameWanted() const override;
    TColor NewFrameColor() const override { return FFrameColor != 0 ? FFrameColor : 0xC0C0C0; }
    bool DoKeyPress(QChar& Key) override;
    void ApplyVisible() override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    int FFrameColor = 0;
};

// The program's spin edit with the framed edit's additions; the text leaves 18 more pixels on the
// right for the buttons.
class TXESpinEdit : public TMySpinEdit, public TFramedControl {
    Q_OBJECT
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)

public:
    explicit TXESpinEdit(ComponentCore* Owner = nullptr);

    void SetEditRect() override;

protected:
    bool FrameWanted() const override;
    void ApplyVisible() override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;
};

// The text margins of the framed edits: Margin on the left and top, twice Margin plus Extra on the
// right, Margin 0 with a border and 3 without.
void SetFramedEditMargins(TCustomEdit& Edit, int Extra);

} // namespace korvanta
