#pragma once

#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

class QWidget;

// What the input checks of the dialogs decide, as pure functions of the text (each true for valid
// input), the kinds of check, the sex values and their texts, and the stored description of the
// check that belongs to one control. The checks that read a control and show the decision on it
// build on these.
namespace korvanta {

namespace ValidationUtils {
Q_NAMESPACE

// The ordinals are stored and must never change.
enum TValidationType : int {
    ValidationTypeNone = 0,
    ValidationTypeNormalEdit,
    ValidationTypeNumeric,
    ValidationTypeCurrency,
    ValidationTypeDateTimePicker,
    ValidationTypeDateEdit,
    ValidationTypeQuarter,
    ValidationTypeGUID,
    ValidationTypePlz,
    ValidationTypeEMail,
    ValidationTypeIPAddress,
    ValidationTypePortEdit,
    ValidationTypePortSpinEdit,
    ValidationTypeBSNR,
    ValidationTypeIK,
    ValidationTypeVKNR,
    ValidationTypeLand,
    ValidationTypeGeschlecht,
    ValidationTypeFolder,
    ValidationTypeFile,
    ValidationTypeObjectID,
    ValidationTypeVelmoraID,
};
Q_ENUM_NS(TValidationType)

enum TGeschlecht : int {
    GeschlechtUnbekannt = 0,
    GeschlechtMaennlich,
    GeschlechtWeiblich,
    GeschlechtError,
};
Q_ENUM_NS(TGeschlecht)

} // namespace ValidationUtils

using namespace ValidationUtils;

// "u"/"unbekannt", "m"/"männlich", "w"/"weiblich"; "?"/"Definition unbekannt!" for other values.
QString GeschlechtToString(TGeschlecht aGeschlecht, bool ShortString);
// The trimmed text, case-blind: "0", "U", "unbekannt"; "1", "M", "männlich"; "2", "W", "F",
// "weiblich"; GeschlechtError for anything else, the empty text too.
TGeschlecht StringToGeschlecht(const QString& aGeschlecht);

// The decisions of the checks. Where CanEmptyValue is given, a trimmed empty text is valid with it
// (trimmed: without leading and trailing blanks and control characters); a digit string holds only
// 0 to 9 (the empty text is one).
namespace Validation {
inline constexpr int PlzLength = 5;

// At least MinEditChars trimmed characters and none of BadChars (letters a to z compared upper-case).
bool NormalEdit(const QString& Text, bool CanEmptyValue, const QString& BadChars, int MinEditChars);
// Only "+", "-", ".", digits and the decimal separator, a number, within MinValue..MaxValue unless both
// are 0.
bool Numeric(const QString& Text, double MinValue, double MaxValue, bool CanEmptyValue);
// A money text, within the range as for numbers.
bool Currency(const QString& Text, double MinValue, double MaxValue, bool CanEmptyValue);
// The whole day of Date between those of MinDate and MaxDate, both included.
bool DateInRange(double Date, double MinDate, double MaxDate);
// A date in the short date format within the range; aDate its whole day (0 when empty or no date).
bool Date2(const QString& Text, double MinDate, double MaxDate, double& aDate, bool CanEmptyValue);
// A quarter text ("2-2024", "2024-2"); aDate its first day (0 when it is none). A text that is no
// quarter is invalid unless it is empty.
bool Quarter(const QString& Text, double MinDate, double MaxDate, double& aDate, bool CanEmptyValue);
bool GUID(const QString& Text, bool CanEmptyValue);
bool VelmoraID(const QString& Text, bool CanEmptyValue);
bool Plz(const QString& Text, bool CanEmptyValue);
// "[A-Z0-9]*[A-Z0-9]@[A-Z0-9]*[A-Z0-9].[A-Z0-9]*", case-blind.
bool EMail(const QString& Text, bool CanEmptyValue);
// Four dotted numbers of 0 to 255; Normalized gets the address rebuilt from them.
bool IPAddress(const QString& Text, bool CanEmptyValue, QString& Normalized);
// Six dotted numbers of 0 to 255.
bool ObjectID(const QString& Text, bool CanEmptyValue);
// Three to five digits up to 65535; with CanEmptyValue also "0".
bool Port(const QString& Text, bool CanEmptyValue);
// A spin edit's value: not 0, or 0 with CanEmptyValue.
bool PortValue(int Value, bool CanEmptyValue);
bool BSNR(const QString& Text, bool CanEmptyValue);
// 7, 9 or 10 digits.
bool IK(const QString& Text, bool CanEmptyValue);
bool VKNR(const QString& Text, bool CanEmptyValue);
bool Land(const QString& Text, bool CanEmptyValue);
bool Geschlecht(const QString& Text, bool CanEmptyValue);
bool Telefon(const QString& Text, bool CanEmptyValue);
// More than 2 trimmed characters and no other user of UserList ("name,number,name,number...")
// bears the name. Raises EConvertError for a number that is not decimal.
bool UserName(const QString& Text, int UserIndex, const QString& UserList, bool CanEmptyValue);
bool Password(const QString& Text, bool CanEmptyValue, int MinSize);
// A valid folder name; with MustExist the folder exists.
bool Folder(const QString& Text, bool CanEmptyValue, bool MustExist);
// With MustExist the file exists.
bool File(const QString& Text, bool CanEmptyValue, bool MustExist);
} // namespace Validation

// The check that belongs to one control, stored with the control's definition.
class TValidationRule : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(
        korvanta::ValidationUtils::TValidationType ValidationType READ ValidationType WRITE SetValidationType)
    Q_PROPERTY(int MinChars READ MinChars WRITE SetMinChars)
    Q_PROPERTY(korvanta::AnsiString BadChars READ BadChars WRITE SetBadChars)
    Q_PROPERTY(bool CanEmptyValue READ CanEmptyValue WRITE SetCanEmptyValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinDate READ MinDate WRITE SetMinDate)
    Q_PROPERTY(double MaxDate READ MaxDate WRITE SetMaxDate)
    Q_PROPERTY(bool MustExist READ MustExist WRITE SetMustExist)

public:
    explicit TValidationRule(QObject* parent = nullptr) : TStreamableClass(parent) {}

