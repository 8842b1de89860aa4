// What the add-on contract window's three trees show, how they sort and what a cell edit stores.
#include "billing/AddOnFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "billing/AddOnFrmUtils_p.h"
#include "billing/AddOnFrm_p.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/Diagnose.h"
#include "billing/Ziffer.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"

namespace korvanta {

namespace {

// Backspace, the signs * + , - . /, digits, letters and the German umlauts start an edit with the
// key typed.
bool addOnStartsEdit(QChar Key) {
    const char16_t c = Key.unicode();
    return c == 8 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           QStringView(u"*+,-./ÄÖÜäöü").contains(Key);
}

QString addOnDatum(double Datum) {
    return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), Datum);
}

// The break goes in front of a line only when text already stands there, so one line stays without
// a break and two lines get exactly one between them.
void appendLine(QString& Text, const QString& Line) {
    if (!Text.isEmpty())
        Text += QStringLiteral("\r\n");
    Text += Line;
}

} // namespace

// The focused row of TvQuartale decides the quarter, not AddOn().ActQuartal(). Without a focused
// row the result is null, so callers test it before use.
TQuartal* TfrmAddOn::SelectedQuartal() const {
    const TAddOnNode* node = TvQuartale->GetNodeData<TAddOnNode>(TvQuartale->FocusedNode());
    return node ? node->Quartal.data() : nullptr;
}

// A quarter row carries both the patient and the quarter. The cast yields null when the row has no
// item, and FillDiagnosen and FillZiffern then leave their trees empty.
TPatient* TfrmAddOn::SelectedPatient() const {
    const TAddOnNode* node = TvQuartale->GetNodeData<TAddOnNode>(TvQuartale->FocusedNode());
    return node ? qobject_cast<TPatient*>(node->Item.data()) : nullptr;
}

TDiagnose* TfrmAddOn::DiagnoseOf(PVirtualNode Node) const {
    const TAddOnNode* node = TvDiagnosen->GetNodeData<TAddOnNode>(Node);
    return node ? qobject_cast<TDiagnose*>(node->Item.data()) : nullptr;
}

TZiffer* TfrmAddOn::ZifferOf(PVirtualNode Node) const {
    const TAddOnNode* node = TvZiffern->GetNodeData<TAddOnNode>(Node);
    return node ? qobject_cast<TZiffer*>(node->Item.data()) : nullptr;
}

// A null tree or a node without data counts as having no item, so callers can pass FocusedNode()
// without testing it first.
bool TfrmAddOn::hasItem(TVirtualStringTree* Tv, PVirtualNode Node) const {
    const TAddOnNode* node = Tv ? Tv->GetNodeData<TAddOnNode>(Node) : nullptr;
    return node && node->Item;
}

// Walks the tree from its first node and compares addresses, so the cost grows with the number of
// rows. Null means that no row shows the item.
PVirtualNode TfrmAddOn::nodeOf(TVirtualStringTree* Tv, const QObject* Item) const {
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        if (Tv->GetNodeData<TAddOnNode>(node)->Item == Item)
            return node;
    return nullptr;
}

// Starts the edit in column 0, the code of a diagnosis or of a Ziffer. Nothing happens when the
// item has no row, so the tree must be filled before this call.
void TfrmAddOn::editNewRow(TVirtualStringTree* Tv, const QObject* Item) {
    // The new item's row, wherever the tree's sort put it.
    if (PVirtualNode node = nodeOf(Tv, Item))
        StartTvNodeEdit(Tv, node, 0, VK_RETURN);
}

// ---- filling ----

void TfrmAddOn::UpdatePatientView(bool SelectQuartal) {
    // The quarters must come first: the other two fills read the patient from the focused row of
    // TvQuartale, and CheckZiffer reads the quarter from it.
    FillQuartale(SelectQuartal);
    FillDiagnosen();
    FillZiffern();
}

