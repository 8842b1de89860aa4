/*
 * Turns a double into text by a number pattern with up to three sections: the first for general
 * use, the second for negative values, the third for zero. FormatFloat picks the section,
 * formatFloatScan counts its digit places, and formatFloatSection rounds the magnitude to those
 * places, then walks the same pattern a second time to put digits, separators and literals where
 * they belong. The sign is added in FormatFloat, so the helpers work on the absolute value. Values
 * that the pattern path does not take go to FloatToStr.
 */
#include "text/FormatUtils.h"

#include "text/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace korvanta {

namespace {

// One section of a number format, read once: where the digits go and how many there are.
struct TFloatFormatSection {
    QString Text;
    int IntegerPlaces = 0;   // "0" and "#" before the decimal point
    // The least number of integer digits shown: "#,##0" has four IntegerPlaces but one
    // IntegerZeros.
    int IntegerZeros = 0;    // places from the first "0" before the point up to the point
    int Decimals = 0;        // "0" and "#" after the point
    // The least number of decimals shown: "0.0##" rounds to three places and keeps at least one.
    int DecimalZeros = 0;    // places after the point up to the last "0"
    bool Thousands = false;  // a "," anywhere
    bool Scientific = false; // "E+", "E-", "e+" or "e-"
    bool ExponentSign = false;
    int ExponentDigits = 0;
};

// The sections at the ";" outside quotes; at most three count.
QStringList formatFloatSections(const QString& Format) {
    // Starting with one empty section keeps last() valid and gives FormatFloat a section 0 even
    // for an empty pattern.
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : Format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        // The quote marks stay in the section, because the scan and the output pass each have to
        // recognise literals again.
        sections.last().append(c);
    }
    return sections.mid(0, 3);
}

// Counts places without changing the text. Quoted characters are skipped, so a "0" inside a
// literal is no digit place.
TFloatFormatSection formatFloatScan(const QString& Text) {
    TFloatFormatSection s;
    s.Text = Text;
    bool afterPoint = false;
    bool zeroSeen = false;
    QChar quote;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++s.Decimals;
                if (c == u'0')
                    s.DecimalZeros = s.Decimals;
            } else {
                ++s.IntegerPlaces;
                zeroSeen = zeroSeen || c == u'0';
                // From the first "0" on, a "#" counts too: "#0#" gives 2, because the place after
                // a forced zero must also be filled.
                if (zeroSeen)
                    ++s.IntegerZeros;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            s.Thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < Text.size() &&
                   (Text[i + 1] == u'+' || Text[i + 1] == u'-')) {
            s.Scientific = true;
            s.ExponentSign = Text[i + 1] == u'+';
            // The run of zeros after the sign sets the least exponent width, 2 for "0.00E+00".
            // Scanning ends here, so these zeros do not count as decimals.
            for (i += 2; i < Text.size() && Text[i] == u'0'; ++i)
                ++s.ExponentDigits;
            break;
        }
    }
    return s;
}

// |X| rounded half away from zero to Decimals places, from its exact binary value: the integer
// digits and the fraction digits.
void formatFloatFixedDigits(double X, int Decimals, std::string& Integer, std::string& Fraction) {
    char buffer[400];
    // Enough digits past the last place that a carry from the correctly rounded tail cannot reach it.
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(X), std::chars_format::fixed, Decimals + 30);
    std::string text(buffer, r.ptr);
    // The point is always found, since at least 30 decimals are requested.
    const std::size_t point = text.find('.');
    Integer = text.substr(0, point);
    std::string tail = text.substr(point + 1);
    // The digit after the last kept place decides. 0.125 to two places sees '5' and becomes 0.13,
    // while 1.005 is stored slightly below its written value, sees '4' and stays 1.00.
    const bool up = tail[std::size_t(Decimals)] >= '5';
    Fraction = tail.substr(0, std::size_t(Decimals));
    if (up) {
        std::string all = Integer + Fraction;
        int i = int(all.size()) - 1;
        // The carry runs over integer and fraction as one digit string: 9.99 to one place starts
        // as "99", turns to "00" and gets a leading '1', giving "100".
        for (; i >= 0 && all[std::size_t(i)] == '9'; --i)
            all[std::size_t(i)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[std::size_t(i)];
        // Split from the right, because a carry may have made the integer part longer: "100" with
        // one decimal is "10" and "0".
        Integer = all.substr(0, all.size() - Fraction.size());
        Fraction = all.substr(all.size() - Fraction.size());
    }
}

