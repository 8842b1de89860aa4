/*
 * Drives the client's main window through the fixture and checks what the user sees and can
 * trigger: action texts, keys and pictures, the popup and tray menus, the extras dialogs, the
 * views and the layout. A test brings the window up with start() or startLoaded() before touching
 * it, and options that shape a menu are set ahead of that call. Menus are compared as flat lists
 * of text lines: popup() names the focused tree, fires the menu's OnPopup and reads the entries
 * back through clientMainMenu(). The parameterised suites send trees, selections and options down
 * that same path. Options, document lists, database engine and application state come from global
 * accessors, so the tests act on the same objects as the window.
 */
#include "KorvantaClientMainFrm.h"

#include "ActionItemsUtils.h"
#include "ActionUtils.h"
#include "ClientMainFixture.h"
#include "ClientStartUp.h"
#include "DBEngine.h"
#include "FileRegistry.h"
#include "ImageListTables.h"
#include "KarteTreeAdapter.h"
#include "KeyboardManager.h"
#include "MyApplicationManager.h"
#include "OptionsUtils.h"
#include "SQLiteAccess.h"
#include "TVExport.h"
#include "TransferDocument.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "connection/KorvantaInterface.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "link/StartHandler.h"
#include "menus/ActionLink.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/StatusBar.h"

#include "ScopedHome.h"
#include "ShippedWordLists.h"
#include "Sqlite3Rows.h"
#include "TestHelpers.h"
#include "WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

// The menu as the user reads it: each entry's caption ("-" for a separator), " [aus]" when
// disabled, sub-entries indented by two spaces.
void clientMainMenuLines(const TMenuItem& Parent, const QString& Indent, QStringList& Lines) {
    for (int i = 0; i < Parent.Count(); ++i) {
        const TMenuItem& item = *Parent.Items(i);
        // A hidden entry drops out together with its sub-entries, because the recursion below is
        // skipped too.
        if (!item.Visible())
            continue;
        // A separator gets no " [aus]", whatever its enabled state.
        if (item.Caption() == QLatin1String("-"))
            Lines << Indent + item.Caption();
        else
            Lines << Indent + item.Caption() + (item.Enabled() ? QString() : QStringLiteral(" [aus]"));
        // Recursing right after the entry's own line puts sub-entries directly below their parent.
        // An entry two levels down carries four spaces, as "    Farbe..." does.
        clientMainMenuLines(item, Indent + QStringLiteral("  "), Lines);
    }
}

// Starts below the root item, which gets no line itself, so top-level entries have no indent.
QStringList clientMainMenu(const TPopupMenu& Menu) {
    QStringList lines;
    clientMainMenuLines(*Menu.Items(), QString(), lines);
    return lines;
}

// Depth-first search for an exact caption: an entry is tested before its sub-entries, and the
// first match wins when a caption occurs twice. Unlike the listing above it also finds hidden
// entries. Gives nullptr without a match, so callers assert before using the result, which still
// belongs to the menu.
const TMenuItem* clientMainMenuEntry(const TMenuItem& Parent, const QString& Caption) {
    for (int i = 0; i < Parent.Count(); ++i) {
        const TMenuItem* item = Parent.Items(i);
        if (item->Caption() == Caption)
            return item;
        if (const TMenuItem* found = clientMainMenuEntry(*item, Caption))
            return found;
    }
    return nullptr;
}

// The fixture with the popup menu as the user reads it.
class ClientMainView : public ClientMainFixture {
protected:
    // The tree has to be set before OnPopup runs, since the entries depend on which tree had the
    // focus last; nullptr stands for none so far. Calling the handler directly brings the menu up
    // to date without opening it on screen.
    QStringList popup(TVirtualStringTree* Tv) {
        window->LastFocusedTv = Tv;
        window->PopupMenu1->OnPopup(window->PopupMenu1);
        return clientMainMenu(*window->PopupMenu1);
    }
};

// ---- Actions ----

struct ClientMainActionRow {
    // A pointer to member, so a row can be written without a window; the test resolves it against
    // the running one.
    TActionEx* TfrmKorvantaClientMain::*Action;
    const char* Caption;
    // The text ShortCutToText() gives, with German key names; "" for an action without a key.
    const char* ShortCut;
    // File name to look up in the 16x16 image table; nullptr expects the image index -1.
    const char* Picture;
};

