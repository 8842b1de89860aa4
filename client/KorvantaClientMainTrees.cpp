// The patient list, the record tree, the protocol tree's display and the handlers the window's
// seven trees share; the document lists' branches are in KorvantaClientMainDocuments.cpp.
#include "KorvantaClientMainFrm.h"

#include "ActionUtils.h"
#include "ActivePatient.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "FileIconList.h"
#include "ImageManagerUtils.h"
#include "KarteTreeAdapter.h"
#include "KorvantaClientUtils.h"
#include "PickCheckTv.h"
#include "ProgramImageList.h"
#include "ProtocolReceiver.h"
#include "SQLiteAccess.h"
#include "SearchBarClas.h"
#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "ZeitsprungUtils.h"
#include "widgets/Panel.h"

#include "core/Timer.h"
#include "drawing/ImageList.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Clock.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Panel.h"

#include <QComboBox>

namespace korvanta {

namespace {

// The plain Unicode order of QString::compare applies, not the locale's: "meier" and "Meier" tie,
// and a name starting with "Ä" comes after one starting with "Z".
int clientTreesCompareText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive);
}

// Compares with "<" alone instead of subtracting, so large integers cannot overflow and fractions
// of a day count: 3.2 against 3.7 gives -1, where a difference cut to int would give 0.
template <class T> int clientTreesCompareValue(T A, T B) {
    return A < B ? -1 : (B < A ? 1 : 0);
}

// Serves both the cell and the hint of the patient list, so the two cannot drift apart. A column
// outside 0 to 4 gives an empty text.
QString clientTreesPatientText(const TPatientNodeRecord& Row, TColumnIndex Column) {
    switch (Column) {
    case 0:
        return Row.AISID;
    case 1:
        return Row.Nachname;
    case 2:
        return Row.Vorname;
    case 3:
        // The birth date follows the short date format of the settings, while the record tree's
        // dates use a fixed pattern. Sorting is not affected, because clientTreesComparePatients
        // works on the stored value.
        return FormatDateTimeOrEmpty(AnsiString(FormatSettings().ShortDateFormat), Row.Geburtsdatum);
    case 4:
        return Row.KorvantaID;
    default:
        return {};
    }
}

// Columns 4 and 5 have no text on purpose: 4 is drawn as a picture by TvKarteGetImageIndex and 5
// as a tick box by PickCheckTv. A new text column needs a case here and one in
// clientTreesCompareKarte.
QString clientTreesKarteText(const TKarteNodeRecord& Row, TColumnIndex Column) {
    switch (Column) {
    case 0:
        return QString::number(Row.RowNumber);
    case 1:
        return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), Row.Datum);
    case 2:
        return Row.Kuerzel;
    case 3:
        return Row.Text;
    case 6:
        return Row.KorvantaDocumentID;
    default:
        return {};
    }
}

// Compares the record's fields and not the displayed texts, so birth dates sort by time:
// 31.12.2019 comes before 02.01.2020, although its text would sort after it.
int clientTreesComparePatients(const TPatientNodeRecord& A, const TPatientNodeRecord& B,
                               TColumnIndex Column) {
    switch (Column) {
    case 0:
        // The ID is held as text but ordered as a number, so "9" comes before "10". An empty or
        // non-numeric ID counts as 0, and such rows tie with one another.
        return clientTreesCompareValue(StrToLongDef(A.AISID, 0), StrToLongDef(B.AISID, 0));
    case 1:
        return clientTreesCompareText(A.Nachname, B.Nachname);
    case 2:
        return clientTreesCompareText(A.Vorname, B.Vorname);
    case 3:
        return clientTreesCompareValue(A.Geburtsdatum, B.Geburtsdatum);
    case 4:
        return clientTreesCompareText(A.KorvantaID, B.KorvantaID);
    default:
        return 0;
    }
}

