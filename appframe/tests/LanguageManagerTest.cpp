/*
 * Checks how the language manager carries words from the Library list into the program's global
 * words, and what it reports about the user's language. The globals are shared by the whole
 * process, so a fixture saves them before a test and puts them back afterwards. loadLibrary places
 * a numbered list into WordLists, TranslateGlobalWords copies from it, and the text helpers then
 * read the globals. The remaining tests use the manager directly, with environment variables set
 * for their duration or with a list that must stay as it is.
 */
#include "LanguageManager.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Keeps the global words and word lists of one test from the next.
class GlobalWords : public ::testing::Test {
protected:
    QString savedShort[7], savedLong[7];
    QString saved[8];
    // The order matters: the numbers array in TheLibraryListsWordsReplaceThem names the list word
    // for each entry by the same index.
    QString* const words[8] = {&JaUpperWord, &NeinUpperWord, &JaWord,         &NeinWord,
                               &UndWord,     &OderWord,      &UndCapitalWord, &OderCapitalWord};

    // Starts without a Library list, so a list left by an earlier test cannot supply words.
    GlobalWords() {
        std::copy(std::begin(ShortWeekDayNames), std::end(ShortWeekDayNames), savedShort);
        std::copy(std::begin(LongWeekDayNames), std::end(LongWeekDayNames), savedLong);
        for (int i = 0; i < 8; ++i)
            saved[i] = *words[i];
        ResetWordLists();
    }
    // googletest destroys the fixture after a failed assertion too, so a failing test does not
    // pass its words on.
    ~GlobalWords() override {
        std::copy(std::begin(savedShort), std::end(savedShort), ShortWeekDayNames);
        std::copy(std::begin(savedLong), std::end(savedLong), LongWeekDayNames);
        for (int i = 0; i < 8; ++i)
            *words[i] = saved[i];
        ResetWordLists();
    }

    // A Library list whose word n reads "W<n>", up to Count words.
    static void loadLibrary(int Count) {
        // Text and position match, so an expected "W368" names the position the word was taken
        // from. The list is handed over to WordLists, which owns it from then on.
        auto library = std::make_unique<TLanguages>(nullptr, QString());
        TLanguage& english = library->Add();
        for (int i = 0; i < Count; ++i)
            english.WordItems().Add().SetText(QStringLiteral("W%1").arg(i));
        library->SetActiveLanguageGUID(english.GUID());
        WordLists().Library = std::move(library);
    }
};

TEST_F(GlobalWords, WithoutTheLibraryListNothingChanges) {
    LanguageManager().TranslateGlobalWords();
    EXPECT_EQ(ShortWeekDayNames[0], QStringLiteral("Montag"));
    EXPECT_EQ(LongWeekDayNames[6], QStringLiteral("Sonntag"));
    EXPECT_EQ(JaUpperWord, QStringLiteral("JA"));
    EXPECT_EQ(OderCapitalWord, QStringLiteral("Oder"));
}

TEST_F(GlobalWords, TheLibraryListsWordsReplaceThem) {
    // 1053 words are the least that will do, since the highest position used is 1052.
    loadLibrary(1053);
    LanguageManager().TranslateGlobalWords();
    for (int i = 0; i < 7; ++i) {
        // The short names come from positions 753 to 759 and the long ones from 116 to 122, Monday
        // first.
        EXPECT_EQ(ShortWeekDayNames[i], QStringLiteral("W%1").arg(753 + i));
        EXPECT_EQ(LongWeekDayNames[i], QStringLiteral("W%1").arg(116 + i));
    }
    const int numbers[8] = {1051, 1052, 368, 1010, 297, 298, 1011, 1012};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(*words[i], QStringLiteral("W%1").arg(numbers[i]));
    // With false as second argument the answer comes from JaWord at 368, not from JaUpperWord at
    // 1051.
    EXPECT_EQ(BoolToJaNein(1, false), QStringLiteral("W368"));
    EXPECT_TRUE(IsJaText(QStringLiteral("W1051")));
    EXPECT_TRUE(IsJaText(QStringLiteral("Ja"))) << "the fixed yes words stay";
}

TEST_F(GlobalWords, AMissingWordBecomesLanguageError) {
    // The positions end at 1011: UndCapitalWord still finds its word, while OderCapitalWord at
    // 1012 and JaUpperWord at 1051 are past the end.
    loadLibrary(1012);
    LanguageManager().TranslateGlobalWords();
    EXPECT_EQ(OderCapitalWord, LanguageErrorText);
    EXPECT_EQ(UndCapitalWord, QStringLiteral("W1011"));
    EXPECT_EQ(JaUpperWord, LanguageErrorText);
    // JaUpperWord now holds the error text itself, so a plain comparison with it would take that
    // text for a yes.
    EXPECT_FALSE(IsJaText(LanguageErrorText));
    EXPECT_TRUE(IsJaText(QStringLiteral("ja")));

    JaUpperWord.clear();
    EXPECT_FALSE(IsJaText(QString())) << "an empty yes word never makes the empty text yes";
}

TEST(LanguageManager, LandNameIsTheEnglishNameOfTheUsersLanguage) {
    ResetLanguageManager();
    // LC_ALL takes precedence over LANG, so both are set; otherwise an LC_ALL from the machine
    // running the test would decide.
    const ScopedEnvironmentVariable lang("LANG", "de_DE.UTF-8");
    const ScopedEnvironmentVariable all("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(LanguageManager().LandName(), AnsiString("German"));
    EXPECT_EQ(LanguageManager().GetWindowsLanguage(LOCALE_SENGCOUNTRY), AnsiString("Germany"));
    EXPECT_EQ(LanguageManager().GetWindowsLanguage(0x2), AnsiString());
    ResetLanguageManager();
}

TEST(LanguageManager, TheMessageHooksChangeNothing) {
    TLanguages list(nullptr, QString());
    TLanguage& german = list.Add();
    german.WordItems().Add().SetText(QStringLiteral("Hinweis %s"));
    list.SetActiveLanguageGUID(german.GUID());
    // The saved form holds the texts and flags of the list, so comparing it before and after shows
    // a change to any of them.
    const QString before = list.SaveToString();
    LanguageManager().WantVisibleMessageEX(&list, 0);
    LanguageManager().WantVisibleMessageEXEX(&list, 0, {"x"});
    LanguageManager().WantVisibleMessageEX(nullptr, 3180);
    EXPECT_EQ(list.SaveToString(), before);
}

} // namespace