// Adds one row for each patient entry whose number equals that of ActiveAddOnPatient, looking
// through every quarter. A patient entered in three quarters gets three rows, each holding that
// quarter's own patient object.
void TfrmAddOn::FillQuartale(bool SelectQuartal) {
    TvQuartale->Clear();
    // An empty number matches nobody here: the tree stays cleared, and SetActions still runs so
    // that the actions follow the empty tree.
    const AnsiString& patNr = ActiveAddOnPatient->PatNr();
    if (!patNr.isEmpty()) {
        // Quarters are compared by their first day, because two dates within one quarter need not
        // be equal. 15.02.2024 and 31.03.2024 both become 01.01.2024.
        const double actQuartal = GetFirstDayOfQuartal(AddOn().ActQuartal());
        const TQuartale& quartale = *AddOn().Quartale();
        for (int q = 0; q < quartale.Count(); ++q) {
            TQuartal* quartal = quartale.Items(q);
            for (int p = 0; p < quartal->Patienten()->Count(); ++p) {
                TPatient* patient = quartal->Patienten()->Items(p);
                if (patient->PatNr() != patNr)
                    continue;
                PVirtualNode node = TvQuartale->AddChild(nullptr);
                *TvQuartale->GetNodeData<TAddOnNode>(node) = {patient, quartal};
                if (SelectQuartal && GetFirstDayOfQuartal(quartal->Datum()) == actQuartal)
                    SelectNode(TvQuartale, node, false);
            }
        }
        // The rows are first put in order of date, and the sort kept for the tree is applied after
        // that. Swapping the two calls would let the date order override the restored one.
        TvQuartale->SortTree(0, vt::TSortDirection::sdAscending);
        RestoreTvSubSort(TvQuartale);
    }
    SetActions();
}

void TfrmAddOn::FillDiagnosen() {
    TvDiagnosen->Clear();
    if (TPatient* patient = SelectedPatient()) {
        for (int i = 0; i < patient->Diagnosen()->Count(); ++i) {
            TDiagnose* diagnose = patient->Diagnosen()->Items(i);
            TvDiagnosen->GetNodeData<TAddOnNode>(TvDiagnosen->AddChild(nullptr))->Item = diagnose;
            // Frage is false while filling; newText passes true when the code itself was edited.
            CheckDiagnose(diagnose, false);
        }
        RestoreTvSubSort(TvDiagnosen);
    }
    SetActions();
}

void TfrmAddOn::FillZiffern() {
    TvZiffern->Clear();
    if (TPatient* patient = SelectedPatient()) {
        for (int i = 0; i < patient->Ziffern()->Count(); ++i) {
            TZiffer* ziffer = patient->Ziffern()->Items(i);
            TvZiffern->GetNodeData<TAddOnNode>(TvZiffern->AddChild(nullptr))->Item = ziffer;
            // CheckZiffer takes the quarter from TvQuartale, so a row there must still be focused
            // at this point for the check to take place.
            CheckZiffer(ziffer);
        }
        RestoreTvSubSort(TvZiffern);
    }
    SetActions();
}

// ---- checks ----

void TfrmAddOn::CheckDiagnose(TDiagnose* Diagnose, bool Frage) {
    if (!Diagnose)
        return;
    TDiagnose::TValidierung optionen;
    optionen.DiagnosenValidieren = Options().DiagnosenValidieren();
    optionen.WantDialogByDiagnosecheck = Options().WantDialogByDiagnosecheck();
    // Only mrYes counts as consent; whatever else the box returns is passed on as a no.
    optionen.OnFrage = [](const QString& Text) {
        return DialogManager().JaNeinBox(Text, vcl::TMsgDlgType::mtWarning) == mrYes;
    };
    Diagnose->Validieren(DiagnosenKatalog(), Frage, optionen);
}

// The Ziffer is validated against the first day of the focused quarter. With no quarter focused
// the check is skipped and the Ziffer keeps the error state it had.
void TfrmAddOn::CheckZiffer(TZiffer* Ziffer) {
    if (const TQuartal* quartal = SelectedQuartal(); Ziffer && quartal)
        Ziffer->Validieren(ZiffernKatalog(), GetFirstDayOfQuartal(quartal->Datum()));
}

// ---- the trees' events ----