// Also covers columns 4 and 5, which have no cell text, so a click on their headers still sorts,
// by the link and by the AIS flag.
int clientTreesCompareKarte(const TKarteNodeRecord& A, const TKarteNodeRecord& B, TColumnIndex Column) {
    switch (Column) {
    case 0:
        return clientTreesCompareValue(A.RowNumber, B.RowNumber);
    case 1:
        return clientTreesCompareValue(A.Datum, B.Datum);
    case 2:
        return clientTreesCompareText(A.Kuerzel, B.Kuerzel);
    case 3:
        return clientTreesCompareText(A.Text, B.Text);
    case 4:
        return clientTreesCompareText(A.Link, B.Link);
    case 5:
        // For bool, false is less than true: ascending order puts the unticked entries first.
        return clientTreesCompareValue(A.ImportToAIS, B.ImportToAIS);
    case 6:
        return clientTreesCompareText(A.KorvantaDocumentID, B.KorvantaDocumentID);
    default:
        return 0;
    }
}

// A tree also asks for state and overlay pictures of the same cell. Answering only these two kinds
// keeps a row's picture from being drawn a second time in those places.
bool clientTreesNormalImage(vt::TVTImageKind Kind) {
    return Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected;
}

} // namespace

// Asked at the start of the fills and of the handlers that reach the store, since tree events and
// shortcuts can still arrive while the application is closing.
bool TfrmKorvantaClientMain::shuttingDown() const {
    return ApplicationManager().WantShutDown();
}

// A protocol node stores no text, only the index of its line in the receiver's list. A node
// without data or with an index outside the list gives null, so callers must test the result. The
// pointer leads into that list and holds only until the list changes.
const TProtocolItem* TfrmKorvantaClientMain::protocolItem(PVirtualNode Node) const {
    const int* index = TvProtocol->GetNodeData<int>(Node);
    const QList<TProtocolItem>& lines = ProtocolReceiver->Lines();
    return index && *index >= 0 && *index < lines.size() ? &lines[*index] : nullptr;
}

// Works in two passes: the first installs the shared default events, the second assigns the
// window's own handlers. Where both set the same event, the later assignment is the one that
// counts, so the passes must keep this order.
void TfrmKorvantaClientMain::wireTrees() {
    // Double click and Enter run the row's action: the patient or record dialog, the opening of a
    // document. A cell is edited in place only by F2.
    TTVGlobalEventHandler& shared = TVGlobalEventHandler();
    for (TVirtualStringTree* tv : trees()) {
        if (tv == TvProtocol)
            continue;
        // The handlers themselves: the actions' states follow the popup menu, not the row.
        void (TfrmKorvantaClientMain::*const action)(QObject*) = tv == TvPatienten || tv == TvKarte
                                                                      ? &TfrmKorvantaClientMain::actEditExecute
                                                                      : &TfrmKorvantaClientMain::actOpenDocumentExecute;
        // The chosen handler is captured by value, because the callback runs long after this pass
        // of the loop, when the local variable no longer exists.
        shared.SetDefaultEvents(
            tv, [this] { SetActions(); }, [this, action](QObject* Sender) { (this->*action)(Sender); },
            true, false, true, false, false, true, false, false, false, false, false, false, false, nullptr);
        // Enter is swallowed by clearing Key before the row's action runs, so the tree does not
        // process the key as well. Other keys leave the handler unchanged.
        tv->OnKeyPress = [&shared](QObject* Sender, QChar& Key) {
            if (Key != QChar(13))
                return;
            Key = QChar();
            shared.DoactEdit(qobject_cast<TBaseVirtualTree*>(Sender));
        };
    }
    // Hints, comparison and dragging are assigned before the protocol tree is skipped, so that
    // tree gets them too; whatever follows the skip is for the other six.
    for (TVirtualStringTree* tv : trees()) {
        tv->OnGetHint = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               vt::TVTTooltipLineBreakStyle& Style,
                               QString& Hint) { TvKarteGetHint(Sender, Node, Column, Style, Hint); };
        tv->OnCompareNodes = [this](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                    TColumnIndex Column, int& Result) {
            TvKarteCompareNodes(Sender, Node1, Node2, Column, Result);
        };
        tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
            Allowed = true;
        };
        // The protocol tree keeps its own texts and pictures (its lines live in the receiver).
        if (tv == TvProtocol)
            continue;
        tv->OnGetText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               vt::TVSTTextType TextType, QString& CellText) {
            TvKarteGetText(Sender, Node, Column, TextType, CellText);
        };
        tv->OnGetImageIndex = [this](TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                                     TColumnIndex Column, bool& Ghosted, int& ImageIndex) {
            TvKarteGetImageIndex(Sender, Node, Kind, Column, Ghosted, ImageIndex);
        };
        tv->OnBeforeItemErase = [this](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                       const QRect& ItemRect, TColor& ItemColor,
                                       TItemEraseAction& EraseAction) {
            TvKarteBeforeItemErase(Sender, Canvas, Node, ItemRect, ItemColor, EraseAction);
        };
        tv->OnChecked = [this](TBaseVirtualTree* Sender, PVirtualNode Node) { TvKarteChecked(Sender, Node); };
        tv->OnNewText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               const QString& NewText) { TvKarteNewText(Sender, Node, Column, NewText); };
    }
    // The record tree's pictures come from two image lists, so it needs the variant of the event
    // that can also hand back a list.
    TvKarte->OnGetImageIndexEx = [this](TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                                        TColumnIndex Column, bool& Ghosted, int& ImageIndex,
                                        TCustomImageList*& ImageList) {
        TvKarteGetImageIndexEx(Sender, Node, Kind, Column, Ghosted, ImageIndex, ImageList);
    };
    for (TVirtualStringTree* tv : {TvPatienten, TvKarte})
        tv->OnFocusChanged = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column) {
            TvKarteFocusChanged(Sender, Node, Column);
        };
    // The viewed flag follows the Ctrl key of the click that switched it, not of a later moment.
    for (TVirtualStringTree* tv : {TvImportierteDokumente, TvOffeneDokumente, TvGesichteteDokumente})
        tv->AddMouseDownHook([this](QObject*, vcl::TMouseButton, vcl::TShiftState Shift, int,
                                    int) { FCheckClickShift = Shift; },
                             this);

    // The tick box control belongs to the record tree alone. Its question handler is assigned
    // before Initialisize ties it to the tree, so the first row it asks about already gets an
    // answer.
    PickCheckTv = new TPickCheckTv(this);
    PickCheckTv->SetAlignment(vcl::TAlignment::taCenter);
    PickCheckTv->OnCanVisible = [this](TPickCheckTv* Sender, TVirtualStringTree* Tv, PVirtualNode Node,
                                       TColumnIndex Column, TPickCheckCanVisibleAnswer& Answer) {
        OnPickCheckTVCanVisible(Sender, Tv, Node, Column, Answer);
    };
    PickCheckTv->Initialisize(TvKarte);
}

