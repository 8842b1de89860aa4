/*
 * Converts doubles to fixed, general and money text, and reads typed money amounts back. Fixed and
 * money text share one path: the magnitude is rounded on its decimal digits, separators are put
 * in, and the sign is handed back apart so that the caller can place it in its own layout. The
 * general form is built separately from scientific digits, with a separator its caller passes.
 * Reading strips currency marks, brings each operand to point-decimal form and converts what is
 * left in one last step.
 */
#include "text/FormatUtils.h"

#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/StringUtils.h"

#include <charconv>
#include <cmath>
#include <string>

namespace korvanta {

namespace {

// |X| rounded half away from zero to `decimals` places, as plain digits with "." (no sign). The
// rounding works on the shortest decimal form that reads back as X, so 2.675 gives "2.68" as a
// user expects, not the "2.67" of its binary neighbour.
std::string roundedDigits(double x, int decimals, bool& isZero) {
    // The longest fixed forms are 309 digits for the largest doubles and under 330 characters for
    // the smallest, so any finite value fits. NaN and infinity must be handled before the call.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    std::string intPart = point == std::string::npos ? text : text.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : text.substr(point + 1);

    // The first dropped digit alone decides, since the sign is already gone: 2.675 to two places
    // has "675" behind the point, its third digit is "5", so "67" is kept and rounded up.
    bool roundUp = false;
    if (int(frac.size()) > decimals) {
        roundUp = frac[std::size_t(decimals)] >= '5';
        frac.resize(std::size_t(decimals));
    } else {
        frac.append(std::size_t(decimals) - frac.size(), '0');
    }
    if (roundUp) {
        // The digits are joined without the point so that a carry can run from the decimals into
        // the whole part: 9.995 gives "999", then "000".
        std::string all = intPart + frac;
        int i = int(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[std::size_t(i)] == '9') {
                all[std::size_t(i)] = '0';
            } else {
                ++all[std::size_t(i)];
                break;
            }
        }
        // The carry ran off the front, so a new leading digit is needed: "000" becomes "1000".
        if (i < 0)
            all.insert(all.begin(), '1');
        // Split by the length of the decimals, counted from the right, because the whole part may
        // have grown by a digit: "1000" gives "10" and "00".
        intPart = all.substr(0, all.size() - frac.size());
        frac = all.substr(all.size() - frac.size());
    }
    // Tested after rounding, so that -0.004 with two decimals counts as zero and loses its sign.
    isZero = intPart.find_first_not_of('0') == std::string::npos &&
             frac.find_first_not_of('0') == std::string::npos;
    return frac.empty() ? intPart : intPart + '.' + frac;
}

// Fixed-notation text with the given separators; a value that rounds to zero carries no sign.
QString formatFixed(double x, int decimals, QChar decimalSeparator, QChar thousandSeparator, bool& negative) {
    negative = false;
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x)) {
        negative = x < 0;
        return QStringLiteral("INF");
    }
    bool isZero = false;
    const std::string digits = roundedDigits(x, decimals, isZero);
    // The text itself never holds the sign; a caller that ignores this flag shows the magnitude
    // only.
    negative = x < 0 && !isZero;
    const std::size_t point = digits.find('.');
    const QString intPart = QString::fromLatin1(digits.substr(0, point));
    QString result;
    if (thousandSeparator.isNull()) {
        result = intPart;
    } else {
        // A separator goes in where a multiple of three digits remains: in "1234567" before index
        // 1 (six left) and index 4 (three left). The test on i keeps one from leading the text.
        for (qsizetype i = 0; i < intPart.size(); ++i) {
            if (i > 0 && (intPart.size() - i) % 3 == 0)
                result.append(thousandSeparator);
            result.append(intPart[i]);
        }
    }
    if (point != std::string::npos) {
        result.append(decimalSeparator);
        result.append(QString::fromLatin1(digits.substr(point + 1)));
    }
    return result;
}

// The null QChar turns grouping off, so the result holds no separator but the decimal one.
QString signedFixed(double x, int decimals, QChar decimalSeparator) {
    bool negative = false;
    const QString text = formatFixed(x, decimals, decimalSeparator, QChar(), negative);
    return negative ? u'-' + text : text;
}

} // namespace

