/*
 * Builds and drives a window with two trees: the upper one holds the roster lists, each with the
 * difference list of its quarter as a child row, the lower one the practices, doctors and patients
 * of the list in focus. A focus change in the upper tree restarts a short timer, and its tick
 * fills the lower tree from the list's doctors, which LoadBlob brings into memory for this form.
 * The rows hold bare pointers into the lists, and texts, pictures and sort results are worked out
 * from them on demand. The rows must therefore be gone before the doctors are released.
 * LastSelectedTv says which tree the shared actions refer to, and SetActions must run whenever it,
 * the focus or the selection changes.
 */
#include "billing/NetzbestandslisteFrm.h"

#include "ActionUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "WordLists.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/Netzbestandsliste.h"
#include "billing/NetzbestandslisteFrm_p.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QHash>
#include <QSplitter>
#include <QVBoxLayout>

namespace korvanta {

namespace {

// The mode's text; none for an ordinal outside the four (typed into a patient's cell).
QString modeText(TNBL_ChagedMode Mode) {
    // The type is unsigned and the four modes are 0 to 3, so one upper bound checks the whole
    // range: 3 gives "Abgang", 4 gives an empty text.
    return Mode <= NBL_ChagedModeAbgang ? NBL_ChagedModeToString(Mode) : QString();
}

// 12 in and 5 out give 7; more leaving than joining gives a negative number. Both counts start at
// -1 for "not made yet", so a caller that shows the result has to test them first, as listenText
// does.
int differenz(const TNetzbestandsliste& Liste) {
    return Liste.Zugang() - Liste.Abgang();
}

QString zahl(int Wert) {
    return QString::number(Wert);
}

// "+" Zugang, "-" Abgang and the difference, each right-aligned in four places, for the Courier
// column of a difference list's doctor.
QString differenzText(const TNBL_BSNRLANR& Arzt) {
    // The signs stand before the padding, so they line up from row to row: 12 in and 5 out give "+
    // 12,-   5,   7". A negative difference carries its own minus inside its four places.
    return u'+' + PadLeftChar(u' ', 4, zahl(Arzt.Zugang())) + QStringLiteral(",-") +
           PadLeftChar(u' ', 4, zahl(Arzt.Abgang())) + u',' +
           PadLeftChar(u' ', 4, zahl(Arzt.Zugang() - Arzt.Abgang()));
}

// The cell's text from Make; an exception it raises is reported, and the cell stays empty.
template <class F> void reportedText(QString& Text, F&& Make) {
    // Text is assigned only after Make has returned, so a failure halfway leaves it as the tree
    // passed it in. The exception ends here and does not travel on into the tree's painting.
    try {
        Text = Make();
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TfrmMDINetzbestandsliste.TvListenGetText... ") + ExceptionMessage(e));
    }
}

// A count the list has not made yet (-1: the first quarter has no previous list to compare with)
// shows as an empty cell, not as "-1".
QString gezaehlt(int Wert) {
    // 0 is a real count and shows as "0"; only negative values are blanked.
    return Wert < 0 ? QString() : zahl(Wert);
}

// The column numbers follow the order of the column table in createTvListen, and the sorting there
// uses the same numbers. A column that is moved or inserted has to be changed in all three places.
QString listenText(const TNetzbestandsliste& Liste, TColumnIndex Column) {
    switch (Column) {
    case 0:
        return (Liste.IsDifferenzListe() ? QStringLiteral("Dif ") : QString()) + Liste.DisplayString();
    case 1:
        return zahl(Liste.AnzahlAerzte());
    case 2:
        return gezaehlt(Liste.AnzahlPatienten());
    case 3:
        return gezaehlt(Liste.Zugang());
    case 4:
        return gezaehlt(Liste.Abgang());
    case 5:
        // Both counts are tested on their own, because two unmade counts would give -1 - (-1) = 0
        // and look like a quarter without change.
        return Liste.Zugang() < 0 || Liste.Abgang() < 0 ? QString() : zahl(differenz(Liste));
    default:
        return {};
    }
}

// The column numbers follow the table in createTvAerzte. Practice and doctor rows use columns of
// the same tree for other values, so column 1 is a birth date here and a patient count there.
QString patientText(const TNBL_Patient& Patient, TColumnIndex Column) {
    switch (Column) {
    case 0:
        return Patient.DisplayString();
    case 1:
        return Patient.DisplayGeburtsdatum();
    case 2:
        return Patient.Geschlecht().toQString();
    case 3:
        return Patient.IK_weg().toQString();
    case 4: {
        // The numbers keep their places; the empty places at the end show nothing (",,,,,").
        QString numbers = Patient.KVNRs().toQString();
        // Only commas at the end go: "A1,,B2,,," becomes "A1,,B2", so the gap still shows that the
        // second place is empty. A text of commas alone ends up empty, which also ends the loop.
        while (numbers.endsWith(u','))
            numbers.chop(1);
        return numbers;
    }
    case 5:
        return Patient.DisplayBeginn();
    case 6:
        return Patient.DisplayEnde();
    case 7:
        return modeText(Patient.NBL_ChagedMode());
    default:
        return {};
    }
}

// A new line naming the doctors or patients of the red list that the import left out; none for 0.
QString roteListe(int Anzahl, const char* Einzahl, const char* Mehrzahl) {
    if (Anzahl < 1)
        return {};
    // The leading line break puts the sentence below the cell's text in the hint. OnGetHint of the
    // list tree removes the break again when the cell itself is empty.
    return QStringLiteral("\r\n") +
           CountWithNoun(Anzahl, QString::fromUtf8(Einzahl), QString::fromUtf8(Mehrzahl)) +
           QStringLiteral(" in Roter Liste enthalten und nicht importiert!");
}

} // namespace

// FillTvAerzte sets exactly one of the three pointers in each row, so the first one found decides
// the kind of row. Columns that have no meaning for that kind stay empty.
QString TfrmNetzbestandsliste::aerzteText(const TNBLAerzteRow& Row, TColumnIndex Column) const {
    if (Row.Mandant)
        return Column == 0   ? Row.Mandant->DisplayString().toQString()
               : Column == 1 ? zahl(Row.Summe)
                             : QString();
    if (const TNBL_BSNRLANR* arzt = Row.Arzt) {
        if (Column == 0)
            return arzt->DisplayString();
        // The format follows FAerzteListe, the list the rows were built from, and not the focused
        // list: after a focus change the old rows stay visible until the timer has refilled the
        // tree.
        if (Column == 1)
            return FAerzteListe && FAerzteListe->IsDifferenzListe() ? differenzText(*arzt)
                                                                    : zahl(arzt->NBL_Patienten()->Count());
        return Column == 7 ? modeText(arzt->NBL_ChagedMode()) : QString();
    }
    return Row.Patient ? patientText(*Row.Patient, Column) : QString();
}

// The order of the steps matters: the popup menu is handed to both trees, the trees go into the
// layouts, and the bottom bar takes actions that createActions has to make first.
TfrmNetzbestandsliste::TfrmNetzbestandsliste(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmNetzbestandsliste"));
    SetText(QStringLiteral("Netzbestandslisten"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(900);
    SetClientHeight(560);

    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    GroupBoxMain = CreateGroupBoxMain(*this, QStringLiteral(" Importierte Netzbestandslisten "));
    const auto panel = [this](const char* Name, QWidget* Parent) {
        auto* p = new TPanel(this);
        p->SetName(QLatin1String(Name));
        p->setParent(Parent);
        p->SetBevelOuter(vcl::TBevelCut::bvNone);
        p->SetText(QString());
        return p;
    };
    const auto label = [this](const char* Name, QWidget* Parent) {
        auto* l = new TLabel(this);
        l->SetName(QLatin1String(Name));
        l->setParent(Parent);
        return l;
    };
    MainPanel = panel("MainPanel", GroupBoxMain);
    Splitter1 = new QSplitter(Qt::Vertical, MainPanel);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Without this the user could drag the splitter until one of the two trees is folded away
    // completely.
    Splitter1->setChildrenCollapsible(false);
    PanelTop = panel("PanelTop", Splitter1);
    Panel3 = panel("Panel3", Splitter1);
    // The order of these two calls fixes the indexes that the stretch factors and setSizes use: 0
    // is the list tree, 1 the doctor tree.
    Splitter1->addWidget(PanelTop);
    Splitter1->addWidget(Panel3);
    // The list tree keeps its height when the window grows; the doctor tree takes the rest.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    LabelNetzbestandslisten = label("LabelNetzbestandslisten", PanelTop);
    LabelAerztePatienten = label("LabelAerztePatienten", Panel3);
    createTvListen();
    createTvAerzte();
    // SetActions uses this pointer without a null test, so it needs a tree before the first event
    // can arrive.
    LastSelectedTv = TvListen;

    // MainPanel 10 pixels from the left and 24 from the top of the group box's inside, 20 pixels
    // narrower and 34 lower than it.
    auto* groupLayout = new QVBoxLayout(GroupBoxMain);
    groupLayout->setContentsMargins(10, 24, 10, 10);
    groupLayout->addWidget(MainPanel);
    auto* mainLayout = new QVBoxLayout(MainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(Splitter1);
    for (auto [Panel, Label, Tv] : {std::tuple{PanelTop, LabelNetzbestandslisten, TvListen},
                                    std::tuple{Panel3, LabelAerztePatienten, TvAerzte}}) {
        auto* layout = new QVBoxLayout(Panel);
        layout->setContentsMargins(0, 0, 0, 4);
        layout->setSpacing(4);
        layout->addWidget(Label);
        layout->addWidget(Tv);
    }

    createActions();
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actEdit, actDelete, actClose},
                                                              GroupBoxMain, nullptr, nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);

    TimerFillTvNetzbestandsliste = new TTimer(this);
    TimerFillTvNetzbestandsliste->SetName(QStringLiteral("TimerFillTvNetzbestandsliste"));
    TimerFillTvNetzbestandsliste->SetEnabled(false);
    TimerFillTvNetzbestandsliste->SetInterval(100);
    // The timer would go on ticking, so it switches itself off first and gives one fill per start.
    // During a shutdown no further list is loaded.
    TimerFillTvNetzbestandsliste->SetOnTimer([this](QObject*) {
        TimerFillTvNetzbestandsliste->SetEnabled(false);
        if (!ApplicationManager().WantShutDown())
            FillTvAerzte();
    });

    FormManager().SetDefaultFormDesign(this);
    // Bold is added to the style the labels already have, so their other style flags stay.
    for (TLabel* l : {LabelNetzbestandslisten, LabelAerztePatienten})
        l->Font()->SetStyle(l->Font()->Style() | vcl::TFontStyle::fsBold);
    // The handler does not touch the flag that could refuse the close; formCloseQuery is called
    // without it.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

TfrmNetzbestandsliste::~TfrmNetzbestandsliste() {
    // The rows refer to the lists and their doctors, which the release may free.
    TvAerzte->Clear();
    TvListen->Clear();
    releaseLists();
}

// Sets up the upper tree. Its callbacks get their list through ListeOf, which gives null where
// there is no row, so they test the pointer before they use it.
void TfrmNetzbestandsliste::createTvListen() {
    using namespace vt;
    TvListen = CreateTv(this, QStringLiteral("TvListen"), PanelTop, PopupMenu1);
    TvListen->SetMiscOptions(TvListen->MiscOptions() & ~TVTMiscOptions(TVTMiscOption::toCheckSupport));
    // Without the sibling constraint a selection may span both levels, for example a roster list
    // and the difference list of another quarter.
    TvListen->SetSelectionOptions(TvListen->SelectionOptions() &
                                  ~TVTSelectionOptions(TVTSelectionOption::toSiblingSelectConstraint));
    TvListen->SetNodeDataType<TNBLListenRow>();
    TvListen->SetDragMode(vcl::TDragMode::dmAutomatic);
    TvListen->SetImages(ImageList16x16());
    // The position in this table is the column index that listenText, the hints and the sorting
    // work with. The captions hold umlauts in UTF-8, hence fromUtf8 further down.
    const struct {
        const char* Caption;
        const char* Hint;
        int Width;
    } spalten[] = {{"Quartal", "Quartal", 120}, {"Ärtze", "Ärtze", 70},   {"Patienten", "Patienten", 80},
                   {"Zugang", "Zugang", 70},    {"Abgang", "Abgang", 70}, {"Diff.", "Differenz", 70}};
    for (const auto& s : spalten) {
        // The comparison is between pointers, not texts. As s refers to the table's own entry, it
        // holds only for the first one, so the quarter is left-aligned and the columns with
        // numbers are right-aligned.
        TVirtualTreeColumn* column =
            AddTvColumn(TvListen, QString::fromUtf8(s.Caption), s.Width,
                        s.Caption == spalten[0].Caption ? vcl::TAlignment::taLeftJustify
                                                        : vcl::TAlignment::taRightJustify,
                        0);
        column->SetHint(QString::fromUtf8(s.Hint));
    }
    TVGlobalEventHandler().SetDefaultEvents(
        TvListen, [this] { SetActions(); }, [this](QObject*) { actEditExecute(); }, true, false, true, false,
        true, true, true, true, true, true, true, true, true, nullptr);

    TvListen->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) {
        // A new list is shown a moment later, so that moving through the lists stays quick.
        TimerFillTvNetzbestandsliste->SetEnabled(false);
        // Off and on again starts the 100 ms anew: focus changes at 0, 60 and 120 ms lead to one
        // fill at about 220 ms, for the last list. The headings and actions follow at once through
        // SetActions.
        TimerFillTvNetzbestandsliste->SetEnabled(true);
        SetActions();
    };
    TvListen->OnEnter = [this](QObject*) {
        LastSelectedTv = TvListen;
        SetActions();
    };
    TvListen->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                                 QString& Text) {
        if (const TNetzbestandsliste* liste = ListeOf(Node))
            reportedText(Text, [&] { return listenText(*liste, Column); });
    };
    TvListen->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                 TVTTooltipLineBreakStyle&, QString& HintText) {
        const TNetzbestandsliste* liste = ListeOf(Node);
        if (!liste)
            return;
        // In the first column the hint gives the bare quarter, without the "Dif " that the cell of
        // a difference list shows. The other columns repeat their cell, which helps where a column
        // is too narrow.
        HintText = Column == 0 ? liste->DisplayString() : TvListen->Text(Node, Column);
        if (!liste->IsDifferenzListe()) {
            if (Column == 1)
                HintText += roteListe(liste->AnzahlFireWallAerzte(), "Arzt ist", "Ärzte sind");
            else if (Column == 2)
                HintText += roteListe(liste->AnzahlFireWallPatienten(), "Patient ist", "Patienten sind");
        }
        HintText += SelectedRowsText(TvListen);
        // An empty cell (a count not made yet) opens no blank first line.
        if (HintText.startsWith(QStringLiteral("\r\n")))
            HintText.remove(0, 2);
    };
    TvListen->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind,
                                       TColumnIndex Column, bool&, int& ImageIndex) {
        const TNetzbestandsliste* liste = ListeOf(Node);
        // The picture belongs to the first column only; for other columns and other kinds of
        // picture ImageIndex keeps the value the tree passed in.
        if (!liste || Column != 0 || (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected))
            return;
        ImageIndex = liste->IsDifferenzListe() ? ImageIndexScales : ImageIndexDocuments;
    };
    TvListen->OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                                   TVSTTextType) {
        // The mark covers all columns, as the column is not looked at. A roster list is never
        // struck out, even with Invalid set.
        const TNetzbestandsliste* liste = ListeOf(Node);
        if (liste && liste->IsDifferenzListe() && liste->Invalid())
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsStrikeOut);
    };
    TvListen->OnBeforeItemErase = [this](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                         TColor& ItemColor, TItemEraseAction& EraseAction) {
        // The tree's general row colour comes first and the list's own colouring second, working
        // on the same colour and erase action. The other way round, the general colour could cover
        // the list's own.
        GetTvRowColor(Sender, Node, ItemColor, EraseAction);
        if (const TNetzbestandsliste* liste = ListeOf(Node))
            liste->DrawBackground(ItemColor, EraseAction);
    };
    TvListen->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                      TColumnIndex Column, int& Result) {
        const TNetzbestandsliste* a = ListeOf(Node1);
        const TNetzbestandsliste* b = ListeOf(Node2);
        // Only roster lists are sorted; a difference list stays below its own.
        if (!a || !b || a->IsDifferenzListe() || b->IsDifferenzListe())
            return;
        // The raw values are compared, not the cell texts: as text "10" would come before "9". A
        // count not made yet is -1 and so sorts below a true 0.
        switch (Column) {
        case 0:
            Result = VergleicheWert(a->Quartal(), b->Quartal());
            break;
        case 1:
            Result = VergleicheWert(a->AnzahlAerzte(), b->AnzahlAerzte());
            break;
        case 2:
            Result = VergleicheWert(a->AnzahlPatienten(), b->AnzahlPatienten());
            break;
        case 3:
            Result = VergleicheWert(a->Zugang(), b->Zugang());
            break;
        case 4:
            Result = VergleicheWert(a->Abgang(), b->Abgang());
            break;
        case 5:
            Result = VergleicheWert(differenz(*a), differenz(*b));
            break;
        default:
            break;
        }
    };
    // The lists themselves are not edited in place.
    TvListen->OnEditing = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = false;
    };
    TvListen->OnDragAllowed = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        const TNetzbestandsliste* liste = ListeOf(Node);
        // Several selected rows cannot be dragged, because the handlers below work with a single
        // row, the focused one.
        Allowed = TvListen->SelectedCount() == 1 && liste && !liste->IsDifferenzListe();
    };
    TvListen->OnDragOver = [this](TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState,
                                  vcl::TDragState, QPoint, vt::TDropMode, int&, bool& Accept) {
        // The drag itself does not carry the row: this check and the drop both take the focused
        // row as the dragged one, so the focus must not be moved in between. Drags from other
        // controls are turned down by the comparison of Source.
        Accept = Source == TvListen && CanDropListe(TvListen->FocusedNode(), Sender->DropTargetNode());
    };
    TvListen->OnDragDrop = [this](TBaseVirtualTree* Sender, QObject* Source, const QMimeData*,
                                  const QStringList&, vcl::TShiftState, QPoint, int&, vt::TDropMode) {
        if (Source == TvListen)
            MoveListe(TvListen->FocusedNode(), Sender->DropTargetNode());
    };
}

