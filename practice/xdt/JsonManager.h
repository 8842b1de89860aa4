#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>

// Dates and date-times between the system's date-time values and the text forms of JSON data.
// Stateless; one program-wide instance, JsonManager().
namespace korvanta {

class TJsonManager : private TCountedObject {
public:
    // "yyyy-mm-dd": characters 1-4, 6-7 and 9-10 are read, the separators and anything after them
    // are not looked at. 0 for a year before 1900, a month or day out of range, a day the month
    // does not have, and empty text.
    double ConvertJsonDateToDate(const QString& aJsonDate) const;
    // The date as above and "hh:nn:ss" from characters 12-19. No time zone is applied: "Z", an
    // offset or fractions of a second are ignored. 0 for the whole value when the time does not
    // exist (hour 24, minute or second 60); missing time characters read as 0.
    double ConvertJsonDateToDateTime(const QString& aJsonDate) const;
    // "yyyy-mm-dd".
    QString ConvertDateToJsonDate(double aDate) const;
    // "yyyy-mm-ddThh:nn:ssZ": the value as it is, in local time, with the suffix "Z"; it is not
    // converted to UTC.
    QString ConvertDateToJsonDateTime(double aDateTime) const;

    // Self-test: reads a built-in sample document with the platform's JSON reader and reports
    // every name/value pair of its practices as ptInfo.
    void Test() const;
};

TJsonManager& JsonManager();

} // namespace korvanta
