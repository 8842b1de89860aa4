/*
 * Edits a patient's master data and insurance cards, shows which practices treat the patient, and
 * sends the request to register the own practice. The fields and the card tree work directly on
 * TransferPatient, and take writes that object to the database. If patient management is on,
 * CreateControls also builds the second page and starts a timer; the timer fetches the patient's
 * networks and practices, and ShowPatientParticipants turns the answer into rows and adds missing
 * entries to TransferPatient. The network rows point into FParticipantsAnswer, so the tree must be
 * cleared or deleted before that answer is replaced or freed.
 */
#include "EditPatientFrm.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "DynControlsUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "ImageListTables.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "TVJobs.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "TransferPatient.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaDebugDump.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/KorvantaXMLManager.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"
#include "transfer/KorvantaSycRequestManager.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"
#include "xml/XMLLib.h"

#include <QFile>
#include <QPointer>

namespace korvanta {

namespace {

constexpr int EditPatientMargin = 20;
// Milliseconds, as QTimer counts: half a second between building the practice tree and the
// blocking request.
constexpr int EditPatientParticipantsInterval = 500;

// A card row refers to one card of the patient's list.
struct TEditPatientCardRow {
    // Not owned. DeleteObject sets it to null before the card is destroyed, and the handlers read
    // null as a row without a card.
    TTransferInsuranceItem* Card = nullptr;
};

// A network row (Network set) or a practice row under it (Participant and its dates).
struct TEditPatientParticipantRow {
    // Points into FParticipantsAnswer and is valid only as long as that answer lives. A set
    // Network is also what tells a network row from a practice row.
    TTransferNetwork* Network = nullptr;
    // Belongs to the participant directory, not to the answer, so it can vanish while the row is
    // on screen. The row then shows empty cells.
    QPointer<TKorvantaParticipant> Participant;
    // The dates belong to the practice's membership in the parent row's network, so the same
    // practice can show different dates under two networks.
    double EnterDate = 0;
    double ExitDate = 0;
};

// The card columns: caption (also the hint), width and the card's property.
struct TEditPatientCardColumn {
    const char* Caption;
    int Width;
    // Looked up by name at run time, so it must be spelled as the card declares it; the caption is
    // free to differ, as with "Gültigkeit" and "BisDatumderGueltigkeit".
    const char* Property;
};
// The position in this table is the column index in the tree. Headers, cell texts and
// EditPatientCardDateColumn all rely on it, so a new column needs only a line here, plus a new
// date index if it goes in front of "Geburtsdatum".
constexpr TEditPatientCardColumn EditPatientCardColumns[] = {
    {"Versichertennummer", 100, "Versichertennummer"},
    {"Titel", 50, "Titel"},
    {"Vorname", 80, "Vorname"},
    {"Nachname", 100, "Nachname"},
    {"Zusatz", 80, "Zusatz"},
    {"Geburtsdatum", 80, "Geburtsdatum"},
    {"Strasse", 80, "Strasse"},
    {"Plz", 40, "Plz"},
    {"Ort", 100, "Ort"},
    {"Kassenname", 100, "KassenName"},
    {"VKNR", 40, "VKNR"},
    {"IK", 50, "IK"},
    {"Versichertenstatus", 30, "VersichertenStatus"},
    {"Statusergänzung", 30, "Statusergaenzung"},
    {"Gültigkeit", 60, "BisDatumderGueltigkeit"},
    {"Einlesedatum", 80, "KVKEinlesedatum"},
};
// Counted from 0: Versichertennummer 0, Titel 1, Vorname 2, Nachname 3, Zusatz 4, Geburtsdatum 5.
constexpr TColumnIndex EditPatientCardDateColumn = 5;

const AnsiString EditPatientDateFormat("dd/mm/yyyy");
// In this format nn stands for the minutes, while mm is the month.
const AnsiString EditPatientHintDateFormat("dd/mm/yyyy hh:nn");

int editPatientImage(const char* FileName) {
    return ImageListTable16x16().IndexOf(QLatin1String(FileName));
}

void editPatientBoldFirstColumn(TCanvas& Canvas, TColumnIndex Column) {
    if (Column <= 0)
        Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
}

// The patient's registration with the participant, by ParticipantID; null for none.
TTransferParticipant* editPatientEntryOf(const TTransferParticipants& List, const AnsiString& ParticipantID) {
    // The first match wins. actRegisterPatientExecute searches on its own, because there the last
    // match counts and every match has its networks ticked.
    for (int i = 0; i < List.Count(); ++i) {
        if (List.Items(i)->ParticipantID() == ParticipantID)
            return List.Items(i);
    }
    return nullptr;
}

} // namespace

TfrmEditPatient::TfrmEditPatient(ComponentCore* AOwner)
    : TfrmEditFrame(AOwner, QStringLiteral("frmEditPatient"), QSize(583, 526)) {
    CancelsTreeEditFirst = true;
    TimerFillParticipants = new QTimer(this);
    TimerFillParticipants->setObjectName(QStringLiteral("TimerFillParticipants"));
    TimerFillParticipants->setInterval(EditPatientParticipantsInterval);
    connect(TimerFillParticipants, &QTimer::timeout, this, [this] {
        // Stopped before the request, which runs the event loop while it waits: a timer still
        // running would fire again during the wait and start a second request inside the first.
        TimerFillParticipants->stop();
        FillTvParticipants();
    });

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(this);
    TabSheetStammdaten =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetStammdaten"), QStringLiteral("Stammdaten"));
    TabSheetRegistrierung = AddTabSheet(this, PageControl1, QStringLiteral("TabSheetRegistrierung"),
                                        QStringLiteral("Registrierung"));
    // The two registration buttons depend on the active page, so each page change has to work out
    // the actions again.
    PageControl1->OnChange = [this](QObject*) { SetActions(); };

    CreateListActions();
    actRegisterPatient = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Registrieren"),
        QStringLiteral("Ihre Institution dem patientenbezogenen Arztnetz hinzufügen"), 0,
        editPatientImage("contract.png"), [this](QObject*) { actRegisterPatientExecute(); }, nullptr,
        QStringLiteral("actRegisterPatient"), true, true);
    // Removing the institution needs a request the server does not offer yet: shown, no effect.
    actUnRegisterPatient = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Registrierung löschen"),
        QStringLiteral("Ihre Institution aus dem patientenbezogenen Arztnetz entfernen"), 0,
        editPatientImage("Delete.png"), [](QObject*) {}, nullptr, QStringLiteral("actUnRegisterPatient"),
        true, true);
    // New, edit and delete are left out of this bar; the card tree offers them in its popup menu.
    CreateBottomBar({actRegisterPatient, actUnRegisterPatient, actCancel, actTake}, PageControl1);
}

