#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "FramedControl.h"
#include "widgets/CustomEdit.h"

namespace korvanta::userforms {

// Whether a number field takes the typed character Key: Backspace and "(" to "9" in code order,
// so digits, signs, separators and arithmetic.
bool NumberKeyAllowed(QChar Key);

// The edit of user forms. Enter never reaches the text or the form; OnlyNumbers refuses every
// character but those of NumberKeyAllowed with a beep. Border3D chooses between a single border
// and none; without a border RoundedRect draws the rounded frame. Transparent paints no background
// of its own, so the parent shows through behind text and caret. DecimalPlaces is kept for the
// holder.
class TEditEx : public TDesignableControl<TCustomEdit>, public TFramedControl {
    Q_OBJECT
    KORVANTA_PUBLISH_EDIT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Border3D READ Border3D WRITE SetBorder3D)
    Q_PROPERTY(bool OnlyNumbers READ OnlyNumbers WRITE SetOnlyNumbers)
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TEditEx(ComponentCore* Owner = nullptr);

    int DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(int Value) { FDecimalPlaces = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Border3D() const { return FBorder3D; }
    void SetBorder3D(bool Value);
    bool OnlyNumbers() const { return FOnlyNumbers; }
    void SetOnlyNumbers(bool Value) { FOnlyNumbers = Value; }

protected:
    bool FrameWanted() const override;
    void SetEditRect() override;
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool DoKeyPress(QChar& Key) override;
    void ApplyColor() override;
    void ApplyVisible() override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    int FDecimalPlaces = 2;
    bool FTransparent = false;
    bool FBorder3D = true;
    bool FOnlyNumbers = false;
    bool FCtrlHeld = false;
};

} // namespace korvanta::userforms
