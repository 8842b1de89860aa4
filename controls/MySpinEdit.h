#pragma once

#include "forms/CustomControl.h"
#include "widgets/CustomEdit.h"
#include "widgets/SpeedButton.h"

#include <QPointer>

namespace korvanta {

class TBitmap;
class TTimer;

// A speed button that repeats its click while held: the first repeat 400 ms after the press, then
// every 100 ms, and the usual click at the release over the button. With tbFocusRect in its state
// it draws a focus rectangle.
class TTimerSpeedButton : public TSpeedButton {
    Q_OBJECT

public:
    enum class TTimeBtnState { tbFocusRect = 1, tbAllowTimer = 2 };
    Q_DECLARE_FLAGS(TTimeBtnStates, TTimeBtnState)

    explicit TTimerSpeedButton(ComponentCore* Owner = nullptr);

    TTimeBtnStates TimeBtnState() const { return FTimeBtnState; }
    void SetTimeBtnState(TTimeBtnStates Value);
    // The repeat timer: null before the first press; owned by the button.
    TTimer* RepeatTimer() const { return FRepeatTimer; }

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void TimerExpired();

    TTimer* FRepeatTimer = nullptr;
    TTimeBtnStates FTimeBtnState;
};

// The up and down buttons of a spin edit, one above the other (the lower overlapping the upper by a
// pixel), each repeating while held. A press gives the focus to FocusControl (else to the pair).
// Up and Down arrows click their button, Space the focused one. Without a glyph of their own the
// buttons show the program's "SpinUp" and "SpinDown" triangles.
class TMySpinButton : public TCustomControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(korvanta::TBitmap* DownGlyph READ DownGlyph WRITE SetDownGlyph)
    Q_PROPERTY(int DownNumGlyphs READ DownNumGlyphs WRITE SetDownNumGlyphs)
    Q_PROPERTY(QObject* FocusControl READ FocusControlObject WRITE SetFocusControlObject)
    Q_PROPERTY(korvanta::TBitmap* UpGlyph READ UpGlyph WRITE SetUpGlyph)
    Q_PROPERTY(int UpNumGlyphs READ UpNumGlyphs WRITE SetUpNumGlyphs)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnUpClick OnDownClick")

public:
    explicit TMySpinButton(ComponentCore* Owner = nullptr);

    TBitmap* UpGlyph() const;
    // Null loads the "SpinUp" picture again.
    void SetUpGlyph(TBitmap* Value);
    TBitmap* DownGlyph() const;
    void SetDownGlyph(TBitmap* Value);
    int UpNumGlyphs() const;
    void SetUpNumGlyphs(int Value);
    int DownNumGlyphs() const;
    void SetDownNumGlyphs(int Value);
    ControlCore* FocusControl() const;
    void SetFocusControl(ControlCore* Value);
    QObject* FocusControlObject() const { return FFocusControl; }
    void SetFocusControlObject(QObject* Value);

    TTimerSpeedButton* UpButton() const { return FUpButton; }
    TTimerSpeedButton* DownButton() const { return FDownButton; }

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    void WidgetResized() override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void adjustButtons();
    void btnPressed(TTimerSpeedButton* Button);
    void btnClick(TTimerSpeedButton* Button);
    void setFocusBtn(TTimerSpeedButton* Button);

    TTimerSpeedButton* FUpButton;
    TTimerSpeedButton* FDownButton;
    TTimerSpeedButton* FFocusedButton;
    QPointer<QObject> FFocusControl;
};

// An integer edit with an up/down button pair at its right edge. MinValue equal to MaxValue (both
// 0 at first) means no limits; otherwise steps and values written are kept inside them and a typed
// value outside is put back inside when the edit is left. A text that reads as no integer has the
// value MinValue. The character filter takes digits, signs and the decimal separator; with
// EditorEnabled false nothing can be typed, pasted or cut and only the buttons and arrows step.
// Enter beeps. A read-only spin edit beeps instead of stepping.
class TMySpinEdit : public TCustomEdit {
    Q_OBJECT
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TMySpinEdit(ComponentCore* Owner = nullptr);

    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { FMaxValue = Value; }
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value) { FMinValue = Value; }
    int Value() const;
    // The text becomes the value kept inside the limits (OnChange when it changes).
    void SetValue(int NewValue);

    virtual bool IsValidChar(QChar Key) const;
    virtual void UpClick(QObject* Sender);
    virtual void DownClick(QObject* Sender);

    // The edit's paste and cut, refused while EditorEnabled is false or the edit is read-only.
    void Paste();
    void Cut();

    // The button pair; owned by the edit.
    TMySpinButton* Button() const { return FButton; }

protected:
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool DoKeyPress(QChar& Key) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    int CheckValue(int NewValue) const;
    bool pasteAllowed() const { return FEditorEnabled && !ReadOnly(); }

    TMySpinButton* FButton;
    bool FEditorEnabled = true;
    int FIncrement = 1;
    int FMaxValue = 0;
    int FMinValue = 0;
    bool FCtrlHeld = false;
};

// The program's "SpinUp" and "SpinDown" pictures: 9 x 6, a black triangle on the transparent colour.
QImage SpinGlyphImage(bool Up);

} // namespace korvanta

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::TTimerSpeedButton::TTimeBtnStates)