// FParticipantsAnswer is a member and is destroyed right after this body, whereas child widgets go
// only later, in the QObject base destructor. Without the delete the tree would outlive the
// objects its rows point at. If the page was not built, the pointer is null and delete does
// nothing.
TfrmEditPatient::~TfrmEditPatient() {
    // Its rows point into the answer: the tree goes first.
    delete TvDynParticipants;
}

bool TfrmEditPatient::usePatientManagement() const {
    return Options().UsePatientManagement();
}

// A directory set from outside takes precedence over the connector's. Null if there is neither;
// ShowPatientParticipants then treats each practice as unknown, and registration stops with a
// message.
TKorvantaParticipants* TfrmEditPatient::participantDirectory() const {
    if (ParticipantDirectory)
        return ParticipantDirectory;
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    return connector ? connector->KorvantaParticipants() : nullptr;
}

// Same order of choice as for the participants. With null, the network rows keep the name from the
// answer or fall back to the network's id.
TKorvantaNetworks* TfrmEditPatient::networkDirectory() const {
    if (NetworkDirectory)
        return NetworkDirectory;
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    return connector ? connector->KorvantaNetworks() : nullptr;
}

void TfrmEditPatient::CreateControls() {
    ClearControls();
    // The methods take a null tree as "not built", so both pointers are reset along with the
    // controls. The answer is dropped last, after the rows that point into it.
    TvDynChipCards = nullptr;
    TvDynParticipants = nullptr;
    FParticipantsAnswer.reset();
    if (!TransferPatient)
        return;

    TDynRoundPanel* panel = CreateRoundPanel(TabSheetStammdaten);
    // The rows are tied to TransferPatient itself, not to a copy: typed values change the opener's
    // object before take, and StoreChanges and UpdateCaption read them from there.
    TFieldRows rows(*this, TransferPatient, panel);
    rows.Edit(QStringLiteral("Anrede:"), "Anrede", 60);
    rows.Edit(QStringLiteral("Titel:"), "Titel", 60);
    rows.NextRow();
    rows.Edit(QStringLiteral("Vorname:"), "Vorname", 100);
    rows.Edit(QStringLiteral("Nachname:"), "Nachname", -EditPatientMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("Zusatz:"), "Zusatz", 100);
    rows.Date(QStringLiteral("Geburtsdatum:"), "Geburtsdatum", TransferPatient->Geburtsdatum(), 80);
    rows.Edit(QStringLiteral("Geschlecht:"), "Geschlecht", 60);
    rows.NextRow();
    rows.Edit(QStringLiteral("Pat-.Nr.:"), "AISID", 60);
    rows.Edit(QStringLiteral("Korvanta-ID:"), "KorvantaID", -EditPatientMargin);
    rows.NextRow();
    TvDynChipCards =
        AddDynVirtualStringTree(this, FirstLeft, rows.Top(), -EditPatientMargin, -EditPatientMargin, true,
                                true, QStringLiteral("Versicherungen:"), panel);
    // Needs TvDynChipCards to be set already, since the handlers and the first fill go through
    // that member.
    initChipCardsTree();

    const bool management = usePatientManagement();
    TabSheetRegistrierung->SetTabVisible(management);
    // Leaving here keeps TvDynParticipants null. That alone switches off the rest of the page: no
    // timer is started, no request is sent, and SetActions hides the registration buttons. The
    // first page is activated so that the hidden one cannot stay in front.
    if (!management) {
        PageControl1->SetActivePage(TabSheetStammdaten);
        return;
    }
    TDynRoundPanel* registration = CreateRoundPanel(TabSheetRegistrierung);
    TvDynParticipants =
        AddDynVirtualStringTree(this, FirstLeft, RowTop(0), -EditPatientMargin, -EditPatientMargin, true,
                                true, QStringLiteral("Behandler dieses Patienten:"), registration);
    // Last step, because it starts the timer for the request.
    initParticipantsTree();
}

