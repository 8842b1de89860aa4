// The forms panel: its settings file, its controls in a host window and the fill of both trees
// from the folders and forms.
#include "UserFormsControlPanel.h"
#include "ActionUtils.h"
#include "DBEngine.h"
#include "Defines.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "KorvantaFormGroups.h"
#include "KorvantaFormManager.h"
#include "KorvantaFormTransfer.h"
#include "Languages.h"
#include "MandantenUtils.h"
#include "ReportRecorder.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Works on a bare panel without a host window: first the saved bytes of a fresh object, then the
// Changed flag, then a round trip through a file.
TEST(UserFormsControlPanelRecord, GoldenBytesAndWhichSettersMarkChanged) {
    TUserFormsControlPanel panel;
    const QByteArray golden =
        ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("UserFormsControlPanel.hex")));
    // Must come before the first setter, as the stored bytes describe an untouched panel. Both
    // sides are turned into spaced hex so that a failure shows readable bytes.
    EXPECT_EQ(panel.SaveToString().bytes().toHex(' '), golden.toHex(' '));

    panel.SetPageControlTop(40);
    panel.SetPageControlHeight(300);
    panel.SetCaption("Meine Formulare");
    EXPECT_FALSE(panel.Changed);
    // The width leaves Changed alone, like the three setters above. The splitter width comes last
    // because nothing in this test clears the flag once it is set.
    panel.SetWidth(140);
    EXPECT_FALSE(panel.Changed);
    panel.SetSplitterWidth(6);
    EXPECT_TRUE(panel.Changed);

    // Removes the folder and the saved file at the end of the test.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("UserFormsControlPanel.Bin"));
    panel.SetVisible(true);
    ASSERT_TRUE(panel.SaveToFile(file));
    // A second object, so the values checked below can only come from the file.
    TUserFormsControlPanel loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_TRUE(loaded.Visible());
    EXPECT_EQ(loaded.PageControlTop(), 40);
    EXPECT_EQ(loaded.PageControlHeight(), 300);
    EXPECT_EQ(loaded.SplitterWidth(), 6);
    EXPECT_EQ(loaded.Caption(), AnsiString("Meine Formulare"));
}

