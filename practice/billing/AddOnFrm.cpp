/*
 * Builds the add-on contract window and runs it from first showing to closing. The constructor
 * makes the controls and timers, FirstShown restores the layout and adds button bars and pickers,
 * and a one-shot timer then loads the data. A patient comes from the main window, the search or
 * ActivatePatient into ActiveAddOnPatient, from which the quarter tree and then the other two
 * trees are filled. The reference quarter in AddOn() decides which roster list is held, and that
 * list decides the tick marks in the search. Changed data are written on a timer and again on
 * closing.
 */
#include "billing/AddOnFrm.h"

#include "ActionUtils.h"
#include "ActivePatient.h"
#include "DBEngine.h"
#include "DBPatient.h"
#include "FileRegistry.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "PaintBoxItems.h"
#include "PickCheckTv.h"
#include "PickTV.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "TvComboEdit.h"
#include "TvSearchEdit.h"
#include "billing/AddOnFrmUtils_p.h"
#include "billing/AddOnFrm_p.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/Netzbestandsliste.h"
#include "core/Timer.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "stream/BinaryGrid.h"
#include "text/DateUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"

#include <QResizeEvent>

namespace korvanta {

namespace {

// Every tree starts 17 pixels in and 32 down in its panel.
constexpr int AddOnTreeLeft = 17;
constexpr int AddOnTreeTop = 32;

// Today as a whole day number: the time of day is cut off, so that adding or subtracting days
// gives dates that compare cleanly with quarter starts.
double addOnToday() {
    return std::trunc(ToDateTime(Clock().Now()));
}

// The first insurance number of a list "A;B" of the store's search grid.
AnsiString firstNumber(const AnsiString& Numbers) {
    // Section 0 is the text before the first semicolon: "A;B" gives "A", a single number without a
    // semicolon comes back whole, and an empty list gives an empty string.
    return AnsiString(Numbers.toQString().section(u';', 0, 0));
}

} // namespace

// The order of the calls counts: createTree hands PopupMenu1 to each tree, so the menu is made
// first, and wireTrees comes after createControls because it works on the finished trees. No
// contract data are loaded here; that waits for TimerAfterFormShow.
TfrmAddOn::TfrmAddOn(ComponentCore* AOwner)
    : TForm(AOwner), ActiveAddOnPatient(std::make_unique<TPatient>()),
      ClipboardDiagnosen(new TDiagnosen(this)), ClipboardZiffern(new TZiffern(this)) {
    SetName(QStringLiteral("frmAddOn"));
    SetText(QStringLiteral("Add-on-Vertrag"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetColor(AddOnPanelColor);
    SetClientWidth(953);
    SetClientHeight(609);
    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    createActions();
    createControls();
    wireTrees();

    // Makes a timer owned by the window and drops the sender argument, so the handlers below can
    // be plain calls. Interval is in milliseconds.
    const auto timer = [this](const char* Name, int Interval, bool Enabled, std::function<void()> OnTimer) {
        auto* t = new TTimer(this);
        t->SetName(QLatin1String(Name));
        t->SetEnabled(Enabled);
        t->SetInterval(Interval);
        t->SetOnTimer([OnTimer = std::move(OnTimer)](QObject*) { OnTimer(); });
        return t;
    };
    TimerAfterFormShow = timer("TimerAfterFormShow", 1000, false, [this] { TimerAfterFormShowTimer(); });
    // Works as a one-shot: the handler stops the timer before filling, so starting it again before
    // it fires still leads to one refill of the two right-hand trees.
    TimerFillTvs = timer("TimerFillTvs", 500, false, [this] {
        TimerFillTvs->SetEnabled(false);
        FillDiagnosen();
        FillZiffern();
    });
    // Also a one-shot. Both resizeEvent and the panels' OnResize start it, and 100 ms later the
    // trees are fitted to their panels once.
    TimerOnResize = timer("TimerOnResize", 100, false, [this] {
        TimerOnResize->SetEnabled(false);
        ResizeView();
    });
    // The only timer that runs from the start and keeps repeating; its handler writes nothing
    // while the data are unchanged.
    TimerSave = timer("TimerSave", 15000, true, [this] { TimerSaveTimer(); });

    OnCloseQuery = [this](QObject*, bool& CanClose) { formCloseQuery(CanClose); };
}

TfrmAddOn::~TfrmAddOn() {
    // The rows refer to the model; the roster list's doctors stay loaded for their other users only.
    for (TVirtualStringTree* tv : {TvQuartale, TvDiagnosen, TvZiffern})
        tv->Clear();
    // The pointer is a QPointer and turns null by itself if the list was destroyed first, so the
    // release is skipped then. Window and key must be the same pair that LoadBlob was given in
    // UpdateNetzbestandsliste.
    if (Netzbestandsliste)
        Netzbestandsliste->UnLoadBlob(this, QStringLiteral("1"));
}

// Lays out a patient bar on top, the quarters on the left, and on the right the diagnoses above
// the fee numbers. The column order set here is relied on elsewhere by index: column 3 of the
// diagnoses is the permanent mark and column 2 of the fee numbers the doctor, and both are used in
// createPickers.
void TfrmAddOn::createControls() {
    using vcl::TAlign;
    PanelPatient = CreateAddOnPanel(*this, "PanelPatient", this, TAlign::alTop);
    PanelPatient->SetHeight(65);
    LabelPatient =
        CreateAddOnLabel(*this, "LabelPatient", PanelPatient, AddOnTreeLeft, 6, QStringLiteral("Patient:"));
    LabelActQuartal =
        CreateAddOnLabel(*this, "LabelActQuartal", PanelPatient, 440, 6, QStringLiteral("Bezugs-Quartal:"));

    TvSearchEditPatient = new TTvSearchEdit(this);
    TvSearchEditPatient->SetName(QStringLiteral("TvSearchEditPatient"));
    TvSearchEditPatient->SetParent(PanelPatient);
    TvSearchEditPatient->SetHint(QStringLiteral("Suchen: Nachname,Vorname"));
    TvSearchEditPatient->Font()->SetName(QStringLiteral("Calibri"));
    TvSearchEditPatient->Font()->SetHeight(-16);
    TvSearchEditPatient->SetBounds(AddOnTreeLeft, 28, 401, 26);
    TvSearchEditPatient->SetMultiSearch(true);
    TvSearchEditPatient->SetChangedIfWantKeyScroll(false);
    TvSearchEditPatient->SetUserButtonIndex(ImageIndexNavigateClose);
    TvSearchEditPatient->SetDefaultNodeHeight(24);
    TvSearchEditPatient->SetAutoWidth(false);
    TvSearchEditPatient->SetImageList(ImageList16x16());
    TvSearchEditPatient->OnTab = [this](QObject*) { TvQuartale->setFocus(); };
    TvSearchEditPatient->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                                  int& ImageIndex) {
        // The mark is worked out while painting, from the insurance numbers in the row itself, so
        // a change of roster list needs only a repaint. Rows without data, other columns and a
        // missing list leave ImageIndex as it came in.
        const TBinaryRow* row = TvSearchEditPatient->RowOfNode(Node);
        if (Column == 0 && row && Netzbestandsliste)
            ImageIndex = rosterImageIndex(row->GetStrEx(AnsiString("eGK")).toQString());
    };

    TvComboEditActQuartal = CreateAddOnQuartalCombo(*this, PanelPatient, 440, 28);
    TvComboEditActQuartal->OnChange = [this](QObject*) { TvComboEditActQuartalChange(); };

    PanelQuartale = CreateAddOnPanel(*this, "PanelQuartale", this, TAlign::alLeft);
    PanelQuartale->SetWidth(201);
    LabelQuartale = CreateAddOnLabel(*this, "LabelQuartale", PanelQuartale, AddOnTreeLeft, 8,
                                     QStringLiteral("Quartale:"));
    TvQuartale = createTree(QStringLiteral("TvQuartale"), PanelQuartale);
    AddTvColumn(TvQuartale, QStringLiteral("Quartal"), 150, vcl::TAlignment::taLeftJustify, 0);
    // The single column stretches over the tree's whole width, so its header would add nothing and
    // is hidden.
    TvQuartale->Header()->SetAutoSizeIndex(0);
    TvQuartale->Header()->SetOptions((TvQuartale->Header()->Options() | vt::TVTHeaderOption::hoAutoResize) &
                                     ~vt::TVTHeaderOptions(vt::TVTHeaderOption::hoVisible));

    PanelRechts = CreateAddOnPanel(*this, "PanelRechts", this, TAlign::alClient);
    PanelDiagnosen = CreateAddOnPanel(*this, "PanelDiagnosen", PanelRechts, TAlign::alTop);
    PanelDiagnosen->SetHeight(121);
    // At this minimum the tree keeps 80 - 34 = 46 pixels of height when ResizeView fits it.
    PanelDiagnosen->Constraints()->SetMinHeight(80);
    LabelDiagnosen = CreateAddOnLabel(*this, "LabelDiagnosen", PanelDiagnosen, AddOnTreeLeft, 8,
                                      QStringLiteral("Diagnosen:"));
    TvDiagnosen = createTree(QStringLiteral("TvDiagnosen"), PanelDiagnosen);
    AddTvColumn(TvDiagnosen, QStringLiteral("Code"), 80, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(TvDiagnosen, QStringLiteral("S"), 30, vcl::TAlignment::taCenter, 0)
        ->SetHint(QStringLiteral("Sicherheit"));
    AddTvColumn(TvDiagnosen, QStringLiteral("L"), 60, vcl::TAlignment::taLeftJustify, 0)
        ->SetHint(QStringLiteral("Seitenlokalisation"));
    AddTvColumn(TvDiagnosen, QStringLiteral("DD"), 40, vcl::TAlignment::taCenter, 0)
        ->SetHint(QStringLiteral("Dauerdiagnose"));

    Splitter1 = new TSplitter(this);
    Splitter1->SetName(QStringLiteral("Splitter1"));
    Splitter1->SetParent(PanelRechts);
    // The top is set before the alignment: both this and PanelDiagnosen are aligned to the top,
    // and starting at the panel's lower edge puts the splitter below it rather than above.
    Splitter1->SetTop(PanelDiagnosen->Height());
    Splitter1->SetAlign(TAlign::alTop);
    Splitter1->SetHeight(8);
    Splitter1->SetColor(AddOnPanelColor);

    PanelZiffern = CreateAddOnPanel(*this, "PanelZiffern", PanelRechts, TAlign::alClient);
    LabelZiffern =
        CreateAddOnLabel(*this, "LabelZiffern", PanelZiffern, AddOnTreeLeft, 8, QStringLiteral("Ziffern:"));
    TvZiffern = createTree(QStringLiteral("TvZiffern"), PanelZiffern);
    for (const auto& [caption, width] : {std::pair{"Ziffer", 100}, {"Datum", 100}, {"Arzt", 200}})
        AddTvColumn(TvZiffern, QLatin1String(caption), width, vcl::TAlignment::taLeftJustify, 0);
    // The doctor takes the rest of the tree's width.
    TvZiffern->Header()->SetAutoSizeIndex(2);
    TvZiffern->Header()->SetOptions(TvZiffern->Header()->Options() | vt::TVTHeaderOption::hoAutoResize);

    // A click on a panel takes the focus from the trees and edits.
    for (TPanel* panel : {PanelPatient, PanelQuartale, PanelDiagnosen, PanelZiffern}) {
        panel->setFocusPolicy(Qt::ClickFocus);
        panel->OnMouseUp = [panel](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
            if (panel->CanFocus())
                panel->SetFocus();
        };
        // The splitter resizes the panels without resizing the window.
        panel->OnResize = [this](QObject*) { TimerOnResize->SetEnabled(true); };
    }
}

// Gives the three trees their common ground: the same popup menu, row data of type TAddOnNode,
// multiple selection and editing in the cells. Code that reads GetNodeData<TAddOnNode> depends on
// the type being set here before the first row is added.
TVirtualStringTree* TfrmAddOn::createTree(const QString& Name, TPanel* Parent) {
    using namespace vt;
    TVirtualStringTree* tv = CreateTv(this, Name, Parent, PopupMenu1);
    tv->SetNodeDataType<TAddOnNode>();
    tv->SetSelectionOptions(tv->SelectionOptions() | TVTSelectionOption::toMultiSelect);
    tv->SetMiscOptions(tv->MiscOptions() | TVTMiscOption::toEditable);
    tv->SetImages(ImageList16x16());
    KeepCommonTreePalette(*tv);
    return tv;
}

// Puts a small bar with a "new" and a "delete" button at the top right of each tree's panel. It
// needs the actions, whose pictures and captions it takes over, and panels that already have their
// real width, which is why FirstShown calls it after the layout is restored.
void TfrmAddOn::createButtonBars() {
    auto* pictures = qobject_cast<TPngImageList*>(ImageList16x16());
    const auto bar = [&](TPanel* Panel, int Right, TActionEx* New, TActionEx* Delete) {
        auto* host = new TPanel(this);
        host->SetName(Panel->Name() + QStringLiteral("Items"));
        host->SetParent(Panel);
        host->SetBevelOuter(vcl::TBevelCut::bvNone);
        host->SetParentBackground(false);
        host->SetColor(AddOnPanelColor);
        host->SetText(QString());
        // The bar is 40 pixels wide and ends Right pixels before the panel's edge. For
        // PanelQuartale at 201 pixels the left side is 201 - 37 - 40 = 124. The right anchor then
        // keeps that distance when the panel grows.
        host->SetBounds(Panel->Width() - Right - 40, 10, 40, 19);
        host->SetAnchors(vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
        auto* items = new TPaintBoxItems(host);
        items->SetPanel(host);
        items->SetButtonWidth(17);
        items->SetButtonHeight(17);
        items->SetButtonTop(1);
        items->SetFirstLeft(1);
        items->RunLeft = 1;
        items->RunTop = 1;
        items->SetPNGImageList(pictures);
        for (TActionEx* action : {New, Delete})
            items->AddItem(pictures, action->ImageIndex(), action->Caption(), false, action, 0, nullptr, 0);
        return items;
    };
    // All three bars end 37 pixels short of their tree's right edge: the quarter tree reaches the
    // panel's edge, while the other two stop 17 pixels before it, hence 37 and 37 + 17 = 54.
    PaintBoxItemsQuartale = bar(PanelQuartale, 37, actNewQuartal, actDeleteQuartal);
    PaintBoxItemsDiagnosen = bar(PanelDiagnosen, 54, actNewDiagnose, actDeleteDiagnose);
    PaintBoxItemsZiffern = bar(PanelZiffern, 54, actNewZiffer, actDeleteZiffer);
}

// Attaches the two in-place pickers: a check mark for the permanent diagnosis and a list of
// doctors for the fee numbers. Both ask back through their callbacks which cells they may serve.
void TfrmAddOn::createPickers() {
    PickCheckTv = new TPickCheckTv(this);
    PickCheckTv->SetAlignment(vcl::TAlignment::taCenter);
    PickCheckTv->OnCanVisible = [this](TPickCheckTv*, TVirtualStringTree*, PVirtualNode Node,
                                       TColumnIndex Column, TPickCheckCanVisibleAnswer& Answer) {
        // Null for a row without a diagnosis; both answers then become false, so the diagnosis is
        // never read through a null pointer.
        const TDiagnose* diagnose = DiagnoseOf(Node);
        Answer.CanVisible = Column == 3 && diagnose;
        Answer.IsChecked = diagnose && diagnose->DauerDiagnose();
    };
    PickCheckTv->Initialisize(TvDiagnosen);

    frmPickTvArzt = new TfrmPickTV(this);
    frmPickTvArzt->Initialisize(this, TvZiffern, ImageList16x16(), false, tpmNormal, 250, false, 1);
    frmPickTvArzt->SetPickAlignment(vcl::TAlignment::taLeftJustify);
    // The list shows the doctor's display name but hands back the hidden value, which is the LANR
    // passed as second argument to AddNodeEx below.
    frmPickTvArzt->SetReturnOnlyHiddenValue(true);
    const auto arztZelle = [this](PVirtualNode Node, TColumnIndex Column) {
        return Column == 2 && ZifferOf(Node);
    };
    frmPickTvArzt->OnCanVisible = [arztZelle](TfrmPickTV*, TVirtualStringTree*, PVirtualNode Node,
                                              TColumnIndex Column, TPickTVCanVisibleAnswer& Answer) {
        Answer.CanVisible = Answer.CanEnabled = arztZelle(Node, Column);
    };
    frmPickTvArzt->OnCanDropped = [arztZelle](TfrmPickTV* Sender, TVirtualStringTree*, PVirtualNode Node,
                                              TColumnIndex Column, bool& CanDropped) {
        CanDropped = arztZelle(Node, Column);
        if (!CanDropped)
            return;
        // The list is rebuilt each time it drops down, so it follows the current users of the
        // default client. Without a default client it stays empty.
        Sender->Clear();
        if (const TMandant* mandant = Mandanten().DefaultMandant())
            for (int i = 0; i < mandant->Users()->Count(); ++i) {
                const TUser* user = mandant->Users()->Items(i);
                Sender->AddNodeEx(user->DisplayString(), user->LANR().toQString(), -1, false, false,
                                  QString(), QString(), QString(), QString(), nullptr);
            }
    };
}

// Restores the stored layout, or sets the first-time one, and then does the work that needs final
// sizes. The data are not loaded yet; starting TimerAfterFormShow lets the window appear first.
void TfrmAddOn::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // Whether a window position is stored tells a first start from a later one. It is asked
        // once, before the trees are loaded, and decides over both the window size and the fonts.
        const bool stored = registry.WindowPosExist();
        if (!stored) {
            SetWidth(969);
            SetHeight(648);
        }
        registry.LoadVirtualStringTreeEx(TvQuartale, ColumnWidths(TvQuartale));
        // Wide enough for a code with its picture and a side's word.
        registry.LoadVirtualStringTreeEx(TvDiagnosen, {80, 30, 60, 40});
        registry.LoadVirtualStringTreeEx(TvZiffern, {120, 320, 200});
        // Without a stored height the panel gets 200 pixels, not the 121 it was created with.
        // formCloseQuery writes the value under the same name.
        PanelDiagnosen->SetHeight(registry.ReadInteger(QStringLiteral("PanelDiagnosen.Height"), 200));
        if (!stored) {
            SetTvFont(TvQuartale, QStringLiteral("calibri"), 12, 27);
            SetTvFont(TvDiagnosen, QStringLiteral("calibri"), 12, 25);
            SetTvFont(TvZiffern, QStringLiteral("calibri"), 12, 25);
        }
    } catch (const std::exception&) {
        // Unreadable settings leave the designed layout.
    }
    // The trees are fitted only now because their size follows from the panel height set above.
    ResizeView();
    createButtonBars();
    createPickers();
    TimerAfterFormShow->SetEnabled(true);
    SetActions();
}

void TfrmAddOn::resizeEvent(QResizeEvent* Event) {
    TForm::resizeEvent(Event);
    // Switching off and on restarts the 100 ms countdown, so while the user drags the window
    // border the trees are refitted after the movement pauses, not at each step.
    TimerOnResize->SetEnabled(false);
    TimerOnResize->SetEnabled(true);
}

// Fits each tree into its panel. The borders are totals that include the tree's offset:
// PanelDiagnosen at 200 pixels gives a tree 200 - 34 = 166 high, which starts at 32 and so ends 2
// pixels above the lower edge.
void TfrmAddOn::ResizeView() {
    const auto place = [](TVirtualStringTree* Tv, TPanel* Panel, int RightBorder, int BottomBorder) {
        // The lower limit of 0 keeps a panel smaller than its border from giving a negative size.
        Tv->setGeometry(AddOnTreeLeft, AddOnTreeTop, std::max(0, Panel->Width() - RightBorder),
                        std::max(0, Panel->Height() - BottomBorder));
    };
    place(TvQuartale, PanelQuartale, 17, 50);
    place(TvDiagnosen, PanelDiagnosen, 34, 34);
    place(TvZiffern, PanelZiffern, 34, 51);
}

// The deferred start of the window. The steps build on each other: the file gives the reference
// quarter, the quarter gives the roster list, and the patient's mark needs both the list and the
// patient.
void TfrmAddOn::TimerAfterFormShowTimer() {
    TimerAfterFormShow->SetEnabled(false);
    {
        TDBEngineBracket bracket(DBEngine());
        // -1 stands for no active patient, in place of the zero or negative number the main window
        // may hold then.
        const int dbInc = ActivePatient().DBInc() > 0 ? ActivePatient().DBInc() : -1;
        DBEngine().PrepareTvSearchEditPatients(
            TvSearchEditPatient, [this](QObject*) { TvSearchEditPatientChange(); }, dbInc);
    }
    TAddOn& addOn = AddOn();
    addOn.LoadFromFile(KorvantaClientManager().GetAddOnBinFile());
    // A date below 1 means that no reference quarter is set, so the current one is taken. This
    // must come before the pick list, which selects the reference quarter.
    if (addOn.ActQuartal() < 1)
        addOn.SetActQuartal(GetFirstDayOfQuartal(addOnToday()));
    fillActQuartalCombo();
    takeActivePatient();
    UpdateNetzbestandsliste(addOn.ActQuartal());
    UpdatePatientIcon();
    UpdatePatientView(true);
}

// Offers the quarter of 90 days ago, the quarters in the data, the current one and the one 90 days
// ahead. On 15 May these dates fall in mid-February and mid-August, so the first and third
// quarters join the second.
void TfrmAddOn::fillActQuartalCombo() {
    TTvComboEdit& combo = *TvComboEditActQuartal;
    const TQuartale& quartale = *AddOn().Quartale();
    const double actQuartal = GetFirstDayOfQuartal(AddOn().ActQuartal());
    combo.Clear();
    // The first days of the quarters already listed; comparing them keeps a quarter that is
    // reached by two ways from showing twice.
    QList<double> shown;
    // Stays -1 as long as no entry matches the reference quarter.
    int selected = -1;
    const auto addQuarter = [&](double Datum) {
        const double beginn = GetFirstDayOfQuartal(Datum);
        if (shown.contains(beginn))
            return;
        combo.AddItem(AddOnQuartalCaption(beginn), QString(), QString(), ImageIndexNothing, nullptr, true,
                      QString());
        shown << beginn;
        // The reference quarter shows also while it has no quarter item yet.
        if (beginn == actQuartal && selected < 0)
            selected = int(combo.Items().size()) - 1;
    };
    const double today = addOnToday();
    // The past quarter is added ahead of the loop, so it stands at the top, but only if the data
    // have none for that date; otherwise the loop brings it with its own item.
    if (!quartale.QuartalOfDate(today - 90))
        addQuarter(today - 90);
    for (int i = 0; i < quartale.Count(); ++i) {
        TQuartal& quartal = *quartale.Items(i);
        const int index = AddAddOnQuartalItem(combo, quartal);
        shown << GetFirstDayOfQuartal(quartal.Datum());
        if (std::trunc(quartal.Datum()) == std::trunc(AddOn().ActQuartal()))
            selected = index;
    }
    addQuarter(today);
    addQuarter(today + 90);
    combo.ChangeItemIndex(selected);
    combo.SetImageList(ImageList16x16());
}

// Copies the main window's patient into ActiveAddOnPatient, so later changes there do not reach
// this window by themselves.
void TfrmAddOn::takeActivePatient() {
    TPatient& patient = *ActiveAddOnPatient;
    TActivePatient& active = ActivePatient();
    if (active.DBInc() <= 0) {
        // An empty number is the sign for "no patient"; actNewQuartalExecute, for one, does
        // nothing while it is empty.
        patient.SetPatNr(AnsiString());
        return;
    }
    patient.SetPatNr(active.AISID());
    patient.DBInc = active.DBInc();
    patient.SetVorname(active.Vorname());
    patient.SetNachname(active.Nachname());
    patient.SetGeburtsdatum(active.Geburtsdatum());
    patient.SetGeschlecht(active.Geschlecht());
    patient.SeteGK(active.TransferInsuranceList()->DisplayFirstVersichertennummer());
}

// Takes over the entry picked in the search. The entry supplies the number, and the full record is
// then read from the store, with the entry's own fields as the fallback. ActivatePatient calls
// this directly too.
void TfrmAddOn::TvSearchEditPatientChange() {
    // The picked index addresses the rows of the search grid, so it is checked against their
    // count: nothing picked, no grid or a shorter grid ends the call.
    const int index = TvSearchEditPatient->ItemIndex();
    const TBinaryGrid* grid = TvSearchEditPatient->BinaryGrid;
    if (index < 0 || !grid || index >= grid->BinaryRows()->Count())
        return;
    TBinaryRow& row = *grid->BinaryRows()->GetItem(index);
    TPatient& patient = *ActiveAddOnPatient;
    const AnsiString patNr = row.GetStrEx(AnsiString("PatNr"));
    // Without the practice system's number no quarter entry can be assigned to the patient. The
    // name is still taken over, but the mark is removed and the trees are emptied so that they do
    // not show the former patient.
    if (patNr.isEmpty()) {
        patient.SetPatNr(AnsiString());
        patient.SetVorname(row.GetStrEx(AnsiString("Vorname")));
        patient.SetNachname(row.GetStrEx(AnsiString("Nachname")));
        patient.SetGeburtsdatum(row.GetFloatEx(AnsiString("Geb.-Datum")));
        row.SetImageIndex(ImageIndexNothing);
        TvSearchEditPatient->update();
        ShellManager().ShowMessage(QStringLiteral("Patientennummer fehlt!"));
        clearTrees();
        return;
    }
    // Declared outside the block so that the result outlives the bracket, which spans only the
    // read.
    std::unique_ptr<TDBPatient> read;
    {
        TDBEngineBracket bracket(DBEngine());
        read = DBEngine().ReadPatient(patNr.toQString());
    }
    patient.SetPatNr(patNr);
    if (read) {
        patient.DBInc = read->DBInc();
        patient.SetVorname(read->Vorname());
        patient.SetNachname(read->Nachname());
        patient.SetGeburtsdatum(read->Geburtsdatum());
        patient.SetGeschlecht(read->Geschlecht());
        patient.SeteGK(read->TransferInsuranceList()->DisplayFirstVersichertennummer());
    } else {
        // The store could not be opened: the search's entry says what it knows of the patient.
        patient.DBInc = row.GetIntEx(AnsiString("DBInc"));
        patient.SetVorname(row.GetStrEx(AnsiString("Vorname")));
        patient.SetNachname(row.GetStrEx(AnsiString("Nachname")));
        patient.SetGeburtsdatum(row.GetFloatEx(AnsiString("Geb.-Datum")));
        // The gender is cleared here, as otherwise that of the patient shown before would remain.
        patient.SetGeschlecht(AnsiString());
        patient.SeteGK(firstNumber(row.GetStrEx(AnsiString("eGK"))));
    }
    // The mark follows the insurance number just set, so this comes after both branches.
    UpdatePatientIcon();
    UpdatePatientView(true);
}

void TfrmAddOn::ActivatePatient(QObject*, TTransferDocument* TransferDocument) {
    const TTransferPatient* patient = TransferDocument ? TransferDocument->TransferPatient() : nullptr;
    if (!patient || patient->AISID().isEmpty())
        return;
    // The change handler is called explicitly afterwards, so that the patient is loaded and shown
    // as after a pick by hand.
    TvSearchEditPatient->SelectID(patient->AISID().toQString());
    TvSearchEditPatientChange();
    raise();
    activateWindow();
}

// Makes the picked quarter the reference quarter. The quarter is read back from the entry's text,
// so the captions must stay in the form AddOnQuartalOfText understands.
void TfrmAddOn::TvComboEditActQuartalChange() {
    AddOn().SetActQuartal(AddOnQuartalOfText(TvComboEditActQuartal->GetText()));
    // The rows stay the same and are only painted again; the roster list, by contrast, belongs to
    // the quarter and is exchanged.
    TvQuartale->viewport()->update();
    UpdateNetzbestandsliste(AddOn().ActQuartal());
}

// The old list is released before the new one is loaded. If both are the same list, the reverse
// order would release what had just been loaded.
void TfrmAddOn::UpdateNetzbestandsliste(double aQuartal) {
    if (Netzbestandsliste)
        Netzbestandsliste->UnLoadBlob(this, QStringLiteral("1"));
    // Cleared first, so that a quarter without a list, or a failed load, leaves null, which the
    // painting code and UpdatePatientIcon test for.
    Netzbestandsliste = nullptr;
    TNetzbestandsliste* liste = Netzbestandslisten().NetzbestandslisteOfQuartal(aQuartal);
    // A list whose doctors cannot be read marks nobody.
    if (liste && liste->LoadBlob(this, QStringLiteral("1")))
        Netzbestandsliste = liste;
    TvSearchEditPatient->update();
}

// The first number found in the list decides: for "A;B" with only B enrolled, A is passed over and
// B gives the mark. Green means that the enrolling practice is one of the clients here, red that
// it is another. Netzbestandsliste must not be null, so both callers test it.
int TfrmAddOn::rosterImageIndex(const QString& eGKs) const {
    for (const QString& eGK : eGKs.split(u';', Qt::SkipEmptyParts)) {
        TNBL_Patient* patient = nullptr;
        TNBL_BSNRLANR* arzt = nullptr;
        if (Netzbestandsliste->NBL_PatientOfeGK(AnsiString(eGK), patient, arzt))
            return Mandanten().MandantOfBSNR(arzt->BSNR()) ? ImageIndexTickGreen : ImageIndexTickRed;
    }
    return ImageIndexNothing;
}

// Marks the picked row by the number in ActiveAddOnPatient, which may come from the store and
// differ from the one in the search grid. Without a roster list the row keeps the picture it has.
void TfrmAddOn::UpdatePatientIcon() {
    const int index = TvSearchEditPatient->ItemIndex();
    const TBinaryGrid* grid = TvSearchEditPatient->BinaryGrid;
    if (index < 0 || !grid || index >= grid->BinaryRows()->Count() || !Netzbestandsliste)
        return;
    grid->BinaryRows()->GetItem(index)->SetImageIndex(
        rosterImageIndex(ActiveAddOnPatient->eGK().toQString()));
    TvSearchEditPatient->update();
}

// Empties the trees without touching the data. SetActions follows because copying, editing and
// deleting depend on the rows just removed.
void TfrmAddOn::clearTrees() {
    for (TVirtualStringTree* tv : {TvQuartale, TvDiagnosen, TvZiffern})
        tv->Clear();
    SetActions();
}

void TfrmAddOn::TimerSaveTimer() {
    if (AddOn().Changed)
        saveAddOn();
}

// Writes to the same path from which TimerAfterFormShowTimer loads.
bool TfrmAddOn::saveAddOn() {
    return AddOn().SaveToFile(KorvantaClientManager().GetAddOnBinFile());
}

// Does the last save and stores the layout. The unnamed parameter is left as it came, so this
// handler never keeps the window open.
void TfrmAddOn::formCloseQuery(bool&) {
    TSetFocusedAfterEditLink::SleepTimer();
    if (AddOn().Changed)
        saveAddOn();
    // Runs after the data are saved; the callback adds the one value that the trees' layout does
    // not cover, and FirstShown reads it back.
    SaveFormLayout(*this, {TvQuartale, TvDiagnosen, TvZiffern}, [this](TFileRegistry& Registry) {
        Registry.WriteInteger(QStringLiteral("PanelDiagnosen.Height"), PanelDiagnosen->Height());
    });
}

} // namespace korvanta