void TfrmEditPatient::initChipCardsTree() {
    TDynVirtualStringTree* tv = TvDynChipCards;
    // The row type has to be known before fillTvChipCards adds nodes and writes to their data.
    tv->SetNodeDataType<TEditPatientCardRow>();
    std::vector<TTreeColumn> columns;
    for (const TEditPatientCardColumn& column : EditPatientCardColumns)
        columns.push_back({column.Caption, column.Width});
    InitialisizeDynVirtualStringTree(tv, QStringLiteral("TvDynAddresses"), QStringLiteral("TvChipCards"),
                                     columns, EditPatientMargin);
    tv->OnGetText = [tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        const TTransferInsuranceItem* card = tv->GetNodeData<TEditPatientCardRow>(Node)->Card;
        // The index is checked at both ends because it goes straight into EditPatientCardColumns
        // below.
        if (!card || Column < 0 || Column >= TColumnIndex(std::size(EditPatientCardColumns)))
            return;
        CellText = Column == EditPatientCardDateColumn
                       ? FormatDateTimeOrEmpty(AnsiString(), card->Geburtsdatum())
                       : PropManager()
                             .GetPropertyStr(card, QLatin1String(EditPatientCardColumns[Column].Property))
                             .toQString();
    };
    tv->OnCompareNodes = [tv](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                              int& Result) {
        // Birth dates compare as numbers, since day-first texts would put 01.12.2000 before
        // 02.01.1950. The subtraction yields -1, 0 or 1: for da = 10 and db = 20 it is 0 - 1 = -1.
        // A row without a card counts as 0 and so comes before any later date.
        if (Column == EditPatientCardDateColumn) {
            const TTransferInsuranceItem* a = tv->GetNodeData<TEditPatientCardRow>(Node1)->Card;
            const TTransferInsuranceItem* b = tv->GetNodeData<TEditPatientCardRow>(Node2)->Card;
            const double da = a ? a->Geburtsdatum() : 0;
            const double db = b ? b->Geburtsdatum() : 0;
            Result = (da > db) - (da < db);
            return;
        }
        Result = tv->Text(Node1, Column).compare(tv->Text(Node2, Column), Qt::CaseInsensitive);
    };
    // Looked up once and captured, because the handler runs again and again while the tree is
    // painted.
    const int image = editPatientImage("id_card.png");
    tv->OnGetImageIndex = [image](TBaseVirtualTree*, PVirtualNode, vt::TVTImageKind Kind, TColumnIndex Column,
                                  bool&, int& ImageIndex) {
        if (Column <= 0 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected))
            ImageIndex = image;
    };
    tv->OnPaintText = [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex Column,
                         vt::TVSTTextType) { editPatientBoldFirstColumn(Canvas, Column); };
    fillTvChipCards();
}