// ---- Fills ----

void TfrmKorvantaClientMain::FillTvPatienten(bool SelectActivePatient) {
    // The order matters: the store fills the list and the search data, then the list is sorted,
    // then a row is selected, and last the caption counts the rows.
    if (shuttingDown())
        return;
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvantaClientMain.FillTvPatienten..."));
    {
        // The bracket ends with this block, before the sorting and the selection, which work on
        // the filled tree and raise tree events that should not run inside it.
        TDBEngineBracket bracket(DBEngine());
        DBEngine().FillTvPatients(TvPatienten);
        DBEngine().FillPatientenBinaryGrid();
        DBEngine().PrepareTvSearchEditPatients(
            TvSearchEditPatient, [this](QObject* Sender) { TvSearchEditPatientChange(Sender); }, -1);
    }
    // The search field's drop-down copies font and row height from the patient list. The field
    // itself becomes one row high, and PanelClientsResize passes that height on to the layout.
    if (TVirtualStringTree* pick = TvSearchEditPatient->PickTv()) {
        pick->Font()->SetName(TvPatienten->Font()->Name());
        pick->Font()->SetSize(TvPatienten->Font()->Size());
        pick->SetDefaultNodeHeight(TvPatienten->DefaultNodeHeight());
        TvSearchEditPatient->SetHeight(TvPatienten->DefaultNodeHeight());
    }
    // Sorting comes before GetFirst, so that the row selected next is the top one the user sees
    // and not the first one the store delivered.
    RestoreTvSubSort(TvPatienten);
    if (PVirtualNode first = TvPatienten->GetFirst())
        SelectNode(TvPatienten, first, false);
    // The first row, selected just before, is the fallback: when the active patient is not in the
    // list, selectPatientRow returns false and leaves that selection as it is.
    if (SelectActivePatient)
        selectPatientRow(ActivePatient().DBInc());
    // "Patienten (n)" counts the list just filled.
    UpdateLabel();
    Logger().LeaveMethode(trace);
}