// Gives a test its own folders, an existing but closed store, empty managers and a panel set up on
// a host form. Tests put folders and forms into the managers first and then call
// UpdatePanel(true), which creates the controls and fills both trees. What is added to the
// managers later needs a new fill to appear.
class UserFormsControlPanelTest : public ::testing::Test {
protected:
    // The folders are redirected before the engine gets its path, and the managers are emptied
    // before the panel is initialised, so nothing from an earlier test gets in.
    void SetUp() override {
        // std::exchange sets the new path and hands back the old one. The slots 0 to 2 are read in
        // the same order by TearDown.
        saved[0] = std::exchange(MyFileFolder, dir.filePath(QStringLiteral("Data")));
        saved[1] = std::exchange(DatabaseFolder, dir.filePath(QStringLiteral("Database")));
        // The slash at the end is needed: file names are appended directly to this folder, as the
        // rename test does with CreateBinFileName.
        saved[2] = std::exchange(UserFormsFolder, dir.filePath(QStringLiteral("Database/UserForms/")));
        // Also creates the Database folder on the way, before the store is opened in it.
        QDir().mkpath(UserFormsFolder);
        // TearDown resets the engine, so the form class and the path are set again for the next
        // test.
        DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        // The store exists and is closed, as between two actions.
        ASSERT_TRUE(DBEngine().OpenDatabase());
        // Tests that use the store directly open it with a TDBEngineBracket; several check at the
        // end that the panel left it closed.
        DBEngine().CloseDatabase();
        clearManagers();
        host.SetBounds(0, 0, 600, 400);
        panel.Initialisize(&host, nullptr, new TActionList(&host), 40, 300);
    }
    // Takes down the controls first, while the forms and folders shown in the trees still exist,
    // then empties the managers and resets the engine. The global paths come last.
    void TearDown() override {
        panel.UpdatePanel(false);
        clearManagers();
        ResetDBEngine();
        MyFileFolder = saved[0];
        DatabaseFolder = saved[1];
        UserFormsFolder = saved[2];
    }
    // The managers are shared by the whole process, so this runs before and after a test. It
    // covers both sides: installed forms and patient forms, and the folders of each.
    static void clearManagers() {
        KorvantaFormManager().KorvantaForms()->Clear();
        KorvantaFormManager().PatientForms()->Clear();
        KorvantaFormGroupManager().KorvantaFormGroups()->Clear();
        KorvantaFormGroupManager().UserFormGroups()->Clear();
    }
    // Adds a folder to the given list, which may also be the child list of another folder.
    // AddComplete supplies the id by which forms refer to their folder.
    static TKorvantaFormGroup* group(TKorvantaFormGroups* Groups, const char* Name, bool Expanded = true) {
        TKorvantaFormGroup* g = Groups->AddComplete(AnsiString(Name));
        g->SetExpanded(Expanded);
        return g;
    }
    // Adds a form with a fresh id to the given list. The sort index is whatever the test wants to
    // find kept or overwritten later.
    static TKorvantaForm* form(TKorvantaForms* Forms, const char* Name, const TKorvantaFormGroup* Group,
                               int SortIndex = 0) {
        TKorvantaForm* f = Forms->Add();
        f->SetName(AnsiString(Name));
        f->SetKorvantaID(CreateGUIDHex());
        // Without a folder the form gets an id that no folder has, which makes it an orphan.
        f->SetGroupID(Group ? Group->KorvantaID() : AnsiString("GONE"));
        f->SetTvSortIndex(SortIndex);
        return f;
    }
    // Each node as its depth in dots and its text, in tree order.
    static QStringList shown(TBaseVirtualTree* Tv) {
        // Level 0 gives no dot, level 2 gives two. Children of collapsed folders are listed too:
        // Labor is created collapsed, yet "..Blutbild" is expected below it.
        QStringList rows;
        for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
            rows << QString(int(Tv->GetNodeLevel(node)), QLatin1Char('.')) + GetTvCellText(Tv, node, 0);
        return rows;
    }

    // Declared first and therefore destroyed last, so the files go only after the panel and the
    // host are gone.
    QTemporaryDir dir;
    QString saved[3];
    TForm host;
    // Declared after host, so it is destroyed before the window it was initialised with.
    TUserFormsControlPanel panel;
};

// Checks the way from the settings to the controls and back, then the removal of the controls.
TEST_F(UserFormsControlPanelTest, ControlsFollowTheSettings) {
    panel.SetWidth(600);
    panel.UpdatePanel(true);
    ASSERT_NE(panel.MainPanel, nullptr);
    // Limited to 500 on screen; a resize takes the panel's width over.
    EXPECT_EQ(panel.MainPanel->Width(), 500);
    // Changes the control and not the setting; the new width must arrive in the panel's own Width.
    panel.MainPanel->SetWidth(220);
    EXPECT_EQ(panel.Width(), 220);
    EXPECT_EQ(panel.MainPanel->Color(), TColor(16102672));
    ASSERT_EQ(panel.PageControl->PageCount(), 2);
    EXPECT_EQ(panel.PageControl->Pages(0)->Text(), QStringLiteral("Lokale Formulare"));
    EXPECT_EQ(panel.PageControl->Pages(1)->Text(), QStringLiteral("Install. Formulare"));
    EXPECT_EQ(panel.TvUserForms->objectName(), QStringLiteral("TvUserForms"));
    EXPECT_EQ(panel.TvKorvantaForms->objectName(), QStringLiteral("TvKorvantaForms"));

    // Hiding sets the control pointers to null, so a tree pointer copied before this call must not
    // be used after it.
    panel.UpdatePanel(false);
    EXPECT_EQ(panel.MainPanel, nullptr);
    EXPECT_EQ(panel.TvUserForms, nullptr);
}

