// The forms panel: its settings file, its controls in a host window and the fill of both trees
// from the folders and forms.
#include "exchange/UserFormsControlPanel.h"
#include "ActionUtils.h"
#include "DBEngine.h"
#include "Defines.h"
#include "FileRegistry.h"
#include "FormSenderTrust.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "Languages.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "PracticeServerProcess.h"
#include "ReportRecorder.h"
#include "RightsUtils.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/ParticipantsFrm.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "exchange/KorvantaFormGroups.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormTransfer.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"
#include "transfer/ArchivManager.h"
#include "transfer/SendManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"

#include <QDir>
#include <QDirIterator>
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

// The first half fixes the bytes of a panel with its default settings, the second shows that the
// file also keeps settings whose setters raise no mark.
TEST(UserFormsControlPanelRecord, GoldenBytesAndWhichSettersMarkChanged) {
    TUserFormsControlPanel panel;
    const QByteArray golden =
        ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("UserFormsControlPanel.hex")));
    EXPECT_EQ(panel.SaveToString().bytes().toHex(' '), golden.toHex(' '));

    // Top, height, caption and the width further down are taken without marking the panel. Of the
    // setters tried here only the splitter width raises Changed.
    panel.SetPageControlTop(40);
    panel.SetPageControlHeight(300);
    panel.SetCaption("Meine Formulare");
    EXPECT_FALSE(panel.Changed);
    panel.SetWidth(140);
    EXPECT_FALSE(panel.Changed);
    panel.SetSplitterWidth(6);
    EXPECT_TRUE(panel.Changed);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("UserFormsControlPanel.Bin"));
    panel.SetVisible(true);
    ASSERT_TRUE(panel.SaveToFile(file));
    // Loaded into a second panel, so that the values read below must have come from the file.
    TUserFormsControlPanel loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_TRUE(loaded.Visible());
    EXPECT_EQ(loaded.PageControlTop(), 40);
    EXPECT_EQ(loaded.PageControlHeight(), 300);
    EXPECT_EQ(loaded.SplitterWidth(), 6);
    EXPECT_EQ(loaded.Caption(), AnsiString("Meine Formulare"));
}

// Runs the panel against a temporary data folder and a store of its own. A test first fills the
// program-wide managers with folders and forms, then calls UpdatePanel(true), which creates the
// controls and fills both trees from them. Changes made to the managers after that need a new fill
// to show.
class UserFormsControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The paths are program-wide variables, so the old values are kept for TearDown. They must
        // point into the temporary folder before the engine is given its path below.
        saved[0] = std::exchange(MyFileFolder, dir.filePath(QStringLiteral("Data")));
        saved[1] = std::exchange(DatabaseFolder, dir.filePath(QStringLiteral("Database")));
        saved[2] = std::exchange(UserFormsFolder, dir.filePath(QStringLiteral("Database/UserForms/")));
        // Creates the database folder as well, since that is the parent of the forms folder, and
        // the engine needs it to make its store.
        QDir().mkpath(UserFormsFolder);
        DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        // The store exists and is closed, as between two actions.
        ASSERT_TRUE(DBEngine().OpenDatabase());
        DBEngine().CloseDatabase();
        // The managers are program-wide too and may still hold entries from tests that ran
        // earlier.
        clearManagers();
        host.SetBounds(0, 0, 600, 400);
        // No registry is passed, so the trees start without stored looks. The actions exist from
        // here on, the controls only after UpdatePanel(true).
        panel.Initialisize(&host, nullptr, new TActionList(&host), 40, 300);
    }
    void TearDown() override {
        // A test may have installed a handler that refers to its own local counter. That variable
        // is gone by now, so the handler must go too, and here it does so even after a failed
        // ASSERT.
        SetBeepHandler({});
        // The controls go first, while the forms and folders behind their nodes still exist; only
        // then are the managers cleared and the engine reset.
        panel.UpdatePanel(false);
        clearManagers();
        ResetDBEngine();
        MyFileFolder = saved[0];
        DatabaseFolder = saved[1];
        UserFormsFolder = saved[2];
    }
    static void clearManagers() {
        KorvantaFormManager().KorvantaForms()->Clear();
        KorvantaFormManager().PatientForms()->Clear();
        KorvantaFormGroupManager().KorvantaFormGroups()->Clear();
        KorvantaFormGroupManager().UserFormGroups()->Clear();
    }
    // The list passed in decides the level, as a folder's own KorvantaFormGroups() makes the new
    // one a sub-folder. Expanded sets whether the tree shows it open.
    static TKorvantaFormGroup* group(TKorvantaFormGroups* Groups, const char* Name, bool Expanded = true) {
        TKorvantaFormGroup* g = Groups->AddComplete(AnsiString(Name));
        g->SetExpanded(Expanded);
        return g;
    }
    // Without a folder the form gets an id that no folder has, which makes it an orphan for the
    // fill to take care of. Each form has a new network id, so DoSelectForm can find it.
    static TKorvantaForm* form(TKorvantaForms* Forms, const char* Name, const TKorvantaFormGroup* Group,
                               int SortIndex = 0) {
        TKorvantaForm* f = Forms->Add();
        f->SetName(AnsiString(Name));
        f->SetKorvantaID(CreateGUIDHex());
        f->SetGroupID(Group ? Group->KorvantaID() : AnsiString("GONE"));
        f->SetTvSortIndex(SortIndex);
        return f;
    }
    // Each node as its depth in dots and its text, in tree order.
    static QStringList shown(TBaseVirtualTree* Tv) {
        QStringList rows;
        // The walk also enters closed folders, so a form in a folder that is not expanded is
        // listed like the others.
        for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
            rows << QString(int(Tv->GetNodeLevel(node)), QLatin1Char('.')) + GetTvCellText(Tv, node, 0);
        return rows;
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, is removed
    // after the panel and its host.
    QTemporaryDir dir;
    QString saved[3];
    TForm host;
    // Declared after the host and therefore destroyed before it; its controls live in that window.
    TUserFormsControlPanel panel;
};

TEST_F(UserFormsControlPanelTest, ControlsFollowTheSettings) {
    panel.SetWidth(600);
    panel.UpdatePanel(true);
    ASSERT_NE(panel.MainPanel, nullptr);
    // Limited to 500 on screen; a resize takes the panel's width over.
    EXPECT_EQ(panel.MainPanel->Width(), 500);
    panel.MainPanel->SetWidth(220);
    EXPECT_EQ(panel.Width(), 220);
    EXPECT_EQ(panel.MainPanel->Color(), TColor(16102672));
    ASSERT_EQ(panel.PageControl->PageCount(), 2);
    EXPECT_EQ(panel.PageControl->Pages(0)->Text(), QStringLiteral("Lokale Formulare"));
    EXPECT_EQ(panel.PageControl->Pages(1)->Text(), QStringLiteral("Install. Formulare"));
    EXPECT_EQ(panel.TvUserForms->objectName(), QStringLiteral("TvUserForms"));
    EXPECT_EQ(panel.TvKorvantaForms->objectName(), QStringLiteral("TvKorvantaForms"));

    // Hiding destroys the controls and resets the pointers to null, so no control pointer may be
    // kept across this call. TearDown hides the panel again, so doing it twice has to work.
    panel.UpdatePanel(false);
    EXPECT_EQ(panel.MainPanel, nullptr);
    EXPECT_EQ(panel.TvUserForms, nullptr);
}

