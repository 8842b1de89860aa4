/*
 * Checks the factory of standard actions, the captions its actions share, and the deferred
 * enabling and the free notification of TActionEx. The fixture fills global word lists and picture
 * indices with numbered values, so an expected text or index tells which word or picture it came
 * from. A table of creators with their expected results drives the main test, and the others cover
 * single rules. The shared captions stay empty until LocalisizeCaptions runs, so tests that
 * compare them call it first, once the fixture's lists are in place.
 */
#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "TestHelpers.h"
#include "WordLists.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Word lists whose word n reads "<Prefix><n>", and distinct picture indices for the standard
// pictures, for the lifetime of the fixture.
class StandardActions : public ::testing::Test {
protected:
    // The lists, picture indices and captions are globals that outlive a test, so each fixture
    // sets them up anew and its destructor clears them again.
    StandardActions() {
        // Clears all four lists; InterRun is not filled below and so stays null in these tests.
        ResetWordLists();
        // Each count must exceed the highest word number a test reads. The table goes up to L1103,
        // A275 and P106, which need at least 1104, 276 and 107 words.
        WordLists().Library = makeList(QStringLiteral("L"), 1110);
        WordLists().Application = makeList(QStringLiteral("A"), 300);
        WordLists().Printer = makeList(QStringLiteral("P"), 110);
        // The numbers follow the order of pictures, from 100 for the first entry to 123 for the
        // twenty-fourth. Inserting or moving an entry there shifts the image indices expected in
        // the table. The vector is a member with its own initialiser, so it is filled before this
        // body runs.
        int next = 100;
        for (int* index : pictures)
            *index = next++;
        StandardActionCaptions() = {};
    }
    ~StandardActions() override {
        ResetWordLists();
        for (int* index : pictures)
            *index = -1;
        StandardActionCaptions() = {};
    }

    // Builds a list with a single language, which is therefore language 0 and the active one at
    // once. makeList("L", 3) holds the words L0, L1 and L2, so a word's text shows its own index.
    static std::unique_ptr<TLanguages> makeList(const QString& Prefix, int Count) {
        auto list = std::make_unique<TLanguages>(nullptr, QString());
        TLanguage& language = list->Add();
        for (int i = 0; i < Count; ++i)
            language.WordItems().Add().SetText(Prefix + QString::number(i));
        list->SetActiveLanguageGUID(language.GUID());
        return list;
    }

    // New 100, Edit 101, Delete 102, Save 103, Cancel 104, Tick 105, Refresh 106, Close 107,
    // Copy 108, Paste 109, FolderYellowOpen 110, Optionen 111, Form 112, Import 113, Export 114,
    // Print 115, PrintRep 116, Color 117, Background 118, Font 119, SwitchRowColor 120,
    // FixedFirstColumn 121, Documents 122, Help 123.
    const std::vector<int*> pictures = {
        &ImageIndexNew,
        &ImageIndexEdit,
        &ImageIndexDelete,
        &ImageIndexSave,
        &ImageIndexCancel,
        &ImageIndexTick,
        &ImageIndexRefresh,
        &ImageIndexClose,
        &ImageIndexCopy,
        &ImageIndexPaste,
        &ImageIndexFolderYellowOpen,
        &ImageIndexOptionen,
        &ImageIndexForm,
        &ImageIndexImport,
        &ImageIndexExport,
        &ImageIndexPrint,
        &ImageIndexPrintRep,
        &ImageIndexColor,
        &ImageIndexBackground,
        &ImageIndexFont,
        &ImageIndexSwitchRowColor,
        &ImageIndexFixedFirstColumn,
        &ImageIndexDocuments,
        &ImageIndexHelp,
    };

    TComponent owner;
    // Belongs to owner, so it needs no delete here. Both outlive the destructor's body and go with
    // the fixture's members.
    TActionList* list = new TActionList(&owner);
};

using Creator = std::function<TActionEx*(TComponent&, TActionList*, TNotifyEvent)>;

