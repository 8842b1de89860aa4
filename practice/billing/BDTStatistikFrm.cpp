/*
 * Runs the statistics window: it builds the controls, reads the billing file into one statistics
 * object and answers clicks, keys and menus. The constructor only lays out; FirstShown restores
 * the stored layout, makes the drop-downs and starts TimerLoad, whose tick calls Load, and Load
 * fills the trees. The rows refer to objects of BDT_Statistik, so they must be cleared before it
 * is deleted. A pick in a drop-down comes back through OnNewText to JumpToPatient, which selects
 * the patient's row and leaves the page change to a timer. Closing writes the layout back.
 */
#include "billing/BDTStatistikFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "PickTV.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "VCLManager.h"
#include "WordLists.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/BDTStatistikFrm_p.h"
#include "billing/BDT_Statistik.h"
#include "billing/EditBDTDiagnosenFrm.h"
#include "billing/EditBDTZiffernFrm.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"
#include "xdt/BDTDatei.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <span>

namespace korvanta {

namespace {

// Each enabling gives one call. The timer is switched off before OnTimer runs, so an OnTimer that
// opens a dialog and keeps events flowing, as Load can with its quarter prompt, is not entered
// again by the same timer.
TTimer* makeTimer(TfrmBDTStatistik* Form, const char* Name, int Interval, std::function<void()> OnTimer) {
    auto* timer = new TTimer(Form);
    timer->SetName(QLatin1String(Name));
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    timer->SetOnTimer([timer, OnTimer = std::move(OnTimer)](QObject*) {
        timer->SetEnabled(false);
        OnTimer();
    });
    return timer;
}

// The page's only control fills it.
void fillPage(QWidget* Page, QWidget* Control, int Margin) {
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->addWidget(Control);
}

bool isSatzart(QByteArrayView Wert, const char* Art) {
    return Wert == QByteArrayView(Art);
}

} // namespace

TfrmBDTStatistik::TfrmBDTStatistik(ComponentCore* AOwner, const QString& aFileName)
    : TForm(AOwner), FileName(aFileName), BDTDatei(new TBDTDatei(this)) {
    SetName(QStringLiteral("frmBDTStatistik"));
    SetText(QStringLiteral("BDT-Statistik"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(919);
    SetClientHeight(418);

    // The menu comes before the trees because createTrees hands PopupMenu1 to each of them, and
    // the member has no initial value.
    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    GroupBoxMain = CreateGroupBoxMain(*this, QString());
    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(GroupBoxMain);
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(10, 16, 10, 10);
    layout->addWidget(PageControl1);
    TabSheetPatienten =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetPatienten"), QStringLiteral("Patienten"));
    TabSheet1 =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Patienten/Ziffern"));
    TabSheetDiagnosen_Ziffern = AddTabSheet(this, PageControl1, QStringLiteral("TabSheetDiagnosen_Ziffern"),
                                            QStringLiteral("Diagnosen/Ziffern"));
    TabSheetZusammenfassung = AddTabSheet(this, PageControl1, QStringLiteral("TabSheetZusammenfassung"),
                                          QStringLiteral("Zusammenfassung"));
    PanelDiagnosenUndZiffern = new TPanel(this);
    PanelDiagnosenUndZiffern->SetName(QStringLiteral("PanelDiagnosenUndZiffern"));
    PanelDiagnosenUndZiffern->SetParent(TabSheetDiagnosen_Ziffern);
    PanelDiagnosenUndZiffern->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelDiagnosenUndZiffern->SetText(QString());

    createTrees();
    fillPage(TabSheetPatienten, TvPatienten, 0);
    fillPage(TabSheet1, TvPatZiffs, 0);
    fillPage(TabSheetZusammenfassung, TvZusammenfassung, 0);
    fillPage(TabSheetDiagnosen_Ziffern, PanelDiagnosenUndZiffern, 10);
    Splitter1 = new QSplitter(Qt::Horizontal, PanelDiagnosenUndZiffern);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    // Both trees were made without a parent and get one here. Their order counts: PositionControls
    // sets the sizes by position, diagnoses first.
    Splitter1->addWidget(TvDiagnosen);
    Splitter1->addWidget(TvZiffern);
    fillPage(PanelDiagnosenUndZiffern, Splitter1, 0);

    // actClose must exist before the bottom bar that takes it is built, and the group box is
    // anchored after the bar.
    createActions();
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actClose}, GroupBoxMain, nullptr,
                                                              nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);

    for (TVirtualStringTree* tv : {TvPatienten, TvPatZiffs, TvDiagnosen, TvZiffern, TvZusammenfassung}) {
        // Only the two totals trees have a patients drop-down, so only they get the key and
        // OnNewText handlers below. These are assigned after SetDefaultEvents, so they replace
        // whatever that call may have set there.
        const bool totals = tv == TvDiagnosen || tv == TvZiffern;
        TVGlobalEventHandler().SetDefaultEvents(
            tv, [this] { SetActions(); }, nullptr, true, true, false, true, tv != TvZusammenfassung, true,
            true, true, true, !totals, true, true, true, nullptr);
        tv->OnDblClick = [this, tv](QObject*) { tvDblClick(tv); };
        if (totals) {
            tv->OnKeyDown = [this](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
                tvKeyDown(Key, Shift, Sender);
            };
            tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString& Text) {
                JumpToPatient(Text);
            };
        }
    }
    TimerLoad = makeTimer(this, "TimerLoad", 500, [this] {
        Load();
        UpdateCaption();
    });
    TimerPositionControls = makeTimer(this, "TimerPositionControls", 500, [this] { PositionControls(); });
    TimerSelectPatient = makeTimer(this, "TimerSelectPatient", 200, [this] {
        PageControl1->SetActivePage(TabSheetPatienten);
        TvPatienten->setFocus();
    });