// Walks the top-level rows and compares the store's key, not the node, because nodes are new after
// each fill. The first match is selected and scrolled into view. Without a match it returns false
// and changes nothing.
bool TfrmKorvantaClientMain::selectPatientRow(int DBInc) {
    for (PVirtualNode node = TvPatienten->GetFirst(); node; node = TvPatienten->GetNextSibling(node)) {
        const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(node);
        if (row && row->Inc == DBInc) {
            SelectNode(TvPatienten, node, false);
            TvPatienten->ScrollIntoView(node, false);
            return true;
        }
    }
    return false;
}

// Shows the entries of the active patient, so ActivePatient must already hold the wanted patient
// when this is called. The tree's content is then tied to that patient, which TvKarteNewText
// relies on.
void TfrmKorvantaClientMain::FillTvKarte() {
    if (shuttingDown())
        return;
    {
        TDBEngineBracket bracket(DBEngine());
        // Declared after the bracket and therefore destroyed before it: whatever the adapter still
        // does to the tree at its end happens while the bracket is open.
        TKarteTreeAdapter adapter(TvKarte);
        DBEngine().FillTvKarte(&adapter, ActivePatient().DBInc());
    }
    // The store gives the entries in their order of entry; the header's sort is what the user sees.
    TvKarte->SortTree(TvKarte->Header()->SortColumn(), TvKarte->Header()->SortDirection());
    // Taken after the sort, so it is the top row on screen. A patient without entries leaves the
    // tree with nothing selected here.
    if (PVirtualNode first = TvKarte->GetFirst())
        SelectNode(TvKarte, first, false);
}

// ---- Shared handlers ----

void TfrmKorvantaClientMain::TvKarteGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                            vt::TVSTTextType, QString& CellText) {
    // Cleared first, so a node without data or a column without text shows an empty cell and not a
    // text the caller left in the variable. The sender then decides which record type the node
    // holds; reading it as another type would misinterpret its memory.
    CellText.clear();
    if (Sender == TvPatienten) {
        if (const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(Node))
            CellText = clientTreesPatientText(*row, Column);
    } else if (Sender == TvKarte) {
        if (const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(Node))
            CellText = clientTreesKarteText(*row, Column);
    } else if (const TViewDocumentItem* item = documentItem(Sender, Node)) {
        CellText = documentCellText(Sender, *item, Column);
    }
}

void TfrmKorvantaClientMain::TvKarteGetHint(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                            vt::TVTTooltipLineBreakStyle&, QString& HintText) {
    // Follows the same split by sender as TvKarteGetText, but shows more than the cell where the
    // cell is short or holds only a picture.
    HintText.clear();
    if (Sender == TvKarte) {
        if (const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(Node)) {
            // The hint adds the time of day to the date in the cell ("nn" is the minutes, "mm" the
            // month). Column 4 gives the whole link behind its picture, and column 5, a tick box,
            // gives no text of its own.
            if (Column == 1)
                HintText = FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy hh:nn"), row->Datum);
            else if (Column == 4)
                HintText = row->Link;
            else if (Column != 5)
                HintText = clientTreesKarteText(*row, Column);
        }
    } else if (Sender == TvProtocol) {
        if (const TProtocolItem* item = protocolItem(Node)) {
            if (Column == 0)
                HintText = ProtocolTypToString(item->ProtocolType);
            else if (Column == 1)
                HintText = FormatDateTimeOrEmpty(AnsiString("dd.mm hh:nn:ss"), item->TimeStamp);
            else if (Column == 2)
                HintText = item->Text;
        }
    } else if (Sender == TvPatienten) {
        if (const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(Node))
            HintText = clientTreesPatientText(*row, Column);
    } else if (const TViewDocumentItem* item = documentItem(Sender, Node)) {
        HintText = documentHintText(Sender, *item, Column);
    }
    // Appended for each tree and also when the row itself gave no hint, so the text about the
    // selection can stand alone.
    HintText += SelectedRowsText(Sender);
}

