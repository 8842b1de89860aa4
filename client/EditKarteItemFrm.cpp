/*
 * Edits one record entry of a patient in a working copy and writes it to the store when taken. The
 * opener's fields (PatientenInc, BSNR, TransferKarteItem) are read when the window is first shown,
 * so they must be set before that; a null TransferKarteItem means a new entry. The controls on
 * both pages write into the copy, and ControlChanged then normalises the category and keeps tenant
 * and doctor consistent. Entries of category D or DD have their text checked for the form of
 * diagnosis codes. The opener's object receives the values only after the store accepted them.
 */
#include "EditKarteItemFrm.h"

#include "DBEngine.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "ValidationManager.h"
#include "WordLists.h"
#include "billing/Diagnose.h"
#include "core/PopupMenu.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "stream/PropManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QRegularExpression>

namespace korvanta {

namespace {

constexpr int EditKarteItemMargin = 20;
constexpr int EditKarteItemTextLength = 255;

} // namespace

// Members are initialised in the order of their declaration, so the list has to be declared before
// the item pointer that its Add returns.
TfrmEditKarteItem::TfrmEditKarteItem(ComponentCore* AOwner)
    : TfrmEditFrame(AOwner, QStringLiteral("frmEditKarteItem"), QSize(539, 696)),
      tmpTransferKarteItems(std::make_unique<TTransferKarteItems>()),
      tmpTransferKarteItem(tmpTransferKarteItems->Add()) {
    CancelsTreeEditFirst = true;
    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QStringLiteral(" Karteneintrag "));
    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(GroupBoxMain);
    PageControl1->SetAlign(vcl::TAlign::alClient);
    TabSheetAllgemein =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetAllgemein"), QStringLiteral("Allgemein"));
    TabSheetExtras =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetExtras"), QStringLiteral("Extras"));
    // The group box is the container of the bar, but since PageControl1 is set, ClearControls
    // empties the two pages and leaves the page control in place.
    CreateBottomBar({actCancel, actTake}, GroupBoxMain);
}

TfrmEditKarteItem::~TfrmEditKarteItem() = default;

// Defaults come first and an existing entry is assigned over them, so its values win. A new entry
// gets the current time, the given BSNR or else the default one, and the LANR of that tenant's
// first user. An unknown tenant, or one without users, leaves the LANR empty.
void TfrmEditKarteItem::AssignWorkingCopy() {
    TTransferKarteItem& copy = *tmpTransferKarteItem;
    copy.SetPatientenInc(PatientenInc);
    copy.SetDatum(ToDateTime(Clock().Now()));
    copy.SetBSNR(AnsiString(BSNR.isEmpty() ? Mandanten().DefaultBSNR().toQString() : BSNR));
    const TMandant* mandant = Mandanten().MandantOfBSNR(copy.BSNR());
    if (copy.LANR().isEmpty() && mandant && mandant->Users()->Count() > 0)
        copy.SetLANR(mandant->Users()->Items(0)->LANR());
    if (TransferKarteItem)
        copy.Assign(TransferKarteItem);
    // Cleared last, so that filling the copy does not count as an edit.
    copy.SetChanged(false);
}