// Sets up the lower tree. One row type serves practices, doctors and patients, so each callback
// that depends on the kind first looks at which pointer of the row is set.
void TfrmNetzbestandsliste::createTvAerzte() {
    using namespace vt;
    TvAerzte = CreateTv(this, QStringLiteral("TvAerzte"), Panel3, PopupMenu1);
    TvAerzte->SetMiscOptions(TvAerzte->MiscOptions() & ~TVTMiscOptions(TVTMiscOption::toCheckSupport));
    TvAerzte->SetSelectionOptions(TvAerzte->SelectionOptions() &
                                  ~TVTSelectionOptions(TVTSelectionOption::toSiblingSelectConstraint));
    TvAerzte->SetNodeDataType<TNBLAerzteRow>();
    TvAerzte->SetImages(ImageList16x16());
    // The position is the column index used by aerzteText, patientText and the callbacks below.
    // Some of them name columns by number, such as 6 for the end date, which is not edited, and 7
    // for the change.
    const struct {
        const char* Caption;
        const char* Hint;
        int Width;
    } spalten[] = {{"Arzt/Patient", "Arzt/Patient", 220},
                   {"Anz./Geb.-Datum", "Anzahl Patienten / Geburtsdatum", 130},
                   {"Geschlecht", "BAAS/Geschlecht", 80},
                   {"IK", "IK", 90},
                   {"Versichertennummern", "Versichertennummern", 160},
                   {"Beginn", "Beginn", 80},
                   {"Ende", "Ende", 80},
                   {"Änderung", "Änderung", 100}};
    for (const auto& s : spalten)
        AddTvColumn(TvAerzte, QString::fromUtf8(s.Caption), s.Width, vcl::TAlignment::taLeftJustify, 0)
            ->SetHint(QString::fromUtf8(s.Hint));
    TVGlobalEventHandler().SetDefaultEvents(
        TvAerzte, [this] { SetActions(); }, [this](QObject*) { actEditExecute(); }, true, false, true, true,
        true, true, true, true, true, true, true, true, true, nullptr);

    TvAerzte->OnEnter = [this](QObject*) {
        LastSelectedTv = TvAerzte;
        SetActions();
    };
    TvAerzte->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                                 QString& Text) {
        reportedText(Text, [&] { return aerzteText(*TvAerzte->GetNodeData<TNBLAerzteRow>(Node), Column); });
    };
    TvAerzte->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                 TVTTooltipLineBreakStyle&, QString& HintText) {
        const TNBLAerzteRow& row = *TvAerzte->GetNodeData<TNBLAerzteRow>(Node);
        // A practice row has only a name and a sum, so there is nothing to show in its further
        // columns.
        if (row.Mandant && Column > 1)
            return;
        HintText = row.Arzt && Column == 0 ? row.Arzt->DisplayHint() : TvAerzte->Text(Node, Column);
        if ((row.Mandant || row.Arzt) && Column == 1 && TvAerzte->SelectedCount() > 1) {
            // Each selected practice or doctor row adds the number it stands for, while patient
            // rows add nothing: two doctors with 120 and 80 patients give "Summe der 2 markierten
            // Zeilen = 200".
            int summe = 0;
            for (PVirtualNode n = TvAerzte->GetFirstSelected(); n; n = TvAerzte->GetNextSelected(n)) {
                const TNBLAerzteRow& selected = *TvAerzte->GetNodeData<TNBLAerzteRow>(n);
                if (selected.Mandant)
                    summe += selected.Summe;
                else if (selected.Arzt)
                    summe += selected.Arzt->NBL_Patienten()->Count();
            }
            HintText += QStringLiteral("\r\nSumme der ") + zahl(TvAerzte->SelectedCount()) +
                        QStringLiteral(" markierten Zeilen = ") + zahl(summe);
        }
        HintText += SelectedRowsText(TvAerzte);
    };
    TvAerzte->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind,
                                       TColumnIndex Column, bool&, int& ImageIndex) {
        if (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected)
            return;
        const TNBLAerzteRow& row = *TvAerzte->GetNodeData<TNBLAerzteRow>(Node);
        if (Column == 0)
            ImageIndex = row.Mandant   ? ImageIndexOfficeBuilding
                         : row.Arzt    ? ImageIndexDoctor
                         : row.Patient ? ImageIndexPatient
                                       : -1;
        else if (Column == 7 && row.Arzt)
            ImageIndex = ImageIndexOfNBL_ChagedMode(row.Arzt->NBL_ChagedMode());
        else if (Column == 7 && row.Patient)
            ImageIndex = ImageIndexOfNBL_ChagedMode(row.Patient->NBL_ChagedMode());
    };
    TvAerzte->OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                   TVSTTextType) {
        const TNBLAerzteRow& row = *TvAerzte->GetNodeData<TNBLAerzteRow>(Node);
        // Practices and doctors are set off in bold in the first column, which leaves the patients
        // below them in normal type.
        if (Column == 0 && (row.Mandant || row.Arzt))
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
        // The three counts of a difference list's doctor line up in a fixed-width face.
        if (Column == 1 && row.Arzt && FAerzteListe && FAerzteListe->IsDifferenzListe())
            Canvas.Font()->SetName(QStringLiteral("Courier New"));
    };
    TvAerzte->OnBeforeItemErase = [this](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                         TColor& ItemColor, TItemEraseAction& EraseAction) {
        GetTvRowColor(Sender, Node, ItemColor, EraseAction);
        const TNBLAerzteRow& row = *TvAerzte->GetNodeData<TNBLAerzteRow>(Node);
        if (row.Arzt)
            row.Arzt->DrawBackground(ItemColor, EraseAction);
        else if (row.Patient)
            row.Patient->DrawBackground(ItemColor, EraseAction);
    };
    TvAerzte->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                      TColumnIndex Column, int& Result) {
        const TNBLAerzteRow& a = *TvAerzte->GetNodeData<TNBLAerzteRow>(Node1);
        const TNBLAerzteRow& b = *TvAerzte->GetNodeData<TNBLAerzteRow>(Node2);
        const auto text = [&](PVirtualNode N1, PVirtualNode N2) {
            return VergleicheText(TvAerzte->Text(N1, Column), TvAerzte->Text(N2, Column));
        };
        // Only rows of the same kind are compared; for a mixed pair Result stays as the tree set
        // it. Columns without a comparison for practices or doctors leave it alone as well.
        if (a.Mandant && b.Mandant) {
            if (Column == 0)
                Result = text(Node1, Node2);
            else if (Column == 1)
                Result = VergleicheWert(a.Summe, b.Summe);
        } else if (a.Arzt && b.Arzt) {
            if (Column == 0)
                Result = text(Node1, Node2);
            else if (Column == 1)
                Result = VergleicheWert(a.Arzt->NBL_Patienten()->Count(), b.Arzt->NBL_Patienten()->Count());
        } else if (a.Patient && b.Patient) {
            const TNBL_Patient& p = *a.Patient;
            const TNBL_Patient& q = *b.Patient;
            // Dates are compared as numbers, because their display text would sort by its first
            // characters and not by time. The change sorts by its ordinal: unknown, unchanged,
            // Zugang, Abgang. The remaining columns sort by the text they show.
            switch (Column) {
            case 1:
                Result = VergleicheWert(p.Geburtsdatum(), q.Geburtsdatum());
                break;
            case 5:
                Result = VergleicheWert(p.Beginn(), q.Beginn());
                break;
            case 6:
                Result = VergleicheWert(p.Ende_weg(), q.Ende_weg());
                break;
            case 7:
                Result = VergleicheWert(int(p.NBL_ChagedMode()), int(q.NBL_ChagedMode()));
                break;
            default:
                Result = text(Node1, Node2);
                break;
            }
        }
    };
    TvAerzte->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        // PatientOf gives null for practice and doctor rows, so those are never edited in place;
        // of a patient, every column but the end date is.
        Allowed = PatientOf(Node) && Column != 6;
    };
    TvAerzte->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                 const QString& Text) {
        // The typed text goes to the patient object and not into the row. The cell reads it back
        // through OnGetText when it is next drawn.
        if (TNBL_Patient* patient = PatientOf(Node))
            setPatientCell(*patient, Column, Text);
    };
}

