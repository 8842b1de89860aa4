// The four document lists of the main window and their branches of the shared tree handlers.
#include "KorvantaClientMainFrm.h"

#include "DBEngine.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "ViewDocumentItems.h"
#include "runtime/Logger.h"
#include "text/DateTimeUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"

namespace korvanta {

namespace {

// Both numbers are positions in the 16x16 image list that fillDocumentTv gives the trees. If that
// list is reordered, these have to move with it.
constexpr int ClientDocumentsImageWantConfirmation = 82;
constexpr int ClientDocumentsImageConfirmed = 83;

// The text stops at the minute while compareDocuments compares the raw doubles, so two rows that
// read the same can still have a fixed order between them.
QString clientDocumentsDate(double D) {
    return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy hh:nn"), D);
}

// It needs nothing but operator<, so it serves the bool flags and the double dates alike. For
// false and true it gives -1, swapped it gives 1, and two values of which neither is smaller give
// 0.
template <class T> int clientDocumentsCompareValue(T A, T B) {
    return A < B ? -1 : (B < A ? 1 : 0);
}

// Case is ignored, so "Meier" and "MEIER" count as equal and the sort does not separate them.
int clientDocumentsCompareText(const AnsiString& A, const AnsiString& B) {
    return A.toQString().compare(B.toQString(), Qt::CaseInsensitive);
}

// The received lists' columns, the sent list's mapped onto them: the sent list has no "G" and
// shows its send time where the received lists have "Empfangen".
enum TClientDocumentColumn : int {
    // The numeric values are the column positions of the received lists, from 0 here to 10 for
    // cdcKorvantaID, because clientDocumentColumn casts the index straight to this type. A column
    // inserted in those trees needs its enumerator at the same place, and cdcNone has to stay
    // behind the last real column.
    cdcGesichtet,
    cdcWantConfirmation,
    cdcConfirmedAt,
    cdcTime,
    cdcDocumentDateTime,
    cdcSender,
    cdcReceiver,
    cdcPatient,
    cdcAISID,
    cdcText,
    cdcKorvantaID,
    cdcNone
};

// Turns a tree's column index into its meaning, so that text, hint and comparison need one switch
// for both layouts. Column 3 is cdcTime in a received list but cdcSender in the sent list; -1 or
// an index past the end gives cdcNone, which the callers' default branches handle.
TClientDocumentColumn clientDocumentColumn(bool Sent, TColumnIndex Column) {
    if (!Sent)
        return Column >= 0 && Column <= cdcKorvantaID ? TClientDocumentColumn(Column) : cdcNone;
    // The order has to follow the columns createComponents gives TvVersendeteDokumente: index 0 is
    // its date column, index 8 its Korvanta-ID.
    static const TClientDocumentColumn sent[] = {cdcTime,      cdcWantConfirmation, cdcConfirmedAt, cdcSender,
                                                 cdcReceiver,  cdcPatient,          cdcAISID,       cdcText,
                                                 cdcKorvantaID};
    return Column >= 0 && Column < int(std::size(sent)) ? sent[Column] : cdcNone;
}

double clientDocumentTime(bool Sent, const TViewDocumentItem& Item) {
    return Sent ? Item.Sended() : Item.Received();
}

} // namespace

// Returns the item behind a row, or null when the tree is not a document list. The tree is tested
// before the node data is read, because nodes of other trees hold other types, such as
// TPatientNodeRecord, and must not be read as an item pointer. The item belongs to its list, so
// the caller must not delete it.
const TViewDocumentItem* TfrmKorvantaClientMain::documentItem(TBaseVirtualTree* Tv, PVirtualNode Node) const {
    // Asked twice per comparison of a sort: no list of the trees made for it.
    if (Tv != TvImportierteDokumente && Tv != TvOffeneDokumente && Tv != TvGesichteteDokumente &&
        Tv != TvVersendeteDokumente)
        return nullptr;
    TViewDocumentItem* const* item = Tv->GetNodeData<TViewDocumentItem*>(Node);
    // The first test covers a node without data; a null pointer stored in the node is passed on,
    // so callers check the result either way.
    return item ? *item : nullptr;
}

// The viewed flag and the expected confirmation fall to the default branch and give no text: the
// first is shown as a check box, the second as a picture.
QString TfrmKorvantaClientMain::documentCellText(TBaseVirtualTree* Tv, const TViewDocumentItem& Item,
                                                 TColumnIndex Column) const {
    const bool sent = Tv == TvVersendeteDokumente;
    switch (clientDocumentColumn(sent, Column)) {
    case cdcConfirmedAt:
        return clientDocumentsDate(Item.ConfirmedAt());
    case cdcTime:
        return clientDocumentsDate(clientDocumentTime(sent, Item));
    case cdcDocumentDateTime:
        return clientDocumentsDate(Item.DocumentDateTime());
    case cdcSender:
        return Item.SenderString().toQString();
    case cdcReceiver:
        return Item.ReceiverString().toQString();
    case cdcPatient:
        return Item.PatientDisplayString().toQString();
    case cdcAISID:
        return Item.AISID().toQString();
    case cdcText:
        return Item.DokumentenBezeichnung().toQString();
    case cdcKorvantaID:
        return Item.KorvantaDocumentID().toQString();
    default:
        return {};
    }
}

QString TfrmKorvantaClientMain::documentHintText(TBaseVirtualTree* Tv, const TViewDocumentItem& Item,
                                                 TColumnIndex Column) const {
    const bool sent = Tv == TvVersendeteDokumente;
    const TClientDocumentColumn column = clientDocumentColumn(sent, Column);
    switch (column) {
    case cdcGesichtet:
        return QStringLiteral("Gesichtet");
    case cdcWantConfirmation:
        return Item.WantConfirmation() ? QStringLiteral("Lesebestätigung erwartet") : QString();
    case cdcConfirmedAt:
        // A value of 1 or less counts as not confirmed, the same limit documentImageIndex uses, so
        // picture and hint appear together. An item with 0 gets neither.
        return Item.ConfirmedAt() > 1 ? clientDocumentsDate(Item.ConfirmedAt()) : QString();
    case cdcTime:
    case cdcDocumentDateTime:
        return sent ? QString() : documentCellText(Tv, Item, Column);
    default:
        return {};
    }
}

void TfrmKorvantaClientMain::documentImageIndex(const TViewDocumentItem& Item, TColumnIndex Column,
                                                int& ImageIndex) {
    // Plain column numbers suffice here, without the tree, because columns 1 and 2 mean the same
    // in the received and the sent layout. When neither condition holds, ImageIndex keeps the
    // value the caller passed in.
    if (Column == 1 && Item.WantConfirmation())
        ImageIndex = ClientDocumentsImageWantConfirmation;
    else if (Column == 2 && Item.ConfirmedAt() > 1)
        ImageIndex = ClientDocumentsImageConfirmed;
}

// Compares the stored values and not the cell texts. As text, "02/03" would come before "10/01"
// although January is earlier; as doubles the dates fall in true order. The result is for
// ascending order, and an unknown column gives 0.
int TfrmKorvantaClientMain::compareDocuments(TBaseVirtualTree* Tv, const TViewDocumentItem& A,
                                             const TViewDocumentItem& B, TColumnIndex Column) const {
    const bool sent = Tv == TvVersendeteDokumente;
    switch (clientDocumentColumn(sent, Column)) {
    case cdcGesichtet:
        return clientDocumentsCompareValue(A.Gesichtet(), B.Gesichtet());
    case cdcWantConfirmation:
        return clientDocumentsCompareValue(A.WantConfirmation(), B.WantConfirmation());
    case cdcConfirmedAt:
        return clientDocumentsCompareValue(A.ConfirmedAt(), B.ConfirmedAt());
    case cdcTime:
        return clientDocumentsCompareValue(clientDocumentTime(sent, A), clientDocumentTime(sent, B));
    case cdcDocumentDateTime:
        return clientDocumentsCompareValue(A.DocumentDateTime(), B.DocumentDateTime());
    case cdcSender:
        return clientDocumentsCompareText(A.SenderString(), B.SenderString());
    case cdcReceiver:
        return clientDocumentsCompareText(A.ReceiverString(), B.ReceiverString());
    case cdcPatient:
        return clientDocumentsCompareText(A.PatientDisplayString(), B.PatientDisplayString());
    case cdcAISID:
        return clientDocumentsCompareText(A.AISID(), B.AISID());
    case cdcText:
        return clientDocumentsCompareText(A.DokumentenBezeichnung(), B.DokumentenBezeichnung());
    case cdcKorvantaID:
        return clientDocumentsCompareText(A.KorvantaDocumentID(), B.KorvantaDocumentID());
    default:
        return 0;
    }
}

// ---- Fills ----

void TfrmKorvantaClientMain::fillDocumentTv(TVirtualStringTree* Tv, TViewDocumentItems& Items,
                                            const QString& Trace,
                                            void (TDBEngine::*Fill)(TViewDocumentItems*)) {
    const int trace = Logger().EnterMethode(Trace);
    // The nodes hold bare pointers into Items, so the tree is emptied before Fill changes that
    // list; otherwise a repaint could follow a pointer to an item that is gone.
    Tv->Clear();
    Tv->SetNodeDataType<TViewDocumentItem*>();
    Tv->SetImages(ImageList16x16());
    {
        // The inner block ends the bracket's lifetime as soon as the items are read, so it does
        // not span the building of the tree.
        TDBEngineBracket bracket(DBEngine());
        (DBEngine().*Fill)(&Items);
    }
    // The sent list has no viewed flag, so its rows get no check box.
    const bool received = Tv != TvVersendeteDokumente;
    // Adding rows between BeginUpdate and EndUpdate spares the tree an update for each one.
    Tv->BeginUpdate();
    for (int i = 0; i < Items.Count(); ++i) {
        TViewDocumentItem* item = Items.GetItem(i);
        PVirtualNode node = Tv->AddChild(nullptr);
        *Tv->GetNodeData<TViewDocumentItem*>(node) = item;
        if (received)
            SetNodeChecked(Tv, node, item->Gesichtet(), vt::TCheckType::ctCheckBox);
    }
    Tv->EndUpdate();
    // The rows were added in the order of Items; this brings them into the order the header
    // currently shows, so a refill keeps the chosen sort.
    Tv->SortTree(Tv->Header()->SortColumn(), Tv->Header()->SortDirection());
    UpdateLabel();
    Logger().LeaveMethode(trace);
}

// The four wrappers differ just in tree, item list, trace text and engine method. These belong
// together: a mixed-up pair would show one list's documents in another list's tree.
void TfrmKorvantaClientMain::FillTvImportierteDokumente() {
    fillDocumentTv(TvImportierteDokumente, ImportierteDokumente(),
                   QStringLiteral("TfrmKorvantaClientMain.FillTvImportierteDokumente..."),
                   &TDBEngine::FillImportierteDokumente);
}

void TfrmKorvantaClientMain::FillTvOffeneDokumente() {
    fillDocumentTv(TvOffeneDokumente, OffeneDokumente(),
                   QStringLiteral("TfrmKorvantaClientMain.FillTvOffeneDokumente..."),
                   &TDBEngine::FillOffeneDokumente);
}

void TfrmKorvantaClientMain::FillTvGesichteteDokumente() {
    fillDocumentTv(TvGesichteteDokumente, GesichteteDokumente(),
                   QStringLiteral("TfrmKorvantaClientMain.FillTvGesichteteDokumente..."),
                   &TDBEngine::FillGesichteteDokumente);
}

void TfrmKorvantaClientMain::FillTvVersendeteDokumente() {
    fillDocumentTv(TvVersendeteDokumente, VersendeteDokumente(),
                   QStringLiteral("TfrmKorvantaClientMain.FillTvVersendeteDokumente..."),
                   &TDBEngine::FillVersendeteDokumente);
}

// Refills just the list in view. ActiveView 3, for example, reloads the viewed documents, while 0
// or any number above 4 reloads nothing.
void TfrmKorvantaClientMain::FillDocumentTvs() {
    switch (ActiveView) {
    case 1:
        FillTvImportierteDokumente();
        break;
    case 2:
        FillTvOffeneDokumente();
        break;
    case 3:
        FillTvGesichteteDokumente();
        break;
    case 4:
        FillTvVersendeteDokumente();
        break;
    default:
        break;
    }
}

// ---- The viewed flag ----

void TfrmKorvantaClientMain::TvKarteChecked(TBaseVirtualTree* Sender, PVirtualNode Node) {
    // The stored shift state is taken and reset before any early return, so a Ctrl held during
    // this click cannot affect a later one.
    const vcl::TShiftState shift = std::exchange(FCheckClickShift, vcl::TShiftState());
    auto* tv = qobject_cast<TVirtualStringTree*>(Sender);
    const TViewDocumentItem* clicked = documentItem(Sender, Node);
    // The clicked item is null for the patient and record trees, so their check boxes end here.
    if (!tv || tv == TvVersendeteDokumente || !clicked || shuttingDown())
        return;
    const bool gesichtet = IsNodeChecked(Node);
    {
        TDBEngineBracket bracket(DBEngine());
        DBEngine().UpdateImputDocumentGesichtet(clicked->DBInc(), gesichtet);
        // With Ctrl held, the selected rows take over the clicked row's new state instead of each
        // being toggled. If the click checks one of three selected rows, all three end up checked,
        // whatever they were before.
        if (shift.testFlag(vcl::TShiftFlag::ssCtrl)) {
            for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node)) {
                const TViewDocumentItem* item = documentItem(tv, node);
                // The clicked row was already written above, so it is left out here and not stored
                // twice.
                if (node == Node || !item)
                    continue;
                SetNodeChecked(tv, node, gesichtet, vt::TCheckType::ctCheckBox);
                DBEngine().UpdateImputDocumentGesichtet(item->DBInc(), gesichtet);
            }
        }
    }
    // The clicked list keeps its rows; the other two show the change at once.
    if (tv != TvImportierteDokumente)
        FillTvImportierteDokumente();
    if (tv != TvOffeneDokumente)
        FillTvOffeneDokumente();
    if (tv != TvGesichteteDokumente)
        FillTvGesichteteDokumente();
}

} // namespace korvanta