// The forms are added in mixed folder order and with odd sort indexes, so that the order in the
// tree and the new numbers cannot be right by chance.
TEST_F(UserFormsControlPanelTest, PatientFormsFillTheirFoldersAndOrphansTheFirst) {
    TKorvantaFormGroups* groups = KorvantaFormGroupManager().UserFormGroups();
    TKorvantaFormGroup* befunde = group(groups, "Befunde");
    TKorvantaFormGroup* labor = group(befunde->KorvantaFormGroups(), "Labor", false);
    TKorvantaFormGroup* briefe = group(groups, "Briefe");
    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    form(forms, "Blutbild", labor, 7);
    form(forms, "Sono", befunde, 4);
    TKorvantaForm* lost = form(forms, "Verwaist", nullptr, 9);
    form(forms, "Arztbrief", briefe, 3);
    form(forms, "Röntgen", befunde, 5);
    panel.UpdatePanel(true);

    // A folder shows its own forms first, then its subfolder; the orphan is appended behind both.
    EXPECT_EQ(shown(panel.TvUserForms), (QStringList{"Befunde", ".Sono", ".Röntgen", ".Labor", "..Blutbild",
                                                     ".Verwaist", "Briefe", ".Arztbrief"}));
    // The orphan is really moved: its GroupID now names the first folder, not just its place in
    // the tree.
    EXPECT_EQ(lost->GroupID(), befunde->KorvantaID());
    // Positions among the folder's forms, the orphan after the folder's own.
    QList<int> order;
    for (int i = 0; i < forms->Count(); ++i)
        order << forms->GetItem(i)->TvSortIndex();
    // In list order: Blutbild is 0 in Labor, Sono 0 in Befunde, Verwaist 2 in Befunde, Arztbrief 0
    // in Briefe and Röntgen 1 in Befunde. The subfolder Labor takes no number, or the orphan would
    // have 3.
    EXPECT_EQ(order, (QList<int>{0, 0, 2, 0, 1}));
    EXPECT_EQ(panel.TvUserForms->FocusedNode(), panel.TvUserForms->GetFirst());

    // No folders at all: nothing is shown.
    groups->Clear();
    // The manager still holds its five forms, but without a first folder there is no place even
    // for orphans.
    panel.FillTvUserForms();
    EXPECT_EQ(shown(panel.TvUserForms), QStringList());
}

// The installed side differs from the patient side in two ways: an empty list is given one form,
// and a fill leaves the sort indexes as they are.
TEST_F(UserFormsControlPanelTest, EmptyInstalledListGetsTheStandardFormWithoutRenumbering) {
    TKorvantaFormGroup* standard = group(KorvantaFormGroupManager().KorvantaFormGroups(), "Standardordner");
    panel.UpdatePanel(true);
    ASSERT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 1);
    // One row for the folder and one for the added form.
    EXPECT_EQ(shown(panel.TvKorvantaForms).size(), 2);

    TKorvantaForm* second = form(KorvantaFormManager().KorvantaForms(), "Anamnese", standard, 17);
    panel.FillTvKorvantaForms();
    // On the patient side the same fill would have turned 17 into a position within the folder.
    EXPECT_EQ(second->TvSortIndex(), 17);
    EXPECT_EQ(shown(panel.TvKorvantaForms).size(), 3);
    // The list was no longer empty at the second fill, so no further standard form came in.
    EXPECT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 2);
}