TEST_F(ClientMainView, TheActionsTakeTheirTextsKeysAndPicturesFromTheTableOrTheirOwnValues) {
    start();
    using W = TfrmKorvantaClientMain;
    // clang-format off
    const ClientMainActionRow table[] = {
        {&W::actNew, "Neu", "Strg+N", "New.bmp"},
        {&W::actEdit, "Bearbeiten", "Strg+E", "Edit.png"},
        {&W::actSendDocument, "Dokument versenden", "Umsch+Strg+V", "Document_next.png"},
        {&W::actScanDocument, "Scan", "Umsch+Strg+S", "scanner.png"},
        {&W::actOpenDocument, "Dokument öffnen", "Strg+O", "Document_View.png"},
        {&W::actDelete, "Löschen", "Strg+Entf", "Delete.png"},
        {&W::actDupplizieren, "Dupplizieren", "Umsch+Strg+P", "Copy.png"},
        {&W::actAddOnVertrag, "Netzabrechnung", "Umsch+Strg+O", "office_building.png"},
        {&W::actShowNetzbestandsliste, "Netzbestandsliste", "", "office_building.png"},
        {&W::actImportNetzbestandslisten, "Import Netzbestandslisten", "", "office_building.png"},
        {&W::actImportCONDatei, "Import CON-Datei", "", "Import.png"},
        {&W::actShowMandanten, "Mandanten", "Strg+T", "Mandanten.png"},
        {&W::actExportQuartal, "Quartal exportieren", "Umsch+Strg+Q", "Kalender.png"},
        {&W::actShowMedicalCatalog, "Medizinischer Katalog", "", "book-open.png"},
        {&W::actShowDiagnosekatalog, "Diagnosekatalog", "", nullptr},
        {&W::actShowZiffernkatalog, "Ziffernkatalog", "", nullptr},
        {&W::actSelectPatientInPVS, "Patient in PVS aktivieren", "Strg+Alt+P", "Patient.png"},
        {&W::actClearProtocol, "Protokoll löschen", "", "DeleteMini.png"},
        {&W::actFocuseProtocol, "Letzte Protokollzeile fokussieren", "", "pin2_green.png"},
        {&W::actOptions, "Optionen", "Strg+Alt+O", "Optionen.png"},
        {&W::actGetDocuments, "Befunde abrufen", "Umsch+Strg+B", "Document.png"},
        {&W::actF3, "Suchen", "F3", "Fernglas.png"},
        {&W::actStrgF, "Suchen", "Strg+F", "Fernglas.png"},
        {&W::actF5, "Aktualisieren", "F5", "Refresh.png"},
        {&W::actHelp, "Hilfe", "F1", "Help.bmp"},
        {&W::actShowUpdateInformations, "Update-Informationen", "", "ShowUpdateInformations.png"},
        {&W::actExecuteUpdate, "Nach Updates suchen", "Umsch+Strg+U", "CD.png"},
        {&W::actShowLocalOptionsFolder, "Ordner der lokalen Einstellungen öffnen", "Umsch+Strg+L", "Optionen.png"},
        {&W::actAppInfo, "Info", "", "Info.bmp"},
        {&W::actShowForm, "Anzeigen", "", "ShowForm.png"},
        {&W::actHideForm, "Schließen", "", "Window.png"},
        {&W::actShutDown, "Beenden", "", "Close.png"},
    };
    // clang-format on
    const TImageListTable& pictures = ImageListTable16x16();
    // Collects the action objects to show that no two members share one: a shared object would
    // leave the set smaller than the 32 rows.
    QSet<TActionEx*> distinct;
    for (const ClientMainActionRow& row : table) {
        TActionEx* action = window.get()->*row.Action;
        // Must stop the test here, as the following lines dereference the action.
        ASSERT_NE(action, nullptr) << row.Caption;
        SCOPED_TRACE(row.Caption);
        distinct.insert(action);
        EXPECT_EQ(action->Caption(), QString::fromUtf8(row.Caption));
        EXPECT_EQ(ShortCutToText(action->ShortCut()), QString::fromUtf8(row.ShortCut));
        // The expected index is looked up by file name, so no position is fixed here; the numbers
        // after the loop do that for seven of the actions.
        EXPECT_EQ(action->ImageIndex(), row.Picture ? pictures.IndexOf(QLatin1String(row.Picture)) : -1);
        EXPECT_EQ(action->ActionList(), window->ActionList1);
    }
    EXPECT_EQ(distinct.size(), 32);
    // The pictures' places in the program's list.
    for (const auto& [action, picture] :
         {std::pair{window->actSendDocument, 167}, {window->actDelete, 13}, {window->actF5, 26},
          {window->actSelectPatientInPVS, 217}, {window->actImportNetzbestandslisten, 218},
          {window->actFocuseProtocol, 90}, {window->actClearProtocol, 269}})
        EXPECT_EQ(action->ImageIndex(), picture);
}