void TfrmAddOn::wireTrees() {
    // The three trees share one set of handlers. Each lambda captures its own tree pointer, and
    // the methods behind it tell by that pointer or by the item's type what the row shows.
    for (TVirtualStringTree* tv : {TvQuartale, TvDiagnosen, TvZiffern}) {
        const bool quartale = tv == TvQuartale;
        // The shared defaults are set first, because the assignments below replace whatever
        // handler already sits in the same event. Called last, this could overwrite the form's own
        // handlers. Only TvQuartale passes a callback that runs actEdit.
        TVGlobalEventHandler().SetDefaultEvents(
            tv, [this] { SetActions(); },
            quartale ? TNotifyEvent([this](QObject*) { actEdit->Execute(); }) : nullptr, true, false, true,
            !quartale, true, true, false, false, true, false, false, true, false, nullptr);
        tv->OnGetText = [this, tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                   vt::TVSTTextType,
                                   QString& CellText) { getText(tv, Node, Column, CellText); };
        tv->OnCompareNodes = [this, tv](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                        TColumnIndex Column,
                                        int& Result) { Result = compare(tv, Node1, Node2, Column); };
        tv->OnPaintText = [this, tv](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node,
                                     TColumnIndex Column,
                                     vt::TVSTTextType) { paintText(tv, Canvas, Node, Column); };
        tv->OnGetImageIndex = [this, tv](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind,
                                         TColumnIndex Column, bool&, int& ImageIndex) {
            // Icons belong to column 0. For other columns, other image kinds and rows without an
            // item, ImageIndex keeps the value the tree passed in.
            const TAddOnNode* node = tv->GetNodeData<TAddOnNode>(Node);
            if (Column != 0 || !node || !node->Item ||
                (Kind != vt::TVTImageKind::ikNormal && Kind != vt::TVTImageKind::ikSelected))
                return;
            // Versendet holds a date, and a value of 0 or 1 counts as not sent. A quarter with
            // 45000 gets the mail icon, one with 0 the white one.
            if (tv == TvQuartale)
                ImageIndex =
                    node->Quartal && node->Quartal->Versendet() > 1 ? ImageIndexMail : ImageIndexWhite;
            else if (const TDiagnose* diagnose = qobject_cast<const TDiagnose*>(node->Item))
                ImageIndex =
                    diagnose->DiagnoseFehler() != DiagnoseFehlerNone ? ImageIndexStop : ImageIndexTickGreen;
            else if (const TZiffer* ziffer = qobject_cast<const TZiffer*>(node->Item))
                ImageIndex =
                    ziffer->ZifferFehler() != ZifferFehlerNone ? ImageIndexStop : ImageIndexTickGreen;
        };
        tv->OnGetHint = [this, tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                   vt::TVTTooltipLineBreakStyle&,
                                   QString& HintText) { getHint(tv, Node, Column, HintText); };
        tv->OnNewText = [this, tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                   const QString& NewText) { newText(tv, Node, Column, NewText); };
        tv->OnEditing = [this, tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
            // A quarter row's text is its quarter's: nothing there takes an edit.
            Allowed = tv != TvQuartale && hasItem(tv, Node);
        };
        tv->OnBeforeItemErase = [tv](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                     TColor& ItemColor, TItemEraseAction& EraseAction) {
            // The general row colour is set first, so that the item's own DrawBackground, which
            // gets the same two references, can still change it.
            GetTvRowColor(Sender, Node, ItemColor, EraseAction);
            const TAddOnNode* node = tv->GetNodeData<TAddOnNode>(Node);
            // For a quarter row the quarter gives the background, not the patient stored beside
            // it. The rows of the other two trees are filled without a quarter, so their item is
            // used.
            const QObject* item = !node ? nullptr : node->Quartal ? node->Quartal.data() : node->Item.data();
            if (const auto* visible = qobject_cast<const TVisibleCollectionItem*>(item))
                visible->DrawBackground(ItemColor, EraseAction);
        };
        tv->OnEnter = [this, tv](QObject*) {
            // Set ahead of SetActions, so that the actions are worked out with the newly entered
            // tree already recorded.
            LastSelectedTv = tv;
            SetActions();
        };
        tv->OnKeyDown = [this, tv](QObject*, std::uint16_t& Key, vcl::TShiftState Shift) {
            keyDown(tv, Key, Shift);
        };
        tv->OnKeyPress = [this, tv](QObject*, QChar& Key) { keyPress(tv, Key); };
    }
    // Moving the focus changes what SelectedPatient and SelectedQuartal return. Switching the
    // timer off and on starts its interval again, so running quickly over five rows leads to one
    // tick after the last instead of one per row. SetActions does not wait for the timer.
    TvQuartale->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) {
        TimerFillTvs->SetEnabled(false);
        TimerFillTvs->SetEnabled(true);
        SetActions();
    };
}

