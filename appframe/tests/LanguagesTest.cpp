/*
 * Checks the language list in memory: finding words, switching the active language, hiding
 * messages, naming, change notification, copying and export. Most tests start from a small list
 * with two languages of different length, so that a word number can exist in one and be missing in
 * the other. A word is found by its position in the active language, and the active language is
 * found through its GUID. Whatever cannot be resolved gives a fixed error text instead of failing,
 * which callers of Gw and Gwa can rely on.
 */
#include "Languages.h"
#include "runtime/Exception.h"
#include "text/StringUtils.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A list with the languages German (active unless told) and English, each with the given words.
struct TwoLanguages {
    // Must stay the first member, since the two references below are bound to languages added to
    // it. The tests also rely on a later Add leaving earlier references valid.
    TLanguages list{nullptr, QStringLiteral("/tmp/languages")};
    TLanguage& german = list.Add();
    TLanguage& english = list.Add();

    // German gets the positions 0 to 2 and English only 0 and 1. Position 2 also carries the
    // placeholders for the formatting test.
    TwoLanguages() {
        german.SetName(QStringLiteral("German"));
        english.SetName(QStringLiteral("English"));
        for (const char* text : {"Null", "Eins", "Zwei %s von %d"})
            german.WordItems().Add().SetText(QString::fromUtf8(text));
        for (const char* text : {"Zero", "One"})
            english.WordItems().Add().SetText(QString::fromUtf8(text));
        list.SetActiveLanguageGUID(german.GUID());
    }
};

TEST(Languages, GwGivesTheActiveLanguagesWordByPosition) {
    TwoLanguages l;
    EXPECT_EQ(l.list.Gw(1), QStringLiteral("Eins"));
    l.list.SetActiveLanguageGUID(l.english.GUID());
    EXPECT_EQ(l.list.ActiveLanguageIndex(), 1);
    EXPECT_EQ(l.list.Gw(1), QStringLiteral("One"));
    // The free function takes a pointer to the list, so it can also be called before a list
    // exists.
    EXPECT_EQ(Gw(&l.list, 0), QStringLiteral("Zero"));
}

TEST(Languages, NumbersWithoutTextGiveLanguageError) {
    TwoLanguages l;
    EXPECT_EQ(l.list.Gw(-1), LanguageErrorText);
    EXPECT_EQ(l.list.Gw(3), LanguageErrorText) << "the word count itself";
    EXPECT_EQ(l.list.Gwa(7, {1}), LanguageErrorText);
    EXPECT_EQ(Gw(nullptr, 0), LanguageErrorText) << "a list not loaded yet";
    EXPECT_EQ(Gwa(nullptr, 0, {"a"}), LanguageErrorText);

    // The index of a new list is 0, so the added language is active without a GUID being set, but
    // has nothing at position 0.
    TLanguages empty(nullptr, QString());
    empty.Add();
    EXPECT_EQ(empty.Gw(0), LanguageErrorText) << "active language without words";

    // A GUID that matches no language: no active language.
    l.list.SetActiveLanguageGUID(QStringLiteral("0000"));
    EXPECT_EQ(l.list.ActiveLanguageIndex(), -1);
    EXPECT_FALSE(l.list.CheckLanguage());
    EXPECT_EQ(l.list.Gw(0), LanguageErrorText);
}

// A word counts as a gap only if both text and description read as the autofill text. A different
// description is enough to make it a real word.
TEST(Languages, AWordOnlyTheImportFilledInHasNoText) {
    TwoLanguages l;
    TWordItem& fill = l.german.WordItems().Items(1);
    fill.SetText(AutofillText);
    fill.SetBeschreibung(AutofillText);
    EXPECT_EQ(l.list.Gw(1), LanguageErrorText);
    fill.SetBeschreibung(QStringLiteral("Knopf"));
    EXPECT_EQ(l.list.Gw(1), AutofillText) << "a real word may read Autofill";
}

// Arguments replace the placeholders in order: "a" goes to %s and 5 to %d. If there are too few,
// the rest of the text stays as it is, so a wrong translation cannot make the call read past its
// arguments.
TEST(Languages, GwaFormatsTheWordAsData) {
    TwoLanguages l;
    EXPECT_EQ(l.list.Gwa(2, {"a", 5}), QStringLiteral("Zwei a von 5"));
    EXPECT_EQ(l.list.Gwa(2, {"a"}), QStringLiteral("Zwei a von %d")) << "placeholder without argument stays";
    EXPECT_EQ(Gwa(&l.list, 2, {}), QStringLiteral("Zwei %s von %d"));
}

