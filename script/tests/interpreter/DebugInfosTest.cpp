// The debug entries of a program and their three look-ups by source position.

#include "interpreter/DebugInfos.h"
#include "runtime/Exception.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// "if Anzahl > 0 then" on line 3: the if word in columns 1 to 2, the variable in 4 to 9.
class DebugInfosLookups : public ::testing::Test {
protected:
    // The order of the two entries matters, because the tests refer to them as index 0 and 1. Both
    // column bounds belong to the word, and column 3, the blank between them, belongs to neither.
    // The if entry is left without hints on purpose of the Hint test, which needs a covered
    // position with no text.
    void SetUp() override {
        TDebugInfo* ifWord = infos.Add();
        ifWord->Name = QStringLiteral("if");
        ifWord->DebugInfoType = ditIfWort;
        ifWord->Line = 3;
        ifWord->FromColumn = 1;
        ifWord->UntilColumn = 2;
        TDebugInfo* variable = infos.Add();
        variable->Name = QStringLiteral("Anzahl");
        variable->DebugInfoType = ditVariableUsed;
        variable->Line = 3;
        variable->FromColumn = 4;
        variable->UntilColumn = 9;
        variable->Hint = QStringLiteral("Anzahl : ");
        variable->Hint2 = QStringLiteral("Integer");
    }

    TDebugInfos infos;
};

TEST_F(DebugInfosLookups, ExistsFindsTheWordWithinItsColumnsIgnoringCase) {
    // For "Anzahl" columns 4 and 9 still hit while 3 and 10 miss, so both bounds are inclusive.
    // The last row asks for "if" at column 5: an entry covers that position, but its word differs,
    // so nothing is found.
    const struct {
        const char* word;
        int line;
        int column;
        int found; // index of the entry, -1 for none
    } rows[] = {
        {"ANZAHL", 3, 4, 1},  {"anzahl", 3, 9, 1}, {"Anzahl", 3, 10, -1}, {"Anzahl", 3, 3, -1},
        {"Anzahl", 2, 5, -1}, {"If", 3, 1, 0},     {"if", 3, 5, -1},
    };
    for (const auto& row : rows) {
        // A non-null marker that is never dereferenced. It shows that Exists sets the pointer to
        // null on a miss instead of leaving it untouched.
        TDebugInfo* entry = reinterpret_cast<TDebugInfo*>(1);
        const bool exists = infos.Exists(QString::fromLatin1(row.word), entry, row.line, row.column);
        EXPECT_EQ(exists, row.found >= 0) << row.word << " " << row.line << ":" << row.column;
        EXPECT_EQ(entry, row.found >= 0 ? infos.GetItem(row.found) : nullptr) << row.word;
    }
}

TEST_F(DebugInfosLookups, HintJoinsBothTextsOfTheCoveringEntryElseGivesTheDefault) {
    QString text;
    infos.Hint(QStringLiteral("nichts"), 6, text, 3);
    EXPECT_EQ(text, QStringLiteral("Anzahl : Integer"));
    infos.Hint(QStringLiteral("nichts"), 1, text, 3);
    EXPECT_EQ(text, QString());
    infos.Hint(QStringLiteral("nichts"), 6, text, 4);
    EXPECT_EQ(text, QStringLiteral("nichts"));
}

TEST_F(DebugInfosLookups, IfIsTypeAsksTheKindAtThePositionWhateverTheWord) {
    const TDebugInfoTypes blockWords = DebugInfoTypeBit(ditIfWort) | DebugInfoTypeBit(ditWhileWort);
    EXPECT_TRUE(infos.IfIsType(QStringLiteral("ganz anders"), 2, blockWords, 3));
    EXPECT_FALSE(infos.IfIsType(QStringLiteral("if"), 5, blockWords, 3));
    EXPECT_TRUE(infos.IfIsType(QString(), 5, DebugInfoTypeBit(ditVariableUsed), 3));
    EXPECT_FALSE(infos.IfIsType(QStringLiteral("if"), 2, blockWords, 4));
}

TEST(DebugInfos, ClearDropsTheEntriesAndTheParsedMark) {
    TDebugInfos infos;
    TDebugInfo* entry = infos.Add();
    // Add links the new entry to the list it belongs to.
    EXPECT_EQ(entry->Parent, &infos);
    infos.Parsed = true;
    infos.Clear();
    EXPECT_EQ(infos.Count(), 0);
    EXPECT_FALSE(infos.Parsed);
    // An index outside the list raises EListError rather than giving a null entry, so callers have
    // to check Count first.
    EXPECT_THROW(infos.GetItem(0), EListError);
}

TEST(DebugInfos, SetItemCopiesAnEntryWithItsOwnParameterList) {
    TDebugInfos source;
    TDebugInfo* procedure = source.Add();
    procedure->Name = QStringLiteral("Rechne");
    procedure->DebugInfoType = ditProcedureName;
    procedure->ParameterListe.Add()->Name = QStringLiteral("a");
    TDebugInfos target;
    // The slot is fetched before SetItem and read after it, so the entry must be overwritten in
    // place and not replaced by a new one.
    TDebugInfo* slot = target.Add();
    target.SetItem(0, *procedure);
    // Clearing the source before the checks shows that the name and the parameters were really
    // copied. The Parent links are not taken over from the source: the slot still points to
    // target, and the copied parameter points to the slot's own list.
    source.Clear();
    EXPECT_EQ(slot->Parent, &target);
    EXPECT_EQ(slot->Name, QStringLiteral("Rechne"));
    EXPECT_EQ(slot->DebugInfoType, ditProcedureName);
    ASSERT_EQ(slot->ParameterListe.Count(), 1);
    EXPECT_EQ(slot->ParameterListe.GetItem(0)->Name, QStringLiteral("a"));
    EXPECT_EQ(slot->ParameterListe.GetItem(0)->Parent, &slot->ParameterListe);
}

} // namespace