// Must run before anything that can lead to SetActions, which sets the state of all six actions
// without a null test. The action list is made first because each action is created into it.
void TfrmNetzbestandsliste::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, false, -1);
    actEdit = manager.CreateEditAction(
        this, ActionList1, [this](QObject*) { actEditExecute(); }, {}, true, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    actF6 = manager.CreateMarkedAction(this, ActionList1, [this](QObject*) { actF6Execute(); });
    actColor = manager.CreateColorAction(this, ActionList1, [this](QObject*) { actColorExecute(); });
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
}

// The order counts: the stored layout is read before the trees are filled, sorting needs the rows,
// and the first row is selected after the sort so that it is the one shown on top.
void TfrmNetzbestandsliste::FirstShown() {
    // The reads share one try block, so the first that fails also skips those after it, the panel
    // height included.
    try {
        TFileRegistry registry(this, true, true);
        registry.LoadVirtualStringTreeEx(TvListen, ColumnWidths(TvListen));
        registry.LoadVirtualStringTreeEx(TvAerzte, ColumnWidths(TvAerzte));
        setPanelTopHeight(registry.ReadInteger(QLatin1String(PanelTopHeightKey), DefaultPanelTopHeight));
    } catch (const std::exception&) {
        // Unreadable settings leave the rest as designed.
    }
    if (Options().ShowTvBackgroundPictures())
        for (TVirtualStringTree* tv : {TvListen, TvAerzte})
            LoadTvBackground(tv, QStringLiteral("TvDefault"));
    FillTvListen();
    RestoreTvSubSort(TvListen);
    SelectFirstNode(TvListen);
    SetActions();
}

