#pragma once

#include "stream/StreamableClass.h"

#include <QString>

#include <array>
#include <cstdint>

namespace korvanta {

// The holiday calendar: whether a date is a German public holiday (Feiertag, positive codes 1 to
// 19) or a special day of the church and civil year (Sondertag, negative codes -1 to -24), and
// under which name; weekends and weekday numbers.
//
// Regional holidays count only with their federal-state flags. The flags are false on creation and
// the program sets none of them, so it counts the nation-wide holidays (and Buß- und Bettag before
// 1995) only; a stored calendar object may carry flags.
//
// Every query recomputes the table of the queried year in the object's own table (the original
// shared one table between all calendar objects); queries never raise and give false and an empty
// name for a date outside the date range. Main thread only.
class TCalendarManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool BadenWuerttemberg READ BadenWuerttemberg WRITE SetBadenWuerttemberg)
    Q_PROPERTY(bool Bayern READ Bayern WRITE SetBayern)
    Q_PROPERTY(bool Berlin READ Berlin WRITE SetBerlin)
    Q_PROPERTY(bool Brandenburg READ Brandenburg WRITE SetBrandenburg)
    Q_PROPERTY(bool Bremen READ Bremen WRITE SetBremen)
    Q_PROPERTY(bool Hamburg READ Hamburg WRITE SetHamburg)
    Q_PROPERTY(bool Hessen READ Hessen WRITE SetHessen)
    Q_PROPERTY(bool MecklenburgVorpommern READ MecklenburgVorpommern WRITE SetMecklenburgVorpommern)
    Q_PROPERTY(bool Niedersachsen READ Niedersachsen WRITE SetNiedersachsen)
    Q_PROPERTY(bool NordrheinWestfalen READ NordrheinWestfalen WRITE SetNordrheinWestfalen)
    Q_PROPERTY(bool RheinlandPfalz READ RheinlandPfalz WRITE SetRheinlandPfalz)
    Q_PROPERTY(bool Saarland READ Saarland WRITE SetSaarland)
    Q_PROPERTY(bool Sachsen READ Sachsen WRITE SetSachsen)
    Q_PROPERTY(bool SachsenAnhalt READ SachsenAnhalt WRITE SetSachsenAnhalt)
    Q_PROPERTY(bool SchleswigHolstein READ SchleswigHolstein WRITE SetSchleswigHolstein)
    Q_PROPERTY(bool Thueringen READ Thueringen WRITE SetThueringen)

public:
    explicit TCalendarManager(QObject* parent = nullptr);

    // Day of the year (1 for 1 January); 0 for a value that is no date.
    static quint16 TagImJahr(double Datum);

    // Fills the day table for year Y. A date that cannot be formed ends the filling, keeping the
    // entries written so far.
    void FeiertageBerechnen(int Y);

    bool IsFeiertag(double aDate);
    bool IsFeiertagEx(QString& FeiertagName, double aDate);
    bool IsSondertag(double aDate);
    bool IsSondertagEx(QString& SonderName, double aDate);
    // Saturday and Sunday; false for a value that is no date.
    static bool IsWochenende(double aDate);
    // 0 Monday ... 6 Sunday; 0 for a value that is no date.
    static int WeekDayOfDate(double aDate);
    // The name of weekday aWeekDay (0 Monday ... 6 Sunday) from the Library word list: the short
    // one, or the long one with "s" appended for Plural ("Montags"); empty for other values.
    static QString DisplayWeekDay(int aWeekDay, bool ShortString, bool Plural);

    bool BadenWuerttemberg() const { return FStates[0]; }
    void SetBadenWuerttemberg(bool Value) { setState(0, Value); }
    bool Bayern() const { return FStates[1]; }
    void SetBayern(bool Value) { setState(1, Value); }
    bool Berlin() const { return FStates[2]; }
    void SetBerlin(bool Value) { setState(2, Value); }
    bool Brandenburg() const { return FStates[3]; }
    void SetBrandenburg(bool Value) { setState(3, Value); }
    bool Bremen() const { return FStates[4]; }
    void SetBremen(bool Value) { setState(4, Value); }
    bool Hamburg() const { return FStates[5]; }
    void SetHamburg(bool Value) { setState(5, Value); }
    bool Hessen() const { return FStates[6]; }
    void SetHessen(bool Value) { setState(6, Value); }
    bool MecklenburgVorpommern() const { return FStates[7]; }
    void SetMecklenburgVorpommern(bool Value) { setState(7, Value); }
    bool Niedersachsen() const { return FStates[8]; }
    void SetNiedersachsen(bool Value) { setState(8, Value); }
    bool NordrheinWestfalen() const { return FStates[9]; }
    void SetNordrheinWestfalen(bool Value) { setState(9, Value); }
    bool RheinlandPfalz() const { return FStates[10]; }
    void SetRheinlandPfalz(bool Value) { setState(10, Value); }
    bool Saarland() const { return FStates[11]; }
    void SetSaarland(bool Value) { setState(11, Value); }
    bool Sachsen() const { return FStates[12]; }
    void SetSachsen(bool Value) { setState(12, Value); }
    bool SachsenAnhalt() const { return FStates[13]; }
    void SetSachsenAnhalt(bool Value) { setState(13, Value); }
    bool SchleswigHolstein() const { return FStates[14]; }
    void SetSchleswigHolstein(bool Value) { setState(14, Value); }
    bool Thueringen() const { return FStates[15]; }
    void SetThueringen(bool Value) { setState(15, Value); }

private:
    void setState(int index, bool value) { SetField(FStates[index], value); }
    // The entry of the date's day after computing its year; 0 when the date cannot be handled.
    int codeOf(double aDate);
    void put(double date, int code);

    std::array<bool, 16> FStates{};
    // Index 0 is never written.
    std::array<std::int8_t, 367> FTage{};
};

TCalendarManager& CalendarManager();

} // namespace korvanta