TEST_F(UserFormsControlPanelTest, TreesTakeTheirStoredLooksByName) {
    // The settings go to a file in the test's own folder, which is removed with the fixture.
    TFileRegistry registry(nullptr, false, false, dir.filePath(QStringLiteral("Formulare.Ini")), -1, false,
                           false);
    // The part before the first dot is the object name of a tree. One setting is stored for each
    // tree, and the last comparison shows that the font size of one does not spread to the other.
    registry.WriteInteger(QStringLiteral("TvUserForms.DefaultNodeHeight"), 26);
    registry.WriteInteger(QStringLiteral("TvKorvantaForms.Font.Size"), 13);
    // A second host and panel are needed, because the fixture's panel was already initialised
    // without a registry.
    TForm otherHost;
    TUserFormsControlPanel other;
    other.Initialisize(&otherHost, &registry, new TActionList(&otherHost), 40, 300);
    other.UpdatePanel(true);
    EXPECT_EQ(other.TvUserForms->DefaultNodeHeight(), 26);
    EXPECT_EQ(other.TvKorvantaForms->Font()->Size(), 13);
    EXPECT_NE(other.TvUserForms->Font()->Size(), 13);
    // TearDown knows only the fixture's panel, so this one is taken down here, while its host and
    // registry are still alive.
    other.UpdatePanel(false);
}

// The patient tree repairs its data while it is filled: an orphan is given to the first top
// folder, and positions are numbered anew within each folder.
TEST_F(UserFormsControlPanelTest, PatientFormsFillTheirFoldersAndOrphansTheFirst) {
    TKorvantaFormGroups* groups = KorvantaFormGroupManager().UserFormGroups();
    TKorvantaFormGroup* befunde = group(groups, "Befunde");
    TKorvantaFormGroup* labor = group(befunde->KorvantaFormGroups(), "Labor", false);
    TKorvantaFormGroup* briefe = group(groups, "Briefe");
    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    // The sort indexes are deliberately not in sequence, so that the renumbering can be seen
    // afterwards.
    form(forms, "Blutbild", labor, 7);
    form(forms, "Sono", befunde, 4);
    TKorvantaForm* lost = form(forms, "Verwaist", nullptr, 9);
    form(forms, "Arztbrief", briefe, 3);
    form(forms, "Röntgen", befunde, 5);
    panel.UpdatePanel(true);

    // The folder's own forms come before its sub-folder. The orphan is added at the very end,
    // behind Labor and what is in it.
    EXPECT_EQ(shown(panel.TvUserForms), (QStringList{"Befunde", ".Sono", ".Röntgen", ".Labor", "..Blutbild",
                                                     ".Verwaist", "Briefe", ".Arztbrief"}));
    // The orphan's own folder id is rewritten, so it is not merely displayed there.
    EXPECT_EQ(lost->GroupID(), befunde->KorvantaID());
    // Positions among the folder's forms, the orphan after the folder's own.
    QList<int> order;
    for (int i = 0; i < forms->Count(); ++i)
        order << forms->GetItem(i)->TvSortIndex();
    // In list order: Blutbild is 0 in Labor, Sono 0, Verwaist 2 and Röntgen 1 in Befunde,
    // Arztbrief 0 in Briefe. Sub-folders take no number, which is why the orphan gets 2 although
    // it stands behind Labor.
    EXPECT_EQ(order, (QList<int>{0, 0, 2, 0, 1}));
    EXPECT_EQ(panel.TvUserForms->FocusedNode(), panel.TvUserForms->GetFirst());

    // Opening and closing a folder is its group's expanded flag.
    panel.TvUserForms->SetExpanded(panel.TvUserForms->GetFirst(), false);
    EXPECT_FALSE(befunde->Expanded());
    panel.TvUserForms->SetExpanded(panel.TvUserForms->GetFirst(), true);
    EXPECT_TRUE(befunde->Expanded());

    // No folders at all: nothing is shown.
    groups->Clear();
    panel.FillTvUserForms();
    EXPECT_EQ(shown(panel.TvUserForms), QStringList());
}

// The installed tree differs from the patient tree in two ways: an empty list is given one
// standard form, and a fill leaves the sort indexes alone.
TEST_F(UserFormsControlPanelTest, EmptyInstalledListGetsTheStandardFormWithoutRenumbering) {
    TKorvantaFormGroup* standard = group(KorvantaFormGroupManager().KorvantaFormGroups(), "Standardordner");
    panel.UpdatePanel(true);
    ASSERT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 1);
    // Two rows, the folder and the standard form in it.
    EXPECT_EQ(shown(panel.TvKorvantaForms).size(), 2);

    TKorvantaForm* second = form(KorvantaFormManager().KorvantaForms(), "Anamnese", standard, 17);
    panel.FillTvKorvantaForms();
    // The patient tree would have turned 17 into a position counted from 0.
    EXPECT_EQ(second->TvSortIndex(), 17);
    EXPECT_EQ(shown(panel.TvKorvantaForms).size(), 3);
    // The second fill found the list no longer empty, so it added no further standard form.
    EXPECT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 2);
}

TEST_F(UserFormsControlPanelTest, ReloadFromTheStoreKeepsTheStoredOrder) {
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    // Forms made in a separate list reach the panel only through the store, so what the tree shows
    // later has really been read back.
    TKorvantaForms stored;
    {
        // The bracket holds the store open until the end of its block. The panel's own calls open
        // it themselves and have to close it again, which is checked further down.
        TDBEngineBracket bracket(DBEngine());
        // Sorting by index would put EKG (3) before Sono (8), so the order expected below shows
        // that the stored sequence decides.
        for (const auto& [name, index] : {std::pair{"Sono", 8}, std::pair{"EKG", 3}}) {
            TKorvantaForm* f = form(&stored, name, befunde, index);
            ASSERT_TRUE(DBEngine().AddUserForm(12, f));
        }
    }
    panel.UpdatePanel(true);
    // 12 is the patient number the forms were stored under, and the reload reads the forms of that
    // patient.
    panel.UpdateTvUserForms(12);

    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    ASSERT_EQ(forms->Count(), 2);
    // A plain fill would have made these 0 and 1, while the reload leaves 8 and 3 as they were
    // stored.
    EXPECT_EQ(forms->GetItem(0)->TvSortIndex(), 8);
    EXPECT_EQ(forms->GetItem(1)->TvSortIndex(), 3);
    EXPECT_EQ(shown(panel.TvUserForms), (QStringList{"Befunde", ".Sono", ".EKG"}));
    EXPECT_TRUE(panel.UpdateTvSortIndex);
    // The store is closed again.
    EXPECT_FALSE(DBEngine().Active());

    // The id is passed in lower case, and the form must still be found and focused.
    panel.DoSelectForm(panel.TvUserForms, AnsiString(forms->GetItem(1)->KorvantaID().toQString().toLower()));
    EXPECT_EQ(panel.FormOfNode(panel.TvUserForms, panel.TvUserForms->FocusedNode()), forms->GetItem(1));
}