// The callable given to start() takes the entry out of the global action items, and the window's
// actF5 then has to come up without the values that entry supplies.
TEST_F(ClientMainView, AnActionWhoseItemTheUserDeletedRunsWithoutCaptionKeyOrPicture) {
    start([] {
        TActionItems& items = ActionItems();
        // Counts down because deleting entry i moves the later ones forward; counting up would
        // skip the one after a deleted entry.
        for (int i = items.Count() - 1; i >= 0; --i)
            if (items.Items(i)->GUID() == AnsiString("3B5B41E03AFD45B9BD2027EAF8A7079C"))
                items.Delete(i);
    });
    TActionEx& refresh = *window->actF5;
    EXPECT_TRUE(refresh.Caption().isEmpty());
    EXPECT_EQ(refresh.ShortCut(), 0);
    EXPECT_EQ(refresh.ImageIndex(), -1);
    int runs = 0;
    // A counting handler replaces the real one, so running the action shows that it still works
    // without starting a refresh.
    refresh.OnExecute = [&runs](QObject*) { ++runs; };
    EXPECT_TRUE(refresh.Execute());
    EXPECT_EQ(runs, 1);
}

TEST_F(ClientMainView, WhileLoadingTheTenActionsAreDisabledAndTheUpdateOnlyWhileConnected) {
    start();
    // These share one rule, disabled while loading and enabled afterwards. actExecuteUpdate is
    // kept apart because it needs a connection as well.
    const QList<TActionEx*> ten{window->actSendDocument, window->actScanDocument,       window->actShowMandanten,
                                window->actShowDiagnosekatalog, window->actShowZiffernkatalog,
                                window->actExportQuartal,       window->actOptions,  window->actGetDocuments,
                                window->actHideForm,            window->actShutDown};
    for (TActionEx* action : ten)
        EXPECT_FALSE(action->Enabled()) << action->Caption().toStdString();
    EXPECT_FALSE(window->actExecuteUpdate->Enabled());

    // Calls the timer's handler directly instead of waiting for the timer; this ends the loading
    // phase that start() leaves the window in.
    window->TimerIniApplicationTimer(window->TimerIniApplication);
    for (TActionEx* action : ten)
        EXPECT_TRUE(action->Enabled()) << action->Caption().toStdString();
    // No network link in this test.
    ASSERT_FALSE(KorvantaInterface().Connected());
    // Loading is over and the ten are enabled, so it is the absent connection that keeps this one
    // disabled.
    EXPECT_FALSE(window->actExecuteUpdate->Enabled());

    // A program shutting down leaves the states as they are.
    ApplicationManager().IncludeApplicationState(asLoading);
    // Both states are set on purpose: loading alone calls for disabled actions, as checked at the
    // start, so actOptions staying enabled shows that closing takes precedence in SetActions().
    ApplicationManager().IncludeApplicationState(asClosing);
    window->SetActions();
    EXPECT_TRUE(window->actOptions->Enabled());
}

// ---- The tree popup menu ----

struct ClientMainPopupCase {
    // Becomes the last part of the test's name through the lambda at the end of the instantiation,
    // so it must be unique in the suite and free of spaces and punctuation.
    const char* Name;
    TVirtualStringTree* TfrmKorvantaClientMain::*Tree;
    // How many of the three rows the test creates are selected, from 0 to 3.
    int Selected;
    bool Netzabrechnung;
    // Just the entries ahead of ClientMainPopupTail, which the test appends.
    QStringList Lines;
};

class ClientMainPopup : public ClientMainView, public ::testing::WithParamInterface<ClientMainPopupCase> {};