void TfrmEditKarteItem::CreateControls() {
    ClearControls();
    TTransferKarteItem* item = tmpTransferKarteItem;
    const TNotifyEvent change = [this](QObject* Sender) { OnControlsChange(Sender); };
    const auto text = [item](const char* Property) {
        return PropManager().GetPropertyStr(item, QLatin1String(Property)).toQString();
    };

    TDynRoundPanel* general = CreateRoundPanel(TabSheetAllgemein);
    DynTvIDComboEditMandanten =
        AddDynTvIDComboEdit(this, FirstLeft, RowTop(0), 200, false, QStringLiteral("Mandant:"),
                            Mandanten().GetPickTvIDs().toQString(), item->BSNR().toQString(), nullptr, item,
                            QStringLiteral("BSNR"), general, change, 0);
    DynTvIDComboEditMandanten->SetName(QStringLiteral("DynTvIDComboEditMandanten"));
    // Starts with an empty pick list, which UpdateUsersControl fills just below from the tenant in
    // the copy. Its left edge follows the tenant box: with a DynGapX of 10 it is 20 + 200 + 20 =
    // 240.
    DynTvIDComboEditUsers = AddDynTvIDComboEdit(this, FirstLeft + 200 + 2 * DynGapX, RowTop(0), 200, true,
                                                QStringLiteral("Arzt:"), QString(), item->LANR().toQString(),
                                                nullptr, item, QStringLiteral("LANR"), general, change, 0);
    DynTvIDComboEditUsers->SetName(QStringLiteral("DynTvIDComboEditUsers"));
    UpdateUsersControl();
    DynDateEditDatum = AddDynDateEdit(this, FirstLeft, RowTop(1), QStringLiteral("Datum:"), item->Datum(),
                                      item, QStringLiteral("Datum"), general, change, 80);
    DynDateEditDatum->SetName(QStringLiteral("DynDateEditDatum"));
    DynTvComboEditKategorie = AddDynTvComboEdit(
        this, FirstLeft, RowTop(2), 70, false, QStringLiteral("Kategorie:"), QStringLiteral("A;B;D;DD;L;M;Z"),
        item->Kuerzel().toQString(), nullptr, item, QStringLiteral("Kuerzel"), general, change, cepNormal);
    DynTvComboEditKategorie->SetName(QStringLiteral("DynTvComboEditKategorie"));
    DynRichEditText = AddDynRichEdit(
        this, FirstLeft, RowTop(3), -EditKarteItemMargin, 80,
        vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight, false,
        QStringLiteral("Text, Ziffern oder Diagnosen (mehrere Werte durch Komma trennen):"),
        item->Text().toQString(), item, QStringLiteral("Text"), general, change, EditKarteItemTextLength);
    DynRichEditText->SetName(QStringLiteral("DynRichEditText"));
    // Placed by the real bottom of the text field, because that field is taller than the row grid
    // allows for.
    const int linkTop = DynRichEditText->Top() + DynRichEditText->Height() + DynGapY;
    TDynEdit* link = AddDynEdit(this, FirstLeft, linkTop, -EditKarteItemMargin, true, QStringLiteral("Link:"),
                                text("Link"), item, QStringLiteral("Link"), general, change, 0,
                                vcl::TAlignment::taLeftJustify);
    link->SetName(QStringLiteral("EditLink"));
    link->SetEnabled(false);

    TDynRoundPanel* extras = CreateRoundPanel(TabSheetExtras);
    int x = FirstLeft;
    // Each call moves x to the right, so the three calls below stand side by side and the internal
    // ID follows at the x they leave. Property is both the source of the text and the target of
    // edits.
    const auto edit = [&](const QString& Caption, const char* Property, int Width, int Row) {
        TDynEdit* control =
            AddDynEdit(this, x, RowTop(Row), Width, false, Caption, text(Property), item,
                       QLatin1String(Property), extras, change, 0, vcl::TAlignment::taLeftJustify);
        control->SetName(QStringLiteral("Edit") + QLatin1String(Property));
        x = DynNextX;
        return control;
    };
    edit(QStringLiteral("Lokale BSNR:"), "BSNR", 90, 0);
    edit(QStringLiteral("Lokale LANR:"), "LANR", 90, 0);
    edit(QStringLiteral("Externe BSNR:"), "RemoteBSNR", 90, 0);
    TDynIntEdit* inc = AddDynIntEdit(this, x, RowTop(0), 70, false, QStringLiteral("Interne ID:"),
                                     item->DBInc(), item, QStringLiteral("DBInc"), extras, change, 0, false);
    inc->SetName(QStringLiteral("EditDBInc"));
    // The number identifies the stored row and is only shown here.
    inc->SetReadOnly(true);
    int y = RowTop(1) + DynGapY;
    // Unlike edit, this moves y down, so the boxes stack. The import date between them sets y anew
    // from its own height.
    const auto checkBox = [&](const QString& Caption, const char* Property, bool Checked) {
        auto* box = new TDynCheckBox(this, FirstLeft, y, 150, Caption, Checked, item, QLatin1String(Property),
                                     extras, change, vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
        box->SetName(QStringLiteral("Check") + QLatin1String(Property));
        y += DynCheckBoxStep;
    };
    checkBox(QStringLiteral("Neueintrag"), "Neueintrag", item->Neueintrag());
    checkBox(QStringLiteral("AIS-Import"), "ImportToAIS", item->ImportToAIS());
    TDynDateEdit* importDate =
        AddDynDateEdit(this, FirstLeft, y, QStringLiteral("Import-Datum:"), item->ImportLinkDatum(), item,
                       QStringLiteral("ImportLinkDatum"), extras, change, 80);
    importDate->SetName(QStringLiteral("EditImportLinkDatum"));
    y = importDate->Top() + importDate->Height() + DynGapY;
    checkBox(QStringLiteral("Exportiert"), "IsExport", item->IsExport());
    x = FirstLeft;
    const auto idEdit = [&](const QString& Caption, const char* Property) {
        TDynEdit* control =
            AddDynEdit(this, FirstLeft, y, 300, false, Caption, text(Property), item, QLatin1String(Property),
                       extras, change, 0, vcl::TAlignment::taLeftJustify);
        control->SetName(QStringLiteral("Edit") + QLatin1String(Property));
        y = control->Top() + control->Height() + DynGapY;
    };
    idEdit(QStringLiteral("Korvanta Dokumenten-ID:"), "KorvantaDocumentID");
    idEdit(QStringLiteral("Korvanta Formular-ID:"), "KorvantaFormID");
}

// Needs the BSNR and LANR of the copy to be up to date, as it offers the users of that tenant and
// passes on the current LANR. An unknown tenant gives an empty list.
void TfrmEditKarteItem::UpdateUsersControl() {
    if (!DynTvIDComboEditUsers)
        return;
    const TMandant* mandant = Mandanten().MandantOfBSNR(tmpTransferKarteItem->BSNR());
    DynTvIDComboEditUsers->ReFill(mandant ? mandant->Users()->GetPickTvIDs().toQString() : QString(),
                                  tmpTransferKarteItem->LANR().toQString());
}

void TfrmEditKarteItem::UpdateCaption() {
    SetText(QStringLiteral("Karteneintrag ") + DateToStr(tmpTransferKarteItem->Datum()));
}

// The frame has already written the control's value when this runs; for these three controls the
// value is replaced by the cleaned text or the chosen ID.
void TfrmEditKarteItem::ControlChanged(QObject* Sender) {
    TTransferKarteItem& item = *tmpTransferKarteItem;
    if (Sender == DynTvComboEditKategorie) {
        // An input of " dd " becomes "DD". ValidateControls compares exactly with "D" and "DD", so
        // a lower-case category would otherwise escape the check.
        item.SetKuerzel(AnsiString(Trim(DynTvComboEditKategorie->Text()).toUpper()));
    } else if (Sender == DynTvIDComboEditUsers) {
        item.SetLANR(AnsiString(Trim(DynTvIDComboEditUsers->GetID())));
    } else if (Sender == DynTvIDComboEditMandanten) {
        // Another tenant: its doctors only, none chosen yet.
        item.SetBSNR(AnsiString(Trim(DynTvIDComboEditMandanten->GetID())));
        // Must be emptied before the refill, which reads the LANR from the copy and would
        // otherwise pass on a doctor of the former tenant.
        item.SetLANR(AnsiString());
        UpdateUsersControl();
    }
}

QStringList TfrmEditKarteItem::InvalidDiagnoseCodes(const QString& Text) {
    // Checks the form only, not whether the code exists: J06, J06.9 and J06.90 match, J6 and
    // J06.901 do not. Being static, the expression is built once and reused.
    static const QRegularExpression codeForm(QStringLiteral("^[A-Z][0-9]{2}(\\.[0-9]{0,2})?$"));
    QStringList invalid;
    for (const QString& part : Text.split(u',')) {
        const QString value = part.trimmed();
        if (value.isEmpty())
            continue;
        QString code = value.toUpper();
        // The certainty letter, then the catalogue's marks ("*", "+", "!", a trailing "-").
        if (code.size() > 3 && QStringLiteral("AGVZ").contains(code.back()))
            code.chop(1);
        // The certainty letter is cut off first, so that a mark standing before it is at the end
        // when the code is normalised.
        code = NormalizeDiagnoseCode(AnsiString(code)).toQString();
        if (!codeForm.match(code).hasMatch())
            invalid << value;
    }
    return invalid;
}

// Other categories hold free text or billing numbers and pass unchecked. An invalid result is not
// final, as TakeInvalidControls may still let the entry through.
bool TfrmEditKarteItem::ValidateControls() {
    const QString category = tmpTransferKarteItem->Kuerzel().toQString();
    if (!DynRichEditText || (category != QStringLiteral("D") && category != QStringLiteral("DD")))
        return true;
    const QStringList invalid = InvalidDiagnoseCodes(tmpTransferKarteItem->Text().toQString());
    if (invalid.isEmpty()) {
        // Removes the box that an earlier failed attempt may have left on the text field.
        ValidationManager().DeleteErrorBox(DynRichEditText);
        return true;
    }
    ValidationManager().CreateErrorBox(DynRichEditText,
                                       QStringLiteral("Keine Diagnosen nach ICD-10: ") + invalid.join(u", "));
    return false;
}

// Replaces the frame's plain refusal with a question: Yes stores the text despite the doubtful
// codes, any other answer puts the focus on the first marked field and keeps the window open.
bool TfrmEditKarteItem::TakeInvalidControls() {
    if (DialogManager().JaNeinBox(Gw(LibraryLanguages(), 786), vcl::TMsgDlgType::mtWarning) == mrYes)
        return true;
    ValidationManager().FocusedFirstInvalideControl(this);
    return false;
}

bool TfrmEditKarteItem::StoreChanges() {
    TTransferKarteItem& item = *tmpTransferKarteItem;
    // The bracket lives until the method returns, so the entry and the import state of its
    // document are both written within it.
    TDBEngineBracket bracket(DBEngine());
    const bool stored = TransferKarteItem ? DBEngine().UpdateKarte(&item) : DBEngine().AddKarte(&item);
    if (!stored) {
        // The store reported its failure; the typed data stay in the window for another try.
        ShellManager().ShowMessage(QStringLiteral("Der Karteneintrag konnte nicht gespeichert werden! "
                                                  "Einzelheiten stehen im Protokoll."));
        return false;
    }
    // Reached only after a successful write, so a failure leaves the opener's object with its old
    // values. Change comes after Assign, when the new values are in place. For a new entry
    // TransferKarteItem stays null.
    if (TransferKarteItem) {
        TransferKarteItem->Assign(&item);
        TransferKarteItem->Change();
    }
    // A document the store does not know is reported there; the entry itself is stored.
    if (!item.KorvantaDocumentID().isEmpty())
        DBEngine().UpdateInputDocumentImportState(AISID, item.KorvantaDocumentID().toQString(),
                                                  item.ImportToAIS(),
                                                  item.ImportToAIS() ? ToDateTime(Clock().Now()) : 0);
    // The result of the document update does not count here; the dialog closes with OK once the
    // entry is stored.
    return true;
}

// Adds only a separator; the frame puts cancel and take below it.
void TfrmEditKarteItem::AddPopupMenuItems(QObject* Component) {
    Q_UNUSED(Component);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
}

} // namespace korvanta