// Writes two forms for patient 12 straight to the store, then lets the panel read them back.
TEST_F(UserFormsControlPanelTest, ReloadFromTheStoreKeepsTheStoredOrder) {
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    // A separate list, so the manager's patient forms stay empty until the panel reloads them.
    TKorvantaForms stored;
    {
        TDBEngineBracket bracket(DBEngine());
        // The first form has the higher index. Sorting by index would put EKG in front, and
        // renumbering would give 0 and 1; the checks below rule out both.
        for (const auto& [name, index] : {std::pair{"Sono", 8}, std::pair{"EKG", 3}}) {
            TKorvantaForm* f = form(&stored, name, befunde, index);
            ASSERT_TRUE(DBEngine().AddUserForm(12, f));
        }
    }
    panel.UpdatePanel(true);
    // Replaces the empty tree of the line above by the forms stored for patient 12.
    panel.UpdateTvUserForms(12);

    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    ASSERT_EQ(forms->Count(), 2);
    EXPECT_EQ(forms->GetItem(0)->TvSortIndex(), 8);
    EXPECT_EQ(forms->GetItem(1)->TvSortIndex(), 3);
    EXPECT_EQ(shown(panel.TvUserForms), (QStringList{"Befunde", ".Sono", ".EKG"}));
    EXPECT_TRUE(panel.UpdateTvSortIndex);
    // The store is closed again.
    EXPECT_FALSE(DBEngine().Active());

    // The id is passed in lower case and must still find the form. The form comes from the
    // manager's list, as the objects in stored are not the ones shown in the tree.
    panel.DoSelectForm(panel.TvUserForms, AnsiString(forms->GetItem(1)->KorvantaID().toQString().toLower()));
    EXPECT_EQ(panel.FormOfNode(panel.TvUserForms, panel.TvUserForms->FocusedNode()), forms->GetItem(1));
}

// Calls the tree's image handler directly, without painting, and follows the picture from the
// form's own image to waiting for confirmation and then to confirmed.
TEST_F(UserFormsControlPanelTest, ReceivedFormShowsItsConfirmationState) {
    // Distinct numbers make the three possible pictures tell apart: 3 is the form's own, 12 stands
    // for an open confirmation and 11 for a given one. They are globals, so the old values are put
    // back at the end; the checks here are all EXPECT, which lets the test reach that point after
    // a failure.
    const int savedIcons[2] = {std::exchange(ImageIndexFormBlue, 11),
                               std::exchange(ImageIndexFormBlueView, 12)};
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForm* received = form(KorvantaFormManager().PatientForms(), "Befund", befunde);
    received->SetFormImageIndex(3);
    // Both transfers go to the own default id, which makes the form a received one. Only the
    // second asks for a confirmation, and its state decides the picture.
    received->KorvantaFormTransfers()->Add()->SetReceiverID(Mandanten().DefaultKorvantaID());
    TKorvantaFormTransfer* newest = received->KorvantaFormTransfers()->Add();
    newest->SetReceiverID(Mandanten().DefaultKorvantaID());
    newest->SetWantConfirmation(true);
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    // The first node is the folder, the next one its only form.
    const PVirtualNode node = tv->GetNext(tv->GetFirst());
    const auto image = [&] {
        bool ghosted = false;
        // Starts at a value no picture has, so a handler that sets nothing would be noticed.
        int index = -1;
        tv->OnGetImageIndex(tv, node, vt::TVTImageKind::ikNormal, 0, ghosted, index);
        return index;
    };

    // Each picture shows from the paint after the one that set it.
    EXPECT_EQ(image(), 3);
    EXPECT_EQ(image(), 12);
    newest->SetConfirmedAt(EncodeDate(2024, 5, 2));
    // The result is dropped on purpose: this call still belongs to the old picture and only brings
    // in the new one.
    image();
    EXPECT_EQ(image(), 11);
    // The sending history needs the network.
    EXPECT_EQ(panel.DisplayKorvantaFormTransfersHint(received), AnsiString());
    ImageIndexFormBlue = savedIcons[0];
    ImageIndexFormBlueView = savedIcons[1];
}