    FormManager().SetDefaultFormDesign(this);
    // The reference to the close answer is left unchanged: this handler saves the layout but does
    // not stop the closing.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

TfrmBDTStatistik::~TfrmBDTStatistik() {
    // The rows refer to the statistics: they go first.
    for (TVirtualStringTree* tv : {TvPatienten, TvPatZiffs, TvDiagnosen, TvZiffern, TvZusammenfassung})
        tv->Clear();
}

void TfrmBDTStatistik::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actShowDiagnosen = manager.CreateAction(
        this, ActionList1, QStringLiteral("Diagnosen"), QStringLiteral("Diagnosen anzeigen"),
        TextToShortCut(u"Strg+D"), -1, [this](QObject*) { actShowDiagnosenExecute(); }, nullptr,
        QStringLiteral("actShowDiagnosen"), false, false);
    actShowZiffern = manager.CreateAction(
        this, ActionList1, QStringLiteral("Leistungsziffern"), QStringLiteral("Leistungsziffern anzeigen"),
        TextToShortCut(u"Strg+L"), -1, [this](QObject*) { actShowZiffernExecute(); }, nullptr,
        QStringLiteral("actShowZiffern"), false, false);
    // Nothing to edit here; the action is offered as in the program's other lists.
    actEdit = manager.CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 233), Gw(LibraryLanguages(), 233),
        TextToShortCut(u"Strg+E"), -1, [](QObject*) {}, nullptr, QStringLiteral("actEdit"), false, false);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
}