void TfrmNetzbestandsliste::setPanelTopHeight(int Height) {
    // Needs the splitter's real height, which is why the stored value is applied when the form is
    // first shown and not in the constructor. With 500 pixels and a handle of 5, a height of 200
    // leaves 295 for the lower part. A height of 600 would leave less than nothing; the lower part
    // then gets 1, since QSplitter hides a part of size 0.
    const int total = Splitter1->height() - Splitter1->handleWidth();
    Splitter1->setSizes({Height, std::max(1, total - Height)});
}

// Accepts null, so callers can pass FocusedNode or a drop target unchecked. The list belongs to
// its collection; the row only points to it.
TNetzbestandsliste* TfrmNetzbestandsliste::ListeOf(PVirtualNode Node) const {
    return Node ? TvListen->GetNodeData<TNBLListenRow>(Node)->Liste : nullptr;
}

// This and the next two also give null when the row is of another kind, so they serve as a test
// for the kind of row as well.
TMandant* TfrmNetzbestandsliste::MandantOf(PVirtualNode Node) const {
    return Node ? TvAerzte->GetNodeData<TNBLAerzteRow>(Node)->Mandant : nullptr;
}

TNBL_BSNRLANR* TfrmNetzbestandsliste::ArztOf(PVirtualNode Node) const {
    return Node ? TvAerzte->GetNodeData<TNBLAerzteRow>(Node)->Arzt : nullptr;
}