// One creator and what its action must look like. An empty name means that the action is unnamed,
// and creator is just the label shown when a row fails.
struct StandardActionRow {
    const char* creator;
    Creator create;
    const char* name;
    const char* caption;
    const char* hint;
    TShortCut shortCut;
    int imageIndex;
    bool canShow;
    bool defaultShow;
};

TActionManager& am() {
    return ActionManager();
}

// The six creators that take the caller's hint, bottom-bar default and picture, called with "take
// the row's" (empty hint, -1) and a default of false.
#define KORVANTA_CALLER_ROW(Op)                                                                              \
    [](TComponent& o, TActionList* l, TNotifyEvent e) { return am().Op(&o, l, std::move(e), {}, false, -1); }
// For creators that take nothing beyond owner, list and handler. The lambdas capture nothing and
// take the handler by value, so it can be moved on into the call.
#define KORVANTA_PLAIN_ROW(Op)                                                                               \
    [](TComponent& o, TActionList* l, TNotifyEvent e) { return am().Op(&o, l, std::move(e)); }

// The letter in a text names its list: L289 is word 289 of Library, A275 word 275 of Application
// and P105 word 105 of Printer, while "Ansicht" is a fixed text. The non-empty names must differ
// from each other, because the main test creates all the rows in one owner, which refuses a name
// it already has.
const StandardActionRow standardActionRows[] = {
    {"New", KORVANTA_CALLER_ROW(CreateNewAction), "actNew", "L289", "L289", 0x404E, 100, true, false},
    {"Edit", KORVANTA_CALLER_ROW(CreateEditAction), "actEdit", "L233", "L233", 0x4045, 101, true, false},
    {"Delete", KORVANTA_CALLER_ROW(CreateDeleteAction), "actDelete", "L293", "L293", 0x402E, 102, true,
     false},
    {"Save", KORVANTA_CALLER_ROW(CreateSaveAction), "actSave", "L480", "L480", 0x4053, 103, true, false},
    {"Cancel", KORVANTA_CALLER_ROW(CreateCancelAction), "actCancel", "L1015", "L1015", 0x001B, 104, true,
     false},
    {"Take", KORVANTA_CALLER_ROW(CreateTakeAction), "actTake", "L1016", "L1016", 0x4055, 105, true, false},
    {"Refresh", KORVANTA_PLAIN_ROW(CreateRefreshAction), "actRefresh", "L708", "L708", 0x0074, 106, true,
     true},
    {"Close", KORVANTA_PLAIN_ROW(CreateCloseAction), "actClose", "L45", "L45", 0x001B, 107, true, true},
    {"Copy", KORVANTA_PLAIN_ROW(CreateCopyAction), "actCopy", "L512", "L1065", 0, 108, true, true},
    {"Paste", KORVANTA_PLAIN_ROW(CreatePasteAction), "actPaste", "L482", "L1025", 0, 109, true, true},
    {"Duplizieren", KORVANTA_PLAIN_ROW(CreateDuplizierenAction), "actDuplizieren", "L1102", "L1103", 0xC044,
     -1, true, true},
    {"Open", KORVANTA_PLAIN_ROW(CreateOpenAction), "", "L366", "L366", 0x404F, 110, false, false},
    {"Options", KORVANTA_PLAIN_ROW(CreateOptionsAction), "", "L302", "L663", 0x4058, 111, false, false},
    {"Ansicht", KORVANTA_PLAIN_ROW(CreateAnsichtAction), "actAnsicht", "Ansicht", "Ansicht", 0, 112, true,
     true},
    {"Import", KORVANTA_PLAIN_ROW(CreateImportAction), "actImport", "L481", "L481", 0x6049, 113, true, true},
    {"Export", KORVANTA_PLAIN_ROW(CreateExportAction), "actExport", "L421", "L421", 0x6045, 114, true, true},
    {"Print", KORVANTA_PLAIN_ROW(CreatePrintAction), "actPrint", "L658", "A275", 0x4044, 115, true, true},
    {"PrintReport", KORVANTA_PLAIN_ROW(CreatePrintReportAction), "actPrintReport", "P105", "P106", 0x6044,
     116, true, true},
    {"Marked", KORVANTA_PLAIN_ROW(CreateMarkedAction), "actMarked", "L95", "L95", 0x0075, 117, true, true},
    {"Color", KORVANTA_PLAIN_ROW(CreateColorAction), "actColor", "L96", "L97", 0x6046, 117, true, true},
    {"Background", KORVANTA_PLAIN_ROW(CreateBackgroundAction), "", "L1033", "L1034", 0, 118, false, false},
    {"FontTv", KORVANTA_PLAIN_ROW(CreateFontTvAction), "", "L243", "L455", 0, 119, false, false},
    {"SwitchRowColor", KORVANTA_PLAIN_ROW(CreateSwitchRowColorAction), "", "L762", "L763", 0, 120, false,
     false},
    {"FixedColumn", KORVANTA_PLAIN_ROW(CreateFixedColumnAction), "", "L190", "L191", 0, 121, false, false},
    {"UserFields", KORVANTA_PLAIN_ROW(CreateUserFieldsAction), "", "L188", "L189", 0xC055, -1, false, false},
    {"ShowIcons", KORVANTA_PLAIN_ROW(CreateShowIconsAction), "", "L68", "L137", 0, -1, false, false},
    {"ShowDocuments", KORVANTA_PLAIN_ROW(CreateShowDocumentsAction), "", "L74", "L587", 0, 122, false, false},
    {"QuickHelp", KORVANTA_PLAIN_ROW(CreateQuickHelpAction), "", "", "L760", 0, 123, false, false},
    {"ToggleWindowFormStyle",
     [](TComponent& o, TActionList* l, TNotifyEvent e) {
         // This creator hands its action back through a reference parameter, so the lambda returns
         // the variable. Picture 77 lies outside the fixture's 100 to 123 and so can only be the
         // caller's own.
         TActionEx* action = nullptr;
         am().CreateToggleWindowFormStyleActions(&o, l, action, 77, std::move(e));
         return action;
     },
     "", "L186", "L187", 0x6050, 77, false, false},
    {"TVBackground",
     [](TComponent& o, TActionList* l, TNotifyEvent e) {
         // The nullptr stands for the tree and true for the enabled state; the row needs neither a
         // tree nor a disabled action, and picture 78 is again the caller's.
         TActionEx* action = nullptr;
         am().CreateTVBackgroundAction(&o, l, std::move(e), action, nullptr, true, 78);
         return action;
     },
     "", "L1033", "L1034", 0, 78, false, false},
};

} // namespace

