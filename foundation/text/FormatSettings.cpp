/*
 * Holds the process-wide format settings and the German and English presets. Readers take the
 * current object through an atomic pointer without locking, while writers go through
 * SetFormatSettings, which serialises them and publishes an immutable object from a pool of
 * distinct sets. Published objects are not changed, so a change of settings means switching the
 * pointer. ScopedFormatSettings builds on the same call to switch and restore.
 */
#include "text/FormatSettings.h"

#include <QHashFunctions>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace korvanta {

// Fills just the name tables; separators, patterns and the rest stay as a default-constructed
// TFormatSettings has them.
TFormatSettings TFormatSettings::German() {
    TFormatSettings s;
    s.ShortMonthNames = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    s.LongMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // Day names start with Sunday at index 0, unlike the Monday-first tables in DateUtils.h; an
    // ISO weekday of 1 to 7 maps here by modulo 7.
    s.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    s.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    return s;
}

// Fields not set here, such as TimeSeparator and TwoDigitYearCenturyWindow, keep their default
// values.
TFormatSettings TFormatSettings::English() {
    TFormatSettings s;
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.DateSeparator = u'/';
    s.ListSeparator = u',';
    s.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:nn AMPM");
    s.LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.CurrencyString = QStringLiteral("$");
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

namespace {
// Only narrows the search in Intern, where equality decides. A field that equality ignores must
// not be hashed, or equal sets could be kept twice.
std::size_t formatSettingsHash(const TFormatSettings& s) {
    return qHashMulti(0, s.DecimalSeparator, s.ThousandSeparator, s.DateSeparator, s.TimeSeparator,
                      s.ListSeparator, s.ShortDateFormat, s.LongDateFormat, s.ShortTimeFormat,
                      s.LongTimeFormat, s.TimeAMString, s.TimePMString, s.CurrencyString, s.CurrencyFormat,
                      s.NegCurrFormat, s.CurrencyDecimals, s.TwoDigitYearCenturyWindow, s.ShortMonthNames,
                      s.LongMonthNames, s.ShortDayNames, s.LongDayNames);
}

// Every settings object ever published stays alive until exit: a reader on another thread may
// still hold a reference to one that a script has since replaced. Each distinct set of values is
// kept once and published again when it returns, so a script that switches between two separators
// in a loop holds two objects, not one per switch.
struct TPublishedSettings {
    std::mutex Lock;
    std::deque<std::unique_ptr<const TFormatSettings>> Kept;
    std::unordered_multimap<std::size_t, const TFormatSettings*> ByHash;
    std::atomic<const TFormatSettings*> Current;

    // Runs without the lock, which is fine because the initialisation of the static in published()
    // admits one thread.
    TPublishedSettings() { Current.store(Intern(TFormatSettings::German())); }

    // Returns the kept object equal to Settings, or adds a copy. Callers must hold Lock, as the
    // containers have no protection of their own. The pointers stay valid while Kept grows, since
    // each object has its own allocation.
    const TFormatSettings* Intern(const TFormatSettings& Settings) {
        const std::size_t hash = formatSettingsHash(Settings);
        const auto [first, last] = ByHash.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (*it->second == Settings)
                return it->second;
        Kept.push_back(std::make_unique<const TFormatSettings>(Settings));
        ByHash.emplace(hash, Kept.back().get());
        return Kept.back().get();
    }
};

TPublishedSettings& published() {
    static TPublishedSettings settings;
    return settings;
}
} // namespace

// The reference stays usable after a later change but keeps showing the old values, so code that
// needs one consistent set should fetch it once, as FormatFloat does.
const TFormatSettings& FormatSettings() {
    return *published().Current.load(std::memory_order_acquire);
}

void SetFormatSettings(const TFormatSettings& settings) {
    TPublishedSettings& p = published();
    // Covers the comparison, the pool and the store together, so the relaxed load below is enough:
    // Current changes only under this lock.
    const std::lock_guard<std::mutex> lock(p.Lock);
    // A script that sets the same value in a loop publishes nothing new.
    if (*p.Current.load(std::memory_order_relaxed) == settings)
        return;
    // The release store pairs with the acquire load in FormatSettings(), so a reader that sees the
    // new pointer also sees the finished object.
    p.Current.store(p.Intern(settings), std::memory_order_release);
}

// The previous settings are taken before the switch. The change reaches every thread, not just the
// calling one.
ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& settings) : m_saved(FormatSettings()) {
    SetFormatSettings(settings);
}

// Puts back what was current at construction, whatever was set in between, so nested scopes must
// end in reverse order.
ScopedFormatSettings::~ScopedFormatSettings() {
    SetFormatSettings(m_saved);
}

} // namespace korvanta
