/*
 * Converts between JSON date texts and the program's date-time doubles, and can print a built-in
 * sample document. Parsing goes by fixed character positions: the public methods trim the text,
 * one helper cuts out numbers, another checks and encodes the date, and the time is added on top.
 * Failure is reported as the value 0, not by an exception here. Formatting runs the other way
 * through quoted patterns.
 */
#include "xdt/JsonManager.h"

#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvanta {

namespace {

// constinit demands constant initialisation, so the slot is ready before any dynamic initialiser
// of the program runs.
constinit GlobalSlot<TJsonManager> g_jsonManager;

// Characters From to From + Count - 1 (counted from 1) as a decimal number; 0 when they are none.
int numberAt(const QString& S, int From, int Count) {
    // mid counts from 0, hence From - 1: for "2024-05-17", From 6 and Count 2 give "05", so 5.
    return StrToLongDef(S.mid(From - 1, Count), 0);
}

bool dateOf(const QString& S, double& Date) {
    const int year = numberAt(S, 1, 4);
    const int month = numberAt(S, 6, 2);
    const int day = numberAt(S, 9, 2);
    // A part that is no number arrives as 0 and fails here. 2023-02-30 passes this test and is
    // refused by TryEncodeDate.
    if (year <= 1899 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    return TryEncodeDate(year, month, day, Date);
}

QString valueText(const QJsonValue& Value) {
    switch (Value.type()) {
    case QJsonValue::String:
        return Value.toString();
    case QJsonValue::Double:
        // 17 significant digits let every finite double be read back exactly; the price is that
        // 0.1 shows as 0.10000000000000001, while 1 stays "1".
        return QString::number(Value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

constexpr const char* SampleDocument = R"({
  "practices": [
    {
      "id": 1,
      "name": "Praxis am Markt",
      "addressLine1": "Marktplatz 3",
      "addressLine2": "",
      "zipcode": "90762",
      "city": "Fürth",
      "state": "Bayern",
      "country": "DE"
    },
    {
      "id": 2,
      "name": "Hausarztpraxis Südstadt",
      "addressLine1": "Königstraße 41",
      "addressLine2": "2. Stock",
      "zipcode": "90402",
      "city": "Nürnberg",
      "state": "Bayern",
      "country": "DE"
    }
  ],
  "total": 2
})";

} // namespace

TJsonManager& JsonManager() {
    return g_jsonManager.Get();
}

double TJsonManager::ConvertJsonDateToDate(const QString& aJsonDate) const {
    // Positions count from the first character, so a leading blank would shift every part.
    const QString s = aJsonDate.trimmed();
    double date = 0;
    return !s.isEmpty() && dateOf(s, date) ? date : 0;
}

double TJsonManager::ConvertJsonDateToDateTime(const QString& aJsonDate) const {
    const QString s = aJsonDate.trimmed();
    double date = 0;
    if (s.isEmpty() || !dateOf(s, date))
        return 0;
    double time = 0;
    // A date without a time yields 0 for all three parts and so means midnight.
    if (!TryEncodeTime(numberAt(s, 12, 2), numberAt(s, 15, 2), numberAt(s, 18, 2), 0, time))
        return 0;
    return date + time;
}

QString TJsonManager::ConvertDateToJsonDate(double aDate) const {
    return FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd"), aDate);
}

QString TJsonManager::ConvertDateToJsonDateTime(double aDateTime) const {
    return FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd'T'hh':'nn':'ss'Z'"), aDateTime);
}

void TJsonManager::Test() const {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(SampleDocument));
    if (!document.isObject())
        return;
    // Qt's reader gives the pairs of an object in the order of their names.
    for (const QJsonValue& practice : document.object().value(QLatin1String("practices")).toArray()) {
        // The named object keeps the data alive for the iterators below.
        const QJsonObject object = practice.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            ProtocolManager().SendToMainThread(ptInfo,
                                               it.key() + QStringLiteral(" : ") + valueText(it.value()));
    }
}

} // namespace korvanta
