/*
 * Looks up country codes, names and table positions in both directions and compares them with
 * fixed rows of the 141-entry table. The parameterised test runs a code forwards to its names and
 * index and, when it is known, back again. The others cover case rules, invalid indices, the
 * joined text forms and the filling of a combo box. Positions are part of what is checked, so
 * inserting or reordering table rows breaks these tests.
 */
#include "CountriesManager.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// An index of -1 marks a code that must not be found; its two names are then empty.
struct CodeCase {
    const char* code;
    const char* language;
    const char* complete;
    int index;
};

class CountryByCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CountryByCode, NamesAndPosition) {
    const CodeCase& c = GetParam();
    const TCountriesManager& m = CountriesManager();
    const QString code = QString::fromUtf8(c.code);
    EXPECT_EQ(m.NameOfCode(code, false), QString::fromUtf8(c.language));
    EXPECT_EQ(m.NameOfCode(code, true), QString::fromUtf8(c.complete));
    EXPECT_EQ(m.IndexOfCountyCode(code), c.index);
    // The way back makes sense only for a known code, as -1 is no valid position.
    if (c.index >= 0) {
        EXPECT_EQ(m.CodeOfIndex(c.index), code);
        // The flag works the other way round than in NameOfCode: here true gives the language and
        // false the complete name.
        EXPECT_EQ(m.NameOfIndex(c.index, true), QString::fromUtf8(c.language));
        EXPECT_EQ(m.NameOfIndex(c.index, false), QString::fromUtf8(c.complete));
        // Uses the complete name because the language alone is ambiguous: "German" belongs to 0407
        // and 0807 alike.
        EXPECT_EQ(m.CodeOfName(QString::fromUtf8(c.complete)), code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CountryByCode,
    ::testing::Values(CodeCase{"0436", "Afrikaans", "Afrikaans (South Africa)", 0},
                      CodeCase{"0407", "German", "German (Germany)", 66},
                      CodeCase{"0807", "German", "German (Switzerland)", 69},
                      CodeCase{"0414", "Norwegian", "Norwegian (Norway (Bokmål))", 92},
                      CodeCase{"040a", "Spanish", "Spanish (Spain (Traditional sort))", 122},
                      CodeCase{"042a", "Vietnamese", "Vietnamese (Viet Nam)", 140},
                      // Codes compare exactly.
                      CodeCase{"041C", "", "", -1}, CodeCase{"", "", "", -1}, CodeCase{"04", "", "", -1}),
    [](const auto& info) {
        // Test names must be unique and made of letters, digits and underscores. An empty code
        // gives no usable name, so unknown codes are numbered by their place in the list, here
        // Unknown6 to Unknown8.
        return info.param.index >= 0 ? std::string("Code_") + info.param.code
                                     : "Unknown" + std::to_string(info.index);
    });

TEST(CountriesManager, NamesCompareWithoutRegardToCase) {
    const TCountriesManager& m = CountriesManager();
    EXPECT_EQ(m.CodeOfName(QStringLiteral("german (austria)")), QStringLiteral("0c07"));
    EXPECT_EQ(m.CodeOfName(QStringLiteral("NORWEGIAN (NORWAY (BOKMÅL))")), QStringLiteral("0414"));
    EXPECT_EQ(m.CodeOfName(QStringLiteral("German")), QString()) << "the display name, not the language";
    EXPECT_EQ(m.CodeOfGerman(), QStringLiteral("0407"));
}

TEST(CountriesManager, InvalidIndicesGiveNothing) {
    const TCountriesManager& m = CountriesManager();
    // Below the first position, just past the last one (140) and far outside.
    for (int index : {-1, 141, 100000}) {
        // Filled beforehand to show that a failed call leaves both output arguments as they were.
        QString code = QStringLiteral("c"), name = QStringLiteral("n");
        EXPECT_FALSE(m.CodeAndNameOfIndex(index, code, name));
        EXPECT_EQ(code, QStringLiteral("c"));
        EXPECT_EQ(name, QStringLiteral("n"));
        EXPECT_EQ(m.CodeOfIndex(index), QString());
        EXPECT_EQ(m.NameOfIndex(index, false), QString());
    }
    QString code, name;
    ASSERT_TRUE(m.CodeAndNameOfIndex(140, code, name));
    EXPECT_EQ(code, QStringLiteral("042a"));
    EXPECT_EQ(name, QStringLiteral("Vietnamese (Viet Nam)"));
}

TEST(CountriesManager, TheWholeTable) {
    const TCountriesManager& m = CountriesManager();
    ASSERT_EQ(m.CountryList().size(), 141);
    // Four semicolons mean five fields in each row.
    for (const QString& row : m.CountryList())
        EXPECT_EQ(row.count(u';'), 4) << row.toStdString();
    EXPECT_EQ(m.CountryList()[24], QStringLiteral("0445;Bengali;India;fehlt;BEN"));
    const QString names = m.Names();
    // Getting exactly 141 parts also shows that no display name contains the separator.
    EXPECT_EQ(names.split(u';').size(), 141);
    EXPECT_TRUE(names.startsWith(QStringLiteral("Afrikaans (South Africa);Albanian (Albania);")));
    EXPECT_FALSE(names.endsWith(u';'));
    EXPECT_TRUE(m.NamesAndCodesToString().startsWith(
        QStringLiteral("Afrikaans (South Africa)|0436;Albanian (Albania)|041c")));
    EXPECT_TRUE(m.ItemsToString().endsWith(QStringLiteral("Vietnamese (Viet Nam)|042a")));
    EXPECT_EQ(TCountriesManager::GetCountryList(), m.CountryList());
}

} // namespace

namespace korvanta::test {

// Stands in for a combo box of the control layer.
class FakeCombo : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    // The combo is reached as a plain QObject, so the property name ItemIndex has to match the
    // real control's.
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int v) { m_itemIndex = v; }

private:
    // Starts without a selection, so an index seen later was set by FillCombobox.
    int m_itemIndex = -1;
};

} // namespace korvanta::test

namespace {

using korvanta::test::FakeCombo;

TEST(CountriesManager, FillComboboxAppendsAndSelects) {
    FakeCombo combo;
    QStringList items{QStringLiteral("vorher")};
    CountriesManager().FillCombobox(&combo, &items, QStringLiteral("0407"));
    // One existing entry plus 141 countries.
    ASSERT_EQ(items.size(), 142) << "not cleared first";
    EXPECT_EQ(items[1], QStringLiteral("Afrikaans (South Africa)"));
    EXPECT_EQ(combo.ItemIndex(), 66);

    // With either pointer null nothing may happen. The second call uses another code, so a changed
    // selection would show.
    QStringList untouched;
    CountriesManager().FillCombobox(nullptr, &untouched, QStringLiteral("0407"));
    CountriesManager().FillCombobox(&combo, nullptr, QStringLiteral("0409"));
    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_EQ(combo.ItemIndex(), 66);
}

} // namespace

#include "CountriesManagerTest.moc"
