// The main window's side bar, the button strip of the protocol caption, the status bar's network
// button, and the window's mouse commands on the status bar and the protocol caption.
#include "KorvantaClientMainFrm.h"

#include "ActionUtils.h"
#include "ControlUtils.h"
#include "CreateImageLists.h"
#include "DBEngine.h"
#include "ImageListTables.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "PaintBoxButton.h"
#include "PaintBoxItems.h"
#include "ProtocolHeaderButtons.h"
#include "ProtocolReceiver.h"
#include "SQLiteAccess.h"
#include "SQLiteViewer.h"
#include "TVJobs.h"
#include "TvSpeedButton.h"
#include "connection/KorvantaInterface.h"
#include "older/ExtendedBar.h"
#include "older/GR32HelpClasses.h"
#include "older/GraficObj.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Panel.h"
#include "widgets/StatusBar.h"

#include <vector>

namespace korvanta {

using graphics::older::TExtendedAction;
using graphics::older::TExtendedBar;
using graphics::older::TExtendedButton;

namespace {

// An entry of the side bar and whether the options show it (always without a rule).
struct TSideBarEntry {
    const char* Caption;
    // ExtendedBarOnExecute compares this text with the keys of its two tables. A new entry needs
    // its key there too, or a click on it has no effect.
    const char* ID;
    // A plain function pointer, so a rule cannot capture anything and has to ask global state such
    // as Options().
    bool (*Shown)() = nullptr;
};

// A main button with the entries that fold out below it. Its own rule comes before those of its
// entries: while WantNetzabrechnung() is false, "Netzabrechnung" is missing as a whole and its
// entries' rules are not even asked.
struct TSideBarButton {
    const char* Caption;
    std::vector<TSideBarEntry> Entries;
    bool (*Shown)() = nullptr;
};

// The table is built once, on the first call, and its order is the order in the bar. Only the
// rules are stored, not their answers: CreateExtendedBar asks them at each build, so a changed
// option shows after the next rebuild.
const std::vector<TSideBarButton>& sideBarButtons() {
    static const std::vector<TSideBarButton> buttons{
        {"Ansicht",
         {{"Patientenliste", "10"},
          {"Importierte Dokumente", "20"},
          {"Offene Dokumente", "30"},
          {"Gesichtete Dokumente", "40"},
          {"Versendete Dokumente", "50"}}},
        {"Versenden", {{"Datei versenden", "60"}, {"Scannen und versenden", "70"}}},
        {"Stammdaten", {{"Mandantenverwaltung", "90"}, {"Medizinischer Katalog", "120"}}},
        {"Netzabrechnung",
         {{"Quartal bearbeiten", "55"},
          {"Quartal versenden", "80"},
          {"Diagnosekatalog", "125", [] { return Options().DiagnosenValidieren(); }},
          {"Ziffernkatalog", "126", [] { return Options().ZiffernValidieren(); }},
          {"Netzbestandslisten", "82", [] { return Options().WantNetzbestandsliste(); }},
          // A maker's tool: only in builds with a developer code, on a developer machine.
          {"Import Netzbestandslisten", "83", [] { return ApplicationManager().IsTeamHolmgraveRechner(); }},
          {"Import CON-Datei", "84"}},
         [] { return Options().WantNetzabrechnung(); }},
        {"Extras",
         {{"Optionen", "100"}, {"Befunde abrufen", "110"}, {"Ordner der lokalen Einstellungen", "135"}}},
        {"Programm",
         {{"Info", "170"},
          {"Updateinformationen", "180"},
          {"Fenster verbergen", "140"},
          {"Programm beenden", "150"}}},
    };
    return buttons;
}

QString sideBarPicture(const QString& Name) {
    return ImagesFolder + QStringLiteral("/ExtendedBar/") + Name;
}

// Turns a picture's file name into its position in the 16x16 table. The result is meant for the
// controls below that are given ApplicationImageList(16).
int sideBarPictureIndex(const char* Name) {
    return ImageListTable16x16().IndexOf(QLatin1String(Name));
}

} // namespace

// ---- The side bar ----

void TfrmKorvantaClientMain::CreateExtendedBar() {
    // The returned value belongs to this call and has to be handed to LeaveMethode at the end.
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvantaClient.CreateExtendedBar..."));
    if (ExtendedBar) {
        // The bar may be rebuilt from its own execute event (the options' entry): it goes once its
        // mouse handling has returned, out of sight at once.
        if (ExtendedBar->ImgView())
            ExtendedBar->ImgView()->hide();
        // deleteLater leaves the old object alive until control is back in the event loop. The
        // member is pointed at the new bar right away, so the methods here no longer reach the old
        // one.
        ExtendedBar->deleteLater();
    }
    ExtendedBar = new TExtendedBar(PanelExtendedBar, PanelExtendedBar, 0, 0, 246, 1000, QString(), 0xBE6F02);
    TExtendedBar& bar = *ExtendedBar;
    bar.StepDelay = ExtendedBarStepDelay;
    bar.ExpandedDelay = true;
    bar.DefaultFontName = QStringLiteral("Verdana");
    bar.DefaultButtonFontSize = 10;
    bar.DefaultFontSize = 10;
    bar.DefaultFontColor = 0xFFFFFF;
    bar.MouseOverColor = 0xC8C8C8;

    bar.LoadCaptionBitmap(QStringLiteral("Korvanta Client"),
                          sideBarPicture(QStringLiteral("HeaderButton.png")));
    graphics::older::TGraficObj* caption = bar.MainCaption();
    caption->Container()->SetRect({10, 2, 200, 40});
    bar.MainCaptionContainerLeft = 6;
    caption->Container()->SetTop(2);
    caption->Text()->SetYOffset(6);
    // Replaces the width of 200 set above: the caption follows its button and leaves 20 pixels
    // free, so a button 246 wide gives 226.
    caption->Container()->SetWidth(bar.MainButton()->Container()->Width() - 20);
    caption->Text()->Font()->SetSize(14);
    // Comes after rectangle, offset and font size, so that the text is prepared with these values.
    // The sub caption keeps to the same order.
    caption->PrepareTextBitmap(true);

    bar.LoadChildBitmap(QString(), sideBarPicture(QStringLiteral("HeaderExtended.png")));
    graphics::older::TGraficObj* subCaption = bar.MainBarCaption();
    subCaption->Container()->SetRect({20, 2, 200, 30});
    subCaption->Text()->Font()->SetSize(12);
    bar.MainBarCaptionContainerTop = 20;
    subCaption->PrepareTextBitmap(true);

    for (const TSideBarButton& row : sideBarButtons()) {
        if (row.Shown && !row.Shown())
            continue;
        TExtendedButton* button = bar.ExtendedButtons()->Add();
        const QString text = QString::fromUtf8(row.Caption);
        button->LoadButtonBitmap(text, sideBarPicture(QStringLiteral("Button.png")));
        // Counts the entries really added, as the picture of the unfolded menu is chosen by that
        // number.
        int entries = 0;
        for (const TSideBarEntry& entry : row.Entries) {
            if (entry.Shown && !entry.Shown())
                continue;
            if (button->AddExtendedAction(QString::fromUtf8(entry.Caption), nullptr, QLatin1String(entry.ID),
                                          false))
                ++entries;
        }
        // The number picks the file: "Ansicht" has five entries without rules and takes
        // Expanded-Z5.png. "Netzabrechnung" has three such entries and four with rules, so it
        // ranges from Expanded-Z3.png to Expanded-Z7.png. A picture has to exist for each possible
        // count, which matters when the table grows. The collapsed picture is the same for all
        // buttons.
        button->LoadMenuBarBitmap(sideBarPicture(QStringLiteral("Expanded-Z%1.png").arg(entries)),
                                  sideBarPicture(QStringLiteral("Collapsed-0-4.png")));
    }
    // Only now are all buttons present, so their places can be worked out.
    bar.ArangeButtons();
    // The bar is new, so its handlers have to be set at each build. They pass the events on to
    // this window's methods of the same names.
    bar.ExtendedBarOnExecuteMainCaption = [this](QObject* Sender) {
        ExtendedBarOnExecuteMainCaption(Sender);
    };
    bar.ExtendedBarOnExecute = [this](TExtendedBar* Sender, TExtendedButton* Button,
                                      TExtendedAction* Action) {
        ExtendedBarOnExecute(Sender, Button, Action);
    };
    // A rebuilt bar shows its header and buttons at once, not only after the next options change.
    updateExtendedBarCaption();
    Logger().LeaveMethode(trace);
}

// Puts the default Mandant's name into the header and redraws the bar. Before the bar is first
// built the call does nothing.
void TfrmKorvantaClientMain::updateExtendedBarCaption() {
    if (!ExtendedBar)
        return;
    graphics::older::TGraficObj* subCaption = ExtendedBar->MainBarCaption();
    subCaption->Text()->SetLines({Mandanten().DisplayDefaultMandant().toQString()});
    // Rectangle and font size go back to fixed starting values before the fit, so that the result
    // depends on the present name only and not on what an earlier, longer one needed.
    subCaption->Container()->SetRect({20, 2, 200, 30});
    subCaption->Text()->Font()->SetSize(12);
    graphics::older::FitCaptionToBox(*subCaption);
    subCaption->PrepareTextBitmap(true);
    // The new caption is prepared first, then the buttons are arranged, and the drawing comes last
    // so that it shows both.
    ExtendedBar->ArangeButtons();
    ExtendedBar->Draw();
}

// Carries out a click on an entry by its ID. The view keys are searched first and switch the
// window's view; the other keys run an action, the same one that menus or shortcuts may use. "30"
// ends in ChangeActiveView(2), "55" in actAddOnVertrag. An ID found in neither table is ignored.
void TfrmKorvantaClientMain::ExtendedBarOnExecute(TExtendedBar* Sender, TExtendedButton* ExtendedButton,
                                                  TExtendedAction* ExtendedAction) {
    if (!Sender || !ExtendedButton || !ExtendedAction)
        return;
    using W = TfrmKorvantaClientMain;
    static const std::pair<const char*, int> views[] = {
        {"10", 0}, {"20", 1}, {"30", 2}, {"40", 3}, {"50", 4}};
    // The table holds pointers to members, not the actions themselves. It can therefore be static:
    // which action object is meant is looked up in this window at the moment of the click.
    static const std::pair<const char*, TActionEx * W::*> actions[] = {
        {"55", &W::actAddOnVertrag},
        {"60", &W::actSendDocument},
        {"70", &W::actScanDocument},
        {"80", &W::actExportQuartal},
        {"82", &W::actShowNetzbestandsliste},
        {"83", &W::actImportNetzbestandslisten},
        {"84", &W::actImportCONDatei},
        {"90", &W::actShowMandanten},
        {"100", &W::actOptions},
        {"110", &W::actGetDocuments},
        {"120", &W::actShowMedicalCatalog},
        {"125", &W::actShowDiagnosekatalog},
        {"126", &W::actShowZiffernkatalog},
        {"135", &W::actShowLocalOptionsFolder},
        {"160", &W::actHelp},
        {"170", &W::actAppInfo},
        {"180", &W::actShowUpdateInformations},
        {"140", &W::actHideForm},
        {"150", &W::actShutDown},
    };
    const QString id = ExtendedAction->ID();
    for (const auto& [key, view] : views)
        if (id == QLatin1String(key)) {
            // The IDs are compared whole, so "10" does not also catch "100" and the order of the
            // rows is free.
            ChangeActiveView(view);
            return;
        }
    for (const auto& [key, action] : actions)
        if (id == QLatin1String(key)) {
            // An action whose item the user deleted may be missing.
            if (TActionEx* a = this->*action)
                a->Execute();
            return;
        }
}

// ---- The protocol header ----

void TfrmKorvantaClientMain::CreateTvMiniSpeedButtons() {
    if (PaintBoxItemsProtocolParent)
        return;
    // The pin's first picture has to agree with actFocuseProtocolExecute: grey while new lines
    // take the focus, green while they do not.
    const TProtocolHeaderButtons buttons = CreateProtocolHeaderButtons(
        this, Panel2, ApplicationImageList(16),
        sideBarPictureIndex(Options().WantFocusedLastProtcolNode() ? "pin2_grey.png" : "pin2_green.png"),
        sideBarPictureIndex("DeleteMini.png"), sideBarPictureIndex("Protocol.png"), actFocuseProtocol,
        actClearProtocol, BackGrndFolder + QStringLiteral("/TvDefault.jpg"));
    PaintBoxItemsProtocolParent = buttons.Panel;
    PaintBoxItemsProtocol = buttons.Items;
    PaintBoxItemFocusedProtocol = buttons.Pin;
    PaintBoxItemDeleteProtocol = buttons.Clear;
    TvSpeedButtonProtocolTypes = buttons.Filter;
    // The filter button exists only after the strip was created, so its handlers are connected
    // last.
    TvSpeedButtonProtocolTypes->OnTvSpeedButtonBeforeDropDown = [this](QObject* Sender) {
        OnTvSpeedButtonBeforeDropDown(Sender);
    };
    TvSpeedButtonProtocolTypes->OnTvSpeedButtonChecked = [this](QObject* Sender, PVirtualNode Node,
                                                                bool Checked) {
        OnTvSpeedButtonChecked(Sender, Node, Checked);
    };
}

void TfrmKorvantaClientMain::OnTvSpeedButtonBeforeDropDown(QObject*) {
    ProtocolTypesBeforeDropDown(TvSpeedButtonProtocolTypes);
}

void TfrmKorvantaClientMain::OnTvSpeedButtonChecked(QObject* Sender, PVirtualNode Node, bool Checked) {
    ProtocolTypesChecked(qobject_cast<TTvSpeedButton*>(Sender), Node, Checked);
}

// The action's check mark is the reverse of the option. A click on the unchecked action checks it,
// sets the option to false and turns the pin green; from then on showProtocolLine adds lines
// without moving focus or selection. The next click undoes all three.
void TfrmKorvantaClientMain::actFocuseProtocolExecute(QObject*) {
    actFocuseProtocol->SetChecked(!actFocuseProtocol->Checked());
    Options().SetWantFocusedLastProtcolNode(!actFocuseProtocol->Checked());
    // The action can also run before the strip exists; the option is changed then as well, and
    // CreateTvMiniSpeedButtons picks the fitting picture later.
    if (PaintBoxItemFocusedProtocol)
        PaintBoxItemFocusedProtocol->ChangeState(
            sideBarPictureIndex(actFocuseProtocol->Checked() ? "pin2_green.png" : "pin2_grey.png"),
            AnsiString());
}

void TfrmKorvantaClientMain::actClearProtocolExecute(QObject*) {
    // Both have to be emptied together. The nodes of TvProtocol hold only line numbers, which
    // would point at lines that are gone if the receiver alone were cleared.
    ProtocolReceiver->Clear();
    TvProtocol->Clear();
}

// ---- The status bar ----

void TfrmKorvantaClientMain::UpdateKorvantaStatusBarButton() {
    try {
        TStatusPanels& panels = *StatusBar1->Panels();
        panels.Items(4)->SetWidth(27);
        QList<int> widths;
        for (int i = 0; i < panels.Count(); ++i)
            widths << panels.Items(i)->Width();
        // Worked out afresh on each call, because TimerSetActionsTimer may have widened panels 1
        // and 2, which pushes panel 4 to the right.
        const int left = StatusPanelLeft(widths, 4);
        if (!KorvantaPaintBoxButton) {
            KorvantaPaintBoxButton = new TPaintBoxButton(
                this, StatusBar1, left, 1, sideBarPictureIndex("KorvantaKleiner.png"), AnsiString(),
                AnsiString("Verbunden mit Korvanta-Server"), false, ApplicationImageList(16), ActionList1,
                [this](QObject* Sender) { OnKorvantaClick(Sender); }, AnsiString());
            KorvantaPaintBoxButton->setParent(this);
        }
        // An existing button keeps the place it was created at, so its picture has to be moved
        // when the panels before it have changed.
        if (TPaintBoxImage* picture = KorvantaPaintBoxButton->PaintBoxItem->PaintBoxImage())
            picture->SetLeft(left);
        if (KorvantaInterface().Connected())
            KorvantaPaintBoxButton->ChangeState(sideBarPictureIndex("KorvantaKleiner.png"),
                                                AnsiString("Verbindung zum Korvanta-Server hergestellt..."));
        else
            KorvantaPaintBoxButton->ChangeState(sideBarPictureIndex("KorvantaKleinerDisabled.png"),
                                                AnsiString("Keine Verbindung zum Korvanta-Server!"));
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(
            ptException,
            QStringLiteral("TfrmKorvantaClient.UpdateKorvantaStatusBarButton... ") + ExceptionMessage(e));
    }
}

void TfrmKorvantaClientMain::StatusBar1DblClick(QObject*) {
    // The viewer works on an SQLite store; with another engine the double click has no effect.
    if (DBEngine().Engine() != dbeSQLite)
        return;
    try {
        // Stands before the store is fetched so that it encloses both the access and the viewer's
        // call. On an exception it is already destroyed when the handler below reports.
        TDBEngineBracket bracket(DBEngine());
        if (TSQLiteAccess* store = DBEngine().SQLiteAccess())
            ShowSQLiteViewer(this, store->SQLiteManager);
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(
            ptException, QStringLiteral("TfrmKorvantaClient.StatusBar1DblClick... ") + ExceptionMessage(e));
    }
}

// A press of any mouse button on the status bar writes the log to its file at once, provided
// logging is active.
void TfrmKorvantaClientMain::StatusBar1MouseDown(QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    if (Logger().Active())
        Logger().SaveToFile();
}

// A maintenance command on the protocol caption. This handler puts no question first, and it
// reports only an exception, not how much was deleted.
void TfrmKorvantaClientMain::Panel2DblClick(QObject*) {
    try {
        TDBEngineBracket bracket(DBEngine());
        DBEngine().DeleteEmptyInsurances();
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(
            ptException, QStringLiteral("TfrmKorvantaClient.Panel2DblClick... ") + ExceptionMessage(e));
    }
}

} // namespace korvanta
