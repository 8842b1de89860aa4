/*
 * Judges input text without touching a control: the functions work on their arguments, keep
 * nothing between calls and answer true for valid input. A typical check first lets a blank text
 * through when the caller allows it, then tests length or characters, and only then converts the
 * text and compares the value with its limits. Small helpers in the unnamed namespace hold the
 * tests that several checks share. Checks that also deliver a value, a date or a rebuilt address,
 * set it before their first return, so the caller gets a defined result on refusal too. Folder and
 * file checks ask the file system only with MustExist.
 */
#include "ValidationRule.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/TCPIPUtils.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <QFileInfo>

#include <cmath>

namespace korvanta {

namespace {

// The tolerant conversions' answer for "no number".
constexpr double ValidationNoNumber = -1234567;

// Compares with '0' to '9' directly, so digits of other scripts are refused. An empty text passes,
// which is why the callers test the length as well.
bool validationDigits(const QString& Text) {
    for (const QChar c : Text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool validationEmptyAllowed(const QString& Text, bool CanEmptyValue) {
    return CanEmptyValue && Trim(Text).isEmpty();
}

// Two zero limits mean "no limit": with 0 and 0 the value 500 passes, with 0 and 10 it is refused.
// A range of exactly 0 to 0 therefore cannot be asked for.
bool validationInRange(double Value, double MinValue, double MaxValue) {
    return (MinValue == 0 && MaxValue == 0) || (MinValue <= Value && Value <= MaxValue);
}

// The length is taken from the trimmed text but the digits are tested on the whole one, so "12345"
// passes for length 5 while " 12345" is refused because of its blank.
bool validationDigitsOfLength(const QString& Text, bool CanEmptyValue, std::initializer_list<int> Lengths) {
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    const qsizetype length = Trim(Text).size();
    return std::find(Lengths.begin(), Lengths.end(), length) != Lengths.end() && validationDigits(Text);
}

// Only unaccented Latin letters count: "ü" becomes "Ü", which lies outside A to Z.
bool validationAlnum(QChar c) {
    const QChar u = c.toUpper();
    return (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The e-mail mask "[A-Z0-9]*[A-Z0-9]@[A-Z0-9]*[A-Z0-9].[A-Z0-9]*" as a matcher of its own: "*" any
// run, "[A-Z0-9]" one letter or digit, every other character itself.
bool validationMatchMask(QStringView Text, QStringView Mask) {
    if (Mask.isEmpty())
        return Text.isEmpty();
    // Tries the empty run first, then longer ones, until the rest of the mask fits the rest of the
    // text. The loop includes Text.size(), so "*" can also swallow everything, as a closing "*"
    // must.
    if (Mask.front() == QLatin1Char('*')) {
        for (qsizetype skip = 0; skip <= Text.size(); ++skip)
            if (validationMatchMask(Text.mid(skip), Mask.mid(1)))
                return true;
        return false;
    }
    if (Text.isEmpty())
        return false;
    // Has to come before the comparison of single characters, which would take "[" literally. The
    // 8 is the length of "[A-Z0-9]".
    if (Mask.startsWith(u"[A-Z0-9]"))
        return validationAlnum(Text.front()) && validationMatchMask(Text.mid(1), Mask.mid(8));
    return Text.front().toUpper() == Mask.front().toUpper() && validationMatchMask(Text.mid(1), Mask.mid(1));
}

} // namespace

QString GeschlechtToString(TGeschlecht aGeschlecht, bool ShortString) {
    switch (aGeschlecht) {
    case GeschlechtUnbekannt:
        return ShortString ? QStringLiteral("u") : QStringLiteral("unbekannt");
    case GeschlechtMaennlich:
        return ShortString ? QStringLiteral("m") : QStringLiteral("männlich");
    case GeschlechtWeiblich:
        return ShortString ? QStringLiteral("w") : QStringLiteral("weiblich");
    // Catches GeschlechtError as well as numbers outside the enumeration. StringToGeschlecht turns
    // neither of these two texts back into a valid value.
    default:
        return ShortString ? QStringLiteral("?") : QStringLiteral("Definition unbekannt!");
    }
}

TGeschlecht StringToGeschlecht(const QString& aGeschlecht) {
    const QString text = Trim(aGeschlecht);
    // The words are read as UTF-8 so that the umlaut in "männlich" compares correctly.
    const auto is = [&](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (text.compare(QString::fromUtf8(word), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (is({"0", "U", "unbekannt"}))
        return GeschlechtUnbekannt;
    if (is({"1", "M", "männlich"}))
        return GeschlechtMaennlich;
    if (is({"2", "W", "F", "weiblich"}))
        return GeschlechtWeiblich;
    return GeschlechtError;
}

namespace Validation {

bool NormalEdit(const QString& Text, bool CanEmptyValue, const QString& BadChars, int MinEditChars) {
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    if (Trim(Text).size() < MinEditChars)
        return false;
    // The whole text is searched, not the trimmed one: a blank among BadChars also forbids leading
    // and trailing blanks.
    const QString upper = UpperCase(Text);
    for (const QChar bad : UpperCase(BadChars))
        if (upper.contains(bad))
            return false;
    return true;
}

bool Numeric(const QString& Text, double MinValue, double MaxValue, bool CanEmptyValue) {
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    // The filter runs before the conversion and keeps out exponents such as "1e5" and blanks, even
    // surrounding ones.
    const QChar decimal = FormatSettings().DecimalSeparator;
    for (const QChar c : Text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-') &&
            c != QLatin1Char('.') && c != decimal)
            return false;
    const double value = StrToFloatDefEx(Text, ValidationNoNumber);
    // The failure value must be ruled out before the range test, since limits of 0 and 0 would
    // accept it.
    return value != ValidationNoNumber && validationInRange(value, MinValue, MaxValue);
}

bool Currency(const QString& Text, double MinValue, double MaxValue, bool CanEmptyValue) {
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    const double value = StrToMoneyDef(Text, ValidationNoNumber);
    return value != ValidationNoNumber && validationInRange(value, MinValue, MaxValue);
}

bool DateInRange(double Date, double MinDate, double MaxDate) {
    // Cutting off the time of day on all three values keeps the last day whole: 45000.75 is still
    // within a MaxDate of 45000.
    const double day = std::trunc(Date);
    return std::trunc(MinDate) <= day && day <= std::trunc(MaxDate);
}

bool Date2(const QString& Text, double MinDate, double MaxDate, double& aDate, bool CanEmptyValue) {
    aDate = 0;
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    double value = 0;
    if (!TryStrToDate(Text, value))
        return false;
    // Set before the range test, so a readable date outside the range is refused but still handed
    // to the caller.
    aDate = std::trunc(value);
    return DateInRange(aDate, MinDate, MaxDate);
}

bool Quarter(const QString& Text, double MinDate, double MaxDate, double& aDate, bool CanEmptyValue) {
    aDate = 0;
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    aDate = std::trunc(QuartalStrToDate(AnsiString(Text)));
    // A text that is no quarter used to pass as long as the lower bound was 0.
    if (aDate == 0 && !Trim(Text).isEmpty())
        return false;
    if (std::trunc(MinDate) > aDate)
        return false;
    return aDate <= 1 || aDate <= std::trunc(MaxDate);
}

bool GUID(const QString& Text, bool CanEmptyValue) {
    return validationEmptyAllowed(Text, CanEmptyValue) || Trim(Text).size() == 32;
}

bool VelmoraID(const QString& Text, bool CanEmptyValue) {
    return validationEmptyAllowed(Text, CanEmptyValue) || Trim(Text).size() == 9;
}

bool Plz(const QString& Text, bool CanEmptyValue) {
    return validationDigitsOfLength(Text, CanEmptyValue, {PlzLength});
}

bool EMail(const QString& Text, bool CanEmptyValue) {
    return validationEmptyAllowed(Text, CanEmptyValue) ||
           validationMatchMask(Text, u"[A-Z0-9]*[A-Z0-9]@[A-Z0-9]*[A-Z0-9].[A-Z0-9]*");
}

bool IPAddress(const QString& Text, bool CanEmptyValue, QString& Normalized) {
    Normalized = Text;
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    return !Text.isEmpty() && NormalizeIPv4Address(Text, Normalized);
}

bool ObjectID(const QString& Text, bool CanEmptyValue) {
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    QString normalized;
    // Only the success of the conversion counts; the rebuilt text is dropped.
    return !Text.isEmpty() && NormalizeObjectID(Text, normalized);
}

bool Port(const QString& Text, bool CanEmptyValue) {
    const QString trimmed = Trim(Text);
    if (CanEmptyValue && (trimmed.isEmpty() || trimmed == QLatin1String("0")))
        return true;
    // Ports end at 65535; more digits used to pass.
    return trimmed.size() > 2 && validationDigits(Text) && trimmed.size() <= 5 && trimmed.toInt() <= 65535;
}

bool PortValue(int Value, bool CanEmptyValue) {
    return Value != 0 || CanEmptyValue;
}

bool BSNR(const QString& Text, bool CanEmptyValue) {
    return validationDigitsOfLength(Text, CanEmptyValue, {9});
}

bool IK(const QString& Text, bool CanEmptyValue) {
    return validationDigitsOfLength(Text, CanEmptyValue, {7, 9, 10});
}

bool VKNR(const QString& Text, bool CanEmptyValue) {
    return validationDigitsOfLength(Text, CanEmptyValue, {5});
}

bool Land(const QString& Text, bool) {
    return !Trim(Text).isEmpty();
}

bool Geschlecht(const QString& Text, bool CanEmptyValue) {
    // StringToGeschlecht answers GeschlechtError for an empty text, so that passes only through
    // the first condition.
    return validationEmptyAllowed(Text, CanEmptyValue) || StringToGeschlecht(Text) != GeschlechtError;
}

bool Telefon(const QString& Text, bool CanEmptyValue) {
    return validationEmptyAllowed(Text, CanEmptyValue) || Trim(Text).size() > 5;
}

bool UserName(const QString& Text, int UserIndex, const QString& UserList, bool CanEmptyValue) {
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    if (Trim(Text).size() <= 2)
        return false;
    if (UserList.isEmpty())
        return true;
    const QStringList parts = UserList.split(QLatin1Char(','));
    // Steps through name and number pairs; a last name without a number is ignored. With
    // "anna,3,bert,5" and UserIndex 3, "Anna" is valid as the user's own name, while "bert" is
    // refused because 5 differs from 3. The number is converted only when the name matches, so a
    // malformed one elsewhere raises nothing.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (Text.compare(parts[i], Qt::CaseInsensitive) == 0 && StrToInt(parts[i + 1]) != UserIndex)
            return false;
    return true;
}

bool Password(const QString& Text, bool CanEmptyValue, int MinSize) {
    return validationEmptyAllowed(Text, CanEmptyValue) || Trim(Text).size() >= MinSize;
}

bool Folder(const QString& Text, bool CanEmptyValue, bool MustExist) {
    if (validationEmptyAllowed(Text, CanEmptyValue))
        return true;
    const QString trimmed = Trim(Text);
    // Here "/" separates the path's folders instead of being a character no name may hold.
    for (const QString& name : trimmed.split(QLatin1Char('/')))
        if (!IsValidFolderName(name))
            return false;
    return !MustExist || FolderExists(trimmed);
}

bool File(const QString& Text, bool CanEmptyValue, bool MustExist) {
    if (validationEmptyAllowed(Text, CanEmptyValue) || !MustExist)
        return true;
    // An existing folder is refused here, because isFile() is false for directories.
    return QFileInfo(Text).isFile();
}

} // namespace Validation

} // namespace korvanta