QString CurrencyText(double x, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    const TFormatSettings& fs = FormatSettings();
    bool negative = false;
    const QString n = formatFixed(x, decimals, fs.DecimalSeparator, fs.ThousandSeparator, negative);
    const QString& c = fs.CurrencyString;
    // A value that rounds to zero arrives here as not negative, so -0.001 with two decimals takes
    // the positive layout.
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 0:
            return c + n;
        case 1:
            return n + c;
        case 2:
            return c + u' ' + n;
        default:
            return n + u' ' + c;
        }
    }
    // The number never carries a sign of its own here; minus or parentheses come from the layout
    // alone. The default branch serves 8 and every number without a case.
    switch (fs.NegCurrFormat) {
    case 0:
        return u'(' + c + n + u')';
    case 1:
        return u'-' + c + n;
    case 2:
        return c + u'-' + n;
    case 3:
        return c + n + u'-';
    case 4:
        return u'(' + n + c + u')';
    case 5:
        return u'-' + n + c;
    case 6:
        return n + u'-' + c;
    case 7:
        return n + c + u'-';
    case 9:
        return u'-' + c + u' ' + n;
    case 10:
        return n + u' ' + c + u'-';
    case 11:
        return c + u' ' + n + u'-';
    case 12:
        return c + u' ' + u'-' + n;
    case 13:
        return n + u'-' + u' ' + c;
    case 14:
        return u'(' + c + u' ' + n + u')';
    case 15:
        return u'(' + n + u' ' + c + u')';
    default:
        return u'-' + n + u' ' + c;
    }
}

namespace {

bool isMoneySegmentChar(QChar c, const TFormatSettings& fs) {
    return c == u' ' || c == u'(' || c == u')' || (c >= u'0' && c <= u'9') || c == fs.DecimalSeparator ||
           c == fs.ThousandSeparator;
}

// Narrower than the segment test in blanks and parentheses: they may stand in an operand but are
// dropped before the conversion.
bool isMoneyExpressionChar(QChar c, const TFormatSettings& fs) {
    return c == u'*' || c == u'+' || c == u'-' || c == u'/' || (c >= u'0' && c <= u'9') ||
           c == fs.DecimalSeparator || c == fs.ThousandSeparator;
}

// One operand of a money text in the plain "1234.56" form. The original turned every "," into "."
// and then deleted only the first of several separators, which read "1.000.000,00" as 0 and
// "1.000.000" as 1000; here grouping separators go whenever the grouping is unambiguous.
QString normalizeMoneySegment(QString segment, const TFormatSettings& fs) {
    // An operand with any other character is handed back unchanged, since its separators cannot be
    // judged.
    for (QChar c : segment) {
        if (!isMoneySegmentChar(c, fs))
            return segment;
    }
    // Grouping must go before the decimal separator turns into a point. On German settings
    // "1.234,50" becomes "1234,50", then "1234.50"; the other way round the new point would be
    // removed as grouping.
    if (segment.contains(fs.DecimalSeparator)) {
        segment.remove(fs.ThousandSeparator);
        segment.replace(fs.DecimalSeparator, u'.');
        return segment;
    }
    // A number has one decimal separator at most, so a repeated one must be grouping: "1.000.000"
    // becomes "1000000". A single one stays as a decimal point.
    if (segment.count(fs.ThousandSeparator) > 1) {
        segment.remove(fs.ThousandSeparator);
        return segment;
    }
    segment.replace(u',', u'.');
    return segment;
}

} // namespace

QString FloatToStrDecimals(int /*Ignored*/, int Decimals, bool StripZeros, double X) {
    Decimals = std::clamp(Decimals, 0, 18);
    const QChar separator = FormatSettings().DecimalSeparator;
    QString text = signedFixed(X, Decimals, separator);
    // Zeros may be cut only behind a decimal separator, or "100" would become "1". 12.5 with four
    // decimals goes from "12,5000" to "12,5"; 3 with two goes from "3,00" to "3," and then "3".
    if (Decimals > 0 && StripZeros && text.contains(separator)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(1);
    }
    return text;
}

namespace {
// The general float form from the significant digits of |X|: Precision digits, or with 0 the
// fewest that read back as X. to_chars ignores the C locale.
QString generalFloatText(double X, int Precision, QChar Separator) {
    if (std::isnan(X))
        return QStringLiteral("NAN");
    if (std::isinf(X))
        return X < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Negative zero compares equal as well and gives "0" without a sign.
    if (X == 0)
        return QStringLiteral("0");
    char buffer[40];
    // The precision of the scientific form counts the digits behind the point, hence one less than
    // the significant digits.
    const auto result =
        Precision > 0
            ? std::to_chars(buffer, buffer + sizeof buffer, std::fabs(X), std::chars_format::scientific, Precision - 1)
            : std::to_chars(buffer, buffer + sizeof buffer, std::fabs(X), std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    // Takes the digits without the point: "1.5e-07" gives "15" with exponent -7. In "1e+20" the
    // "e" is at index 1, so there is no fraction to take.
    std::string digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : std::string());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QString separator(Separator);
    QString out = X < 0 ? QStringLiteral("-") : QString();
    // The exponent is read after rounding, so 999999999999999.9 at fifteen digits has already
    // become 1 with exponent 15 and takes the exponent form.
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            // 0.00012 has digits "12" and exponent -4, so three zeros follow the separator.
            out += u'0' + separator + QString(-exponent - 1, u'0') + QString::fromLatin1(digits);
        } else {
            // Exponent 3 means four whole digits: "15" is filled up to "1500", while "12345"
            // splits into "1234" and "5".
            const std::size_t whole = std::size_t(exponent) + 1;
            if (digits.size() < whole)
                digits.append(whole - digits.size(), '0');
            out += QString::fromLatin1(digits.substr(0, whole));
            if (digits.size() > whole)
                out += separator + QString::fromLatin1(digits.substr(whole));
        }
    } else {
        out += QChar(digits[0]);
        if (digits.size() > 1)
            out += separator + QString::fromLatin1(digits.substr(1));
        out += u'E' + QString::number(exponent);
    }
    return out;
}
} // namespace