QString formatFloatSection(const TFloatFormatSection& S, double X, const TFormatSettings& Settings) {
    std::string integer;
    std::string fraction;
    QString exponent;
    if (S.Scientific) {
        // At least one integer digit is needed, or the precision passed below could become -1.
        const int integerPlaces = std::max(S.IntegerPlaces, 1);
        char buffer[64];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(X),
                                     std::chars_format::scientific, integerPlaces + S.Decimals - 1);
        const std::string text(buffer, r.ptr);
        const std::size_t e = text.find('e');
        std::string digits = text.substr(0, e);
        digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        // The library writes one digit before the point, so the power drops by one for each
        // further integer place: 12345 by "00.0E+0" is 1.23e+04, then digits "12" and "3" with
        // power 3. Zero keeps power 0 instead of going negative.
        const int power = X == 0 ? 0 : std::stoi(text.substr(e + 1)) - (integerPlaces - 1);
        integer = digits.substr(0, std::size_t(integerPlaces));
        fraction = digits.substr(std::size_t(integerPlaces));
        QString powerDigits = QString::number(std::abs(power));
        powerDigits = powerDigits.rightJustified(std::max(S.ExponentDigits, 1), u'0');
        exponent = (power < 0        ? QStringLiteral("-")
                    : S.ExponentSign ? QStringLiteral("+")
                                     : QString()) +
                   powerDigits;
    } else {
        formatFloatFixedDigits(X, S.Decimals, integer, fraction);
        // A lone "0" is removed as well, so 0.5 by "#.0" has no integer digit; the padding below
        // brings it back for "0.0".
        integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
        if (int(integer.size()) < S.IntegerZeros)
            integer.insert(0, std::size_t(S.IntegerZeros) - integer.size(), '0');
    }
    // Rounding filled all the decimals; this drops the optional zeros: 1.5 by "0.0##" goes from
    // "500" to "5".
    while (int(fraction.size()) > S.DecimalZeros && fraction.back() == '0')
        fraction.pop_back();

    QString integerText;
    const QString digits = QString::fromLatin1(integer);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Groups are counted from the right, padding zeros included: with seven digits a separator
        // comes before index 1 and index 4.
        if (S.Thousands && !S.Scientific && i > 0 && (digits.size() - i) % 3 == 0)
            integerText.append(Settings.ThousandSeparator);
        integerText.append(digits[i]);
    }

    // The integer digits stand where the first digit place is, the fraction at the point, the
    // exponent at the "E"; every other character is itself, quoted ones without their quotes.
    QString result;
    bool integerDone = false;
    bool pointDone = false;
    QChar quote;
    const QString& text = S.Text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                result.append(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            // The first place takes the whole integer text, so later places print nothing, and
            // those after the point are covered by the fraction.
            if (!pointDone && !integerDone) {
                result.append(integerText);
                integerDone = true;
            }
        } else if (c == u'.') {
            if (!pointDone) {
                if (!integerDone) {
                    result.append(integerText);
                    integerDone = true;
                }
                // When no decimals are left the separator is dropped too: 3 by "0.##" gives "3".
                if (!fraction.empty())
                    result.append(Settings.DecimalSeparator).append(QString::fromLatin1(fraction));
                pointDone = true;
            }
        } else if (c == u',') {
        } else if (S.Scientific && (c == u'E' || c == u'e') && i + 1 < text.size() &&
                   (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            result.append(c).append(exponent);
            for (i += 2; i < text.size() && text[i] == u'0'; ++i) {
            }
            // Steps back because the outer loop advances again; otherwise the character after the
            // exponent zeros would be lost.
            --i;
        } else {
            result.append(c);
        }
    }
    return result;
}

} // namespace

QString FormatFloat(const QString& Format, double Value) {
    const TFormatSettings& settings = FormatSettings();
    const QStringList sections = formatFloatSections(Format);
    int index = 0;
    // The choice uses the value before rounding. An empty second or third section falls back to
    // the first.
    if (Value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        index = 1;
    else if (Value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        index = 2;
    const TFloatFormatSection section = formatFloatScan(sections[index]);
    // Without digit places, and beyond 18 digits, the general form serves.
    if (section.Text.isEmpty() || std::isnan(Value) || std::isinf(Value) || std::fabs(Value) >= 1e18)
        return FloatToStr(Value, settings);
    const QString text = formatFloatSection(section, Value, settings);
    // A negative section supplies its own sign or brackets: -5 by "0;(0)" gives "(5)", while by
    // "0" it gets the minus here.
    return Value < 0 && index == 0 ? QLatin1Char('-') + text : text;
}

} // namespace korvanta