void TfrmKorvantaClientMain::TvKarteGetImageIndex(TBaseVirtualTree* Sender, PVirtualNode Node,
                                                  vt::TVTImageKind Kind, TColumnIndex Column, bool&,
                                                  int& ImageIndex) {
    // Returning without touching ImageIndex leaves the tree's own preset in place. The same holds
    // below for columns that have no picture.
    if (!clientTreesNormalImage(Kind))
        return;
    if (Sender == TvPatienten) {
        const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(Node);
        // The picture tells whether the patient has a KorvantaID: 1 without, 64 with one.
        if (row && Column == 0)
            ImageIndex = row->KorvantaID.isEmpty() ? 1 : 64;
    } else if (Sender == TvKarte) {
        const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(Node);
        // The index was stored in the record beforehand. Which list it refers to is not visible
        // here; TvKarteGetImageIndexEx decides that.
        if (row && Column == 4)
            ImageIndex = row->ImageIndex;
    } else if (const TViewDocumentItem* item = documentItem(Sender, Node)) {
        documentImageIndex(*item, Column, ImageIndex);
    }
}

void TfrmKorvantaClientMain::TvKarteGetImageIndexEx(TBaseVirtualTree* Sender, PVirtualNode Node,
                                                    vt::TVTImageKind Kind, TColumnIndex Column, bool& Ghosted,
                                                    int& ImageIndex, TCustomImageList*& ImageList) {
    // The index is found by the plain handler first; this variant adds only the choice of the
    // list, so both events agree on the picture.
    TvKarteGetImageIndex(Sender, Node, Kind, Column, Ghosted, ImageIndex);
    const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(Node);
    // A linked file's picture is the index of its icon in the file-icon list, not in the tree's.
    if (Sender == TvKarte && row && Column == 4 && clientTreesNormalImage(Kind) && !row->Link.isEmpty() &&
        row->KorvantaFormID.isEmpty())
        ImageList = &FileIconList();
}

void TfrmKorvantaClientMain::TvKarteCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1,
                                                 PVirtualNode Node2, TColumnIndex Column, int& Result) {
    // Each early exit leaves 0, which the sort takes as a tie. The handler compares for ascending
    // order and need not know the direction.
    Result = 0;
    if (shuttingDown())
        return;
    if (Sender == TvPatienten) {
        const TPatientNodeRecord* a = TvPatienten->GetNodeData<TPatientNodeRecord>(Node1);
        const TPatientNodeRecord* b = TvPatienten->GetNodeData<TPatientNodeRecord>(Node2);
        if (a && b)
            Result = clientTreesComparePatients(*a, *b, Column);
    } else if (Sender == TvKarte) {
        const TKarteNodeRecord* a = TvKarte->GetNodeData<TKarteNodeRecord>(Node1);
        const TKarteNodeRecord* b = TvKarte->GetNodeData<TKarteNodeRecord>(Node2);
        if (a && b)
            Result = clientTreesCompareKarte(*a, *b, Column);
    } else if (Sender == TvProtocol) {
        const TProtocolItem* a = protocolItem(Node1);
        const TProtocolItem* b = protocolItem(Node2);
        // A node whose line is no longer in the receiver's list ties with the others instead of
        // being read.
        if (!a || !b)
            return;
        // Types are ordered by their enum value and not by the name shown in the hint, so
        // rearranging the enum changes this sort.
        if (Column == 0)
            Result = clientTreesCompareValue(int(a->ProtocolType), int(b->ProtocolType));
        else if (Column == 1)
            Result = clientTreesCompareValue(a->TimeStamp, b->TimeStamp);
        else if (Column == 2)
            Result = clientTreesCompareText(a->Text, b->Text);
    } else {
        const TViewDocumentItem* a = documentItem(Sender, Node1);
        const TViewDocumentItem* b = documentItem(Sender, Node2);
        if (a && b)
            Result = compareDocuments(Sender, *a, *b, Column);
    }
}

void TfrmKorvantaClientMain::TvKarteBeforeItemErase(TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node,
                                                    const QRect&, TColor& ItemColor,
                                                    TItemEraseAction& EraseAction) {
    if (Sender == TvProtocol)
        return;
    // The general row colour comes first, so that a document's own colour can replace it. A user
    // colour of 0 means none, which is why the value 0 itself cannot be used as a document's
    // colour.
    GetTvRowColor(Sender, Node, ItemColor, EraseAction);
    if (const TViewDocumentItem* item = documentItem(Sender, Node); item && item->UserColor() != 0) {
        // Setting the colour alone is not enough: the tree fills the row with ItemColor only when
        // the erase action asks for it.
        ItemColor = TColor(item->UserColor());
        EraseAction = eaColor;
    }
}