    // Stores the nine values and, with DoValidate, checks aWinControl by them.
    void Initialisize(TValidationType aValidationType, int aMinChars, const AnsiString& aBadChars,
                      bool aCanEmptyValue, double aMinValue, double aMaxValue, double aMinDate,
                      double aMaxDate, bool aMustExist, bool DoValidate, QWidget* aWinControl);
    // The check of the rule's kind on the control through ValidationManager(), which shows the
    // decision on it; true for no control, and for the kinds None and Land without a check. Both
    // live in korvanta_appframe_gui.
    bool Validate(QWidget* aWinControl) const;

    TValidationType ValidationType() const { return FValidationType; }
    void SetValidationType(TValidationType Value) { SetField(FValidationType, Value); }
    // Minimum length of plain text; -1: the manager's default.
    int MinChars() const { return FMinChars; }
    void SetMinChars(int Value) { SetField(FMinChars, Value); }
    AnsiString BadChars() const { return FBadChars; }
    void SetBadChars(const AnsiString& Value) { SetField(FBadChars, Value); }
    bool CanEmptyValue() const { return FCanEmptyValue; }
    void SetCanEmptyValue(bool Value) { SetField(FCanEmptyValue, Value); }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value) { SetField(FMinValue, Value); }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { SetField(FMaxValue, Value); }
    double MinDate() const { return FMinDate; }
    void SetMinDate(double Value) { SetField(FMinDate, Value); }
    double MaxDate() const { return FMaxDate; }
    void SetMaxDate(double Value) { SetField(FMaxDate, Value); }
    bool MustExist() const { return FMustExist; }
    void SetMustExist(bool Value) { SetField(FMustExist, Value); }

private:
    TValidationType FValidationType = ValidationTypeNone;
    int FMinChars = 0;
    AnsiString FBadChars;
    bool FCanEmptyValue = false;
    double FMinValue = 0;
    double FMaxValue = 0;
    double FMinDate = 0;
    double FMaxDate = 0;
    bool FMustExist = false;
};

} // namespace korvanta