void TfrmAddOn::getText(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column,
                        QString& CellText) const {
    // A row without an item leaves CellText as the tree passed it in.
    const TAddOnNode* node = Tv->GetNodeData<TAddOnNode>(Node);
    if (!node || !node->Item)
        return;
    if (Tv == TvQuartale) {
        if (node->Quartal && Column == 0)
            CellText = AddOnQuartalCaption(node->Quartal->Datum());
    } else if (const TDiagnose* diagnose = qobject_cast<const TDiagnose*>(node->Item)) {
        switch (Column) {
        case 0:
            CellText = diagnose->Code().toQString();
            break;
        case 1:
            CellText = diagnose->DiagnoseSicherheit().toQString();
            break;
        case 2:
            CellText = SeitenlokalisationToString(diagnose->Seitenlokalisation());
            break;
        default:
            // The permanent flag is the check picker's box.
            CellText.clear();
            break;
        }
    } else if (const TZiffer* ziffer = qobject_cast<const TZiffer*>(node->Item)) {
        switch (Column) {
        case 0:
            CellText = ziffer->Ziffer().toQString();
            break;
        case 1:
            CellText = addOnDatum(ziffer->Datum());
            break;
        case 2:
            // The cell shows the doctor found for the LANR, while compare and newText work with
            // the LANR itself.
            CellText = Mandanten().DisplayArztOfLANR(ziffer->LANR()).toQString();
            break;
        default:
            break;
        }
    }
}

// Returns 0, which means equal, when a node lacks its data or its item has another type, so such
// rows never decide the order.
int TfrmAddOn::compare(TVirtualStringTree* Tv, PVirtualNode Node1, PVirtualNode Node2,
                       TColumnIndex Column) const {
    const TAddOnNode* n1 = Tv->GetNodeData<TAddOnNode>(Node1);
    const TAddOnNode* n2 = Tv->GetNodeData<TAddOnNode>(Node2);
    if (!n1 || !n2)
        return 0;
    // The column plays no part for quarters: they are compared by date, not by caption, whichever
    // column is sorted.
    if (Tv == TvQuartale)
        return n1->Quartal && n2->Quartal ? VergleicheWert(n1->Quartal->Datum(), n2->Quartal->Datum()) : 0;
    if (Tv == TvDiagnosen) {
        const TDiagnose* d1 = qobject_cast<const TDiagnose*>(n1->Item);
        const TDiagnose* d2 = qobject_cast<const TDiagnose*>(n2->Item);
        if (!d1 || !d2)
            return 0;
        switch (Column) {
        case 0:
            return VergleicheText(d1->Code().toQString(), d2->Code().toQString());
        case 1:
            return VergleicheText(d1->DiagnoseSicherheit().toQString(), d2->DiagnoseSicherheit().toQString());
        case 2:
            return VergleicheText(SeitenlokalisationToString(d1->Seitenlokalisation()),
                                  SeitenlokalisationToString(d2->Seitenlokalisation()));
        // The flag is compared as a number, 0 for not permanent and 1 for permanent, because
        // getText gives this column no text to compare.
        default:
            return VergleicheWert(int(d1->DauerDiagnose()), int(d2->DauerDiagnose()));
        }
    }
    const TZiffer* z1 = qobject_cast<const TZiffer*>(n1->Item);
    const TZiffer* z2 = qobject_cast<const TZiffer*>(n2->Item);
    if (!z1 || !z2)
        return 0;
    switch (Column) {
    case 0:
        return VergleicheText(z1->Ziffer().toQString(), z2->Ziffer().toQString());
    case 1:
        // Dates are compared as numbers. As text 01.02.2024 would come before 02.01.2024, although
        // it is the later day.
        return VergleicheWert(z1->Datum(), z2->Datum());
    default:
        // The order follows the stored LANR, so the doctors' names on screen need not be in
        // alphabetical order.
        return VergleicheText(z1->LANR().toQString(), z2->LANR().toQString());
    }
}