// Rebuilds the rows from the patient's list, needed whenever a card has been added.
// TransferPatient is not checked here: CreateControls builds this tree only with a patient set.
// Ends with the first row selected.
void TfrmEditPatient::fillTvChipCards() {
    TDynVirtualStringTree* tv = TvDynChipCards;
    if (!tv)
        return;
    tv->BeginUpdate();
    tv->Clear();
    const TTransferInsuranceList& cards = *TransferPatient->TransferInsuranceList();
    for (int i = 0; i < cards.Count(); ++i)
        tv->GetNodeData<TEditPatientCardRow>(tv->AddChild(nullptr))->Card = cards.Items(i);
    tv->EndUpdate();
    tv->viewport()->update();
    SelectFirstNode(tv);
    SetActions();
}

void TfrmEditPatient::initParticipantsTree() {
    TDynVirtualStringTree* tv = TvDynParticipants;
    tv->SetNodeDataType<TEditPatientParticipantRow>();
    InitialisizeDynVirtualStringTree(tv, QStringLiteral("TvDynParticipants"),
                                     QStringLiteral("TvParticipants"),
                                     {{"Netzwerk/Behandler", 100},
                                      {"Anschrift", 100},
                                      {"Telefon", 100},
                                      {"Eintritt", 100},
                                      {"Austritt", 100}},
                                     EditPatientMargin);
    // Networks are top-level nodes with practices below them; without this option they would have
    // no expand buttons.
    tv->SetPaintOptions(tv->PaintOptions() | vt::TVTPaintOption::toShowRoot);
    // Shared by cell and hint, which differ only in the date format: the cell shows day, month and
    // year, the hint adds hour and minute. Captured by value, so both handlers outlive this
    // method.
    const auto cellText = [tv](PVirtualNode Node, TColumnIndex Column, const AnsiString& DateFormat) {
        const TEditPatientParticipantRow& row = *tv->GetNodeData<TEditPatientParticipantRow>(Node);
        // Network rows fill only the name and the two date columns; address and phone stay empty.
        // A network without a display name shows its id instead.
        if (row.Network) {
            switch (Column) {
            case 0:
                return row.Network->DisplayString.isEmpty() ? row.Network->KorvantaID().toQString()
                                                            : row.Network->DisplayString.toQString();
            case 3:
                return FormatDateTimeOrEmpty(DateFormat, row.Network->EnterDateTime());
            case 4:
                return FormatDateTimeOrEmpty(DateFormat, row.Network->ExitDateTime());
            default:
                return QString();
            }
        }
        if (!row.Participant)
            return QString();
        switch (Column) {
        case 0:
            return row.Participant->DisplayString().toQString();
        case 1:
            return row.Participant->DisplayAnschrift().toQString();
        case 2:
            return row.Participant->Addresses()->DisplayAllPhones().toQString();
        case 3:
            return FormatDateTimeOrEmpty(DateFormat, row.EnterDate);
        case 4:
            return FormatDateTimeOrEmpty(DateFormat, row.ExitDate);
        default:
            return QString();
        }
    };
    tv->OnGetText = [cellText](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                               QString& CellText) {
        CellText = cellText(Node, Column, EditPatientDateFormat);
    };
    tv->OnGetHint = [tv, cellText](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                   vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        HintText = cellText(Node, Column, EditPatientHintDateFormat) + SelectedRowsText(tv);
    };
    // Only practice rows sort, by name and address; networks keep the server's order.
    tv->OnCompareNodes = [tv](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                              int& Result) {
        // Set first, so that each early return means "equal". That covers pairs with a network,
        // rows whose practice has gone, and the phone and date columns.
        Result = 0;
        const TEditPatientParticipantRow& a = *tv->GetNodeData<TEditPatientParticipantRow>(Node1);
        const TEditPatientParticipantRow& b = *tv->GetNodeData<TEditPatientParticipantRow>(Node2);
        if (a.Network || b.Network || !a.Participant || !b.Participant || Column < 0 || Column > 1)
            return;
        Result = tv->Text(Node1, Column).compare(tv->Text(Node2, Column), Qt::CaseInsensitive);
    };
    const int networkImage = editPatientImage("Network.png");
    const int houseImage = editPatientImage("House.png");
    tv->OnGetImageIndex = [tv, networkImage, houseImage](TBaseVirtualTree*, PVirtualNode Node,
                                                         vt::TVTImageKind Kind, TColumnIndex Column, bool&,
                                                         int& ImageIndex) {
        if (Column <= 0 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected))
            ImageIndex =
                tv->GetNodeData<TEditPatientParticipantRow>(Node)->Network ? networkImage : houseImage;
    };
    tv->OnPaintText = [tv](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                           vt::TVSTTextType) {
        if (tv->GetNodeData<TEditPatientParticipantRow>(Node)->Network)
            editPatientBoldFirstColumn(Canvas, Column);
    };
    // The request blocks: it starts once the window is on screen.
    TimerFillParticipants->start();
}

