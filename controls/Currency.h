#pragma once

#include "FramedControl.h"
#include "widgets/CustomEdit.h"

#include <QPointer>

namespace korvanta {

// The characters an amount text keeps: "0123456789,.+-".
const QString& CurrencyAmountChars();
// The amount of AmountText (amount characters only) with the program's separators, to four
// decimals: 0 for an empty text, a lone sign or a text that reads as no number.
double CurrencyAmountValue(QString AmountText);
// Text's amount characters read as a number (0 when they make none), shown through DisplayFormat.
QString CurrencyDisplayText(const QString& DisplayFormat, const QString& Text);

// A right-aligned edit for money amounts. Its value lives only in its text: typing takes digits,
// signs, separators and parentheses (anything else beeps, Enter beeps twice and never reaches the
// form); leaving the edit reads the amount and shows it again through DisplayFormat (a FormatFloat
// format, ",0.00 €;-,0.00 €" at first), without raising OnChange. RoundedRect draws the rounded
// frame whatever the border.
class TCurrency : public TCustomEdit, public TFramedControl {
    Q_OBJECT
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)
    Q_PROPERTY(QObject* ForeignObj READ ForeignObj WRITE SetForeignObj STORED false)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    KORVANTA_PUBLISH_EDIT_WITHOUT_TEXT

public:
    explicit TCurrency(ComponentCore* Owner = nullptr);

    // Attached by the creator; never owned.
    QObject* ForeignObj() const { return FForeignObj; }
    void SetForeignObj(QObject* Value) { FForeignObj = Value; }
    // The amount of the text: 0 for an empty text, a lone sign or a text that reads as no number.
    double Value() const;
    void SetValue(double Value);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);

    // The text with only the amount characters "0123456789,.+-" left.
    QString AmountText() const;
    // Reads Value as an amount and shows it through DisplayFormat.
    void SetAmountText(const QString& Value);

protected:
    bool FrameWanted() const override { return RoundedRect(); }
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
    QPointer<QObject> FForeignObj;
    QString FDisplayFormat;
    bool FCtrlHeld = false;
};

} // namespace korvanta