void TfrmAddOn::paintText(TVirtualStringTree* Tv, TCanvas& Canvas, PVirtualNode Node,
                          TColumnIndex Column) const {
    const TAddOnNode* node = Tv->GetNodeData<TAddOnNode>(Node);
    if (!node || !node->Item)
        return;
    bool rot = false;
    if (Tv == TvQuartale) {
        // Quarters other than the active one are greyed. Both sides are reduced to the first day,
        // so any date within the active quarter keeps the normal colour.
        if (node->Quartal &&
            GetFirstDayOfQuartal(node->Quartal->Datum()) != GetFirstDayOfQuartal(AddOn().ActQuartal()))
            Canvas.Font()->SetColor(AddOnGrey);
    } else if (const TDiagnose* diagnose = qobject_cast<const TDiagnose*>(node->Item)) {
        // An empty code turns the whole row red. The catalogue is asked last and only for a filled
        // code in column 0, which spares a lookup for the other cells at every repaint.
        rot = diagnose->Code().isEmpty() || (Column == 1 && diagnose->DiagnoseSicherheit().isEmpty()) ||
              (Column == 0 && !DiagnosenKatalog().DiagnoseExist(diagnose->Code()));
    } else if (const TZiffer* ziffer = qobject_cast<const TZiffer*>(node->Item)) {
        // The date turns red when it lies outside the focused quarter. With the first quarter of
        // 2024 focused, 31.03.2024 keeps its colour and 01.04.2024 is red. Without a focused
        // quarter nothing is marked.
        const TQuartal* quartal = SelectedQuartal();
        rot = Column == 1 && quartal &&
              GetFirstDayOfQuartal(ziffer->Datum()) != GetFirstDayOfQuartal(quartal->Datum());
    }
    if (rot)
        Canvas.Font()->SetColor(AddOnRed);
}

void TfrmAddOn::getHint(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column,
                        QString& HintText) const {
    const TAddOnNode* node = Tv->GetNodeData<TAddOnNode>(Node);
    if (!node || !node->Item)
        return;
    // A quarter row holds a patient, so neither cast matches and its hint stays as the tree passed
    // it in. The other rows start from an empty hint.
    if (const TDiagnose* diagnose = qobject_cast<const TDiagnose*>(node->Item)) {
        HintText.clear();
        // The catalogue text appears for the code column and only if the option is on. The error
        // follows on a line of its own, or stands alone when there is no catalogue text.
        if (Column == 0 && Options().WantDialogByDiagnosecheck())
            HintText = DiagnosenKatalog().DisplayDiagnoseText(diagnose->Code()).toQString();
        if (diagnose->DiagnoseFehler() != DiagnoseFehlerNone)
            appendLine(HintText, DiagnoseFehlerToString(diagnose->DiagnoseFehler()));
    } else if (const TZiffer* ziffer = qobject_cast<const TZiffer*>(node->Item)) {
        HintText.clear();
        if (ziffer->ZifferFehler() != ZifferFehlerNone)
            appendLine(HintText, ZifferFehlerToString(ziffer->ZifferFehler()));
    }
}

