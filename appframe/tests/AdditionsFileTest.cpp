// The additions files of the shortcut, action and main-menu tables: which lines add rows, which are
// passed over, when the file goes, and what a broken file does.

#include "ActionItemsUtils.h"
#include "FakeClock.h"
#include "MenuItemsUtils.h"
#include "ShortCutItemsUtils.h"
#include "TestHelpers.h"
#include "os/ShellManager.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Chooses which table a case loads and checks; apply, dump and changed each switch on it, so one
// parameterised test serves all three tables.
enum class AdditionsTable { ShortCuts, Actions, MainMenu };

struct AdditionsCase {
    const char* name;
    AdditionsTable table;
    // UTF-8 here; written as Windows-1252.
    const char* file;
    // The table afterwards, as additionsDump writes it.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct, mostly pointers.
void PrintTo(const AdditionsCase& c, std::ostream* os) {
    *os << c.name;
}

// Writes a row as GUID=HotKey/Description. Empty fields keep their separators, so a line holding
// only "SC2" comes out as "SC2=/".
QString additionsDump(const TShortCutItems& t) {
    QStringList rows;
    for (int i = 0; i < t.Count(); ++i) {
        const TShortCutItem* r = t.Items(i);
        rows << (r->GUID() + "=" + r->HotKey() + "/" + r->Description()).toQString();
    }
    return rows.join(QStringLiteral(" ; "));
}

QString additionsDump(const TActionItems& t) {
    QStringList rows;
    for (int i = 0; i < t.Count(); ++i) {
        const TActionItem* r = t.Items(i);
        // The calls to arg bind only to the literal before them, not to the joined text, so a
        // percent sign in a caption cannot be taken for a placeholder. The shortcut is written in
        // base 16 and the image index in decimal, as in "/4/404b/SC1".
        rows << (r->GUID() + "=" + r->Caption() + "/" + r->Hint() + "/" + r->Description() + "/" +
                 r->Methode())
                        .toQString() +
                    QStringLiteral("/%1/%2/").arg(r->ImageIndex()).arg(r->ShortCut(), 0, 16) +
                    r->ShortCutGUID().toQString();
    }
    return rows.join(QStringLiteral(" ; "));
}

// Calls itself for child entries and puts them in square brackets right after their parent. An
// entry without children gets no brackets, so nesting stays visible:
// "SUB1(,,,-1,0,)[SUB2(,,,-1,0,)]".
QString additionsDump(const TSubMenuItems& list) {
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i) {
        const TSubMenuItem* r = list.Items(i);
        QString row = (r->GUID() + "(" + r->ActionGUID() + "," + r->Caption() + "," + r->Hint()).toQString() +
                      QStringLiteral(",%1,%2,").arg(r->ImageIndex()).arg(r->ShortCut(), 0, 16) +
                      r->ShortCutGUID().toQString() + u')';
        if (r->ChildSubMenuItems()->Count() > 0)
            row += u'[' + additionsDump(*r->ChildSubMenuItems()) + u']';
        rows << row;
    }
    return rows.join(QStringLiteral(" "));
}

QString additionsDump(const TMainMenuItems& t) {
    QStringList rows;
    for (int i = 0; i < t.Count(); ++i) {
        const TMainMenuItem* r = t.Items(i);
        // A main entry of a "yes" line has a GUID of its own making.
        const QString guid = r->GUID().size() == 32 ? QStringLiteral("*") : r->GUID().toQString();
        // Unlike child lists, the brackets are written even for an entry with no submenu, which
        // gives "*:Ende//0[]". A GUID of 32 characters is shown as "*" because its value cannot be
        // known in advance.
        rows << guid + (":" + r->Caption() + "/" + r->Description()).toQString() +
                    QStringLiteral("/%1[").arg(r->ImageIndex()) + additionsDump(*r->SubMenuItems()) + u']';
    }
    return rows.join(QStringLiteral(" ; "));
}

