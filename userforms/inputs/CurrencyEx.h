#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "FramedControl.h"
#include "widgets/CustomEdit.h"

namespace korvanta::userforms {

// The money edit of user forms: right-aligned, its value only in its text, shown through
// DisplayFormat (",0.00 €;-,0.00 €" at first) with the program's format settings. Typing takes
// what NumberKeyAllowed takes, Enter never reaches text or form; entering selects the number part,
// leaving reformats the amount without raising OnChange. SetValueOE writes the value silently.
class TCurrencyEx : public TDesignableControl<TCustomEdit>, public TFramedControl {
    Q_OBJECT
    KORVANTA_PUBLISH_EDIT_WITHOUT_TEXT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(QString Text READ AmountText WRITE SetAmountText)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TCurrencyEx(ComponentCore* Owner = nullptr);

    // The text with only the amount characters left.
    QString AmountText() const;
    // Shows the amount of Value through DisplayFormat; OnChange follows a changed text.
    void SetAmountText(const QString& Value);
    double Value() const;
    void SetValue(double Value);
    // As SetValue, without OnChange.
    void SetValueOE(double Value);
    // Repaints; the text keeps its format until the next write or exit.
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);

protected:
    bool FrameWanted() const override;
    void SetEditRect() override;
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool DoKeyPress(QChar& Key) override;
    void ApplyVisible() override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    QString FDisplayFormat;
    bool FCtrlHeld = false;
};

} // namespace korvanta::userforms
