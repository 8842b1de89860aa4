/*
 * Shows a fee catalogue as a grid and turns column numbers into reads and writes of an entry's
 * properties. The constructor passes the columns, the catalogue and the file name to the base
 * form, then puts its own key and drag handlers on the tree. CellText, Compare and NewText
 * translate a column number into a property for display, sorting and editing. A key press runs
 * through tvKeyPress into the cell editor, a drop through CanDrop and MoveRow into the catalogue.
 */
#include "billing/ZiffernKatalogFrm.h"

#include "KorvantaClientUtils.h"
#include "TVJobs.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/Ziffer.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"
#include "tree/VirtualStringTree.h"

namespace korvanta {

namespace {

// The cast is unchecked, so the items reaching this form have to be TZiffernKatalogItem; the
// constructor ensures it by accepting only a TZiffernKatalogItems.
const TZiffernKatalogItem& eintragOf(const TVisibleCollectionItem& Item) {
    return static_cast<const TZiffernKatalogItem&>(Item);
}

QString gueltigText(double Datum) {
    return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), Datum);
}

// Backspace, the signs of numbers and dates, digits, letters and the German umlauts start editing
// the focused cell with the key.
bool startsEdit(QChar Key) {
    // Enter and the space are not in the set: tvKeyPress handles Enter itself and leaves the space
    // to the tree.
    const char16_t c = Key.unicode();
    return c == 8 || QStringView(u"*+,-./").contains(Key) || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || QStringView(u"ÄÖÜäöü").contains(Key);
}

} // namespace

TfrmZiffernKatalog::TfrmZiffernKatalog(ComponentCore* AOwner)
    : TfrmZiffernKatalog(AOwner, ZiffernKatalog(), TKorvantaClientManager().GetZiffernKatalogItemsBinFile()) {
}

// A column's place in this list is the number the switch statements below use, from 0 for "Ziffer"
// to 6 for "Gültig bis zum". Inserting or moving a column means renumbering CellText, CellHint,
// Compare and NewText as well.
TfrmZiffernKatalog::TfrmZiffernKatalog(ComponentCore* AOwner, TZiffernKatalogItems& Katalog,
                                       const QString& FileName)
    // The validity columns are wide enough for a date in the grid's 12-point face.
    : TfrmKatalog(AOwner, "frmZiffernKatalog", QStringLiteral("Ziffernkatalog"),
                  QStringLiteral("Ziffern-Katalog"), Katalog, FileName,
                  {{"Ziffer", 100, vcl::TAlignment::taLeftJustify},
                   {"Beschreibung", 200, vcl::TAlignment::taLeftJustify},
                   {"Regelwerk", 200, vcl::TAlignment::taLeftJustify},
                   {"Wert Netz", 100, vcl::TAlignment::taRightJustify},
                   {"Wert Kasse", 100, vcl::TAlignment::taRightJustify},
                   {"Gültig vom", 100, vcl::TAlignment::taLeftJustify},
                   {"Gültig bis zum", 120, vcl::TAlignment::taLeftJustify}},
                  200) {
    // The shared events but the row background and the keys; typing edits instead of searching.
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, [this](QObject*) { actEditExecute(); }, true, false, true, true, true,
        true, true, false, true, false, false, true, true, nullptr);
    // These handlers are assigned after SetDefaultEvents, so they have the last word on their
    // events. Setting Key to 0 marks the key as used up.
    Tv->OnKeyDown = [](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr))
            Key = 0;
    };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) { tvKeyPress(Key); };
    Tv->OnDragOver = [this](TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState, vcl::TDragState,
                            QPoint, vt::TDropMode, int&, bool& Accept) {
        // Only rows of this same tree are accepted; the focused row counts as the dragged one.
        Accept = Source == Tv && CanDrop(Tv->FocusedNode(), Sender->DropTargetNode());
    };
    Tv->OnDragDrop = [this](TBaseVirtualTree* Sender, QObject* Source, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint, int&, vt::TDropMode) {
        // MoveRow moves the focused row alone, so a drag with several rows selected is ignored
        // rather than carried out for one of them.
        if (Source == Tv && Tv->SelectedCount() == 1)
            MoveRow(Tv->FocusedNode(), Sender->DropTargetNode());
    };
}

void TfrmZiffernKatalog::LayoutRead(bool WindowPosExist) {
    if (!WindowPosExist)
        SetTvFont(Tv, QStringLiteral("Calibri"), 12, 24);
}