// Shortcut "SC1" (Strg+K), action "ACT1" that takes it, and the menu "MAIN1" > "SUB1" > "SUB2".
class AdditionsFile : public ::testing::TestWithParam<AdditionsCase> {
protected:
    // The tables are reached through global functions and outlive a single test, so each test
    // fills them here and the destructor empties them again.
    AdditionsFile() {
        TShortCutItem* sc = ShortCutItems().Add();
        sc->SetGUID("SC1");
        sc->SetHotKey("Strg+K");
        sc->SetDescription("Kopie");
        TActionItem* act = ActionItems().Add();
        act->SetGUID("ACT1");
        act->SetCaption("Senden");
        act->SetHint("Nachricht");
        act->SetImageIndex(4);
        // The same code the case naming "sc1" expects for its new action, where it is derived from
        // the item's text "Strg+K".
        act->SetShortCut(0x404B);
        act->SetShortCutGUID("SC1");
        TMainMenuItem* main = MainMenuItems().Add();
        main->SetGUID("MAIN1");
        main->SetCaption("Datei");
        TSubMenuItem* sub = main->SubMenuItems()->Add();
        sub->SetGUID("SUB1");
        sub->ChildSubMenuItems()->Add()->SetGUID("SUB2");
        // Done after the rows are filled, so that a flag found true later can only come from the
        // load under test.
        ShortCutItems().Changed = ActionItems().Changed = MainMenuItems().Changed = false;
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    ~AdditionsFile() override {
        ShortCutItems().Clear();
        ActionItems().Clear();
        MainMenuItems().Clear();
        // The handler captures this fixture, and the shell manager lives on after it, so the
        // handler has to go before the fixture does.
        ShellManager().OnShowMessage = nullptr;
    }

    // Reuses one file name, so a second call in a test replaces the first file. The age counts
    // back from the fake clock: with AgeDays 1 the file is dated 5 May 2024, 09:30.
    QString write(const QByteArray& Bytes, int AgeDays = 0) {
        const QString name = dir.filePath(QStringLiteral("Add.Txt"));
        WriteFileBytes(name, Bytes);
        // A freshly written file carries the machine's real date, which has nothing to do with the
        // fake clock. Whether the file counts as written today depends on this stamp.
        EXPECT_TRUE(SetFileDateTime(name, ToDateTime(clock.Now().addDays(-AgeDays))));
        return name;
    }

    bool apply(AdditionsTable Table, const QString& FileName) {
        switch (Table) {
        // Fields of a line are GUID, hot key and description.
        case AdditionsTable::ShortCuts:
            return ShortCutItems().AddNewItemsFromFile(FileName);
        // Fields of a line are GUID, caption, hint, description, method, image index, shortcut
        // GUID and shortcut text. The text counts only when the GUID names no shortcut item.
        case AdditionsTable::Actions:
            return ActionItems().AddNewItemsFromFile(FileName);
        // The first field decides the form. A "no" line (Nein, 0) gives main GUID, caption, sub
        // GUID and action GUID; a "yes" line (Ja, 1) gives position, caption, description and
        // image index.
        case AdditionsTable::MainMenu:
            return MainMenuItems().AddNewItemsFromFile(FileName);
        }
        return false;
    }

    static QString dump(AdditionsTable Table) {
        switch (Table) {
        case AdditionsTable::ShortCuts:
            return additionsDump(ShortCutItems());
        case AdditionsTable::Actions:
            return additionsDump(ActionItems());
        case AdditionsTable::MainMenu:
            return additionsDump(MainMenuItems());
        }
        return {};
    }

    static bool changed(AdditionsTable Table) {
        switch (Table) {
        case AdditionsTable::ShortCuts:
            return ShortCutItems().Changed;
        case AdditionsTable::Actions:
            return ActionItems().Changed;
        case AdditionsTable::MainMenu:
            return MainMenuItems().Changed;
        }
        return false;
    }

    // Must stay above scopedClock: members are built in declaration order, and scopedClock is
    // handed this object.
    TFakeClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 30))};
    ScopedClock scopedClock{clock};
    // Deletes itself with its contents, so files that a load leaves in place do not outlive the
    // test.
    QTemporaryDir dir;
    QStringList messages;
};

// The fixture's starting rows in dump form, used as the expected text where a file must add
// nothing.
const char* const BeforeShortCuts = "SC1=Strg+K/Kopie";
const char* const BeforeActions = "ACT1=Senden/Nachricht///4/404b/SC1";

} // namespace

