#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace korvanta {

// The program-wide number and date format, standing for "the locale of the process" that the
// routines read at the moment of each call. It is never taken from the process locale, which a
// service or CI machine may lack: the program runs on German settings unless a test injects others.
// Format patterns use the original's letters (d, m, yyyy, h, n, s, z), since stored layouts and
// scripts carry them.
struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u';';
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString = QStringLiteral("€");
    // 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €" (Windows' positive currency formats).
    int CurrencyFormat = 3;
    // Windows' negative currency format; 8 is "-1 €".
    int NegCurrFormat = 8;
    int CurrencyDecimals = 2;
    int TwoDigitYearCenturyWindow = 50;
    // Index 0 is January.
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    // Index 0 is Sunday.
    QStringList ShortDayNames;
    QStringList LongDayNames;

    bool operator==(const TFormatSettings&) const = default;

    static TFormatSettings German();
    // Point decimal separator, comma grouping, English names: for tests that prove no routine
    // hard-codes the German separators.
    static TFormatSettings English();
};

// The program-wide settings; German unless replaced. Read from any thread. Scripts replace them
// while other threads read: each change publishes an object atomically, and a reference once
// handed out stays valid until exit. One object is kept per distinct set of values, so memory
// grows with the sets a program uses, not with the number of changes.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// Replaces the program-wide settings for a scope (tests).
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const TFormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    TFormatSettings m_saved;
};

} // namespace korvanta