// Follows the numbers given to new forms, copies and folders on the installed side, together with
// the focus that the next action builds on.
TEST_F(UserFormsControlPanelTest, NewNamesCountWhatIsThere) {
    TKorvantaFormGroups* templates = KorvantaFormGroupManager().KorvantaFormGroups();
    TKorvantaFormGroup* standard = group(templates, "Standardordner");
    group(templates, "Labor");
    group(templates, "Briefe");
    TKorvantaForms* installed = KorvantaFormManager().KorvantaForms();
    TKorvantaForm* befund = form(installed, "Befund", standard);
    form(installed, "Befund2", standard);
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvKorvantaForms;
    // The actions work on the tree used last. No click happens in the test, so it is set by hand.
    panel.LastSelectedTv = tv;

    // A new form beside the focused form, in its folder.
    panel.DoSelectForm(tv, befund->KorvantaID());
    panel.actNewFormExecute();
    ASSERT_EQ(installed->Count(), 3);
    TKorvantaForm* created = installed->GetItem(2);
    // Two forms are installed and neither is called "Neues Formular", so the 3 comes from the
    // number of forms and not from equal names.
    EXPECT_EQ(created->Name(), AnsiString("Neues Formular3"));
    EXPECT_EQ(created->Caption(), QStringLiteral("Neues Formular3"));
    EXPECT_EQ(created->GroupID(), standard->KorvantaID());
    EXPECT_EQ(created->KorvantaID().size(), 32);
    // The new form takes the focus, which is why Befund is selected again before it is copied.
    EXPECT_EQ(panel.FormOfNode(tv, tv->FocusedNode()), created);

    panel.DoSelectForm(tv, befund->KorvantaID());
    panel.actDuplizierenExecute();
    ASSERT_EQ(installed->Count(), 4);
    // Three forms exist by now, so counting the whole list would give 4. The 3 follows from Befund
    // and Befund2.
    EXPECT_EQ(installed->GetItem(3)->Name(), AnsiString("Befund3"));
    EXPECT_TRUE(QFileInfo::exists(KorvantaClientManager().GetKorvantaFormsBinFile()));

    panel.actNewMainFolderExecute();
    ASSERT_EQ(templates->Count(), 4);
    // Three main folders exist, so the new one is number 4. It also gets the focus, which makes it
    // the parent for the next action.
    EXPECT_EQ(templates->GetItem(3)->Name(), AnsiString("Gruppe4"));
    EXPECT_EQ(panel.GroupOfNode(tv, tv->FocusedNode()), templates->GetItem(3));
    panel.actNewChildFolderExecute();
    ASSERT_EQ(templates->GetItem(3)->KorvantaFormGroups()->Count(), 1);
    // Counting starts anew inside the parent: Gruppe4 has no subfolder yet, so its first one is
    // Gruppe1.
    EXPECT_EQ(templates->GetItem(3)->KorvantaFormGroups()->GetItem(0)->Name(), AnsiString("Gruppe1"));
    EXPECT_EQ(shown(tv).mid(shown(tv).size() - 2), (QStringList{"Gruppe4", ".Gruppe1"}));
}

// Renames a form and a folder through the tree's edit handler and checks that the form reaches its
// file and the store without a separate save.
TEST_F(UserFormsControlPanelTest, RenameTrimsAndWritesAPatientFormAtOnce) {
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForm* sono = form(KorvantaFormManager().PatientForms(), "Sono", befunde);
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(12, sono));
    }
    // Worked out before the rename and still valid after it, so the file name does not follow the
    // form's name.
    const QString file = UserFormsFolder + sono->CreateBinFileName();
    // Clears away a file that may exist from adding the form, so that finding it later proves that
    // the rename wrote it.
    QFile::remove(file);
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    // The outer spaces go, the one between the words stays. The same handler serves folders, as
    // the next line shows with the first node.
    tv->OnNewText(tv, tv->GetNext(tv->GetFirst()), 0, QStringLiteral("  Sono Abdomen "));
    tv->OnNewText(tv, tv->GetFirst(), 0, QStringLiteral(" Bilder "));
    EXPECT_EQ(sono->Name(), AnsiString("Sono Abdomen"));
    EXPECT_EQ(befunde->Name(), AnsiString("Bilder"));
    EXPECT_TRUE(QFileInfo::exists(file));

    // Reads into a fresh list, because sono itself would show the new name even if the store had
    // not been written.
    TKorvantaForms reread;
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(12, &reread));
    }
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.GetItem(0)->Name(), AnsiString("Sono Abdomen"));
}

