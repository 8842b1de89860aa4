#pragma once

#include "FormatText.h"
#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

namespace korvanta {

class TLanguages;

// Windows' locale-information type of the English name of a language.
inline constexpr int LOCALE_SENGLANGUAGE = 0x1001;
// ... and of a country.
inline constexpr int LOCALE_SENGCOUNTRY = 0x1002;

// The user's language, the translation of the global words of the base routines, and the hook
// for numbered messages that the user may hide. Main thread only.
class TLanguageManager : private TCountedObject {
public:
    // The user's default locale information of that type in the ANSI code page: the English name
    // of the language (LOCALE_SENGLANGUAGE) or of the country (LOCALE_SENGCOUNTRY) of the user's
    // locale (LANG and LC_* of the environment); empty text for other types.
    AnsiString GetWindowsLanguage(int LCTYPE) const;
    // The English name of the user's language, asked on first use and kept.
    const AnsiString& LandName();

    // Replaces the 22 global words (weekday names of the date routines, yes, no, and and or of
    // the text routines) by the Library word list's words; nothing when that list is not loaded.
    // A word the list lacks becomes "Language-Error". Called once, after the word lists are
    // loaded.
    void TranslateGlobalWords();

    // Hooks for a numbered message the user may hide: they read WantVisibleMessage of the list
    // and change and show nothing.
    void WantVisibleMessageEX(const TLanguages* Languages, int Index);
    void WantVisibleMessageEXEX(const TLanguages* Languages, int Index, TFormatArgs Params);

private:
    AnsiString m_landName;
    bool m_landNameRead = false;
};

TLanguageManager& LanguageManager();
// Replaces the manager by a fresh one (tests).
void ResetLanguageManager();

} // namespace korvanta