TNBL_Patient* TfrmNetzbestandsliste::PatientOf(PVirtualNode Node) const {
    return Node ? TvAerzte->GetNodeData<TNBLAerzteRow>(Node)->Patient : nullptr;
}

// Rebuilds the upper tree from both collections. Only roster lists make top rows; a difference
// list appears as the child of a roster list of its quarter, so one without such a list gets no
// row. The rows keep pointers, so the tree has to be filled again after a list was removed from
// either collection.
void TfrmNetzbestandsliste::FillTvListen() {
    TvListen->BeginUpdate();
    TvListen->Clear();
    TNetzbestandslisten& listen = Netzbestandslisten();
    for (int i = 0; i < listen.Count(); ++i) {
        TNetzbestandsliste* liste = listen.Items(i);
        PVirtualNode row = TvListen->AddChild(nullptr);
        TvListen->GetNodeData<TNBLListenRow>(row)->Liste = liste;
        // The match is by calendar quarter and not by equal dates, so the two lists may store
        // different days of the same quarter.
        if (TNetzbestandsliste* differenz =
                NetzbestandsDifferenzlisten().NetzbestandslisteOfQuartal(liste->Quartal()))
            TvListen->GetNodeData<TNBLListenRow>(TvListen->AddChild(row))->Liste = differenz;
    }
    TvListen->FullExpand();
    TvListen->EndUpdate();
}