// The picture of a received form follows its last transfer entry: a confirmation that is wanted
// but still open gives one picture, a confirmed one another.
TEST_F(UserFormsControlPanelTest, ReceivedFormShowsItsConfirmationState) {
    // The picture indexes are program-wide variables. The values put in here differ from each
    // other and from the form's own 3, so each result can be told apart.
    const int savedIcons[2] = {std::exchange(ImageIndexFormBlue, 11),
                               std::exchange(ImageIndexFormBlueView, 12)};
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForm* received = form(KorvantaFormManager().PatientForms(), "Befund", befunde);
    received->SetFormImageIndex(3);
    received->KorvantaFormTransfers()->Add()->SetReceiverID(Mandanten().DefaultKorvantaID());
    TKorvantaFormTransfer* newest = received->KorvantaFormTransfers()->Add();
    newest->SetReceiverID(Mandanten().DefaultKorvantaID());
    // Only the later of the two entries asks for a confirmation, so a look at the first one would
    // leave the picture at 3.
    newest->SetWantConfirmation(true);
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    // The first node is the folder, the one after it the form.
    const PVirtualNode node = tv->GetNext(tv->GetFirst());
    // Calls the tree's picture handler as a paint would. The index starts at -1, so a handler that
    // set nothing would show up.
    const auto image = [&] {
        bool ghosted = false;
        int index = -1;
        tv->OnGetImageIndex(tv, node, vt::TVTImageKind::ikNormal, 0, ghosted, index);
        return index;
    };

    // Each picture shows from the paint after the one that set it.
    EXPECT_EQ(image(), 3);
    EXPECT_EQ(image(), 12);
    newest->SetConfirmedAt(EncodeDate(2024, 5, 2));
    // The result is dropped on purpose: this paint still delivers the old picture and only sets
    // the new one for the next.
    image();
    EXPECT_EQ(image(), 11);
    // The sending history needs the network.
    EXPECT_EQ(panel.DisplayKorvantaFormTransfersHint(received), AnsiString());
    // TearDown does not restore these two. The test contains no ASSERT, so it cannot return before
    // this point.
    ImageIndexFormBlue = savedIcons[0];
    ImageIndexFormBlueView = savedIcons[1];
}

// The number in a new name comes from what is already there: for new forms and folders from the
// length of the list, for a copy from the forms that share its name.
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
    // The actions work on the tree named here. It is set by hand, because no user has clicked into
    // a tree.
    panel.LastSelectedTv = tv;

    // A new form beside the focused form, in its folder.
    panel.DoSelectForm(tv, befund->KorvantaID());
    panel.actNewFormExecute();
    ASSERT_EQ(installed->Count(), 3);
    TKorvantaForm* created = installed->GetItem(2);
    EXPECT_EQ(created->Name(), AnsiString("Neues Formular3"));
    EXPECT_EQ(created->Caption(), QStringLiteral("Neues Formular3"));
    EXPECT_EQ(created->GroupID(), standard->KorvantaID());
    EXPECT_EQ(created->KorvantaID().size(), 32);
    EXPECT_EQ(panel.FormOfNode(tv, tv->FocusedNode()), created);

    // The focus has moved to the new form, so the form to be copied must be selected again.
    panel.DoSelectForm(tv, befund->KorvantaID());
    panel.actDuplizierenExecute();
    ASSERT_EQ(installed->Count(), 4);
    // Befund and Befund2 exist, so the copy is number 3; counting all three installed forms would
    // have given 4.
    EXPECT_EQ(installed->GetItem(3)->Name(), AnsiString("Befund3"));
    EXPECT_TRUE(QFileInfo::exists(KorvantaClientManager().GetKorvantaFormsBinFile()));

    panel.actNewMainFolderExecute();
    ASSERT_EQ(templates->Count(), 4);
    // Three top folders exist, which makes the new one number 4.
    EXPECT_EQ(templates->GetItem(3)->Name(), AnsiString("Gruppe4"));
    // The new folder must have the focus, because the next action creates its sub-folder below the
    // focused one.
    EXPECT_EQ(panel.GroupOfNode(tv, tv->FocusedNode()), templates->GetItem(3));
    panel.actNewChildFolderExecute();
    ASSERT_EQ(templates->GetItem(3)->KorvantaFormGroups()->Count(), 1);
    // Numbering starts again in each folder: the new one was empty, so its first child is number
    // 1.
    EXPECT_EQ(templates->GetItem(3)->KorvantaFormGroups()->GetItem(0)->Name(), AnsiString("Gruppe1"));
    EXPECT_EQ(shown(tv).mid(shown(tv).size() - 2), (QStringList{"Gruppe4", ".Gruppe1"}));
}

// A rename of a patient form does not wait for a later save: the trimmed name goes to the list,
// the file and the store within the handler.
TEST_F(UserFormsControlPanelTest, RenameTrimsAndWritesAPatientFormAtOnce) {
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForm* sono = form(KorvantaFormManager().PatientForms(), "Sono", befunde);
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(12, sono));
    }
    const QString file = UserFormsFolder + sono->CreateBinFileName();
    // Storing the form may have written its file already. With that removed, a file found later
    // must come from the rename.
    QFile::remove(file);
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    // The handler is called as the tree calls it after an edit. The node behind the first is the
    // form, the first one is the folder.
    tv->OnNewText(tv, tv->GetNext(tv->GetFirst()), 0, QStringLiteral("  Sono Abdomen "));
    tv->OnNewText(tv, tv->GetFirst(), 0, QStringLiteral(" Bilder "));
    EXPECT_EQ(sono->Name(), AnsiString("Sono Abdomen"));
    EXPECT_EQ(befunde->Name(), AnsiString("Bilder"));
    EXPECT_TRUE(QFileInfo::exists(file));

    // Read into a new list, so the name is the one in the store and not the one just set in
    // memory.
    TKorvantaForms reread;
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(12, &reread));
    }
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.GetItem(0)->Name(), AnsiString("Sono Abdomen"));
}