// Fetches the patient's networks and practices and blocks until the answer or a failure. Without
// patient management, a patient or a Korvanta-ID, it sends nothing and leaves the tree empty.
void TfrmEditPatient::FillTvParticipants() {
    if (!TvDynParticipants)
        return;
    // The order matters: rows first, then the answer they point into.
    TvDynParticipants->Clear();
    FParticipantsAnswer.reset();
    if (!usePatientManagement() || !TransferPatient || TransferPatient->KorvantaID().isEmpty()) {
        SetActions();
        return;
    }
    // The dialog itself may be destroyed during the wait. The check below therefore has to test
    // self before it reads a member.
    const QPointer<TfrmEditPatient> self(this);
    std::unique_ptr<TTransferPatient> answer =
        KorvantaSycRequestManager().SyncPatientParticipants(TransferPatient->KorvantaID());
    // The wait runs the event loop: the window may have lost its tree meanwhile.
    if (!self || !TvDynParticipants || !answer)
        return;
    ShowPatientParticipants(std::move(answer));
}

// Takes ownership of the answer and builds the tree in two passes: the networks as top-level rows
// first, then the practices under each network they belong to. Along the way it adds to
// TransferPatient the networks and practices it lacks; entries already there keep their own dates
// and state.
void TfrmEditPatient::ShowPatientParticipants(std::unique_ptr<TTransferPatient> Answer) {
    TDynVirtualStringTree* tv = TvDynParticipants;
    if (!tv || !TransferPatient || !Answer)
        return;
    tv->BeginUpdate();
    tv->Clear();
    // Only after Clear, because the old rows point into the answer that is freed here.
    FParticipantsAnswer = std::move(Answer);
    const TTransferNetworks& networks = *FParticipantsAnswer->TransferNetworks();
    TKorvantaNetworks* networkList = networkDirectory();
    // Holds the network rows only, so that the search in the second pass need not step over the
    // practice rows added meanwhile.
    std::vector<PVirtualNode> networkRows;
    for (int i = 0; i < networks.Count(); ++i) {
        TTransferNetwork* network = networks.Items(i);
        PVirtualNode node = tv->AddChild(nullptr);
        tv->GetNodeData<TEditPatientParticipantRow>(node)->Network = network;
        networkRows.push_back(node);
        // The name from the local directory replaces the one in the answer; an unknown network
        // keeps what the answer brought.
        if (TKorvantaNetwork* known =
                networkList ? networkList->KorvantaNetworkOfKorvantaID(network->KorvantaID()) : nullptr)
            network->DisplayString = AnsiString(known->DisplayString());
        if (!TransferPatient->TransferNetworks()->TransferNetworkOfKorvantaID(network->KorvantaID())) {
            TTransferNetwork* added = TransferPatient->TransferNetworks()->Add();
            added->SetKorvantaID(network->KorvantaID());
            added->SetEnterDateTime(network->EnterDateTime());
            added->SetExitDateTime(network->ExitDateTime());
            added->SetActive(network->Active());
        }
    }
    const TTransferParticipants& participants = *FParticipantsAnswer->TransferParticipants();
    TKorvantaParticipants* directory = participantDirectory();
    for (int i = 0; i < participants.Count(); ++i) {
        const TTransferParticipant& participant = *participants.Items(i);
        TKorvantaParticipant* known =
            directory ? directory->ParticipantOfKorvantaID(participant.ParticipantID()) : nullptr;
        // A practice missing from the directory has no name or address to show. It is logged and
        // skipped entirely, so it is not added to the patient either.
        if (!known) {
            ProtocolManager().SendToMainThread(
                ptError, QStringLiteral("TfrmEditPatient.FillTvParticipants... unknown Participant-ID! ") +
                             participant.ParticipantID().toQString());
            continue;
        }
        if (!editPatientEntryOf(*TransferPatient->TransferParticipants(), participant.ParticipantID()))
            TransferPatient->TransferParticipants()->Add()->Assign(&participant);
        // A practice gets one row per membership that matches a listed network. With networks N1
        // and N2 in the tree, a practice in both appears twice, once under each; a membership in
        // N3 finds no row and shows nothing.
        const TTransferNetworks& memberships = *participant.TransferNetworks();
        for (int n = 0; n < memberships.Count(); ++n) {
            const TTransferNetwork& membership = *memberships.Items(n);
            for (PVirtualNode networkRow : networkRows) {
                if (tv->GetNodeData<TEditPatientParticipantRow>(networkRow)->Network->KorvantaID() !=
                    membership.KorvantaID())
                    continue;
                TEditPatientParticipantRow& row =
                    *tv->GetNodeData<TEditPatientParticipantRow>(tv->AddChild(networkRow));
                // Name, address and phones come from the directory's object, the dates from the
                // answer's membership.
                row.Participant = known;
                row.EnterDate = membership.EnterDateTime();
                row.ExitDate = membership.ExitDateTime();
            }
        }
    }
    tv->EndUpdate();
    tv->FullExpand();
    SelectFirstNode(tv);
    SetActions();
}