void TfrmNetzbestandsliste::FillTvAerzte() {
    // The old rows go first, as they point to doctors of the list shown before. From here on
    // FAerzteListe names the list of the rows; with no row in focus it is null and the tree stays
    // empty.
    TvAerzte->Clear();
    FAerzteListe = ListeOf(TvListen->FocusedNode());
    TNetzbestandsliste* liste = FAerzteListe;
    if (!liste) {
        SetActions();
        return;
    }
    // The doctors are in memory only while a user holds them. The hold is not given back at the
    // end of this method because the new rows point to these doctors; releaseLists does that for
    // the form.
    liste->LoadBlob(this, QStringLiteral("1"));
    // Counts from the doctors, so it has to follow LoadBlob. The new numbers belong to cells of
    // the upper tree, which is why that tree is repainted at the end too.
    liste->CalcServiceProperties();
    ShowHourglass();
    const TNBL_BSNRLANRs& aerzte = *liste->NBL_BSNRLANRs();
    const QString fortschritt = QStringLiteral("Patienten einlesen");
    ProgressManager().Run(this, 0, aerzte.Count(), fortschritt);
    TvAerzte->BeginUpdate();
    // Finds the row of a practice already met, so that doctors of one practice come together even
    // when they are apart in the list: practices A, B, A give two practice rows, with the third
    // doctor under the first.
    QHash<const TMandant*, PVirtualNode> praxen;
    for (int i = 0; i < aerzte.Count(); ++i) {
        ProgressManager().Change(this, 0, aerzte.Count(), i, fortschritt);
        TNBL_BSNRLANR* arzt = aerzte.Items(i);
        // Doctors of practices that are no tenant of this installation are not shown.
        TMandant* mandant = Mandanten().MandantOfBSNR(arzt->BSNR());
        if (!mandant)
            continue;
        // A practice not met before is entered with a null row, which the next test recognises,
        // and the assignment through the reference stores the new row in the hash. The reference
        // must not outlive this pass of the loop, since a later entry may move the hash's
        // contents.
        PVirtualNode& praxis = praxen[mandant];
        if (!praxis) {
            praxis = TvAerzte->AddChild(nullptr);
            TvAerzte->GetNodeData<TNBLAerzteRow>(praxis)->Mandant = mandant;
        }
        PVirtualNode arztRow = TvAerzte->AddChild(praxis);
        TvAerzte->GetNodeData<TNBLAerzteRow>(arztRow)->Arzt = arzt;
        TNBL_Patienten& patienten = *arzt->NBL_Patienten();
        // The practice's sum grows with each of its doctors: 120 and then 80 patients make 200.
        // Doctors skipped above are in no sum, so the sums together can be below the number of
        // patients in the upper tree.
        TvAerzte->GetNodeData<TNBLAerzteRow>(praxis)->Summe += patienten.Count();
        for (int p = 0; p < patienten.Count(); ++p) {
            TNBL_Patient* patient = patienten.Items(p);
            // The result depends on the quarter of the list shown and not on today's date, so it
            // is worked out again at each fill.
            patient->CalcCanBAA(liste->Quartal());
            TvAerzte->GetNodeData<TNBLAerzteRow>(TvAerzte->AddChild(arztRow))->Patient = patient;
        }
        // Only the practice is opened, so the doctors are visible at once while their patients
        // stay folded. It follows the adding of the doctor, so there is a child to show.
        TvAerzte->SetExpanded(praxis, true);
    }
    TvAerzte->EndUpdate();
    // Sorting comes after all rows are in and before the selection below, so that the row selected
    // is the first in the sorted order.
    RestoreTvSubSort(TvAerzte);
    ShowDefaultCursor();
    ProgressManager().Stop(this);
    TvAerzte->viewport()->update();
    TvListen->viewport()->update();
    SelectFirstNode(TvAerzte);
    SetActions();
}