// The patient's copy goes to the folder of the form that has the focus in the patient tree. It
// remembers its source by id but starts without the source's sending history.
TEST_F(UserFormsControlPanelTest, TakeOverOntoAFormFilesItInThatFormsFolder) {
    TKorvantaFormGroup* standard = group(KorvantaFormGroupManager().KorvantaFormGroups(), "Standardordner");
    TKorvantaForm* source = form(KorvantaFormManager().KorvantaForms(), "Anamnese", standard);
    // Gives the source a history of one entry, so the zero entries expected of the copy mean
    // something.
    source->KorvantaFormTransfers()->Add();
    TKorvantaFormGroups* patientGroups = KorvantaFormGroupManager().UserFormGroups();
    group(patientGroups, "Befunde");
    // The target lies in the second folder, so filing the copy in the first one by default would
    // be noticed.
    TKorvantaFormGroup* briefe = group(patientGroups, "Briefe");
    TKorvantaForm* brief = form(KorvantaFormManager().PatientForms(), "Arztbrief", briefe);
    int asked = 0;
    // The handler decides whether the form may be taken and supplies the patient number through
    // its reference parameters. It refuses the first call and allows the second.
    panel.OnCanTakeKorvantaFormToPatient = [&](QObject*, TKorvantaForm* Form, int& PatientInc,
                                               bool& CanTake) {
        ++asked;
        EXPECT_EQ(Form, source);
        PatientInc = 12;
        CanTake = asked > 1;
    };
    panel.UpdatePanel(true);
    // The focused form of the patient tree is the target, whereas LastSelectedTv and the focus in
    // the installed tree determine the source.
    panel.DoSelectForm(panel.TvUserForms, brief->KorvantaID());
    panel.LastSelectedTv = panel.TvKorvantaForms;
    panel.DoSelectForm(panel.TvKorvantaForms, source->KorvantaID());

    // Refused first, then taken.
    panel.actTakeToPatientExecute();
    EXPECT_EQ(KorvantaFormManager().PatientForms()->Count(), 1);
    panel.actTakeToPatientExecute();
    ASSERT_EQ(KorvantaFormManager().PatientForms()->Count(), 2);
    const TKorvantaForm* taken = KorvantaFormManager().PatientForms()->GetItem(1);
    EXPECT_EQ(taken->GroupID(), briefe->KorvantaID());
    EXPECT_EQ(taken->InheritedID(), source->KorvantaID());
    EXPECT_EQ(taken->PatientInc(), 12);
    EXPECT_EQ(taken->KorvantaFormTransfers()->Count(), 0);
    // A number above zero shows that the copy already has its row in the store.
    EXPECT_GT(taken->DBInc(), 0);
    // The panel switches to the patient page and focuses the copy, so the user sees where it went.
    EXPECT_EQ(panel.PageControl->ActivePage(), panel.TabSheetUserForms);
    EXPECT_EQ(panel.FormOfNode(panel.TvUserForms, panel.TvUserForms->FocusedNode()), taken);
    EXPECT_FALSE(DBEngine().Active());
}

// When the store refuses one of several deletions, the others still go through and the refused
// form stays in the list, the tree and the store alike.
TEST_F(UserFormsControlPanelTest, DeletingKeepsTheFormTheStoreRefuses) {
    // Static, so that the folder lasts beyond this test, as the program-wide word list loaded from
    // it does.
    static QTemporaryDir words;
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
        // The trigger makes the database abort the deletion of the one row named EKG, which stands
        // for any refusal by the store.
        ASSERT_TRUE(DBEngine().ExecSql(
            QStringLiteral("Create Trigger KeepEKG Before Delete On UserForms When old.FormName = 'EKG' "
                           "Begin Select Raise(Abort, 'locked'); End")));
    }
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    panel.LastSelectedTv = tv;
    // The fill leaves the first node focused, so an existing selection is dropped before the forms
    // are picked.
    tv->ClearSelection();
    // Starts behind the folder row, for which there is no form whose name could be read.
    for (PVirtualNode node = tv->GetNext(tv->GetFirst()); node; node = tv->GetNext(node))
        if (panel.FormOfNode(tv, node)->Name() != AnsiString("Brief"))
            tv->SetSelected(node, true);

    // The first round answers No and must change nothing: the second question would otherwise no
    // longer count three entries.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString question;
        // The answer must be arranged before the action runs, since the action does not return
        // until the message box is closed.
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            question = Box.text();
            Box.button(answer)->click();
        });
        panel.actDeleteFormExecute();
        EXPECT_EQ(question, QStringLiteral("3 Einträge wirklich löschen?"));
    }
    // Of the three selected forms Sono and Labor are gone. EKG was refused by the trigger and
    // Brief was never selected.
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

// Opening is split into two events: the first asks whether it is allowed, and only if the answer
// is yes does the second open the form.
TEST_F(UserFormsControlPanelTest, ActionsCarryTheirTextsAndOpenAsksFirst) {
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
        {panel.actChangeFolder, "Formular-Ordner ändern", "Formular einem anderen Ordner zuordnen"},
        {panel.actSendForm, "Formular versenden", "Formular versenden"},
    };
    for (const auto& row : rows) {
        // The actions exist after Initialisize alone, as UpdatePanel is called further down. The
        // ASSERT keeps a missing one from being dereferenced.
        ASSERT_NE(row.action, nullptr) << row.caption;
        EXPECT_EQ(row.action->Caption(), QString::fromUtf8(row.caption));
        EXPECT_EQ(row.action->Hint(), QString::fromUtf8(row.hint));
    }
    EXPECT_EQ(panel.actSaveForm->ShortCut(), TextToShortCut(u"Ctrl+S"));

    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForm* sono = form(KorvantaFormManager().PatientForms(), "Sono", befunde);
    // Both handlers write to this one list, so their order is checked as well as their number.
    QStringList calls;
    bool allow = false;
    panel.OnCanOpenKorvantaFormFromPatient = [&](QObject*, TKorvantaForm* Form, bool& CanOpen) {
        calls << QStringLiteral("can ") + Form->Name().toQString();
        // allow is captured by reference, so the same handler refuses the first attempt and
        // permits the later ones.
        CanOpen = allow;
    };
    panel.OnDoOpenKorvantaFormFromPatient = [&](QObject*, TKorvantaForm* Form, TKorvantaFormOpenMode Mode) {
        calls << QStringLiteral("do ") + Form->Name().toQString() +
                     (Mode == TKorvantaFormOpenMode::KorvantaFormOpenModeOverView ? " view" : " gdt");
    };
    panel.UpdatePanel(true);
    panel.LastSelectedTv = panel.TvUserForms;
    panel.DoSelectForm(panel.TvUserForms, sono->KorvantaID());
    panel.actOpenForm->Execute();
    allow = true;
    panel.actOpenForm->Execute();
    // A double click opens the focused form too; on a folder it opens nothing.
    panel.TvUserForms->OnDblClick(panel.TvUserForms);
    // One entry for the refused attempt, two for the second one and two for the double click,
    // which takes the same route as the action.
    EXPECT_EQ(calls, (QStringList{"can Sono", "can Sono", "do Sono view", "can Sono", "do Sono view"}));
    panel.TvUserForms->SetFocusedNode(panel.TvUserForms->GetFirst());
    panel.TvUserForms->OnDblClick(panel.TvUserForms);
    EXPECT_EQ(calls.size(), 5);
}