void TfrmEditPatient::UpdateCaption() {
    if (!TransferPatient)
        return;
    // The patient's DBInc goes in brackets at the end, so a value of 17 gives a caption ending in
    // " (17)".
    SetText(QStringLiteral("Patient ") + TransferPatient->DisplayString() + QStringLiteral(" (") +
            QString::number(TransferPatient->DBInc()) + QLatin1Char(')'));
}

// The caption is built from TransferPatient, so the new name must already be in there when this
// runs. Senders that are no TDynEdit give a null cast and are ignored.
void TfrmEditPatient::ControlChanged(QObject* Sender) {
    const auto* edit = qobject_cast<TDynEdit*>(Sender);
    if (edit && (edit->PropName.compare(QLatin1String("Vorname"), Qt::CaseInsensitive) == 0 ||
                 edit->PropName.compare(QLatin1String("Nachname"), Qt::CaseInsensitive) == 0))
        UpdateCaption();
}

bool TfrmEditPatient::StoreChanges() {
    if (!TransferPatient)
        return false;
    TDBEngineBracket bracket(DBEngine());
    if (DBEngine().UpdatePatientOverInc(TransferPatient))
        return true;
    // The store reported its failure; the typed data stay in the window for another try.
    ShellManager().ShowMessage(QStringLiteral("Die Patientendaten konnten nicht gespeichert werden! "
                                              "Einzelheiten stehen im Protokoll."));
    return false;
}

// The tree that the list actions work on. The card tree is the fallback, also if neither tree is
// active; it is null until CreateControls has run with a patient.
TVirtualStringTree* TfrmEditPatient::ListTree() const {
    if (TvDynParticipants && IsActiveTree(TvDynParticipants))
        return TvDynParticipants;
    return TvDynChipCards;
}