// Both separators before "Beenden" are visible top-level entries, so the listing has two "-" in a
// row. The constant serves both popup suites; a test that needs more lines works on a copy.
const QStringList ClientMainPopupTail{QStringLiteral("-"), QStringLiteral("Extras"), QStringLiteral("  Ansicht"),
                                      QStringLiteral("  Exportieren"), QStringLiteral("-"), QStringLiteral("-"),
                                      QStringLiteral("Beenden")};

// The option goes in before the window starts, and the rows before the popup, because the entries'
// states follow the selection. In OpenTwoSelected two of three rows are selected: "Dokument
// öffnen" is off as it takes exactly one row, "Löschen" is on, and of the two states "Importiert"
// is offered while "Offen", the list's own, is not.
TEST_P(ClientMainPopup, ShowsTheFocusedTreesEntriesEnabledBySelection) {
    const ClientMainPopupCase& c = GetParam();
    Options().SetWantNetzabrechnung(c.Netzabrechnung);
    startLoaded();
    TVirtualStringTree* tv = window.get()->*c.Tree;
    rows(tv, 3, c.Selected);
    EXPECT_EQ(popup(tv), c.Lines + ClientMainPopupTail);
}

// The captions are UTF-8 literals, so they need fromUtf8; a Latin-1 conversion would garble the
// umlaut in "Löschen".
QStringList clientMainPopupLines(std::initializer_list<const char*> Lines) {
    QStringList result;
    for (const char* line : Lines)
        result << QString::fromUtf8(line);
    return result;
}

using ClientMainPopupW = TfrmKorvantaClientMain;

// Selections of none, one and several are covered because the entries react differently:
// "Bearbeiten" and "Dokument öffnen" want exactly one row, "Löschen" at least one. Network billing
// adds its entry and a separator to the patients' menu, and the protocol offers nothing but
// "Löschen" before the tail.
INSTANTIATE_TEST_SUITE_P(
    Trees, ClientMainPopup,
    ::testing::Values(
        ClientMainPopupCase{"PatientsNoneSelected", &ClientMainPopupW::TvPatienten, 0, false,
                            clientMainPopupLines({"Neu", "Bearbeiten [aus]", "Löschen [aus]",
                                                  "Patient in PVS aktivieren [aus]", "-", "Aktualisieren"})},
        ClientMainPopupCase{"PatientsOneSelected", &ClientMainPopupW::TvPatienten, 1, false,
                            clientMainPopupLines({"Neu", "Bearbeiten", "Löschen", "Patient in PVS aktivieren", "-",
                                                  "Aktualisieren"})},
        ClientMainPopupCase{"PatientsThreeSelected", &ClientMainPopupW::TvPatienten, 3, false,
                            clientMainPopupLines({"Neu", "Bearbeiten [aus]", "Löschen",
                                                  "Patient in PVS aktivieren [aus]", "-", "Aktualisieren"})},
        ClientMainPopupCase{"PatientsWithNetworkBilling", &ClientMainPopupW::TvPatienten, 1, true,
                            clientMainPopupLines({"Neu", "Bearbeiten", "Löschen", "-", "Netzabrechnung",
                                                  "Patient in PVS aktivieren", "-", "Aktualisieren"})},
        ClientMainPopupCase{"ImportedNoneSelected", &ClientMainPopupW::TvImportierteDokumente, 0, false,
                            clientMainPopupLines({"Dokument öffnen [aus]", "Löschen [aus]",
                                                  "Patient in PVS aktivieren [aus]", "-", "Status ändern",
                                                  "  Importiert [aus]", "  Offen [aus]", "-", "Aktualisieren"})},
        ClientMainPopupCase{"ImportedTwoSelected", &ClientMainPopupW::TvImportierteDokumente, 2, false,
                            clientMainPopupLines({"Dokument öffnen [aus]", "Löschen",
                                                  "Patient in PVS aktivieren [aus]", "-", "Status ändern",
                                                  "  Importiert [aus]", "  Offen", "-", "Aktualisieren"})},
        ClientMainPopupCase{"OpenNoneSelected", &ClientMainPopupW::TvOffeneDokumente, 0, false,
                            clientMainPopupLines({"Dokument öffnen [aus]", "Löschen [aus]",
                                                  "Patient in PVS aktivieren [aus]", "-", "Status ändern",
                                                  "  Importiert [aus]", "  Offen [aus]", "-", "Aktualisieren"})},
        ClientMainPopupCase{"OpenTwoSelected", &ClientMainPopupW::TvOffeneDokumente, 2, false,
                            clientMainPopupLines({"Dokument öffnen [aus]", "Löschen",
                                                  "Patient in PVS aktivieren [aus]", "-", "Status ändern",
                                                  "  Importiert", "  Offen [aus]", "-", "Aktualisieren"})},
        ClientMainPopupCase{"ViewedOneSelected", &ClientMainPopupW::TvGesichteteDokumente, 1, false,
                            clientMainPopupLines({"Dokument öffnen", "Löschen", "Patient in PVS aktivieren", "-",
                                                  "Aktualisieren"})},
        ClientMainPopupCase{"SentTwoSelected", &ClientMainPopupW::TvVersendeteDokumente, 2, false,
                            clientMainPopupLines({"Dokument öffnen [aus]", "Löschen",
                                                  "Patient in PVS aktivieren [aus]", "-", "Aktualisieren"})},
        ClientMainPopupCase{"ProtocolOneSelected", &ClientMainPopupW::TvProtocol, 1, false, clientMainPopupLines({"Löschen"})}),
    [](const auto& info) { return std::string(info.param.Name); });