// Fifteen digits hide the binary remainder: 0.1 + 0.2 shows as "0,3" on German settings, where
// FloatToStrExact gives "0,30000000000000004".
QString FloatToStr(double X, const TFormatSettings& Settings) {
    return generalFloatText(X, 15, Settings.DecimalSeparator);
}

QString FloatToStrExact(double X, const TFormatSettings& Settings) {
    // Where fifteen digits hold X, the fewest digits that do are those fifteen without trailing
    // zeros (no two fifteen-digit decimals fit within one step of a double), so both texts agree.
    return generalFloatText(X, 0, Settings.DecimalSeparator);
}

// Nine decimals already take eleven characters, so the padding reaches only "NAN", "INF" and
// "-INF".
QString FloatToStrFull(double X) {
    return signedFixed(X, 9, FormatSettings().DecimalSeparator).rightJustified(8, u' ');
}

QString FloatToPointStr(int Decimals, double X) {
    return CommaToPoint(FloatToStrDecimals(10, Decimals, false, X));
}

AnsiString FloatToMoneyStr(bool EmptyForZero, double X) {
    // Only an exact zero is left empty; 0.001 still gives a text that shows zero.
    if (EmptyForZero && X == 0)
        return AnsiString();
    if (!MoneyWithCurrency)
        return AnsiString(FloatToStrDecimals(10, 2, false, X));
    // The value 2 defers to the CurrencyDecimals of the settings. Any other count is used itself
    // and padded: with 0 decimals, 5 becomes "5 €" behind five blanks.
    if (MoneyDecimals == 2)
        return AnsiString(CurrencyText(X, FormatSettings().CurrencyDecimals));
    return AnsiString(CurrencyText(X, std::clamp(MoneyDecimals, 0, 18)).rightJustified(8, u' '));
}

double StrToMoneyDef(const QString& S, double Default) {
    const TFormatSettings& fs = FormatSettings();
    QString text = S;

    // Swiss and Austrian currency markers. The original dropped a leading minus with "-SFR"; the
    // sign of the amount is kept here.
    const QString asciiUpper = UpperCase(text);
    bool prefixFound = false;
    // The form with the point comes before the one without, or "SFR." would leave its point in the
    // amount.
    for (const char* prefix : {"SFR.", "SFR", "-SFR.", "-SFR"}) {
        const QLatin1String p(prefix);
        if (asciiUpper.startsWith(p)) {
            text = (p.front() == '-' ? QStringLiteral("-") : QString()) + text.mid(p.size());
            prefixFound = true;
            break;
        }
    }
    if (!prefixFound && AnsiUpperCase(text).startsWith(QStringLiteral("ÖS")))
        text = text.mid(2);

    // Removed wherever it stands, and before trimming, so that the blank beside it goes too and a
    // lone currency sign counts as empty.
    if (!fs.CurrencyString.isEmpty())
        text.remove(fs.CurrencyString);
    text = Trim(text);
    if (text.isEmpty())
        return Default;

    // Each operand is judged by itself: in "1.000+2.000" neither part repeats its separator,
    // though the whole text does. A leading minus just ends an empty first operand.
    QString expression;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'*' || c == u'+' || c == u'-' || c == u'/') {
            expression += normalizeMoneySegment(text.mid(start, i - start), fs);
            expression += c;
            start = i + 1;
        }
    }
    expression += normalizeMoneySegment(text.mid(start), fs);

    QString kept;
    for (QChar c : expression) {
        if (isMoneyExpressionChar(c, fs))
            kept.append(c);
    }
    if (kept.isEmpty())
        return Default;
    // Default serves only texts with nothing left to read; a text that fails to convert gives 0.
    return StrToFloatDefEx(kept, 0);
}

qint32 CountChar(QChar C, const QString& S, bool IgnoreCase) {
    if (S.isEmpty())
        return 0;
    if (!IgnoreCase)
        return qint32(S.count(C));
    // S is upper-cased as a whole, so C has to follow: "e" in "Erde" is counted as "E" in "ERDE"
    // and gives 2.
    const QChar upperC = (C >= u'a' && C <= u'z') ? QChar(C.unicode() - 32) : C;
    return qint32(AnsiUpperCase(S).count(upperC));
}

} // namespace korvanta