void TfrmBDTStatistik::createPicker() {
    // Both pickers come from the same code. PatientenSpalte is the index of the column
    // "Patienten", 3 in TvDiagnosen and 2 in TvZiffern.
    const auto make = [this](TVirtualStringTree* Tv, TColumnIndex PatientenSpalte) {
        auto* picker = new TfrmPickTV(this);
        picker->Initialisize(this, Tv, ImageList16x16(), true, tpmNormal, 200, false, 1);
        picker->SetPickAlignment(vcl::TAlignment::taLeftJustify);
        // True only in the patients column of the focused row, and only if that row is a total.
        // Practice and doctor rows have neither pointer set and so offer no drop-down.
        const auto totalRow = [PatientenSpalte](TVirtualStringTree* aTv, PVirtualNode aNode,
                                                TColumnIndex aColumn) {
            const TBDTStatistikNode* n = StatistikNodeOf(aTv, aNode);
            return n && aNode == aTv->FocusedNode() && aColumn == PatientenSpalte &&
                   (n->DiagnoseGesamt || n->ZifferGesamt);
        };
        picker->OnCanVisible = [totalRow](TfrmPickTV*, TVirtualStringTree* aTv, PVirtualNode aNode,
                                          TColumnIndex aColumn, TPickTVCanVisibleAnswer& Answer) {
            Answer.CanVisible = Answer.CanEnabled = totalRow(aTv, aNode, aColumn);
        };
        picker->OnCanDropped = [totalRow](TfrmPickTV*, TVirtualStringTree* aTv, PVirtualNode aNode,
                                          TColumnIndex aColumn,
                                          bool& CanDropped) { CanDropped = totalRow(aTv, aNode, aColumn); };
        picker->OnGetData = [this](TfrmPickTV* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                   TColumnIndex, bool& HasData) {
            Sender->Clear();
            const TBDTStatistikNode* n = StatistikNodeOf(aTv, aNode);
            if (!n || !BDT_Statistik) {
                HasData = false;
                return;
            }
            // One of the two totals must be set here: totalRow lets only such rows drop down, and
            // each tree fills just one of the two pointers.
            const AnsiString indizes = n->DiagnoseGesamt ? n->DiagnoseGesamt->PatientenIndizes()
                                                         : n->ZifferGesamt->PatientenIndizes();
            const TBDT_Patienten& patienten = *BDT_Statistik->BDT_Patienten();
            // Splitting an empty list still gives one empty part, and "12,,47" gives "12", "" and
            // "47", so empty parts are skipped. A number that finds no patient in the statistics
            // is left out too.
            for (const QByteArray& nummer : indizes.bytes().split(',')) {
                if (nummer.isEmpty())
                    continue;
                if (const TBDT_Patient* patient =
                        patienten.PatientOfPVSPatientennummer(AnsiString::fromBytes(nummer)))
                    Sender->AddNodeEx(patient->DisplayString().toQString(),
                                      AnsiString::fromBytes(nummer).toQString(), -1, false, false, QString(),
                                      QString(), QString(), QString(), nullptr);
            }
        };
        return picker;
    };
    frmPickTvDiagnosePatienten = make(TvDiagnosen, 3);
    frmPickTvZifferPatienten = make(TvZiffern, 2);
}

void TfrmBDTStatistik::FirstShown() {
    try {
        // The reading has a try of its own so that the steps after it still run: without
        // createPicker the pointers tvKeyDown uses would stay null, and without the timers nothing
        // would be loaded.
        TFileRegistry registry(this, true, true);
        for (TVirtualStringTree* tv : {TvPatienten, TvPatZiffs, TvDiagnosen, TvZiffern, TvZusammenfassung})
            registry.LoadVirtualStringTreeEx(tv, ColumnWidths(tv));
        VCLManager().SetPageControlActivePageIndex(
            PageControl1, registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0));
    } catch (const std::exception&) {
        // Unreadable settings leave the designed layout.
    }
    for (TVirtualStringTree* tv : {TvPatienten, TvPatZiffs, TvDiagnosen, TvZiffern, TvZusammenfassung})
        LoadTvBackground(tv, QStringLiteral("TvSmall"));
    PositionControls();
    createPicker();
    UpdateCaption();
    SetActions();
    TimerPositionControls->SetEnabled(true);
    TimerLoad->SetEnabled(true);
}

void TfrmBDTStatistik::resizeEvent(QResizeEvent* Event) {
    TForm::resizeEvent(Event);
    PositionControls();
}

void TfrmBDTStatistik::PositionControls() {
    // The 4 pixels of the splitter's handle are taken off first. A width of 805 gives 801 / 2 =
    // 400 for the left tree and 805 - 4 - 400 = 401 for the right one, so an odd pixel goes to the
    // right.
    const int width = PanelDiagnosenUndZiffern->ClientWidth();
    const int links = (width - 4) / 2;
    Splitter1->setSizes({links, std::max(width - 4 - links, 0)});
}

void TfrmBDTStatistik::UpdateCaption() {
    SetText(Gw(ApplicationLanguages(), 110) + QStringLiteral("  ") + FileName);
}

void TfrmBDTStatistik::UpdateTabSheetPatientenCaption() {
    TabSheetPatienten->SetText(QStringLiteral("Patienten (") + QString::number(TvPatienten->RootNodeCount()) +
                               u')');
}