void TfrmNetzbestandsliste::updateHeadings() {
    SetText(QStringLiteral("Netzbestandslisten"));
    LabelNetzbestandslisten->SetText(Gw(ApplicationLanguages(), 92) + u':');
    // The heading follows the focused list at once, while the rows below it follow only after the
    // timer's delay. With no list in focus the quarter is left out and the rest of the heading
    // stays.
    const TNetzbestandsliste* liste = ListeOf(TvListen->FocusedNode());
    LabelAerztePatienten->SetText(QStringLiteral("Ärzte/Patienten aus ") +
                                  (liste ? liste->DisplayString() : QString()) + u':');
}

void TfrmNetzbestandsliste::SetActions() {
    TVirtualStringTree* tv = LastSelectedTv;
    PVirtualNode focused = tv->FocusedNode();
    const int selected = tv->SelectedCount();
    // A new entry needs a doctor or patient in focus to belong to; a practice row or the list tree
    // offers none.
    actNew->SetEnabled(tv == TvAerzte && (ArztOf(focused) || PatientOf(focused)));
    // Editing works on a single row; deleting, marking and colouring also take several.
    actEdit->SetEnabled(selected == 1);
    actDelete->SetEnabled(selected >= 1);
    actF6->SetEnabled(selected >= 1);
    actColor->SetEnabled(selected >= 1);
    actClose->SetEnabled(true);
    updateHeadings();
}