void TfrmKorvantaClientMain::TvKarteFocusChanged(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex) {
    // The record tree is wired to this handler too, but only a patient row with data goes on.
    // Losing the focus, with a null Node, leaves the active patient unchanged.
    if (Sender != TvPatienten || !Node || !TvPatienten->GetNodeData<TPatientNodeRecord>(Node))
        return;
    TActivePatient& patient = ActivePatient();
    // The change of patient is left to the timer, so the focus event itself stays quick when the
    // user moves through the list. The comparison is by node and not by patient: after a refill
    // the same patient can count as new.
    if (Node != patient.LastSelectedNode)
        TimerChangePatient->SetEnabled(true);
    patient.LastSelectedNode = Node;
}

// ---- The record tree's AIS flag ----

void TfrmKorvantaClientMain::OnPickCheckTVCanVisible(TPickCheckTv*, TVirtualStringTree* Tv, PVirtualNode Node,
                                                     TColumnIndex Column,
                                                     TPickCheckCanVisibleAnswer& Answer) {
    // The sender is tested before the node data is read, since only the record tree's nodes hold
    // this type. The tick is taken from the record each time, so a changed record needs just a
    // repaint.
    const TKarteNodeRecord* row = Tv == TvKarte ? TvKarte->GetNodeData<TKarteNodeRecord>(Node) : nullptr;
    const bool box = row && Column == 5;
    Answer.CanVisible = box;
    Answer.CanEnabled = box;
    Answer.CanChanged = box;
    Answer.IsChecked = box && row->ImportToAIS;
}

// Receives the new tick of column 5 as text and carries it into the record, then into the store,
// then onto the screen.
void TfrmKorvantaClientMain::TvKarteNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                            const QString& NewText) {
    if (Sender != TvKarte || shuttingDown())
        return;
    TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(Node);
    if (!row)
        return;
    // Another column can still be edited in place with F2. Its text is refused with a warning and
    // nothing is stored, so the cell shows the record's old value again.
    if (Column != 5) {
        DialogManager().ShowWarning(QStringLiteral("Änderung wird hier nicht berücksichtigt!"));
        return;
    }
    row->ImportToAIS = StrToBoolean(NewText);
    // Ticking stamps the current time, unticking sets the date back to 0. The clock is read once,
    // so both updates below store the same moment.
    row->LinkImportDatum = row->ImportToAIS ? ToDateTime(Clock().Now()) : 0;
    {
        TDBEngineBracket bracket(DBEngine());
        // The flag is kept in two places: the record entry, found by its key, and the input
        // document, found by patient and document ID. The patient's ID comes from ActivePatient,
        // so the tree must still show that patient's entries at this point.
        DBEngine().UpdateKarteImportState(row->Inc, row->ImportToAIS, row->LinkImportDatum);
        DBEngine().UpdateInputDocumentImportState(ActivePatient().AISID().toQString(),
                                                  row->KorvantaDocumentID, row->ImportToAIS,
                                                  row->LinkImportDatum);
    }
    // Only the record behind the node changed, which the tree does not notice; without the repaint
    // the old tick could stay on screen.
    TvKarte->viewport()->update();
}

// Gives the date jump the dates of a row and of the row below it, from which a change of period
// can be seen. With entries of 10 March above 3 March, Date1 is the 10th and Date2 the 3rd. The
// last row has no successor, so Ready stays false and both dates 0.
void TfrmKorvantaClientMain::OnGetNodeDates(TBaseVirtualTree* Sender, PVirtualNode Node, double& Date1,
                                            double& Date2, bool& Ready) {
    Ready = false;
    Date1 = 0;
    Date2 = 0;
    auto* tv = qobject_cast<TVirtualStringTree*>(Sender);
    const TKarteNodeRecord* row = tv ? tv->GetNodeData<TKarteNodeRecord>(Node) : nullptr;
    // A non-null row implies a non-null tv, so the tree can be used here without another test.
    const PVirtualNode next = row ? tv->GetNext(Node) : nullptr;
    const TKarteNodeRecord* nextRow = next ? tv->GetNodeData<TKarteNodeRecord>(next) : nullptr;
    if (!nextRow)
        return;
    Date1 = row->Datum;
    Date2 = nextRow->Datum;
    Ready = true;
}