// A move with the keyboard changes the order in the manager's lists as well as in the tree, and a
// folder takes its whole content along.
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
    // Looks the node up by its text for each move, so no node pointer is kept across a move, which
    // may rebuild the tree.
    const auto nodeOf = [&](const QString& Text) {
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (GetTvCellText(tv, node, 0) == Text)
                return node;
        return PVirtualNode(nullptr);
    };
    TReportRecorder reports;
    int beeps = 0;
    // The counter is a local variable, which is why TearDown takes the handler away again.
    SetBeepHandler([&beeps](int) { ++beeps; });
    // The cases build on one another: each begins with the tree that the one before it left.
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
    EXPECT_EQ(forms->GetItem(0)->Name(), AnsiString("EKG"));
    EXPECT_EQ(groups->GetItem(0)->Name(), AnsiString("Briefe"));
    const QString refused = QStringLiteral("In sortieretn Listen ist diese Funktion nicht möglich!");
    // Reports are delivered through the event loop, so it has to run before the recorder can be
    // asked, even to show that nothing came.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reports.Contains(ptError, refused));

    EXPECT_EQ(beeps, 0);

    // With a sort column set, positions are no longer the user's to choose. The move is refused
    // with one report and one beep, and the list keeps its order.
    tv->Header()->SetSortColumn(0);
    // In an unsorted tree Sono would pass EKG here, so the unchanged first entry proves the
    // refusal.
    tv->OnDragUpDownNode(tv, nodeOf(QStringLiteral("Sono")), true);
    EXPECT_EQ(forms->GetItem(0)->Name(), AnsiString("EKG"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.Contains(ptError, refused));
    EXPECT_EQ(beeps, 1);
}

// The items of a menu: an action's name, another item's caption with its sub-items in brackets; a
// disabled item ends in "-".
QStringList userFormsMenuItems(const TMenuItem* Parent) {
    QStringList items;
    for (int i = 0; i < Parent->Count(); ++i) {
        const TMenuItem* item = Parent->Items(i);
        QString text = item->Action() ? item->Action()->Name() : item->Caption();
        // Sub-items are listed by the same function, so their own marks for disabled entries
        // appear inside the brackets.
        if (item->Count() > 0)
            text += QLatin1Char('[') + userFormsMenuItems(item).join(u' ') + QLatin1Char(']');
        // The caption of a separator is itself a dash, so it gets no second one that would look
        // like the mark.
        if (!item->Enabled() && item->Caption() != QLatin1String("-"))
            text += QLatin1Char('-');
        items << text;
    }
    return items;
}

// The menu is put together anew each time it opens, from the tree last used and the kind of node
// focused there: a folder, a form or nothing.
TEST_F(UserFormsControlPanelTest, ContextMenuPerNodeKindAndItsFolderSubMenu) {
    TKorvantaFormGroups* patientGroups = KorvantaFormGroupManager().UserFormGroups();
    TKorvantaFormGroup* gruppe1 = group(patientGroups, "Gruppe1");
    TKorvantaFormGroup* gruppe2 = group(gruppe1->KorvantaFormGroups(), "Gruppe2");
    group(patientGroups, "Briefe");
    TKorvantaForm* sono = form(KorvantaFormManager().PatientForms(), "Sono", gruppe2);
    {
        TDBEngineBracket bracket(DBEngine());
        // The form is stored so that its move to another folder can be read back further down.
        ASSERT_TRUE(DBEngine().AddUserForm(12, sono));
    }
    TKorvantaFormGroup* standard = group(KorvantaFormGroupManager().KorvantaFormGroups(), "Standardordner");
    form(KorvantaFormManager().KorvantaForms(), "Anamnese", standard);
    panel.UpdatePanel(true);
    TMenuItem* root = panel.PopupMenuTvs->Items();
    // Repeats what a right click leads to: the tree becomes the last one used, the node gets the
    // focus, then the popup handler fills the menu.
    const auto open = [&](TVirtualStringTree* Tv, PVirtualNode Node) {
        panel.LastSelectedTv = Tv;
        Tv->SetFocusedNode(Node);
        panel.PopupMenuTvs->OnPopup(panel.PopupMenuTvs);
        // The program's extras (separator, item, separator) follow the panel's own.
        const QStringList items = userFormsMenuItems(root);
        return items.mid(0, items.size() - 3).join(u' ');
    };
    TVirtualStringTree* user = panel.TvUserForms;
    TVirtualStringTree* installed = panel.TvKorvantaForms;
    // A sub-folder is shown with its path, Gruppe1.Gruppe2, and is disabled because it already
    // holds the form.
    const QString patientFolders = QStringLiteral("[Gruppe1 Gruppe1.Gruppe2- Briefe]");
    // The rows of the patient tree are Gruppe1, Gruppe2, Sono and Briefe, so the node after the
    // first is a folder and index 2 is the form. The node pointers stay good because opening the
    // menu does not refill the trees.
    const struct {
        TVirtualStringTree* tv;
        PVirtualNode node;
        QString items;
    } cases[] = {
        {user, user->GetNext(user->GetFirst()),
         QStringLiteral("actNewMainFolder actNewChildFolder actRenameFolder actDeleteFolder -")},
        {user, NodeOfIndex(user, 2),
         QStringLiteral("actOpenForm actSaveForm- actSendForm- actSaveToAISForm- Formular-Ordner ändern") +
             patientFolders + QStringLiteral(" actDeleteForm actEigenschaften - actNewMainFolder")},
        {user, nullptr, QStringLiteral("actNewMainFolder")},
        {installed, installed->GetFirst(),
         QStringLiteral("actNewForm - actNewMainFolder actNewChildFolder actRenameFolder actDeleteFolder -")},
        {installed, installed->GetNext(installed->GetFirst()),
         QStringLiteral("actTakeToPatient - actOpenForm actEditForm actSaveForm- actDuplizieren actSendForm- "
                        "Ordner ändern[Standardordner-] actDeleteForm actEigenschaften - actNewForm "
                        "actNewMainFolder")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(open(c.tv, c.node), c.items) << c.items.toStdString();

    // The folder holding the form: checked, default and disabled. Choosing another files it there.
    open(user, NodeOfIndex(user, 2));
    TMenuItem* folders = nullptr;
    // Searched by caption, because the position of the sub-menu depends on which entries come
    // before it.
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Caption() == QStringLiteral("Formular-Ordner ändern"))
            folders = root->Items(i);
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->Hint(), QStringLiteral("Formular einem anderen Ordner zuordnnen"));
    // The entries follow the tree: 0 is Gruppe1, 1 is Gruppe2, which holds the form, and 2 is
    // Briefe.
    const TMenuItem* holder = folders->Items(1);
    EXPECT_TRUE(holder->Checked());
    EXPECT_TRUE(holder->Default());
    EXPECT_FALSE(folders->Items(2)->Checked());
    folders->Items(2)->Click();
    EXPECT_EQ(sono->GroupID(), patientGroups->GetItem(1)->KorvantaID());
    EXPECT_EQ(shown(user), (QStringList{"Gruppe1", ".Gruppe2", "Briefe", ".Sono"}));
    // The tree has been filled in a new order, yet the moved form still has the focus.
    EXPECT_EQ(panel.FormOfNode(user, user->FocusedNode()), sono);
    TKorvantaForms reread;
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(12, &reread));
    }
    ASSERT_EQ(reread.Count(), 1);
    // The new folder is in the store at once, without a separate save.
    EXPECT_EQ(reread.GetItem(0)->GroupID(), patientGroups->GetItem(1)->KorvantaID());

    // An open, changed form may be saved; a practice system enables the chart entry.
    sono->IsOpen = true;
    sono->SetChanged(true);
    // The options are program-wide, so the value is put back at the end of the test.
    const TPVSSystem savedSystem = Options().PVSSystem();
    Options().SetPVSSystem(TPVSSystem(1));
    // Only the start of the menu is compared. The send entry stays disabled, because there is no
    // connection in this test.
    EXPECT_TRUE(open(user, user->FocusedNode())
                    .startsWith(QStringLiteral("actOpenForm actSaveForm actSendForm- actSaveToAISForm ")));
    Options().SetPVSSystem(savedSystem);
}