// Deletes the card from the database at once, not with take, and removes it from the patient's
// list only if that worked, so that list and store agree. Returns false if the row has no card or
// the store refused.
bool TfrmEditPatient::DeleteObject(PVirtualNode Node) {
    TEditPatientCardRow* row = TvDynChipCards->GetNodeData<TEditPatientCardRow>(Node);
    TTransferInsuranceItem* card = row ? row->Card : nullptr;
    if (!card)
        return false;
    bool deleted = false;
    {
        // The inner block ends the bracket before the message box below can open.
        TDBEngineBracket bracket(DBEngine());
        deleted = DBEngine().DeleteInsurance(card);
    }
    if (!deleted) {
        // The card stays in list and store; the row loses its selection so the loop goes on.
        TvDynChipCards->SetSelected(Node, false);
        ShellManager().ShowMessage(QStringLiteral("Die Versichertendaten konnten nicht gelöscht werden! "
                                                  "Einzelheiten stehen im Protokoll."));
        return false;
    }
    // Nulled before the card is destroyed: the node still exists, and a repaint would otherwise
    // read a dead card. The local pointer is still needed for the index.
    row->Card = nullptr;
    TransferPatient->TransferInsuranceList()->Delete(card->Index());
    actTake->SetEnabled(true);
    return true;
}

void TfrmEditPatient::SetActions() {
    // The base sets the general state first; the lines below override it, so the call must stay at
    // the top.
    TfrmEditFrame::SetActions();
    const bool participantsActive = TvDynParticipants && IsActiveTree(TvDynParticipants);
    if (participantsActive) {
        // New rows can be made only for cards, and NewExecute does nothing while the practice tree
        // is active.
        actNew->SetTmpEnabled(false);
        actNew->UpdateEnableState();
    }
    // Both conditions are needed: the page must be in front, and its tree must exist, which it
    // does not without patient management.
    const bool registration = PageControl1->ActivePage() == TabSheetRegistrierung && TvDynParticipants;
    for (TActionEx* action : {actRegisterPatient, actUnRegisterPatient}) {
        action->SetVisible(registration);
        action->SetTmpEnabled(registration);
        action->UpdateEnableState();
    }
}

void TfrmEditPatient::NewExecute() {
    if (!TransferPatient || !TvDynChipCards || !IsActiveTree(TvDynChipCards) || !ChipCardDialogOpener)
        return;
    TTransferInsuranceList& cards = *TransferPatient->TransferInsuranceList();
    // The card is added before the dialog opens, because the dialog edits an item of the list. Any
    // result other than mrOk takes it out again at the end.
    TTransferInsuranceItem* card = cards.Add();
    if (ChipCardDialogOpener(TransferPatient, card) == mrOk) {
        fillTvChipCards();
        // After the refill, which has just selected the first row.
        SelectLastNode(TvDynChipCards);
        actTake->SetEnabled(true);
        return;
    }
    // The index is asked for only now, as the list may have changed while the dialog was open.
    cards.Delete(card->Index());
}

void TfrmEditPatient::EditExecute() {
    if (ApplicationManager().WantShutDown() || !TvDynChipCards || !IsActiveTree(TvDynChipCards) ||
        !ChipCardDialogOpener)
        return;
    PVirtualNode node = TvDynChipCards->FocusedNode();
    TTransferInsuranceItem* card =
        node ? TvDynChipCards->GetNodeData<TEditPatientCardRow>(node)->Card : nullptr;
    if (!card)
        return;
    if (ChipCardDialogOpener(TransferPatient, card) == mrOk) {
        // The dialog edited the card the row points at, so a repaint shows the new values and the
        // selection is kept.
        TvDynChipCards->viewport()->update();
        actTake->SetEnabled(true);
    }
}

// Builds the menu for the two trees only; for any other component nothing is added here. New and
// delete are offered for cards alone.
void TfrmEditPatient::AddPopupMenuItems(QObject* Component) {
    const bool cards = TvDynChipCards && Component == static_cast<QObject*>(TvDynChipCards);
    const bool participants = TvDynParticipants && Component == static_cast<QObject*>(TvDynParticipants);
    if (!cards && !participants)
        return;
    if (cards) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actNew, QString());
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actEdit, QString());
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actDelete, QString());
    } else {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actEdit, QString());
    }
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
}