void TfrmNetzbestandsliste::popupMenu1Popup() {
    // The menu is built afresh at each opening, since its entries depend on the control it was
    // opened over. Without the clearing they would pile up.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    auto* tv = qobject_cast<TVirtualStringTree*>(PopupMenu1->PopupComponent());
    // While a cell is being edited the menu stays empty, so no action can change or delete the row
    // under the open editor.
    if (tv && tv->IsEditing())
        return;
    const auto add = [this](TAction* Action) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, {});
    };
    if (tv == TvListen || tv == TvAerzte) {
        // The menu may open over a tree that was not the last one entered. The tree is therefore
        // switched and the actions are set for it before they are added to the menu.
        LastSelectedTv = tv;
        SetActions();
        add(actNew);
        add(actEdit);
        add(actDelete);
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
        add(actF6);
        add(actColor);
        // The extras come between two separators of their own.
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    }
    add(actClose);
}

// Gives up the form's hold on the lists. The trees have to be cleared before, as the destructor
// does, because the doctors their rows point to may be freed here.
void TfrmNetzbestandsliste::releaseLists() {
    // A second call does nothing, so the destructor can call this even when the release has
    // already taken place.
    if (FReleased)
        return;
    FReleased = true;
    // The timer stops before the release; a tick still pending would otherwise load a list again
    // after the hold was given up.
    TimerFillTvNetzbestandsliste->SetEnabled(false);
    FAerzteListe = nullptr;
    ReleaseNetzbestandslisten(this);
}

} // namespace korvanta