TEST_F(UserFormsControlPanelTest, AReceivedFormOffersToTrustItsSenderToAUserWithTheRight) {
    // Captured by reference below, so the test can grant the right halfway through without
    // installing a new handler.
    bool granted = false;
    // Says yes only to the one right under test and only once it is granted; each other right is
    // refused.
    RightsManager().OnHasRight = [&](QObject*, const AnsiString& Right, bool) {
        return granted && Right == AnsiString("FormSenderTrust");
    };
    Mandanten().Clear();
    Mandanten().Add()->SetKorvantaID("EIGEN");
    TKorvantaForm* received = form(KorvantaFormManager().KorvantaForms(), "Fremd",
                                   group(KorvantaFormGroupManager().KorvantaFormGroups(), "Standardordner"));
    // The owner is the one tenant set up above and the sender is somebody else, which is what
    // makes this a received form.
    received->SetOwnerID("EIGEN");
    received->SetReceivedFromID("ABSENDER");
    panel.UpdatePanel(true);
    TVirtualStringTree* installed = panel.TvKorvantaForms;
    panel.LastSelectedTv = installed;
    installed->SetFocusedNode(installed->GetNext(installed->GetFirst()));
    // Opening the menu works out the state of the entries again, so this must be called after each
    // change. Only action names containing "Sender" are kept, and a trailing dash means disabled.
    const auto entries = [&] {
        panel.PopupMenuTvs->OnPopup(panel.PopupMenuTvs);
        QStringList found;
        for (const QString& item : userFormsMenuItems(panel.PopupMenuTvs->Items()))
            if (item.contains(QLatin1String("Sender")))
                found << item;
        return found.join(u' ');
    };
    // Without the right both entries are still shown, but disabled.
    EXPECT_EQ(entries(), QStringLiteral("actTrustSender- actDistrustSender-"));
    // Executing the disabled action must have no effect either: no mark is set.
    panel.actTrustSender->Execute();
    EXPECT_FALSE(IsFormTrusted(received));

    // With the right, a question first: it names the sender, the tenant, and whose word the
    // sender's identity is; only Yes sets the tenant's mark.
    granted = true;
    Mandanten().Items(0)->SetInstitutionsname("Praxis Eigen");
    // There is no mark yet, so only setting one is offered. After the Yes below it is the other
    // way round.
    EXPECT_EQ(entries(), QStringLiteral("actTrustSender actDistrustSender-"));
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString question;
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            question = Box.text();
            Box.button(answer)->click();
        });
        panel.actTrustSender->Execute();
        // No leaves everything as it was, and the question comes again in the second round, where
        // Yes sets the mark.
        EXPECT_EQ(IsFormTrusted(received), answer == QMessageBox::Yes);
        EXPECT_TRUE(question.startsWith(QStringLiteral("Den Formularen von ABSENDER (Korvanta-ID ABSENDER) für "
                                                       "Praxis Eigen vertrauen?")))
            << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("Die Identität des Absenders ist die, die der Praxis-Server "
                                                     "meldet")))
            << question.toStdString();
    }
    // A mark joins the tenant's id and the sender's id, so it holds for that tenant only and not
    // for the sender in general.
    EXPECT_EQ(FormSenderTrust().Marks(), QStringList{QStringLiteral("EIGEN;ABSENDER")});
    EXPECT_EQ(entries(), QStringLiteral("actTrustSender- actDistrustSender"));
    // Taking the mark away asks no question, so no answer is arranged here.
    panel.actDistrustSender->Execute();
    EXPECT_FALSE(IsFormTrusted(received));

    // The practice's own forms offer neither.
    received->SetReceivedFromID("");
    EXPECT_EQ(entries(), QString());
    // The handler refers to a local variable of this test and TearDown does not know about it, so
    // it has to be removed here.
    RightsManager().OnHasRight = nullptr;
    Mandanten().Clear();
}

// Dropping a form renumbers the forms of its folder in the store without touching their files.
// Dropping a folder changes the order of the folders and marks the panel.
TEST_F(UserFormsControlPanelTest, DragInThePatientTreeRenumbersFormsAndMovesFolders) {
    TKorvantaFormGroups* groups = KorvantaFormGroupManager().UserFormGroups();
    TKorvantaFormGroup* befunde = group(groups, "Befunde");
    group(groups, "Briefe");
    TKorvantaFormGroup* labor = group(groups, "Labor");
    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    {
        TDBEngineBracket bracket(DBEngine());
        for (const char* name : {"Sono", "EKG", "Röntgen"})
            ASSERT_TRUE(DBEngine().AddUserForm(12, form(forms, name, befunde)));
        ASSERT_TRUE(DBEngine().AddUserForm(12, form(forms, "Blutbild", labor)));
    }
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    const auto nodeOf = [&](const QString& Text) {
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (GetTvCellText(tv, node, 0) == Text)
                return node;
        return PVirtualNode(nullptr);
    };
    // Rows are written, files are not: a file written now would be found again.
    for (int i = 0; i < forms->Count(); ++i)
        QFile::remove(UserFormsFolder + forms->GetItem(i)->CreateBinFileName());

    // A form can be dropped only on another form of the same folder, and a folder only on a
    // folder. Blutbild is in Labor, so Sono is refused there, and Briefe is a folder.
    const struct {
        const char* source;
        const char* target;
        bool accepted;
    } accepts[] = {
        {"Sono", "Röntgen", true}, {"Sono", "Sono", false},    {"Sono", "Blutbild", false},
        {"Sono", "Briefe", false}, {"Labor", "Befunde", true}, {"Labor", "Blutbild", false},
    };
    for (const auto& a : accepts)
        EXPECT_EQ(
            panel.CanDropOnNode(tv, nodeOf(QString::fromUtf8(a.source)), nodeOf(QString::fromUtf8(a.target))),
            a.accepted)
            << a.source << " on " << a.target;
    // Both nodes belong to the patient tree, so the question is refused for the other tree
    // although the same pair is allowed in its own.
    EXPECT_FALSE(panel.CanDropOnNode(panel.TvKorvantaForms, nodeOf(QStringLiteral("Sono")),
                                     nodeOf(QStringLiteral("EKG"))));

    // Sono (0) onto Röntgen (2) goes after it; Röntgen (now 1) onto EKG (0) before it.
    panel.DropOnNode(tv, nodeOf(QStringLiteral("Sono")), nodeOf(QStringLiteral("Röntgen")));
    // EKG and Röntgen move up to 0 and 1, and Sono gets 2.
    EXPECT_EQ(shown(tv).mid(0, 4), (QStringList{"Befunde", ".EKG", ".Röntgen", ".Sono"}));
    panel.DropOnNode(tv, nodeOf(QStringLiteral("Röntgen")), nodeOf(QStringLiteral("EKG")));
    EXPECT_EQ(shown(tv).mid(0, 4), (QStringList{"Befunde", ".Röntgen", ".EKG", ".Sono"}));
    TKorvantaForms reread;
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ReadUserForms(12, &reread));
    }
    // Name and index are joined into one text and then sorted, because only the stored numbers
    // matter here and not the order in which the rows are read.
    QStringList stored;
    for (int i = 0; i < reread.Count(); ++i)
        stored << reread.GetItem(i)->Name().toQString() + QString::number(reread.GetItem(i)->TvSortIndex());
    stored.sort();
    // Blutbild keeps 0, because Labor is numbered for itself and was not involved in the drops.
    EXPECT_EQ(stored, (QStringList{"Blutbild0", "EKG1", "Röntgen0", "Sono2"}));
    for (int i = 0; i < forms->Count(); ++i)
        EXPECT_FALSE(QFileInfo::exists(UserFormsFolder + forms->GetItem(i)->CreateBinFileName()));

    // A folder takes the place of the folder it is dropped on.
    EXPECT_FALSE(panel.Changed);
    // The drops of forms above left the panel unmarked; the order of the folders does mark it.
    // Labor goes from the last place to the first.
    panel.DropOnNode(tv, nodeOf(QStringLiteral("Labor")), nodeOf(QStringLiteral("Befunde")));
    EXPECT_EQ(groups->GetItem(0), labor);
    EXPECT_EQ(GetTvCellText(tv, tv->GetFirst(), 0), QStringLiteral("Labor"));
    EXPECT_TRUE(panel.Changed);
}