// Sends the request to add the default tenant's practice to the patient's networks. Connection,
// insurance data and the practice's directory entry are checked first, each with its own message.
// Then the user picks networks in a dialog, the picks are entered in the patient's registration,
// and the XML is built from the patient and sent. Each failed step ends the method.
void TfrmEditPatient::actRegisterPatientExecute() {
    if (!TransferPatient)
        return;
    if (!KorvantaInterface().Connected()) {
        ShellManager().ShowMessage(QStringLiteral("Es besteht kein Verbindung zu Korvanta!"));
        return;
    }
    if (TransferPatient->TransferInsuranceList()->Count() == 0) {
        ShellManager().ShowMessage(QStringLiteral("Es existieren keine Versichertendaten!"));
        return;
    }
    // Identifies the own practice twice: in the directory, for its memberships, and in the
    // patient's list, for an existing registration.
    const AnsiString ownID = Mandanten().DefaultKorvantaID();
    TKorvantaParticipants* directory = participantDirectory();
    TKorvantaParticipant* own = directory ? directory->ParticipantOfKorvantaID(ownID) : nullptr;
    if (!own) {
        ShellManager().ShowMessage(QStringLiteral("Der Standard-Mandant ist im lokalen System unbekannt!"));
        return;
    }
    // The patient's registration with this practice: the last one listed, its networks marked.
    TTransferParticipants& entries = *TransferPatient->TransferParticipants();
    TTransferParticipant* entry = nullptr;
    for (int i = 0; i < entries.Count(); ++i) {
        if (entries.Items(i)->ParticipantID() != ownID)
            continue;
        entry = entries.Items(i);
        for (int n = 0; n < entry->TransferNetworks()->Count(); ++n)
            entry->TransferNetworks()->Items(n)->Checked = true;
    }
    if (!entry) {
        entry = entries.Add();
        // In a registration KorvantaID is the patient's and ParticipantID the practice's; the
        // search above compares the latter.
        entry->SetKorvantaID(TransferPatient->KorvantaID());
        entry->SetParticipantID(ownID);
    }
    // The dialog runs the event loop, during which the directory may drop this participant. The
    // guard is tested last in the condition, after the dialog has closed, and own is used only
    // after that.
    const QPointer<TKorvantaParticipant> ownGuard(own);
    if (!PatientNetworksDialogOpener || PatientNetworksDialogOpener(TransferPatient, entry, own) != mrOk ||
        !ownGuard)
        return;

    // Read once, so that all networks joined in this request carry the same entry time.
    const double now = ToDateTime(Clock().Now());
    const TKorvantaNetworkItems& memberships = *own->NetworkItems();
    for (int i = 0; i < memberships.Count(); ++i) {
        const TKorvantaNetworkItem& membership = *memberships.Items(i);
        // Say the practice belongs to N1, N2 and N3, the registration already holds N1, and N1 and
        // N3 are ticked. N1 keeps its entry date and is set active, N3 is added with the current
        // time and exit date 0, and N2 is passed over.
        if (!membership.Checked())
            continue;
        TTransferNetwork* network =
            entry->TransferNetworks()->TransferNetworkOfKorvantaID(membership.KorvantaID());
        if (!network) {
            network = entry->TransferNetworks()->Add();
            network->SetKorvantaID(membership.KorvantaID());
            network->DisplayString = AnsiString(membership.DisplayString);
            network->SetEnterDateTime(now);
            network->SetExitDateTime(0);
        }
        network->Checked = true;
        network->SetActive(true);
    }

    AnsiString messageID;
    // Has to come before the sending: the XML is then read from TransferPatient->XMLData(), and
    // messageID is handed on to RegisterPatient with it.
    if (!KorvantaXMLManager().CreateXMLRegisterPatient(TransferPatient, messageID)) {
        ShellManager().ShowMessage(QStringLiteral("Registrierung fehlgeschlagen!"));
        return;
    }
    // A debug copy is written only if the marker file exists. The new GUID in the name gives each
    // request its own file, and XML that does not load is left out without stopping the request.
    if (QFile::exists(ProtocolManager().DebugMarkerFile())) {
        TXMLLib xml;
        if (xml.LoadFromString(TransferPatient->XMLData()))
            SaveMaskedXMLDebugFile(&xml, QStringLiteral("RegisterPatient_") + CreateGUIDHex().toQString());
    }
    // A request the link did not take is no forwarded application.
    if (!KorvantaInterface().RegisterPatient(TransferPatient->XMLData(), messageID)) {
        ShellManager().ShowMessage(QStringLiteral("Registrierung fehlgeschlagen!"));
        return;
    }
    ShellManager().ShowMessage(
        QStringLiteral("Der Antrag auf Registrierung wurde erfolgreich weitergeleitet"));
}

} // namespace korvanta