// Takes an installed form over to the patient while a patient form, not a folder, has the focus in
// the target tree.
TEST_F(UserFormsControlPanelTest, TakeOverOntoAFormFilesItInThatFormsFolder) {
    TKorvantaFormGroup* standard = group(KorvantaFormGroupManager().KorvantaFormGroups(), "Standardordner");
    TKorvantaForm* source = form(KorvantaFormManager().KorvantaForms(), "Anamnese", standard);
    // Gives the source a transfer, so that the empty list of the copy below shows that transfers
    // are not taken along.
    source->KorvantaFormTransfers()->Add();
    TKorvantaFormGroups* patientGroups = KorvantaFormGroupManager().UserFormGroups();
    group(patientGroups, "Befunde");
    // The second folder on purpose: a form filed by default in the first one would land in Befunde
    // and fail the check.
    TKorvantaFormGroup* briefe = group(patientGroups, "Briefe");
    TKorvantaForm* brief = form(KorvantaFormManager().PatientForms(), "Arztbrief", briefe);
    int asked = 0;
    // Refuses the first request and allows the second. The patient number is filled in both times,
    // so only CanTake can make the difference.
    panel.OnCanTakeKorvantaFormToPatient = [&](QObject*, TKorvantaForm* Form, int& PatientInc,
                                               bool& CanTake) {
        ++asked;
        EXPECT_EQ(Form, source);
        PatientInc = 12;
        CanTake = asked > 1;
    };
    panel.UpdatePanel(true);
    panel.DoSelectForm(panel.TvUserForms, brief->KorvantaID());
    // Source and target come from different trees: the focus in the patient tree names the target
    // folder, while this pointer and the selection below name the form to take.
    panel.LastSelectedTv = panel.TvKorvantaForms;
    panel.DoSelectForm(panel.TvKorvantaForms, source->KorvantaID());

    // Refused first, then taken.
    panel.actTakeToPatientExecute();
    EXPECT_EQ(KorvantaFormManager().PatientForms()->Count(), 1);
    panel.actTakeToPatientExecute();
    // An ASSERT, because the next line reads item 1.
    ASSERT_EQ(KorvantaFormManager().PatientForms()->Count(), 2);
    const TKorvantaForm* taken = KorvantaFormManager().PatientForms()->GetItem(1);
    EXPECT_EQ(taken->GroupID(), briefe->KorvantaID());
    // The copy keeps a link to the installed form it came from.
    EXPECT_EQ(taken->InheritedID(), source->KorvantaID());
    EXPECT_EQ(taken->PatientInc(), 12);
    EXPECT_EQ(taken->KorvantaFormTransfers()->Count(), 0);
    // A number above 0 shows that the copy was written to the store and not just added to the
    // list.
    EXPECT_GT(taken->DBInc(), 0);
    EXPECT_EQ(panel.PageControl->ActivePage(), panel.TabSheetUserForms);
    EXPECT_EQ(panel.FormOfNode(panel.TvUserForms, panel.TvUserForms->FocusedNode()), taken);
    EXPECT_FALSE(DBEngine().Active());
}