TEST_F(StandardActions, EachCreatorGivesItsRowsNameTextsShortcutPictureAndBottomBarFlags) {
    ActionManager().LocalisizeCaptions();
    // The table's size is pinned here, and the list's action count is compared with the same
    // number at the end. A new row needs both changed.
    ASSERT_EQ(std::size(standardActionRows), 30u);
    for (const StandardActionRow& row : standardActionRows) {
        SCOPED_TRACE(row.creator);
        // The handler refers to this counter, which ends with the pass, while the action lives on
        // in owner. It must not be executed after its own pass.
        int executed = 0;
        TActionEx* action = row.create(owner, list, [&](QObject*) { ++executed; });
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Name(), QString::fromUtf8(row.name));
        EXPECT_EQ(action->Caption(), QString::fromUtf8(row.caption));
        EXPECT_EQ(action->Hint(), QString::fromUtf8(row.hint));
        EXPECT_EQ(action->ShortCut(), row.shortCut);
        EXPECT_EQ(action->ImageIndex(), row.imageIndex);
        EXPECT_EQ(action->CanShowInBottomBar(), row.canShow);
        EXPECT_EQ(action->DefaultShowInBottomBar(), row.defaultShow);
        // Creation does not apply the default: the flag is expected to be off even in rows whose
        // DefaultShowInBottomBar is true.
        EXPECT_FALSE(action->ShowInBottomBar());
        EXPECT_EQ(action->Owner(), &owner);
        EXPECT_EQ(action->ActionList(), list);
        // The factory runs nothing itself; the window's handler runs on execution.
        EXPECT_EQ(executed, 0);
        EXPECT_TRUE(action->Execute());
        EXPECT_EQ(executed, 1);
    }
    EXPECT_EQ(list->ActionCount(), 30);
}