// Needs ActionList1 and TvKarte to exist already. PopupMenu1Popup tests Zeitsprung for null before
// asking it for its menu items.
void TfrmKorvantaClientMain::createDateJump() {
    // Each switch shows its own period's picture.
    Zeitsprung = new TZeitsprung(this, ActionList1, TvKarte, ImageIndexTaeglich, ImageIndexWoechentlich,
                                 ImageIndexMonatlich, ImageIndexQuartalsweise, ImageIndexJaehrlich);
    Zeitsprung->LoadFromFile(KorvantaClientManager().GetZeitsprungFileName(QStringLiteral("MainForm")));
    Zeitsprung->OnGetNodeDates = [this](TBaseVirtualTree* Sender, PVirtualNode Node, double& Date1,
                                        double& Date2,
                                        bool& Ready) { OnGetNodeDates(Sender, Node, Date1, Date2, Ready); };
}

// ---- Search ----

void TfrmKorvantaClientMain::setUpPatientSearch() {
    TvSearchEditPatient->OnTake = [this](QObject* Sender) { TvSearchEditPatientChange(Sender); };
    TvSearchEditPatient->SetChangedIfWantKeyScroll(false);
    // "Nachname,Vorname": the parts are prefixes of the surname and the first name.
    TvSearchEditPatient->SetMultiSearch(true);
    TvSearchEditPatient->SetUserButtonIndex(ImageIndexNavigateClose);
}

void TfrmKorvantaClientMain::createSearchBar() {
    // The window builds the bar itself, so that Enter and the arrows search through actF3; it saves
    // the object with its other settings files (SaveChangedValues), not on destruction.
    SearchOptions = new TSearchOptions(this, this, false, false, AnsiString());
    SearchOptions->CreateSearchPanel(this, this, actF3);
    // The steps build on each other: the panel brings the combo box, the file brings the saved
    // terms, and only then can the terms be copied into the box.
    SearchOptions->LoadFromFile(KorvantaClientManager().GetSearchOptionsBinFile(QString()));
    SearchOptions->CopySearchItemsToComboBox();
    SearchOptions->Images = ImageList16x16();
    SearchOptions->DesignBottomCoolBar();
}

void TfrmKorvantaClientMain::actStrgFExecute(QObject*) {
    if (shuttingDown())
        return;
    showSearchBar();
}

// The first press only opens the bar; once it is visible, further presses search. The bar may not
// exist yet, hence the null test.
void TfrmKorvantaClientMain::actF3Execute(QObject*) {
    if (shuttingDown() || !SearchOptions)
        return;
    if (!SearchOptions->BottomCoolBar->isVisible()) {
        showSearchBar();
        return;
    }
    // The search runs in the tree that last had the focus, because the focus itself is usually in
    // the bar's input field. Without such a tree there is nothing to search, and a beep says so.
    if (TVirtualStringTree* tv = LastFocusedStringTree())
        SearchOptions->OnSearchClick(this, tv);
    else
        SignalBeep();
}

void TfrmKorvantaClientMain::showSearchBar() {
    if (!SearchOptions)
        return;
    SearchOptions->BottomCoolBar->SetVisible(true);
    // The highest top docks it below every other bottom-aligned bar.
    SearchOptions->BottomCoolBar->SetTop(2000);
    SearchOptions->TrySetFocus(SearchOptions->ComboBox.data());
}

void TfrmKorvantaClientMain::TvSearchEditPatientChange(QObject*) {
    // The index counts rows of the search field's grid, not of the patient list, which may be
    // sorted differently. It is -1 when nothing is chosen, and the upper bound guards against a
    // grid with fewer rows.
    const int index = TvSearchEditPatient->ItemIndex();
    const TBinaryGrid* grid = TvSearchEditPatient->BinaryGrid;
    if (index < 0 || !grid || index >= grid->BinaryRows()->Count())
        return;
    // The grid row is translated into the store's key, and the key into a list row. The field is
    // cleared only after index and grid have been read, and also when no row matched.
    selectPatientRow(grid->BinaryRows()->GetItem(index)->GetIntEx(AnsiString("DBInc")));
    TvSearchEditPatient->ClearEntry();
}

} // namespace korvanta