// The panel beside the stand-in practice server: this client is Anna Berger's practice; the
// directory holds Jonas Keller's practice and the laboratory as remote participants.
class UserFormsControlPanelSendTest : public UserFormsControlPanelTest {
protected:
    void SetUp() override {
        // Comes first, since it provides the empty managers and an initialised panel for the steps
        // that follow.
        UserFormsControlPanelTest::SetUp();
        savedOptions.Assign(&Options());
        // Switches on all kinds of protocol entries, so that none is filtered out before the
        // recorder sees it.
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        Options().SetKorvantaExportFolder(AnsiString(dir.filePath(QStringLiteral("Export"))));
        Options().SetDocumentsFolder(AnsiString(dir.filePath(QStringLiteral("Dokumente"))));
        Options().SetWantDeleteKorvantaSendFolders(true);
        Mandanten().Clear();
        TMandant& berger = *Mandanten().Add();
        berger.SetKorvantaID(Berger);
        berger.SetBSNR("201234500");
        berger.SetMandantenNummer("1");
        // The default tenant is the sender of the documents, as the test checks in each record.
        berger.SetDefaultMandant(true);
        server = std::make_unique<PracticeServerProcess>(
            QStringList{QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA)});
        // After a failed ASSERT in SetUp the test itself is skipped, but TearDown still runs and
        // so has to cope with a half-finished setup.
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        // The port is known only once the server process has started, and it must be set before
        // the interface is activated.
        KorvantaInterface().SetPort(server->Port());
        KorvantaInterface().DoActivate(true);
        // The connection is built up in the background. Waiting for the participant list matters,
        // as the receiver dialog and the sending history take their names from it.
        ASSERT_TRUE(WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            // The connector may not exist yet in the first rounds, hence the check before it is
            // used.
            return c && c->KorvantaParticipants()->Updated != 0;
        }));
        panel.SendPauseMilliseconds = 0;
    }
    void TearDown() override {
        // The client lets go of the connection before the server process ends. The fixture's own
        // TearDown comes last, after the options and tenants are restored.
        ResetKorvantaInterface();
        server.reset();
        Mandanten().Clear();
        Options().Assign(&savedOptions);
        ProtocolTypes = savedTypes;
        UserFormsControlPanelTest::TearDown();
    }
    // Every transfer record waiting in the export folder.
    QList<std::shared_ptr<TTransferDocument>> exported() const {
        QList<std::shared_ptr<TTransferDocument>> records;
        // Each document waits in a folder of its own below the export folder, so the search has to
        // go into sub-folders.
        QDirIterator it(dir.filePath(QStringLiteral("Export")), {QStringLiteral("*.Bin")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            auto record = std::make_shared<TTransferDocument>();
            EXPECT_TRUE(record->LoadFromFile(it.next()));
            records << record;
        }
        return records;
    }

    const AnsiString Berger = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
    const AnsiString Keller = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";
    const AnsiString Labor = "B7E2C5A81F3D4906A2C4E6F8091B3D5F";
    TOptions savedOptions;
    TProtocolTypes savedTypes = 0;
    TReportRecorder reports;
    std::unique_ptr<PracticeServerProcess> server;
};

