/*
 * Checks dotted number texts and rewrites them without signs and leading zeros. Both public
 * functions share normalize and differ in the number of parts and in whether surplus parts are
 * refused.
 */
#include "os/TCPIPUtils.h"

#include <QStringList>

namespace korvanta {

namespace {

// A decimal number of 0 to 255, with an optional sign as the original's integer conversion took.
bool readOctet(const QString& part, int& value) {
    if (part.isEmpty() || part.size() > 12)
        return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        // A sign is accepted only in front of a digit string; the range test then decides, so "+7"
        // gives 7, "-0" gives 0 and "-1" fails.
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(i == 0 && part.size() > 1 && (c == QLatin1Char('+') || c == QLatin1Char('-'))))
            return false;
    }
    bool ok = false;
    value = part.toInt(&ok);
    return ok && value >= 0 && value <= 255;
}

bool normalize(const QString& text, QString& result, int count, bool refuseMoreParts) {
    result = text;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < count || (refuseMoreParts && parts.size() > count))
        return false;
    QStringList numbers;
    for (int i = 0; i < count; ++i) {
        int value = 0;
        if (!readOctet(parts[i], value))
            return false;
        numbers.append(QString::number(value));
    }
    // Written only after all parts passed, so a failure leaves the text unchanged.
    result = numbers.join(QLatin1Char('.'));
    return true;
}

} // namespace

bool NormalizeIPv4Address(const QString& Text, QString& Result) {
    return normalize(Text, Result, 4, false);
}

bool NormalizeObjectID(const QString& Text, QString& Result) {
    return normalize(Text, Result, 6, true);
}

} // namespace korvanta