// The flag is expected even where no row is added, as with the empty file or the repeated "sc1": a
// load that succeeds marks the table changed whatever it found.
TEST_P(AdditionsFile, AppliesItsLinesAndFlagsTheTableChanged) {
    const AdditionsCase& c = GetParam();
    // Going through AnsiString turns the UTF-8 literal into single-byte text, so the "ü" of
    // "Rückgängig" reaches the file as one byte. The dump is compared as UTF-8 again.
    const QString name = write(AnsiString(QString::fromUtf8(c.file)).bytes());
    EXPECT_TRUE(apply(c.table, name));
    EXPECT_EQ(dump(c.table).toStdString(), c.expected);
    EXPECT_TRUE(changed(c.table));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // Written today: it stays and is applied again at the next load.
    EXPECT_TRUE(QFile::exists(name));
}

// In the action cases an image index of "x" reads as 0, and "sc1" yields 404b although the line's
// text says Strg+Y; the new row's own shortcut GUID stays empty. In the menu cases a known action
// GUID copies caption, hint, image and shortcut into the sub entry, while "nope" leaves the
// defaults. "sub2" is added beside SUB1, but "SUB2" is passed over because it already exists one
// level down. Position 0 inserts in front and -1 appends.
INSTANTIATE_TEST_SUITE_P(
    Lines, AdditionsFile,
    ::testing::Values(
        AdditionsCase{"ShortCutLineAddsARow", AdditionsTable::ShortCuts, "SC2|Strg+Q|Beenden\r\n",
                      "SC1=Strg+K/Kopie ; SC2=Strg+Q/Beenden"},
        AdditionsCase{"AnExistingGUIDChangesNothingEvenWithOtherValues", AdditionsTable::ShortCuts,
                      "sc1|Strg+Z|Anders\r\n", BeforeShortCuts},
        AdditionsCase{"MissingFieldsAreEmptyAndLinesMayEndInLFAlone", AdditionsTable::ShortCuts,
                      "SC2\nSC3|F2", "SC1=Strg+K/Kopie ; SC2=/ ; SC3=F2/"},
        AdditionsCase{"BlankLinesArePassedOver", AdditionsTable::ShortCuts, "\r\n\r\nSC2|F3|x\r\n\r\n",
                      "SC1=Strg+K/Kopie ; SC2=F3/x"},
        AdditionsCase{"TextIsWindows1252", AdditionsTable::ShortCuts, "SC2|F4|Rückgängig\r\n",
                      "SC1=Strg+K/Kopie ; SC2=F4/Rückgängig"},
        AdditionsCase{"AnEmptyFileAddsNothing", AdditionsTable::ShortCuts, "", BeforeShortCuts},
        AdditionsCase{
            "AnActionWithoutShortCutGUIDConvertsItsText", AdditionsTable::Actions,
            "ACT2|Neu|Neuer Eintrag|Beschreibung|DoNew|7||Strg+Y",
            "ACT1=Senden/Nachricht///4/404b/SC1 ; ACT2=Neu/Neuer Eintrag/Beschreibung/DoNew/7/4059/"},
        AdditionsCase{"AShortCutGUIDThatNamesAShortcutItemWinsOverTheText", AdditionsTable::Actions,
                      "ACT2|Neu|||DoNew|x|sc1|Strg+Y",
                      "ACT1=Senden/Nachricht///4/404b/SC1 ; ACT2=Neu///DoNew/0/404b/"},
        AdditionsCase{"AnUnknownShortCutGUIDFallsBackToTheText", AdditionsTable::Actions,
                      "ACT2|Neu||||1|NOPE|Strg+Foo", "ACT1=Senden/Nachricht///4/404b/SC1 ; ACT2=Neu////1/0/"},
        AdditionsCase{"AnExistingActionGUIDIsPassedOver", AdditionsTable::Actions, "act1|Anders||||9||Strg+Y",
                      BeforeActions},
        AdditionsCase{"TwoNoLinesForANewMainEntryMakeOneEntryHoldingBoth", AdditionsTable::MainMenu,
                      "Nein|MAIN2|Extras|S3|ACT1\r\nNein|main2|anders|S4|",
                      "MAIN1:Datei//-1[SUB1(,,,-1,0,)[SUB2(,,,-1,0,)]] ; "
                      "MAIN2:Extras//-1[S3(ACT1,Senden,Nachricht,4,404b,SC1) S4(,,,-1,0,)]"},
        AdditionsCase{"ASubGUIDOfOtherCaseIsNewWhileTheMainGUIDIgnoresCase", AdditionsTable::MainMenu,
                      "0|main1|x|sub2|nope\r\n0|MAIN1|x|SUB2|ACT1",
                      "MAIN1:Datei//-1[SUB1(,,,-1,0,)[SUB2(,,,-1,0,)] sub2(,,,-1,0,)]"},
        AdditionsCase{"AYesLineAddsAMainEntryAtItsIndex", AdditionsTable::MainMenu,
                      "Ja|0|Hilfe|Alles über|5\r\nJA|-1|Ende||x",
                      "*:Hilfe/Alles über/5[] ; MAIN1:Datei//-1[SUB1(,,,-1,0,)[SUB2(,,,-1,0,)]] ; "
                      "*:Ende//0[]"},
        AdditionsCase{"AnUnreadableIndexIsZero", AdditionsTable::MainMenu, "1|vorne|Vorn",
                      "*:Vorn//0[] ; MAIN1:Datei//-1[SUB1(,,,-1,0,)[SUB2(,,,-1,0,)]]"}),
    [](const auto& info) { return std::string(info.param.name); });