TEST(Languages, CheckLanguageDeterminesAnUnknownIndexFromTheGUID) {
    TLanguages list(nullptr, QString());
    EXPECT_EQ(list.ActiveLanguageIndex(), 0) << "a new list";
    EXPECT_FALSE(list.CheckLanguage());
    TLanguage& first = list.Add();
    TLanguage& second = list.Add();
    second.WordItems().Add().SetText(QStringLiteral("zwei"));
    // No language has this GUID yet, so the index becomes -1, meaning unknown.
    list.SetActiveLanguageGUID(QStringLiteral("none"));
    EXPECT_EQ(list.ActiveLanguageIndex(), -1);
    // Now a language has the GUID the list is looking for. CheckLanguage searches again while the
    // index is unknown and finds position 1, without the active GUID being set a second time.
    second.SetGUID(QStringLiteral("none"));
    EXPECT_TRUE(list.CheckLanguage());
    EXPECT_EQ(list.ActiveLanguageIndex(), 1);
    EXPECT_EQ(list.Gw(0), QStringLiteral("zwei"));
    EXPECT_EQ(first.GUID().size(), 32);
    EXPECT_NE(first.GUID(), list.Add().GUID());
}

TEST(Languages, VisibleMessages) {
    TwoLanguages l;
    l.german.WordItems().Items(2).SetCanUnVisible(true);
    EXPECT_TRUE(l.list.WantVisibleMessage(2));
    l.list.SetVisibleMessage(2, false);
    EXPECT_FALSE(l.list.WantVisibleMessage(2));
    EXPECT_TRUE(l.german.WordItems().Items(2).UnVisible());
    // English ends at position 1. Hiding word 2 must neither fail there nor extend the language.
    EXPECT_EQ(l.english.WordItems().Count(), 2) << "a language without the word is skipped";
    // Word 0 was never given CanUnVisible, yet the flag UnVisible is set on it in both languages,
    // not only in the active one.
    l.list.SetVisibleMessage(0, false);
    EXPECT_TRUE(l.english.WordItems().Items(0).UnVisible()) << "every language that has the word";
    // A number without a word counts as a message not to be shown, in either direction out of
    // range.
    EXPECT_FALSE(l.list.WantVisibleMessage(99));
    EXPECT_FALSE(l.list.WantVisibleMessage(-1));
}

// A new name is the base plus a number that starts at the count plus one and rises until it is
// free. Add has already counted the new language, so the first is Language2. At the third Add the
// count is 3, and 4 is taken, which gives 5. The last call finds 4 and 5 taken and gives 6.
TEST(Languages, NamesAndLookups) {
    TLanguages list(nullptr, QStringLiteral("/data/System/Languages/"));
    EXPECT_EQ(list.GetNewLanguageName(QStringLiteral("Sprache")), QStringLiteral("Sprache1"));
    EXPECT_EQ(list.Add().Name(), QStringLiteral("Language2")) << "the new count plus one";
    EXPECT_EQ(list.Add().Name(), QStringLiteral("Language3"));
    list.Items(1).SetName(QStringLiteral("Language4"));
    EXPECT_EQ(list.Add().Name(), QStringLiteral("Language5")) << "4 is taken";
    EXPECT_EQ(list.GetNewLanguageName(QStringLiteral("Language")), QStringLiteral("Language6"));

    EXPECT_EQ(list.IndexOfName(QStringLiteral("language4")), 1);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("Deutsch")), -1);
    const QString guid = list.Items(2).GUID();
    // GUIDs are found regardless of case, like names, so a list still matches if one was written
    // in lower case.
    EXPECT_EQ(list.IndexOfGUID(guid.toLower()), 2);
    EXPECT_EQ(list.LanguageOfGUID(guid), &list.Items(2));
    EXPECT_EQ(list.LanguageOfGUID(QStringLiteral("x")), nullptr);

    // A name held by another language in any case is refused and the old one stays. The language's
    // own name does not count as taken, so changing only its case is possible.
    EXPECT_FALSE(list.Items(0).CheckChangeName(QStringLiteral("LANGUAGE4")));
    EXPECT_EQ(list.Items(0).Name(), QStringLiteral("Language2"));
    EXPECT_TRUE(list.Items(0).CheckChangeName(QStringLiteral("Deutsch")));
    EXPECT_EQ(list.Items(0).Name(), QStringLiteral("Deutsch"));
    EXPECT_TRUE(list.Items(0).CheckChangeName(QStringLiteral("deutsch"))) << "its own name";

    // Folder and everything from the first dot are dropped: "Library.Old.txt" gives "Library". The
    // list's own folder is put in front with exactly one separator, whether or not it ends in one.
    EXPECT_EQ(list.GetDefaultLanguageFileName(QStringLiteral("/elsewhere/Library.Old.txt")),
              QStringLiteral("/data/System/Languages/Library.Lan"));
    TLanguages plain(nullptr, QStringLiteral("/data/Languages"));
    EXPECT_EQ(plain.GetDefaultLanguageFileName(QStringLiteral("Application")),
              QStringLiteral("/data/Languages/Application.Lan"));
    EXPECT_EQ(plain.GetAutoImportPath(), QStringLiteral("/data/Languages"));
}