TEST_F(StandardActions, TheCallersHintAndPictureWinWhenGiven) {
    ActionManager().LocalisizeCaptions();
    // An empty hint and picture -1 would ask for the row's own values, L289 and 100; the given X
    // and 7 must replace them.
    TActionEx* given = ActionManager().CreateNewAction(&owner, list, {}, QStringLiteral("X"), true, 7);
    EXPECT_EQ(given->Hint(), QStringLiteral("X"));
    EXPECT_EQ(given->ImageIndex(), 7);
    EXPECT_TRUE(given->DefaultShowInBottomBar());
    // Picture 0 is a picture, not "the row's".
    TActionEx* zero = ActionManager().CreateEditAction(&owner, list, {}, {}, true, 0);
    EXPECT_EQ(zero->ImageIndex(), 0);
    EXPECT_EQ(zero->Hint(), QStringLiteral("L233"));
}

TEST_F(StandardActions, SharedCaptionsAreEmptyUntilLocalisedWhileLateRowsReadTheListAtCreation) {
    // The lists are loaded but the fixture has emptied the shared captions. This caption is taken
    // from there and is empty, while the fixed-column action below reads word 190 from the list
    // itself.
    TActionEx* before = ActionManager().CreateRefreshAction(&owner, list, {});
    EXPECT_TRUE(before->Caption().isEmpty());
    TActionEx* fixed = ActionManager().CreateFixedColumnAction(&owner, list, {});
    EXPECT_EQ(fixed->Caption(), QStringLiteral("L190"));

    ActionManager().LocalisizeCaptions();
    // A reference to the shared captions, not a copy. The checks below cover words from all three
    // filled lists.
    const TStandardActionCaptions& c = StandardActionCaptions();
    EXPECT_EQ(c.RefreshCaption, QStringLiteral("L708"));
    EXPECT_EQ(c.Library1017, QStringLiteral("L1017"));
    EXPECT_EQ(c.PropertiesCaption, QStringLiteral("L1032"));
    EXPECT_EQ(c.PrintHint, QStringLiteral("A275"));
    EXPECT_EQ(c.PrintReportHint, QStringLiteral("P106"));

    // Without the lists every text is the lists' error text, never a crash.
    ResetWordLists();
    // The second call has to overwrite what the first one stored, so NewCaption changes from L289
    // to the error text.
    ActionManager().LocalisizeCaptions();
    EXPECT_EQ(StandardActionCaptions().NewCaption, QStringLiteral("Language-Error"));
    EXPECT_EQ(ActionManager().CreateShowIconsAction(&owner, list, {})->Caption(),
              QStringLiteral("Language-Error"));
}

TEST_F(StandardActions, ASecondNamedStandardActionInOneOwnerIsRefusedAndLeavesNothingBehind) {
    ActionManager().CreateNewAction(&owner, list, {}, {}, true, -1);
    // Counted after the first action succeeded, so a half-built second one left in the owner would
    // show as a difference. The list is checked as well, since an action registers in both.
    const int components = owner.ComponentCount();
    EXPECT_THROW(ActionManager().CreateNewAction(&owner, list, {}, {}, true, -1), EComponentError);
    EXPECT_EQ(owner.ComponentCount(), components);
    EXPECT_EQ(list->ActionCount(), 1);
    // Unnamed actions may repeat; another owner has its own names.
    ActionManager().CreateOpenAction(&owner, list, {});
    // The open action has an empty name, so a second one in the same owner does not clash.
    ActionManager().CreateOpenAction(&owner, list, {});
    TComponent other;
    // The name is free again in another owner, and the call also shows that an action can be
    // created without a list.
    EXPECT_NO_THROW(ActionManager().CreateNewAction(&other, nullptr, {}, {}, true, -1));
}