// One day back is already before the clock's date of 6 May, so the file goes once its row is in.
// The count of 2 is SC1 plus SC2.
TEST_F(AdditionsFile, AFileWrittenBeforeTodayIsAppliedThenDeleted) {
    const QString name = write("SC2|Strg+Q|Beenden\r\n", 1);
    EXPECT_TRUE(ShortCutItems().AddNewItemsFromFile(name));
    EXPECT_EQ(ShortCutItems().Count(), 2);
    EXPECT_FALSE(QFile::exists(name));
}

// An absent file differs from an empty one: the call returns false and the changed flag stays
// down.
TEST_F(AdditionsFile, WithoutAFileNothingChanges) {
    EXPECT_FALSE(ShortCutItems().AddNewItemsFromFile(dir.filePath(QStringLiteral("none.txt"))));
    EXPECT_FALSE(ShortCutItems().Changed);
    EXPECT_EQ(additionsDump(ShortCutItems()), QString::fromUtf8(BeforeShortCuts));
}

// The fixture holds one main entry and "Eins" makes two, so position 7 is out of reach. "Zwei"
// still ends up in the table because its entry is added before the position is applied, which
// gives a count of 3, and "Drei" is not reached. The file is a day old, so only the failure keeps
// it from being deleted.
TEST_F(AdditionsFile, AnErrorIsShownAndKeepsTheLinesBeforeIt) {
    // An index beyond the main entries cannot be taken.
    const QString name = write("Ja|-1|Eins||0\r\nJa|7|Zwei||0\r\nJa|-1|Drei||0\r\n", 1);
    EXPECT_FALSE(MainMenuItems().AddNewItemsFromFile(name));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(MainMenuItems().Count(), 3);
    EXPECT_EQ(MainMenuItems().Items(1)->Caption(), AnsiString("Eins"));
    EXPECT_EQ(MainMenuItems().Items(2)->Caption(), AnsiString("Zwei"));
    // It is not deleted: the broken file stays for someone to look at.
    EXPECT_TRUE(QFile::exists(name));
}

// Covers a line with 10001 fields, lines of nothing but separators, a yes or no with nothing after
// it, and bytes outside ASCII. Surplus fields are ignored, so each load still succeeds without a
// message.
TEST_F(AdditionsFile, OddLinesNeverCrash) {
    QByteArray many = "SC9";
    for (int i = 0; i < 10000; ++i)
        many += "|f";
    const QByteArray lines[] = {many, "|||||||||", "||", "Nein", "Ja", "Nein|||||", "\x01\xff|\x80|\r"};
    QByteArray file;
    for (const QByteArray& line : lines)
        file += line + "\r\n";
    // Every table gets the same bytes, written anew each time, so lines meant for one table also
    // meet the parsers of the other two.
    for (AdditionsTable table :
         {AdditionsTable::ShortCuts, AdditionsTable::Actions, AdditionsTable::MainMenu})
        EXPECT_TRUE(apply(table, write(file)));
    EXPECT_TRUE(messages.isEmpty());
    // Row 0 is the fixture's SC1, so row 1 comes from the long "SC9" line, whose second field is
    // "f".
    EXPECT_EQ(ShortCutItems().Items(1)->HotKey(), AnsiString("f"));
}