void TfrmBDTStatistik::Load() {
    // Without a name nothing is touched, not even the rows and statistics of an earlier load.
    if (FileName.isEmpty())
        return;
    // The rows refer to the old statistics.
    for (TVirtualStringTree* tv : {TvPatienten, TvPatZiffs, TvDiagnosen, TvZiffern, TvZusammenfassung})
        tv->Clear();
    // The cache refers to patients and fee numbers of the old statistics, so it goes before them;
    // the next call of ziffernNachArzt builds it anew.
    FZiffernNachArzt.reset();
    delete BDT_Statistik;
    // OnSatz adds to these counters and takes an adt0 record only while HatAdt0 is false, so old
    // values would carry over into the new file without this reset.
    FKopf = {};
    BDT_Statistik = new TBDT_Statistik(this, BDTDatei);
    BDT_Statistik->Einstellungen.LoadFromFile(TAbrechnungsEinstellungen::DefaultFileName());
    BDT_Statistik->OnInputQuery = [](const QString& Caption, const QString& Prompt, QString& Value) {
        return DialogManager().InputQueryBox(Caption, Prompt, Value);
    };
    BDT_Statistik->OnSatz = [this](std::span<const TBDTZeile> Satz) {
        const TBDTZeile& kopf = Satz.front();
        // The count is tested before it is raised, so only the first record sets Dateityp.
        if (FKopf.Saetze++ == 0)
            FKopf.Dateityp = AnsiString::fromBytes(kopf.Wert.toByteArray());
        // A record that opens with field 8000 and the value "0102" adds 0, 1 and 0 to the three
        // counters; a value other than these three adds nothing.
        if (kopf.Kennung == "8000") {
            FKopf.AerztlicheBehandlungen += isSatzart(kopf.Wert, "0101");
            FKopf.Ueberweisungsfaelle += isSatzart(kopf.Wert, "0102");
            FKopf.NotfalldienstVertretung += isSatzart(kopf.Wert, "0104");
        }
        // Only the first adt0 record is used, in upper or lower case. Later ones are ignored and
        // cannot overwrite its values.
        if (FKopf.HatAdt0 || kopf.Wert.compare(QByteArrayView("adt0"), Qt::CaseInsensitive) != 0)
            return;
        FKopf.HatAdt0 = true;
        // Takes the first line after the opening one that has this field number, then stops. If
        // the field is missing, Ziel stays empty from the reset above.
        const auto erstes = [&](const char* Kennung, AnsiString& Ziel) {
            for (const TBDTZeile& zeile : Satz.subspan(1))
                if (zeile.Kennung == QByteArrayView(Kennung)) {
                    Ziel = AnsiString::fromBytes(zeile.Wert.toByteArray());
                    return;
                }
        };
        erstes("0105", FKopf.Zulassungsnummer);
        erstes("0102", FKopf.Softwarehaus);
        erstes("0103", FKopf.Software);
        erstes("9115", FKopf.Erstellungsdatum);
        erstes("9204", FKopf.Abrechnungsquartal);
    };
    if (!BDT_Statistik->ExecuteFile(FileName, ccASCII8, false))
        return;
    // FillTvPatZiffs builds the map by practice and doctor that FillTvZusammenfassung then uses
    // again.
    FillTvPatienten();
    FillTvPatZiffs();
    FillTvDiagnosenGesamt();
    FillTvZiffernGesamt();
    FillTvZusammenfassung();
}

void TfrmBDTStatistik::SetActions() {
    const bool patient = focusWidget() == TvPatienten && TvPatienten->SelectedCount() == 1;
    for (TActionEx* action : {actShowDiagnosen, actShowZiffern, actEdit})
        action->SetEnabled(patient);
}

void TfrmBDTStatistik::JumpToPatient(const QString& Text) {
    // "Meier, Anna|4711" leads to the patient with the number 4711. A text without a bar, or one
    // that arrives before a load, is ignored.
    const qsizetype bar = Text.indexOf(u'|');
    if (bar < 0 || !BDT_Statistik)
        return;
    JumpToPatientEx(
        BDT_Statistik->BDT_Patienten()->PatientOfPVSPatientennummer(AnsiString(Text.mid(bar + 1))));
}

void TfrmBDTStatistik::JumpToPatientEx(const TBDT_Patient* Patient) {
    if (!Patient)
        return;
    // Patients are compared by number, not by address. GetNextSibling is enough because this tree
    // has no child rows.
    for (PVirtualNode node = TvPatienten->GetFirst(); node; node = TvPatienten->GetNextSibling(node)) {
        if (StatistikNodeOf(TvPatienten, node)->Patient->PVSPatientennummer() !=
            Patient->PVSPatientennummer())
            continue;
        // Row first, page later: the row is selected and scrolled to while its page may still be
        // hidden, and TimerSelectPatient then shows the page and focuses the tree.
        SelectNode(TvPatienten, node, false);
        TvPatienten->ScrollIntoView(node, true);
        TimerSelectPatient->SetEnabled(true);
        return;
    }
}

