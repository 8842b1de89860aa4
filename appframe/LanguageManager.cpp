/*
 * Answers which language the user's system is set to and puts translated words into the global
 * variables of the date and text routines. The language name is asked once and then kept in the
 * manager, whereas the words are copied from the Library list at the moment of the call. That list
 * must therefore be loaded before TranslateGlobalWords runs.
 */
#include "LanguageManager.h"

#include "WordLists.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QLocale>

namespace korvanta {

namespace {

constinit GlobalSlot<TLanguageManager> g_languageManager;

} // namespace

TLanguageManager& LanguageManager() {
    return g_languageManager.Get();
}

void ResetLanguageManager() {
    g_languageManager.Reset();
}

AnsiString TLanguageManager::GetWindowsLanguage(int LCTYPE) const {
    const QLocale locale = QLocale::system();
    switch (LCTYPE) {
    case LOCALE_SENGLANGUAGE:
        return AnsiString(QLocale::languageToString(locale.language()));
    case LOCALE_SENGCOUNTRY:
        return AnsiString(QLocale::territoryToString(locale.territory()));
    default:
        return AnsiString();
    }
}

const AnsiString& TLanguageManager::LandName() {
    // A flag of its own records the query, so that even an empty name is not asked for again.
    if (!m_landNameRead) {
        m_landName = GetWindowsLanguage(LOCALE_SENGLANGUAGE);
        m_landNameRead = true;
    }
    return m_landName;
}

void TLanguageManager::TranslateGlobalWords() {
    const int trace = Logger().EnterMethode(QStringLiteral("TLanguageManager.TranslateGlobalWords..."));
    // Without the list the variables keep the words they already have.
    if (const TLanguages* library = LibraryLanguages()) {
        // The short weekday names sit in a row at 753 to 759 and the long ones at 116 to 122, so
        // both must keep the order of the arrays.
        for (int i = 0; i < 7; ++i)
            ShortWeekDayNames[i] = library->Gw(753 + i);
        for (int i = 0; i < 7; ++i)
            LongWeekDayNames[i] = library->Gw(116 + i);
        JaUpperWord = library->Gw(1051);
        NeinUpperWord = library->Gw(1052);
        JaWord = library->Gw(368);
        NeinWord = library->Gw(1010);
        UndWord = library->Gw(297);
        OderWord = library->Gw(298);
        UndCapitalWord = library->Gw(1011);
        OderCapitalWord = library->Gw(1012);
    }
    Logger().LeaveMethode(trace);
}

void TLanguageManager::WantVisibleMessageEX(const TLanguages* Languages, int Index) {
    // Only the query is made; its answer is dropped on purpose, hence the cast.
    if (Languages)
        (void)Languages->WantVisibleMessage(Index);
}

void TLanguageManager::WantVisibleMessageEXEX(const TLanguages* Languages, int Index, TFormatArgs Params) {
    Q_UNUSED(Params);
    WantVisibleMessageEX(Languages, Index);
}

} // namespace korvanta