// Deletes three selected forms, one of which the store holds on to, and checks that list, tree and
// store still agree.
TEST_F(UserFormsControlPanelTest, DeletingKeepsTheFormTheStoreRefuses) {
    // Static, so that the copied word file stays on disk after the test, like the word list loaded
    // from it.
    static QTemporaryDir words;
    // LoadLanguage gets the parent folder, so the file must lie in the language's subfolder.
    QDir(words.path()).mkpath(QStringLiteral("German"));
    QFile::copy(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/languages/German/Library.txt"),
                words.filePath(QStringLiteral("German/Library.txt")));
    WordLists().Library = LoadLanguage(nullptr, words.path(), QStringLiteral("Library"));
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    {
        TDBEngineBracket bracket(DBEngine());
        for (const char* name : {"Sono", "EKG", "Labor", "Brief"})
            ASSERT_TRUE(DBEngine().AddUserForm(12, form(forms, name, befunde)));
        // The trigger makes the database reject the delete of this one row; the other rows can be
        // deleted as usual.
        ASSERT_TRUE(DBEngine().ExecSql(
            QStringLiteral("Create Trigger KeepEKG Before Delete On UserForms When old.FormName = 'EKG' "
                           "Begin Select Raise(Abort, 'locked'); End")));
    }
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    panel.LastSelectedTv = tv;
    // Filling the tree puts the focus on the first node. Starting from an empty selection leaves
    // just the three forms chosen below.
    tv->ClearSelection();
    // Starts behind the folder. The nodes after it are all forms, so FormOfNode can be used
    // without a null check.
    for (PVirtualNode node = tv->GetNext(tv->GetFirst()); node; node = tv->GetNext(node))
        if (panel.FormOfNode(tv, node)->Name() != AnsiString("Brief"))
            tv->SetSelected(node, true);

    // The second round asks about 3 entries again, which shows that the answer No deleted nothing.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString question;
        // Must be set up before the action, since the message box holds up actDeleteFormExecute
        // until a button is clicked.
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            question = Box.text();
            Box.button(answer)->click();
        });
        panel.actDeleteFormExecute();
        EXPECT_EQ(question, QStringLiteral("3 Einträge wirklich löschen?"));
    }
    // EKG stays because the store refused, Brief because it was not selected.
    EXPECT_EQ(shown(tv), (QStringList{"Befunde", ".EKG", ".Brief"}));
    ASSERT_EQ(forms->Count(), 2);
    EXPECT_EQ(forms->GetItem(0)->Name(), AnsiString("EKG"));
    TKorvantaForms reread;
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(12, &reread));
    }
    EXPECT_EQ(reread.Count(), 2);
    EXPECT_FALSE(DBEngine().Active());
}

TEST_F(UserFormsControlPanelTest, ActionsCarryTheirTextsAndOpenAsksFirst) {
    // Read before UpdatePanel(true), so the actions must exist as soon as the panel is
    // initialised, without any controls.
    const struct {
        TActionEx* action;
        const char* caption;
        const char* hint;
    } rows[] = {
        {panel.actTakeToPatient, "Übernehmen", "Formular dem aktuellen Patienten zuordnen"},
        {panel.actOpenForm, "Formular öffnen", "Formular öffnen"},
        {panel.actSaveForm, "Formular speichern", "Speichert das Formular"},
        {panel.actNewChildFolder, "Neuer Unterordnner", "Neuen Unterordnner erstellen"},
        {panel.actEigenschaften, "Eigenschaften", "Eigenschaften des Formulars"},
    };
    for (const auto& row : rows) {
        // Stops before a null action is used in the next lines and names the row by its caption.
        ASSERT_NE(row.action, nullptr) << row.caption;
        EXPECT_EQ(row.action->Caption(), QString::fromUtf8(row.caption));
        EXPECT_EQ(row.action->Hint(), QString::fromUtf8(row.hint));
    }
    EXPECT_EQ(panel.actSaveForm->ShortCut(), TextToShortCut(u"Ctrl+S"));

    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForm* sono = form(KorvantaFormManager().PatientForms(), "Sono", befunde);
    // Collects both callbacks in one list, so their order is checked as well as their number.
    QStringList calls;
    bool allow = false;
    panel.OnCanOpenKorvantaFormFromPatient = [&](QObject*, TKorvantaForm* Form, bool& CanOpen) {
        calls << QStringLiteral("can ") + Form->Name().toQString();
        CanOpen = allow;
    };
    panel.OnDoOpenKorvantaFormFromPatient = [&](QObject*, TKorvantaForm* Form, TKorvantaFormOpenMode Mode) {
        calls << QStringLiteral("do ") + Form->Name().toQString() +
                     (Mode == TKorvantaFormOpenMode::KorvantaFormOpenModeOverView ? " view" : " gdt");
    };
    panel.UpdatePanel(true);
    panel.LastSelectedTv = panel.TvUserForms;
    panel.DoSelectForm(panel.TvUserForms, sono->KorvantaID());
    // Goes through the action object and not through its execute method, so the link between the
    // two is tested too.
    panel.actOpenForm->Execute();
    allow = true;
    panel.actOpenForm->Execute();
    // The refused attempt leaves only its question; the allowed one asks first and then opens in
    // view mode.
    EXPECT_EQ(calls, (QStringList{"can Sono", "can Sono", "do Sono view"}));
}