void TfrmBDTStatistik::tvDblClick(TVirtualStringTree* Tv) {
    if (Tv == TvPatienten) {
        // 9 and 10 are the columns "Diagnosen" and "Ziffern", the same numbers as spDiagnosen and
        // spZiffern beside the column table. If a column is inserted before them, both places have
        // to change.
        if (TvPatienten->FocusedColumn() == 9)
            actShowDiagnosen->Execute();
        else if (TvPatienten->FocusedColumn() == 10)
            actShowZiffern->Execute();
        else
            actEdit->Execute();
    } else if (Tv == TvPatZiffs) {
        const TBDTStatistikNode* n = StatistikNodeOf(Tv, Tv->FocusedNode());
        if (n && Tv->FocusedColumn() == 2)
            JumpToPatientEx(n->Patient);
    } else if (Tv == TvZusammenfassung) {
        actEdit->Execute();
    }
}

void TfrmBDTStatistik::tvKeyDown(std::uint16_t& Key, vcl::TShiftState Shift, QObject* Sender) {
    auto* tv = qobject_cast<TBaseVirtualTree*>(Sender);
    // A key that HandleTvKeyDown does not take goes on unchanged. One that it takes is set to 0,
    // which marks it as used, and both drop-downs are collapsed whichever tree sent it.
    if (!tv || !HandleTvKeyDown(tv, Key, Shift, tv->OnDragUpDownNode))
        return;
    Key = 0;
    frmPickTvDiagnosePatienten->Collapsed();
    frmPickTvZifferPatienten->Collapsed();
}

TBDT_Patient* TfrmBDTStatistik::listenPatient() const {
    const TBDTStatistikNode* n = StatistikNodeOf(TvPatienten, TvPatienten->FocusedNode());
    // n is read only after all three tests, so a tree without a focused row gives null as well.
    return ApplicationManager().WantShutDown() || focusWidget() != TvPatienten || !n ? nullptr : n->Patient;
}

void TfrmBDTStatistik::zeigeListe(TfrmEditBDTListe& Dialog, const TBDT_Patient& Patient) {
    // The name is set before the dialog opens. After OK a repaint is enough, because OnGetText
    // reads the counts of diagnoses and fee numbers from the patient each time.
    Dialog.PatientenDisplayString = Patient.DisplayString().toQString();
    if (Dialog.ShowModal() == mrOk)
        TvPatienten->viewport()->update();
}

void TfrmBDTStatistik::actShowDiagnosenExecute() {
    if (TBDT_Patient* patient = listenPatient()) {
        TfrmEditBDTDiagnosen dialog(this);
        dialog.BDT_Diagnosen = patient->BDT_Diagnosen();
        zeigeListe(dialog, *patient);
    }
}

void TfrmBDTStatistik::actShowZiffernExecute() {
    if (TBDT_Patient* patient = listenPatient()) {
        TfrmEditBDTZiffern dialog(this);
        dialog.BDT_Ziffern = patient->BDT_Ziffern();
        zeigeListe(dialog, *patient);
    }
}

void TfrmBDTStatistik::actCloseExecute() {
    // A true answer ends the call here, so cancelling an edit and closing the window take two
    // calls.
    if (CancelTvEditing(this))
        return;
    Close();
}

void TfrmBDTStatistik::popupMenu1Popup() {
    // The old items go even when the early return below is taken, so during an edit the menu holds
    // none of the items added further down.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    QObject* component = nullptr;
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    if (PopupMenu1->PopupComponent() == TvPatienten &&
        StatistikNodeOf(TvPatienten, TvPatienten->FocusedNode())) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actShowDiagnosen, QString());
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actShowZiffern, QString());
    }
    // The extras come between two separators of their own.
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    // The items stand for the actions, so the actions' enabled state is brought up to date before
    // the menu shows.
    SetActions();
}

void TfrmBDTStatistik::formCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    // SaveFormLayout catches std::exception itself, so a failed write shows a message and the
    // closing goes on. FirstShown reads the page index back under the same name.
    SaveFormLayout(*this, {TvPatienten, TvPatZiffs, TvDiagnosen, TvZiffern, TvZusammenfassung},
                   [this](TFileRegistry& Registry) {
                       Registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"),
                                             PageControl1->ActivePageIndex());
                   });
}

} // namespace korvanta