// Words and languages pass a change up to the list, which raises OnChange once per change. A
// setter that passed it up twice, or not at all, would fail the count.
TEST(Languages, EveryChangeReachesTheList) {
    TwoLanguages l;
    int notifications = 0;
    l.list.OnChange = [&](TLanguages* sender) {
        EXPECT_EQ(sender, &l.list);
        ++notifications;
    };
    TWordItem& word = l.german.WordItems().Items(0);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The order counts: the text set in the first step is used again after the loop, and the
    // values differ from those the fixture set.
    const Step steps[] = {
        {"word text", [&] { word.SetText(QStringLiteral("neu")); }},
        {"word description", [&] { word.SetBeschreibung(QStringLiteral("b")); }},
        {"word flag", [&] { word.SetUnVisible(true); }},
        {"word added", [&] { l.english.WordItems().Add(); }},
        {"word deleted", [&] { l.english.WordItems().Delete(0); }},
        {"language name", [&] { l.english.SetName(QStringLiteral("Englisch")); }},
        {"language author", [&] { l.english.SetVerfasser(QStringLiteral("X")); }},
        {"active language", [&] { l.list.SetActiveLanguageGUID(l.english.GUID()); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = notifications;
        step.change();
        EXPECT_EQ(notifications, before + 1);
        // Nothing saves the list between the steps, so the flag stays set; the counter is what
        // tells the steps apart.
        EXPECT_TRUE(l.list.Changed());
    }
    const int before = notifications;
    // The word has this text since the first step, so setting it again is no change.
    word.SetText(QStringLiteral("neu"));
    EXPECT_EQ(notifications, before) << "an unchanged value raises nothing";
}

TEST(Languages, AssignCopiesLanguagesAndWords) {
    TwoLanguages l;
    l.german.WordItems().Items(0).SetCanUnVisible(true);
    l.list.SetBibliothekenName(QStringLiteral("Library"));
    TLanguages copy(nullptr, QString());
    // This language must be gone after Assign, otherwise the count would be 3.
    copy.Add();
    copy.Assign(l.list);
    ASSERT_EQ(copy.Count(), 2) << "cleared first";
    EXPECT_EQ(copy.Items(0).Name(), QStringLiteral("German"));
    EXPECT_EQ(copy.Items(0).GUID(), l.german.GUID());
    // A copied language has to belong to the new list, or its changes would be passed up to the
    // old one.
    EXPECT_EQ(copy.Items(0).Parent(), &copy);
    EXPECT_EQ(copy.Items(0).WordItems().Count(), 3);
    EXPECT_TRUE(copy.Items(0).WordItems().Items(0).CanUnVisible());
    EXPECT_EQ(copy.BibliothekenName(), QStringLiteral("Library"));
    EXPECT_EQ(copy.Gw(1), QStringLiteral("Eins"));
    l.german.WordItems().Items(1).SetText(QStringLiteral("geändert"));
    EXPECT_EQ(copy.Gw(1), QStringLiteral("Eins")) << "copies, not shared";
}

TEST(Languages, WordLookupsByTextAndID) {
    TwoLanguages l;
    TWordItems& words = l.german.WordItems();
    // Gives the word at position 2 an ID that differs from its position, so that a lookup by
    // position would not find it.
    words.Items(2).SetID(40);
    EXPECT_EQ(words.IndexOfText(QStringLiteral("Eins")), 1);
    EXPECT_EQ(words.IndexOfText(QStringLiteral("eins")), -1) << "exact comparison";
    EXPECT_EQ(words.WordItemOfID(40), &words.Items(2));
    EXPECT_EQ(words.WordItemOfID(41), nullptr);
    // With 3 words the last position is 2, so 3 is the first one out of range.
    EXPECT_THROW(words.Delete(3), EListError);
}

// Bars and line breaks would break up a line, so they become a thorn and the marker "#>".
// UnVisible is written before CanUnVisible. The second word shows that empty fields keep their
// bars, and the last line ends in a line break too.
TEST(Languages, ExportWritesTextUpdateLines) {
    TLanguages list(nullptr, QString());
    TWordItems& words = list.Add().WordItems();
    TWordItem& a = words.Add();
    a.SetText(QStringLiteral("a|b") + CRLF + QStringLiteral("c"));
    a.SetBeschreibung(QStringLiteral("x|y"));
    a.SetCanUnVisible(true);
    TWordItem& b = words.Add();
    b.SetID(1);
    b.SetUnVisible(true);
    EXPECT_EQ(words.Text(), QStringLiteral("0|aþb#>c|xþy|0|1\r\n1|||1|0\r\n"));
}

} // namespace
