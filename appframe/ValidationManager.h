#pragma once

#include "ValidationRule.h"
#include "core/Color.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"
#include "runtime/SpeicherManager.h"

#include <QWidget>

// The input checks of dialogs on their controls: each reads the control's text, decides (see
// Validation:: in ValidationRule.h) and shows the decision: an invalid control gets a thin frame
// and a small filled circle in the error colour beside it, a valid one loses them. Each check
// answers true for valid input. Controls are layer controls or plain Qt widgets; only named ones
// (Name, or objectName) get indicators. Main thread only: the checks create and free controls.
//
//   const bool ok = ValidationManager().CheckPlz(edPlz, false) & ValidationManager().CheckEMail(edMail,
//   true); actTake->SetEnabled(ok);
namespace korvanta {

class TCustomForm;

// An error indicator: a rectangle with a clear inside (the frame) or a filled circle. The frame
// lets the mouse through to the control it surrounds.
class TErrorShape : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL

public:
    enum class TShapeType { stRectangle, stCircle };
    Q_ENUM(TShapeType)

    explicit TErrorShape(ComponentCore* Owner = nullptr);

    TShapeType Shape() const { return m_Shape; }
    void SetShape(TShapeType Value);
    TColor PenColor() const { return m_PenColor; }
    void SetPenColor(TColor Value);
    // clNone: no filling.
    TColor BrushColor() const { return m_BrushColor; }
    void SetBrushColor(TColor Value);

protected:
    void paintEvent(QPaintEvent* Event) override;
    // Only the shape is painted; the dialog shows through the rest.
    void ApplyColor() override { setAutoFillBackground(false); }

private:
    TShapeType m_Shape = TShapeType::stRectangle;
    TColor m_PenColor = clBlack;
    TColor m_BrushColor = clWhite;
};

class TValidationManager : private TCountedObject {
public:
    // Minimum length of plain text when the caller gives -1.
    int DefaultMinEditChars = 3;
    // The indicators' colour: light red.
    TColor ErrorColor = 0xA0A0FF;

    static int PlzLength() { return Validation::PlzLength; }

    bool CheckNormalEdit(QWidget* Control, bool CanEmptyValue, const QString& BadChars, int MinEditChars);
    bool CheckNumeric(QWidget* Control, double MinValue, double MaxValue, bool CanEmptyValue);
    bool CheckCurrency(QWidget* Control, double MinValue, double MaxValue, bool CanEmptyValue);
    // The picker's date (a date picker, or any QDateTimeEdit) between MinDate and MaxDate.
    bool CheckDate(QWidget* Control, double MinDate, double MaxDate);
    bool CheckDate2(QWidget* Control, double MinDate, double MaxDate, double& aDate, bool CanEmptyValue);
    bool CheckQuarter(QWidget* Control, double MinDate, double MaxDate, double& aDate, bool CanEmptyValue);
    bool CheckGUID(QWidget* Control, bool CanEmptyValue);
    bool CheckVelmoraID(QWidget* Control, bool CanEmptyValue);
    bool CheckPlz(QWidget* Control, bool CanEmptyValue);
    bool CheckEMail(QWidget* Control, bool CanEmptyValue);
    // A valid address replaces the control's text by its rebuilt form, without a change event.
    bool CheckIPAddress(QWidget* Control, bool CanEmptyValue);
    bool CheckObjectID(QWidget* Control, bool CanEmptyValue);
    bool CheckPort(QWidget* Control, bool CanEmptyValue);
    // An empty spin edit is valid and keeps its indicators as they are.
    bool CheckPortSpinEdit(QWidget* Control, bool CanEmptyValue);
    bool CheckBSNR(QWidget* Control, bool CanEmptyValue);
    bool CheckIK(QWidget* Control, bool CanEmptyValue);
    bool CheckVKNR(QWidget* Control, bool CanEmptyValue);
    bool CheckLand(QWidget* Control, bool CanEmptyValue);
    bool CheckGeschlecht(QWidget* Control, bool CanEmptyValue);
    bool CheckTelefon(QWidget* Control, bool CanEmptyValue);
    // Raises EConvertError for a user number that is not decimal.
    bool CheckUserName(QWidget* Control, int UserIndex, const QString& UserList, bool CanEmptyValue);
    bool CheckPassword(QWidget* Control, bool CanEmptyValue, int MinSize);
    bool CheckFolder(QWidget* Control, bool CanEmptyValue, bool MustExist);
    bool CheckFile(QWidget* Control, bool CanEmptyValue, bool MustExist);

    // The control's frame (N + "_ErrorBox") and circle (N + "_ErrorBoxCircle"), made anew beside
    // it with aErrorHint; false. Nothing for a control without a name.
    bool CreateErrorBox(QWidget* Control, const QString& aErrorHint);
    // Frees the control's frame and circle; true.
    bool DeleteErrorBox(QWidget* Control);
    // Frees every indicator among the form's components, the last first.
    void DeleteAllErrorControls(TCustomForm* aForm);
    // The control's frame (or circle), found by name without regard to case.
    TErrorShape* FindErrorBox(QWidget* aControl, bool Circle) const;
    // Shows the first control of the form that has an indicator: its tab sheet becomes the active
    // page, and it takes the focus when visible.
    void FocusedFirstInvalideControl(TCustomForm* aForm);

    QString GeschlechtToString(TGeschlecht aGeschlecht, bool ShortString) const {
        return korvanta::GeschlechtToString(aGeschlecht, ShortString);
    }
    TGeschlecht StringToGeschlecht(const QString& aGeschlecht) const {
        return korvanta::StringToGeschlecht(aGeschlecht);
    }

private:
    bool show(QWidget* Control, bool Valid);
};

TValidationManager& ValidationManager();

} // namespace korvanta