// Follows a send from the selection to the server: the dialog supplies the receivers, each
// sendable form gets one entry for each of them, and each pair becomes a document of its own that
// is sent in a separate step.
TEST_F(UserFormsControlPanelSendTest, TwoFormsToTwoReceiversMakeFourDocumentsTheServerReceives) {
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForms* forms = KorvantaFormManager().PatientForms();
    TKorvantaForm* sono = form(forms, "Sono", befunde);
    TKorvantaForm* ekg = form(forms, "EKG", befunde);
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(12, sono));
        ASSERT_TRUE(DBEngine().AddUserForm(12, ekg));
    }
    // Not a network id: the store keeps no file for it, so it cannot be sent.
    TKorvantaForm* lost = form(forms, "Ohne Datei", befunde);
    lost->SetKorvantaID("OHNE-DATEI");
    // Set on the focused form alone. The dialog takes its preset from there, and the answer then
    // holds for all selected forms, Sono included.
    ekg->SetConfirmationIsDefault(true);
    panel.UpdatePanel(true);
    TVirtualStringTree* tv = panel.TvUserForms;
    panel.LastSelectedTv = tv;
    panel.DoSelectForm(tv, ekg->KorvantaID());
    // Selects the three forms and leaves out the folder in the first row.
    for (PVirtualNode node = tv->GetNext(tv->GetFirst()); node; node = tv->GetNext(node))
        tv->SetSelected(node, true);
    ASSERT_EQ(tv->SelectedCount(), 3u);
    QStringList asked;
    panel.OnCanSendKorvantaForm = [&](QObject*, TKorvantaForm* Form, bool& CanSend) {
        asked << Form->Name().toQString();
        // Permission is already given when the handler is called, so a handler that does nothing
        // allows the sending.
        EXPECT_TRUE(CanSend);
    };

    bool offered = false;
    // Arranged beforehand, since the action waits in the dialog. The handler notes how the dialog
    // was set up, ticks all the participants offered and accepts.
    WhenModal<TfrmParticipants>([&](TfrmParticipants& Dialog) {
        offered = Dialog.OnlyRemoteUser && Dialog.CheckMode && Dialog.ShowSenderControl &&
                  Dialog.ShowConfirmationControl && Dialog.Confirmation;
        for (PVirtualNode node = Dialog.Tv->GetFirst(); node; node = Dialog.Tv->GetNext(node))
            Dialog.Tv->SetCheckState(node, vt::TCheckState::csCheckedNormal);
        Dialog.actTake->Execute();
    });
    panel.actSendForm->Execute();
    EXPECT_TRUE(offered);
    // The question is put once, for the focused form, and not for each form selected.
    EXPECT_EQ(asked, QStringList{"EKG"});
    EXPECT_FALSE(DBEngine().Active());

    // Each sent form: two entries, both in its file.
    for (TKorvantaForm* sent : {sono, ekg}) {
        const TKorvantaFormTransfers* transfers = sent->KorvantaFormTransfers();
        ASSERT_EQ(transfers->Count(), 2);
        EXPECT_EQ(transfers->GetItem(0)->ReceiverID(), Keller);
        EXPECT_EQ(transfers->GetItem(1)->ReceiverID(), Labor);
        EXPECT_EQ(transfers->GetItem(1)->SenderID(), Berger);
        EXPECT_TRUE(transfers->GetItem(1)->WantConfirmation());
        // Read back from disk, because the history must be in the form's file and not only in
        // memory.
        TKorvantaForm fromFile;
        ASSERT_TRUE(fromFile.LoadFromFile(UserFormsFolder + sent->CreateBinFileName()));
        EXPECT_EQ(fromFile.KorvantaFormTransfers()->Count(), 2);
    }
    // The form without a file is reported by its path and skipped; it does not stop the other two.
    const QString missing = QStringLiteral("Das Formular ") + UserFormsFolder +
                            QStringLiteral("OHNE-DATEIUserForm.mfm kann nicht geladen werden!");
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.Contains(ptError, missing));

    // Four documents, each with its own output row, each carrying its form with one entry.
    const auto records = exported();
    // Two sendable forms times two receivers.
    ASSERT_EQ(records.size(), 4);
    QStringList routes;
    // A set, so that two documents sharing one row would leave fewer than four entries.
    QSet<int> rows;
    for (const auto& record : records) {
        const TKorvantaForm* sent = forms->KorvantaFormOfKorvantaID(record->KorvantaFormID());
        ASSERT_NE(sent, nullptr);
        routes << sent->Name().toQString() + QStringLiteral(">") + record->KorvantaReceiverID().toQString();
        rows << record->DBInc();
        EXPECT_EQ(record->KorvantaSenderID(), Berger);
        EXPECT_EQ(record->DocumentFileExtension(), AnsiString("mfm"));
        EXPECT_EQ(record->DokumentenBezeichnung().toQString(),
                  QStringLiteral("Formular ") + sent->Name().toQString());
        EXPECT_EQ(record->SenderKarteneintrag().toQString(),
                  QStringLiteral("Formularversand ") + sent->Name().toQString());
        // The copy in the documents folder is named by the document id.
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Dokumente/")) +
                                      record->DocumentKorvantaID().toQString() + QStringLiteral(".mfm")));
        // The copy that travels is not the local file: it carries the single entry for its own
        // receiver, so no receiver learns who else got the form.
        TKorvantaForm travelled;
        ASSERT_TRUE(travelled.LoadFromString(AnsiString::fromBytes(record->DocumentData())));
        ASSERT_EQ(travelled.KorvantaFormTransfers()->Count(), 1);
        // The same id in the record and in the form ties a later confirmation to this one entry.
        EXPECT_EQ(travelled.KorvantaFormTransfers()->GetItem(0)->ConfirmationID(), record->ConfirmationID());
        EXPECT_EQ(travelled.KorvantaFormTransfers()->GetItem(0)->ReceiverID(), record->KorvantaReceiverID());
    }
    QStringList expectedRoutes;
    for (const char* name : {"EKG>", "Sono>"})
        for (const AnsiString& receiver : {Keller, Labor})
            expectedRoutes << QString::fromUtf8(name) + receiver.toQString();
    // The order in which the folders are found is not fixed, so both lists are sorted before they
    // are compared.
    routes.sort();
    expectedRoutes.sort();
    EXPECT_EQ(routes, expectedRoutes);
    EXPECT_FALSE(rows.contains(0));
    EXPECT_EQ(rows.size(), 4);

    // One send step per export folder.
    for (int sent = 1; sent <= 4; ++sent) {
        SendManager().CheckFolders();
        // Three commands were answered while connecting, so the first document brings the count to
        // 4 and the last to 7. Waiting here keeps the next step from starting before the server
        // has answered.
        ASSERT_TRUE(server->WaitForAnswers(3 + sent)) << sent;
    }
    EXPECT_EQ(server->AnsweredCommands(),
              (QList<QByteArray>{"init", "getparticipantlist", "getnetworklist", "senddocument",
                                 "senddocument", "senddocument", "senddocument"}));
    // A document that has been sent leaves nothing to be sent again.
    EXPECT_TRUE(exported().isEmpty());

    // The sending history, newest first, with the directory's names.
    const auto time = [](double Value) { return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Value); };
    // Entry 1, added last, makes the first line of the text and entry 0 the second.
    const TKorvantaFormTransfers* transfers = ekg->KorvantaFormTransfers();
    EXPECT_EQ(panel.DisplayKorvantaFormTransfersHint(ekg).toQString(),
              QStringLiteral("Praxis Dr. Anna Berger/") + time(transfers->GetItem(1)->Sended()) +
                  QStringLiteral(" > Labor Nord Vertretung/Lesebestätigung\r\nPraxis Dr. Anna Berger/") +
                  time(transfers->GetItem(0)->Sended()) +
                  QStringLiteral(" > Praxis Dr. Jonas Keller/Lesebestätigung"));
}

// The connection is checked twice: when the menu opens, to enable the action, and again in the
// action's own code.
TEST_F(UserFormsControlPanelSendTest, SendingFollowsTheConnection) {
    TKorvantaFormGroup* befunde = group(KorvantaFormGroupManager().UserFormGroups(), "Befunde");
    TKorvantaForm* sono = form(KorvantaFormManager().PatientForms(), "Sono", befunde);
    panel.UpdatePanel(true);
    panel.LastSelectedTv = panel.TvUserForms;
    panel.DoSelectForm(panel.TvUserForms, sono->KorvantaID());
    // Opening the menu is what updates the state of the actions, so it comes before each look at
    // Enabled().
    panel.PopupMenuTvs->OnPopup(panel.PopupMenuTvs);
    EXPECT_TRUE(panel.actSendForm->Enabled());

    // Cancelled: no entry.
    WhenModal<TfrmParticipants>([](TfrmParticipants& Dialog) { Dialog.SetModalResult(mrCancel); });
    panel.actSendForm->Execute();
    EXPECT_EQ(sono->KorvantaFormTransfers()->Count(), 0);

    KorvantaInterface().DoActivate(false);
    // Disconnecting takes a moment, and a menu opened too early would still find the connection.
    ASSERT_TRUE(WaitUntil([] { return !KorvantaInterface().Connected(); }));
    panel.PopupMenuTvs->OnPopup(panel.PopupMenuTvs);
    EXPECT_FALSE(panel.actSendForm->Enabled());
    // Called directly, past the disabled action. No dialog is expected, so none is arranged, and
    // the form must stay without an entry.
    panel.actSendFormExecute();
    EXPECT_EQ(sono->KorvantaFormTransfers()->Count(), 0);
}

} // namespace