struct ClientMainKartePopupCase {
    const char* Name;
    // Whether the row carries a link to a document, which decides if "Dokument öffnen" appears at
    // all; it is left out, not greyed.
    bool Linked;
    // Value of the copy option, which decides both the "Dupplizieren" entry and the enabled state
    // of its action.
    bool Dupplizieren;
    QStringList Lines;
};

class ClientMainKartePopup : public ClientMainView,
                             public ::testing::WithParamInterface<ClientMainKartePopupCase> {};

// Builds a single record row through the tree's adapter instead of rows(), because the menu
// depends on the row's Link. The expected list is joined from the case's entries, the lines common
// to both cases and the shared tail extended by the date lines.
TEST_P(ClientMainKartePopup, OffersTheDocumentOnlyOnALinkedRowAndTheCopyOnlyWhenWanted) {
    const ClientMainKartePopupCase& c = GetParam();
    Options().SetWantKarteneintragDupplizieren(c.Dupplizieren);
    startLoaded();
    TVirtualStringTree* tv = window->TvKarte;
    TKarteTreeAdapter adapter(tv);
    adapter.Clear();
    TKarteNodeRecord row;
    row.Link = c.Linked ? QStringLiteral("\\Befund.pdf") : QString();
    adapter.AddNode(row);
    // The row is both focused and selected, as it would be after a click.
    tv->SetFocusedNode(tv->GetFirst());
    tv->SetSelected(tv->GetFirst(), true);
    // The record tree puts a separator of its own before the extras, which end with its
    // date-change lines: per period its switch, its colour and a separator.
    const QStringList rest{QStringLiteral("Patient in PVS aktivieren"), QStringLiteral("-"),
                           QStringLiteral("Aktualisieren"), QStringLiteral("-")};
    // A copy, since the date lines are inserted below and the other suite compares with the
    // constant.
    QStringList tail = ClientMainPopupTail;
    QStringList dateLines{QStringLiteral("  Zeitsprung")};
    // Four spaces place these lines one level below "Zeitsprung", which itself sits inside
    // "Extras".
    for (const char* period : {"Täglich", "Wöchentlich", "Monatlich", "Quartalsweise", "Jährlich"})
        dateLines << QStringLiteral("    ") + QString::fromUtf8(period) << QStringLiteral("    Farbe...")
                  << QStringLiteral("    -");
    // "  Exportieren" stays at index 3 because the insertions come after it, so line i lands at 4
    // + i and the order is kept. One heading and five periods of three lines make 16 lines, at 4
    // to 19.
    for (qsizetype i = 0; i < dateLines.size(); ++i)
        tail.insert(tail.indexOf(QStringLiteral("  Exportieren")) + 1 + i, dateLines[i]);
    EXPECT_EQ(popup(tv), c.Lines + rest + tail);
    // The action itself follows the option, so its shortcut is covered too and not just the menu
    // entry; the key test below relies on this.
    EXPECT_EQ(window->actDupplizieren->Enabled(), c.Dupplizieren);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClientMainKartePopup,
    ::testing::Values(ClientMainKartePopupCase{"LinkedWithCopy", true, true,
                                               clientMainPopupLines({"Dokument öffnen", "Neu", "Bearbeiten",
                                                                     "Löschen", "Dupplizieren"})},
                      ClientMainKartePopupCase{"PlainWithoutCopy", false, false,
                                               clientMainPopupLines({"Neu", "Bearbeiten", "Löschen"})}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ClientMainView, EveryMenuEndsWithShutDownAndIsEmptyWhileShuttingDown) {
    startLoaded();
    // No tree had the focus yet.
    EXPECT_EQ(popup(nullptr), (QStringList{QStringLiteral("-"), QStringLiteral("Beenden")}));
    // Comes last, since the popup menus are empty from here on.
    ApplicationManager().IncludeApplicationState(asClosing);
    EXPECT_TRUE(popup(window->TvPatienten).isEmpty());
}

TEST_F(ClientMainView, TheTrayMenuShowsHidesInformsCancelsAndShutsDown) {
    startLoaded();
    const QStringList expected{QStringLiteral("Anzeigen"),  QStringLiteral("Schließen"), QStringLiteral("-"),
                               QStringLiteral("Info"),      QStringLiteral("-"),         QStringLiteral("Abbrechen"),
                               QStringLiteral("-"),         QStringLiteral("Beenden")};
    // Read without firing OnPopup: the tray menu's entries are in place once the window has
    // loaded.
    EXPECT_EQ(clientMainMenu(*window->PopupMenuTaskbar), expected);
    const TMenuItem* cancel = clientMainMenuEntry(*window->PopupMenuTaskbar->Items(), QStringLiteral("Abbrechen"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->ImageIndex(), ImageListTable16x16().IndexOf(QStringLiteral("Cancel.png")));
    // With neither an action nor a click handler, choosing "Abbrechen" runs nothing.
    EXPECT_EQ(cancel->Action(), nullptr);
    EXPECT_FALSE(cancel->OnClick);
}

// Follows a status change from the menu down to the database: three documents are stored, listed
// and shown in the tree, two are selected, and the click on "Importiert" must change those two and
// leave the third alone.
TEST_F(ClientMainView, ImportedFromTheOpenListsMenuMarksTheSelectedDocuments) {
    startLoaded();
    // Needed at the end, where the rows are read straight from the file and not through the engine
    // or its lists.
    const QString databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
    {
        // The bracket is confined to this block, so it has ended before the menu click does its
        // own database work.
        TDBEngineBracket bracket(DBEngine());
        for (const char* id : {"D1", "D2", "D3"}) {
            TTransferDocument document;
            document.SetDocumentKorvantaID(AnsiString(id));
            ASSERT_TRUE(DBEngine().AddInputDocument(&document));
        }
        // Fills the global list from the stored documents; the tree's nodes are then built from
        // its items.
        DBEngine().FillOffeneDokumente(&OffeneDokumente());
    }
    TVirtualStringTree& open = *window->TvOffeneDokumente;
    // A node's data slot holds a bare pointer to an item of OffeneDokumente(). The list must
    // therefore keep its items for as long as the nodes exist.
    for (int i = 0; i < OffeneDokumente().Count(); ++i)
        *open.GetNodeData<TViewDocumentItem*>(open.AddChild(nullptr)) = OffeneDokumente().GetItem(i);
    // First and last are selected and the middle one is left out, so D2 shows whether the click
    // touches unselected rows.
    open.SetSelected(open.GetFirst(), true);
    open.SetSelected(open.GetLast(), true);
    popup(&open);
    // The lookup hands out const entries for reading, while Click() acts on the entry, hence the
    // cast.
    TMenuItem* imported =
        const_cast<TMenuItem*>(clientMainMenuEntry(*window->PopupMenu1->Items(), QStringLiteral("Importiert")));
    ASSERT_NE(imported, nullptr);
    // The same 1 turns up as ImportToAIS for the marked documents in the query below.
    EXPECT_EQ(imported->Tag(), 1);
    imported->Click();
    // Ordered by Inc, so the rows come in the order they were added. D1 and D3 were selected and
    // have 1; D2 keeps 0.
    EXPECT_EQ(test::Sqlite3Rows(databaseFile,
                                "select DocumentKorvantaID||'|'||ImportToAIS from InputDocuments order by Inc"),
              (QStringList{QStringLiteral("D1|1"), QStringLiteral("D2|0"), QStringLiteral("D3|1")}));
    // Drops the nodes while the items they point to still exist.
    open.Clear();
}

// ---- Keys ----

TEST_F(ClientMainView, KeysRunTheirActionOnceAndADisabledCopyNotAtAll) {
    Options().SetWantKarteneintragDupplizieren(false);
    startLoaded();
    std::map<TActionEx*, int> runs;
    // Counting handlers stand in for the real ones, so no refresh, sending or copying starts. The
    // counts are kept per action to tell the three apart.
    for (TActionEx* action : {window->actF5, window->actSendDocument, window->actDupplizieren})
        action->OnExecute = [&runs, action](QObject*) { ++runs[action]; };
    rows(window->TvKarte, 1, 1);
    popup(window->TvKarte);
    // A precondition for the count of 0 below: that result says something about disabled actions
    // only if the copy really is disabled when its key is pressed.
    ASSERT_FALSE(window->actDupplizieren->Enabled());

    // The focus is put in a text field, where key presses could be taken as input before they
    // reach an action.
    focus(window->TvSearchEditPatient);
    // Sent to whichever widget really has the focus, which may be a child inside the search edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier);
    // Exactly 1 also rules out one key press running the action twice.
    EXPECT_EQ(runs[window->actF5], 1);
    EXPECT_EQ(runs[window->actSendDocument], 1);
    EXPECT_EQ(runs[window->actDupplizieren], 0);
    // An empty field shows that none of the combinations was also taken as typing or as a paste.
    EXPECT_TRUE(window->TvSearchEditPatient->text().isEmpty());
}

// ---- The record tree's extras ----

TEST_F(ClientMainView, TheRecordTreesExtrasOpenTheExportAndTheViewDialog) {
    startLoaded();
    // View 0 is the one that shows TvKarte; in the others it is hidden and could not take the
    // focus.
    window->ChangeActiveView(0);
    rows(window->TvKarte, 1, 1);
    for (const auto& [caption, dialogClass] : {std::pair{"Exportieren", "korvanta::TfrmTVExport"},
                                               {"Ansicht", "korvanta::TfrmEditTvColumns"}}) {
        SCOPED_TRACE(caption);
        // Both act on the focused tree.
        focus(window->TvKarte);
        // Repeated for both entries, because the dialog of the first round has taken the focus and
        // the menu has to be prepared for the tree again.
        popup(window->TvKarte);
        TMenuItem* entry = const_cast<TMenuItem*>(
            clientMainMenuEntry(*window->PopupMenu1->Items(), QString::fromUtf8(caption)));
        ASSERT_NE(entry, nullptr);
        QString shown;
        // Has to be set up before Click(): a modal dialog runs its own event loop, so the click
        // does not return until the dialog is closed. Closing it in here lets the test go on.
        test::WhenModal([&shown](QWidget& Dialog) {
            shown = QString::fromLatin1(Dialog.metaObject()->className());
            Dialog.close();
        });
        entry->Click();
        // If no dialog opens, the text stays empty and the comparison fails.
        EXPECT_EQ(shown, QLatin1String(dialogClass));
    }
}

// ---- Views and layout ----

TEST_F(ClientMainView, EachViewShowsItsOwnTreesAndTitle) {
    start();
    // The order matters: position i here is column i of the rows in the table below.
    const QList<QWidget*> widgets{window->TvSearchEditPatient,    window->TvPatienten,
                                  window->TvKarte,                window->TvImportierteDokumente,
                                  window->TvOffeneDokumente,      window->TvGesichteteDokumente,
                                  window->TvVersendeteDokumente};
    // Per view: which of the widgets above are shown.
    const QList<QList<bool>> shown{{true, true, true, false, false, false, false},
                                   {false, false, false, true, false, false, false},
                                   {false, false, false, false, true, false, false},
                                   {false, false, false, false, false, true, false},
                                   {false, false, false, false, false, false, true}};
    const QStringList titles{QStringLiteral("Patienten (2)"), QStringLiteral("Importierte Dokumente (0)"),
                             QStringLiteral("Offene Dokumente (3)"), QStringLiteral("Gesichtete Dokumente (0)"),
                             QStringLiteral("Versendete Dokumente (1)")};
    // Different row counts, 2, 3 and 1, let the titles show that each number comes from its own
    // tree; the two trees left empty give "(0)".
    rows(window->TvPatienten, 2, 0);
    rows(window->TvOffeneDokumente, 3, 0);
    rows(window->TvVersendeteDokumente, 1, 0);
    for (int view = 0; view < 5; ++view) {
        SCOPED_TRACE(view);
        window->ChangeActiveView(view);
        EXPECT_EQ(window->ActiveView, view);
        // Asks for the widget's own hidden flag, which does not depend on whether the window
        // around it is on screen.
        for (int i = 0; i < widgets.size(); ++i)
            EXPECT_EQ(!widgets[i]->isHidden(), shown[view][i]) << widgets[i]->objectName().toStdString();
        EXPECT_EQ(window->LabelCaption->text(), titles[view]);
        // In the patients' view the title stands above the record tree: 16 margin + 400 patient
        // tree + 8 gap = 424. The other views have one tree, starting at the margin.
        EXPECT_EQ(window->LabelCaption->x(), view == 0 ? 424 : 16);
    }
    // An unknown view leaves the title where and as it is.
    window->ChangeActiveView(2);
    // The valid indices are 0 to 4. View 2 is chosen first so that the title to be kept is a known
    // one.
    window->ChangeActiveView(7);
    EXPECT_EQ(window->LabelCaption->text(), QStringLiteral("Offene Dokumente (3)"));
    EXPECT_EQ(window->LabelCaption->x(), 16);
    window->TvOffeneDokumente->Clear();
    window->TvVersendeteDokumente->Clear();
}

TEST_F(ClientMainView, ThePanelPlacesTheTreesAndTheProtocolDocksBelowThem) {
    start();
    // The edit's height as designed, not as its font makes it.
    window->TvSearchEditPatient->SetAutoSize(false);
    // The trees' top edge follows from it: 16 + 21 + 8 gap = 45.
    window->TvSearchEditPatient->SetHeight(21);
    // The side bar takes 246 of the 1400 pixels.
    window->SetClientWidth(1400);
    // Adding the status bar's own height leaves 600 for the panel, whatever height the font gives
    // the bar.
    window->SetClientHeight(600 + window->StatusBar1->Height());
    // The new size reaches the panel through the event loop, so the test waits for it; the
    // geometry below makes no sense until then.
    ASSERT_TRUE(test::WaitUntil([&] { return window->PanelClients->Height() == 600; }));
    // 1400 - 246 = 1154.
    EXPECT_EQ(window->PanelClients->Width(), 1154);
    EXPECT_EQ(window->TvSearchEditPatient->geometry(), QRect(16, 16, 400, 21));
    // 45 + 539 = 584, which leaves a margin of 16 below the tree in the 600 high panel.
    EXPECT_EQ(window->TvPatienten->geometry(), QRect(16, 45, 400, 539));
    // Starts 8 after the patient tree's right edge at 416 and ends at 424 + 716 = 1140.
    EXPECT_EQ(window->TvKarte->geometry(), QRect(424, 45, 716, 539));
    // A tree that has the view to itself covers the span of the two above with the gap between
    // them: 400 + 8 + 716 = 1124.
    EXPECT_EQ(window->TvOffeneDokumente->geometry(), QRect(16, 45, 1124, 539));

    // Setting the option is one step and applying it to the window another, so both calls are
    // needed, here and when switching back.
    LocalOptions().SetShowProtocol(true);
    window->UpdateTvProtocolVisible();
    EXPECT_TRUE(window->PanelProtokoll->Visible());
    EXPECT_TRUE(window->SplitterProtocol->Visible());
    // Splitter, protocol and status bar, top to bottom, below the trees.
    EXPECT_LT(window->SplitterProtocol->Top(), window->PanelProtokoll->Top());
    EXPECT_LT(window->PanelProtokoll->Top(), window->StatusBar1->Top());
    // The panel has to give up the height the protocol takes and end exactly where the splitter
    // begins, with no gap or overlap.
    EXPECT_EQ(window->PanelClients->Top() + window->PanelClients->Height(), window->SplitterProtocol->Top());
    LocalOptions().SetShowProtocol(false);
    window->UpdateTvProtocolVisible();
    EXPECT_FALSE(window->PanelProtokoll->Visible());
    EXPECT_FALSE(window->SplitterProtocol->Visible());
}

} // namespace

} // namespace korvanta