// The texts of columns 0 to 2 are also the sort keys in Compare, so changing how they read changes
// the row order.
QString TfrmZiffernKatalog::CellText(const TVisibleCollectionItem& Item, TColumnIndex Column) const {
    const TZiffernKatalogItem& eintrag = eintragOf(Item);
    switch (Column) {
    case 0:
        return eintrag.Ziffer().toQString();
    case 1:
        return eintrag.Beschreibung().toQString();
    case 2:
        return eintrag.Regelwerk().toQString();
    case 3:
        return FloatToMoneyStr(false, eintrag.WertNetz()).toQString();
    case 4:
        return FloatToMoneyStr(false, eintrag.WertKasse()).toQString();
    case 5:
        return gueltigText(eintrag.GueltigVon());
    case 6:
        return gueltigText(eintrag.GueltigBis());
    default:
        return {};
    }
}

QString TfrmZiffernKatalog::CellHint(const TVisibleCollectionItem& Item, TColumnIndex Column) const {
    // A column number below 0 passes this test too, but CellText answers it with an empty text.
    return Column <= 2 ? CellText(Item, Column) : QString();
}

// Amounts and dates are compared as numbers, because their texts would sort wrongly: character by
// character "10,00" comes before "9,00", and "01/02/2024" before "31/01/2024".
int TfrmZiffernKatalog::Compare(const TVisibleCollectionItem& Item1, const TVisibleCollectionItem& Item2,
                                TColumnIndex Column) const {
    const TZiffernKatalogItem& a = eintragOf(Item1);
    const TZiffernKatalogItem& b = eintragOf(Item2);
    switch (Column) {
    case 3:
        return VergleicheWert(a.WertNetz(), b.WertNetz());
    case 4:
        return VergleicheWert(a.WertKasse(), b.WertKasse());
    case 5:
        return VergleicheWert(a.GueltigVon(), b.GueltigVon());
    case 6:
        return VergleicheWert(a.GueltigBis(), b.GueltigBis());
    default:
        return VergleicheText(CellText(Item1, Column), CellText(Item2, Column));
    }
}

void TfrmZiffernKatalog::NewText(TVisibleCollectionItem& Item, TColumnIndex Column, const QString& Text) {
    auto& eintrag = static_cast<TZiffernKatalogItem&>(Item);
    // Declared ahead of the switch, because C++ forbids jumping to a later case past an
    // initialised variable.
    double datum = 0;
    switch (Column) {
    case 0:
        eintrag.SetZiffer(AnsiString(Text));
        break;
    case 1:
        eintrag.SetBeschreibung(AnsiString(Text));
        break;
    case 2:
        eintrag.SetRegelwerk(AnsiString(Text));
        break;
    case 3:
        // An amount that cannot be read is stored as 0, unlike a date, which keeps its old value.
        eintrag.SetWertNetz(StrToMoneyDef(Text, 0));
        break;
    case 4:
        eintrag.SetWertKasse(StrToMoneyDef(Text, 0));
        break;
    case 5:
    case 6:
        // Today in place of a mistyped date would silently move the period of validity.
        if (!TryStrToDate(Text, datum)) {
            SignalBeep();
            break;
        }
        if (Column == 5)
            eintrag.SetGueltigVon(datum);
        else
            eintrag.SetGueltigBis(datum);
        break;
    default:
        break;
    }
}

TColumnIndex TfrmZiffernKatalog::EditColumn() const {
    return Tv->FocusedColumn();
}

void TfrmZiffernKatalog::tvKeyPress(QChar& Key) {
    PVirtualNode node = Tv->FocusedNode();
    // Without an entry on the focused row the key stays untouched for the tree.
    if (!ItemOf(node))
        return;
    if (Key == QChar(13)) {
        Key = QChar();
        actEditExecute();
        return;
    }
    if (!startsEdit(Key))
        return;
    // Key is a reference and is cleared before the editor opens, so that the tree does not handle
    // the character a second time; the copy keeps it for the editor.
    const QChar typed = Key;
    Key = QChar();
    EditFocusedTvCellWithKey(Tv, typed);
}

bool TfrmZiffernKatalog::CanDrop(PVirtualNode Source, PVirtualNode Target) const {
    // A null node or one without an entry is expected to give null here, which refuses the drop.
    const TVisibleCollectionItem* quelle = ItemOf(Source);
    const TVisibleCollectionItem* ziel = ItemOf(Target);
    return quelle && ziel && quelle != ziel;
}

bool TfrmZiffernKatalog::MoveRow(PVirtualNode Source, PVirtualNode Target) {
    if (!CanDrop(Source, Target))
        return false;
    // The entry and its row are moved separately, and both moves are needed to keep the catalogue
    // and the display in the same order. The target's index is read before anything moves:
    // dropping the row at index 0 onto the one at index 2 calls SetIndex(2).
    ItemOf(Source)->SetIndex(ItemOf(Target)->Index());
    FKatalog.Change();
    MoveTvNode(Tv, Source, Target);
    return true;
}

} // namespace korvanta