TEST_F(StandardActions, TheTreeBackgroundActionKeepsItsTreeInTheTagAndItsEnabledState) {
    TComponent tree;
    TActionEx* action = nullptr;
    // The false is the enabled state and 5 the picture. The handler is left empty because this
    // test never executes the action.
    ActionManager().CreateTVBackgroundAction(&owner, list, {}, action, &tree, false, 5);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->TagObject(), &tree);
    EXPECT_FALSE(action->Enabled());
}

TEST(ActionEx, TmpEnabledChangesNothingUntilUpdateEnableStateAppliesIt) {
    TActionEx action;
    int shown = 0;
    // Counts the change signals, to show that a temporary state is not announced before it is
    // applied.
    QObject::connect(&action, &TAction::Changed, [&] { ++shown; });
    action.SetTmpEnabled(false);
    EXPECT_TRUE(action.Enabled());
    EXPECT_EQ(shown, 0);
    // Applies the stored state, with exactly one signal for the change.
    action.UpdateEnableState();
    EXPECT_FALSE(action.Enabled());
    EXPECT_EQ(shown, 1);
    action.SetTmpEnabled(true);
    action.UpdateEnableState();
    EXPECT_TRUE(action.Enabled());
}

TEST(ActionEx, OnFreeActionRunsOnceWithTheWholeActionHoweverItGoes) {
    struct Seen {
        int calls = 0;
        QObject* sender = nullptr;
        QString caption;
    };
    // The callback writes into seen by reference, so each Seen must outlive its action. That is
    // why it is declared before the action, or before the form that owns it.
    const auto watch = [](TActionEx& action, Seen& seen) {
        action.SetCaption(QStringLiteral("Senden"));
        action.OnFreeAction = [&seen](QObject* Sender) {
            ++seen.calls;
            seen.sender = Sender;
            // During destruction qobject_cast stops recognising a class once its own destructor
            // has finished. Reading the caption here therefore works only if the callback runs
            // while the object is still a TActionEx.
            seen.caption = qobject_cast<TActionEx*>(Sender)->Caption();
        };
    };

    Seen plain;
    auto* alone = new TActionEx;
    watch(*alone, plain);
    delete alone;
    EXPECT_EQ(plain.calls, 1);
    EXPECT_EQ(plain.sender, alone);
    EXPECT_EQ(plain.caption, QStringLiteral("Senden"));

    Seen owned;
    TActionEx* byOwner = nullptr;
    {
        // The block ends the form's life, and the form destroys the action it owns. The checks
        // after it see the callback triggered by the owner instead of a direct delete.
        TComponent form;
        byOwner = new TActionEx(&form);
        watch(*byOwner, owned);
    }
    EXPECT_EQ(owned.calls, 1);
    EXPECT_EQ(owned.sender, byOwner);

    Seen freed;
    TComponent form;
    TActionEx* variable = new TActionEx(&form);
    watch(*variable, freed);
    // Takes the variable by reference, since it has to free the action and also set the caller's
    // pointer to null. The freed action must leave its owner too, so the form's component count
    // drops to 0.
    ActionManager().FreeAndNilAction(variable);
    EXPECT_EQ(variable, nullptr);
    EXPECT_EQ(freed.calls, 1);
    EXPECT_EQ(form.ComponentCount(), 0);
    // The variable is null by now; the call must accept that, so callers can free an action
    // without testing it first.
    ActionManager().FreeAndNilAction(variable);
}