// Calls the tree's handler for moving a node up or down. Forms change places with forms and
// folders with folders, and the managers' lists must follow the tree.
TEST_F(UserFormsControlPanelTest, KeyboardMovesFormsAmongFormsAndFoldersAmongFolders) {
    TKorvantaFormGroups* groups = KorvantaFormGroupManager().UserFormGroups();
    TKorvantaFormGroup* befunde = group(groups, "Befunde");
    group(befunde->KorvantaFormGroups(), "Labor");
    group(groups, "Briefe");
    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    form(forms, "Sono", befunde);
    form(forms, "EKG", befunde);
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    // Looks a node up by its text for every move, as the rows change between the cases. Returns
    // null if no row has the text.
    const auto nodeOf = [&](const QString& Text) {
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (GetTvCellText(tv, node, 0) == Text)
                return node;
        return PVirtualNode(nullptr);
    };
    TReportRecorder reports;
    // The cases build on each other: a row starts from the order the one before it left, so they
    // cannot be swapped or run alone. Befunde takes its forms and its subfolder along when it
    // moves behind Briefe.
    const struct {
        const char* node;
        bool up;
        QStringList shown;
    } cases[] = {
        {"EKG", true, {"Befunde", ".EKG", ".Sono", ".Labor", "Briefe"}},
        // A form does not pass a folder.
        {"Sono", false, {"Befunde", ".EKG", ".Sono", ".Labor", "Briefe"}},
        {"Befunde", false, {"Briefe", "Befunde", ".EKG", ".Sono", ".Labor"}},
    };
    for (const auto& c : cases) {
        tv->OnDragUpDownNode(tv, nodeOf(QString::fromUtf8(c.node)), c.up);
        EXPECT_EQ(shown(tv), c.shown) << c.node;
    }
    // The new order is in the lists as well: Sono was added first but now comes second, and Briefe
    // leads the folders.
    EXPECT_EQ(forms->GetItem(0)->Name(), AnsiString("EKG"));
    EXPECT_EQ(groups->GetItem(0)->Name(), AnsiString("Briefe"));
    const QString refused = QStringLiteral("In sortieretn Listen ist diese Funktion nicht möglich!");
    // Works off waiting events first, so that a report still in the queue would be caught and the
    // check below means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reports.Contains(ptError, refused));

    // With a sort column the tree's order no longer comes from the list, so the move is refused
    // with an error report. Without the refusal Sono would go above EKG and become item 0.
    tv->Header()->SetSortColumn(0);
    tv->OnDragUpDownNode(tv, nodeOf(QStringLiteral("Sono")), true);
    EXPECT_EQ(forms->GetItem(0)->Name(), AnsiString("EKG"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.Contains(ptError, refused));
}

} // namespace