// Stores the trimmed input in the row's object, then checks it again and repaints. A row whose
// object is gone is left without storing anything. TvQuartale matches neither branch, so nothing
// is stored for it.
void TfrmAddOn::newText(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column,
                        const QString& NewText) {
    const QString text = NewText.trimmed();
    if (Tv == TvDiagnosen) {
        TDiagnose* diagnose = DiagnoseOf(Node);
        if (!diagnose)
            return;
        // Whichever column is edited, the diagnosis is dated to the first day of the focused
        // quarter: in the second quarter of 2024 that is 01.04.2024. Without a focused quarter the
        // old date stays.
        if (const TQuartal* quartal = SelectedQuartal())
            diagnose->SetDatum(GetFirstDayOfQuartal(quartal->Datum()));
        switch (Column) {
        case 0:
            // Codes are stored in capitals, so an entered j06.9 becomes J06.9. This is the one
            // edit whose check gets Frage as true.
            diagnose->SetCode(AnsiString(text.toUpper()));
            CheckDiagnose(diagnose, true);
            break;
        case 1: {
            // Capitals come before the lookup, so a small letter is looked up in the same form in
            // which it would be stored.
            const AnsiString sicherheit(text.toUpper());
            const quint8 index = DiagnoseSicherheitToIndex(sicherheit);
            // Another letter, or none, keeps the certainty.
            if (index >= 1 && index <= 4)
                diagnose->SetDiagnoseSicherheit(sicherheit);
            CheckDiagnose(diagnose, false);
            break;
        }
        case 2:
            diagnose->SetSeitenlokalisation(StringToSeitenlokalisation(text));
            CheckDiagnose(diagnose, false);
            break;
        case 3:
            diagnose->SetDauerDiagnose(IsJaText(text));
            break;
        default:
            break;
        }
    } else if (Tv == TvZiffern) {
        TZiffer* ziffer = ZifferOf(Node);
        if (!ziffer)
            return;
        switch (Column) {
        case 0:
            ziffer->SetZiffer(AnsiString(text.toUpper()));
            break;
        case 1: {
            // The date is stored only if both tests pass, and value is read only after
            // TryStrToDate has succeeded. Otherwise the message appears and the former date
            // remains.
            const QString datum = InsertDotInDate(text);
            double value = 0;
            if (CheckDateStr(datum, true) && TryStrToDate(datum, value))
                ziffer->SetDatum(value);
            else
                ShellManager().ShowMessage(QStringLiteral("Falsches Datum!"));
            break;
        }
        case 2:
            ziffer->SetLANR(AnsiString(text));
            break;
        default:
            break;
        }
        // Runs after an edit in any column, also after a refused date, because the switch does not
        // return early.
        CheckZiffer(ziffer);
    }
    // The whole view is repainted, since one edit can change other cells too: an emptied code
    // reddens the entire row, and the icon in column 0 depends on the error state.
    Tv->viewport()->update();
    SetActions();
}

void TfrmAddOn::keyDown(TVirtualStringTree* Tv, std::uint16_t& Key, vcl::TShiftState Shift) {
    // The shared key handling goes first. When it reports the key as used, Key is set to 0 so that
    // the tree does not act on it again.
    if (HandleTvKeyDown(Tv, Key, Shift, nullptr)) {
        Key = 0;
        return;
    }
    // Return opens the focused cell. The tree asks OnEditing before it edits, so quarter rows stay
    // closed here.
    if (Key == VK_RETURN && Tv->FocusedNode())
        Tv->EditNode(Tv->FocusedNode(), Tv->FocusedColumn());
}

void TfrmAddOn::keyPress(TVirtualStringTree* Tv, QChar& Key) {
    PVirtualNode node = Tv->FocusedNode();
    // Without a focused row that has an item, the key is left untouched for the tree's own
    // handling.
    if (!hasItem(Tv, node))
        return;
    if (Key == QChar(13)) {
        Key = QChar();
        actEdit->Execute();
        return;
    }
    if (!addOnStartsEdit(Key))
        return;
    // Key is a reference, so the character is copied before it is cleared. Clearing it keeps the
    // tree from handling the same key, while the copy becomes the first input of the edit.
    const QChar typed = Key;
    Key = QChar();
    EditFocusedTvCellWithKey(Tv, typed);
}

} // namespace korvanta
