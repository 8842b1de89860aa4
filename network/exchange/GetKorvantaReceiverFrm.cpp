/*
 * Lets the user pick sender and receiver for a document or a mail and writes each choice straight
 * into the object handed in. The constructor builds controls that serve both modes; FirstShown
 * then lays them out, fills them and adapts them to the mode, since the caller sets the inputs
 * only after construction. Sender and receiver changes also regenerate the record-entry texts in
 * document mode. The preview is loaded later by a timer, into either the web view or the text box.
 * Closing stops that timer and removes the preview copy.
 */
#include "exchange/GetKorvantaReceiverFrm.h"

#include "ActionUtils.h"
#include "ControlUtils.h"
#include "DBEngine.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "TransferDocument.h"
#include "TvSearchEdit.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "drawing/CustomImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "stream/BinaryGrid.h"
#include "text/AnsiCodePage.h"
#include "text/DateUtils.h"
#include "text/RtfText.h"
#include "transfer/TransferMail.h"
#include "web/WebBrowser.h"
#include "web/WebEngineStart.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"
#include "widgets/Panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineSettings>

namespace korvanta {

namespace {

constexpr int GetKorvantaReceiverLeft = 12;
// One row is a 16 high label, a control 23 high that starts 17 below the label's top, and a gap of
// 6: 17 + 23 + 6 = 46.
constexpr int GetKorvantaReceiverRow = 46;

// Upper-cased with ";" at the end, so "PDF;" is looked up as a whole entry of the option's list.
bool GetKorvantaReceiverListed(const AnsiString& Extensions, const QString& Extension) {
    // The list "RTF;PDF;" contains "PDF;", so a PDF is found. The empty test is needed because
    // contains() is true for an empty string.
    return !Extension.isEmpty() && Extensions.toQString().toUpper().contains(Extension);
}

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
// keeps them balanced on early returns and exceptions too.
class GetKorvantaReceiverWaitCursor {
public:
    GetKorvantaReceiverWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~GetKorvantaReceiverWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmGetKorvantaReceiver::TfrmGetKorvantaReceiver(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmGetKorvantaReceiver"));
    SetText(QStringLiteral("Korvanta-Befundversand - Patient"));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetColor(clWhite);
    SetWidth(641);
    SetHeight(500);

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QStringLiteral(" Empfänger auswählen "));

    const auto label = [this](const char* Name, const QString& Caption) {
        auto* result = new TLabel(this);
        result->SetName(QLatin1String(Name));
        result->SetParent(GroupBoxMain);
        result->SetText(Caption);
        return result;
    };
    LabelSender = label("LabelSender", QStringLiteral("Sender:"));
    cboKorvantaSender = new TComboBox(this);
    cboKorvantaSender->SetName(QStringLiteral("cboKorvantaSender"));
    cboKorvantaSender->SetParent(GroupBoxMain);
    // Only list entries can be chosen, so the item index identifies the tenant; senderChange
    // relies on that.
    cboKorvantaSender->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    cboKorvantaSender->OnChange = [this](QObject*) { senderChange(); };
    cboKorvantaSender->OnSelect = [this](QObject*) { senderChange(); };

    LabelReceiver = label("LabelReceiver", QStringLiteral("Empfänger:"));
    TvSearchEditReceivers = new TTvSearchEdit(this);
    TvSearchEditReceivers->SetName(QStringLiteral("TvSearchEditReceivers"));
    TvSearchEditReceivers->SetParent(GroupBoxMain);
    TvSearchEditReceivers->SetDropDownCount(12);
    TvSearchEditReceivers->SetDirectInput(true);
    TvSearchEditReceivers->SetWildcards(true);
    TvSearchEditReceivers->SetMultiSearch(false);
    // receiverCell uses the selected index as a row number of the grid, which holds only while
    // list and grid keep the same order.
    TvSearchEditReceivers->SetWantSorted(false);
    TvSearchEditReceivers->SetCheckedDelimiter(QStringLiteral(","));
    // Only refreshes Send. The receiver itself is taken over by receiverChange, which fillControls
    // hands to the list as a callback.
    TvSearchEditReceivers->OnChange = [this](QObject*) { UpdateActions(); };

    LabelSenderKarteneintrag = label("LabelSenderKarteneintrag", QStringLiteral("Eigener Karteneintrag:"));
    EditSenderKarteneintrag = new TEdit(this);
    EditSenderKarteneintrag->SetName(QStringLiteral("EditSenderKarteneintrag"));
    EditSenderKarteneintrag->SetParent(GroupBoxMain);
    EditSenderKarteneintrag->OnChange = [this](QObject*) { senderKarteneintragChange(); };

    LabelReceiverKarteneintrag =
        label("LabelReceiverKarteneintrag", QStringLiteral("Karteneintrag für den Empfänger:"));
    EditReceiverKarteneintrag = new TEdit(this);
    EditReceiverKarteneintrag->SetName(QStringLiteral("EditReceiverKarteneintrag"));
    EditReceiverKarteneintrag->SetParent(GroupBoxMain);
    EditReceiverKarteneintrag->OnChange = [this](QObject*) { receiverKarteneintragChange(); };

    LabelDokument = label("LabelDokument", QStringLiteral("Dokument:"));
    PanelDokument = new TPanel(this);
    PanelDokument->SetName(QStringLiteral("PanelDokument"));
    PanelDokument->SetParent(GroupBoxMain);
    RichEditBody = new TMemo(this);
    RichEditBody->SetName(QStringLiteral("RichEditBody"));
    RichEditBody->SetParent(PanelDokument);
    RichEditBody->SetAlign(vcl::TAlign::alClient);
    RichEditBody->SetScrollBars(vcl::TScrollStyle::ssBoth);
    RichEditBody->SetWordWrap(false);
    TimerLoadDocument = new TTimer(this);
    TimerLoadDocument->SetName(QStringLiteral("TimerLoadDocument"));
    // Stays off until fillControls starts it in document mode. Loading from a timer lets
    // FirstShown finish before a large file is read.
    TimerLoadDocument->SetEnabled(false);
    TimerLoadDocument->SetInterval(100);
    TimerLoadDocument->SetOnTimer([this](QObject*) { loadDocument(); });
    TimerSetFocus = new TTimer(this);
    TimerSetFocus->SetName(QStringLiteral("TimerSetFocus"));
    TimerSetFocus->SetEnabled(false);
    TimerSetFocus->SetInterval(100);
    TimerSetFocus->SetOnTimer([this](QObject*) {
        // Makes the timer fire once; left on, it would pull the focus back to the receiver ten
        // times a second.
        TimerSetFocus->SetEnabled(false);
        if (TvSearchEditReceivers->CanFocus())
            TvSearchEditReceivers->SetFocus();
    });

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    // The actions come before the popup menu and the bottom bar, which are both built from them.
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, {}, true, -1);
    actSend = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Senden"), QStringLiteral("Dokument versenden"),
        TextToShortCut(u"Ctrl+S"), ImageIndexEMail, [this](QObject*) { actSendExecute(); }, nullptr,
        QStringLiteral("actSend"), true, true);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actSend, QString());
    SetPopupMenu(PopupMenu1);
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actCancel, actSend}, GroupBoxMain,
                                                              nullptr, nullptr, false);
    GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                             vcl::TAnchorKind::akBottom);
    FormManager().SetDefaultFormDesign(this);
    OnClose = [this](QObject*, vcl::TCloseAction&) { closeForm(); };
}

TfrmGetKorvantaReceiver::~TfrmGetKorvantaReceiver() = default;

void TfrmGetKorvantaReceiver::FirstShown() {
    {
        TFileRegistry registry(this, true, true);
        if (!registry.WindowPosExist()) {
            SetWidth(657);
            SetHeight(534);
            FormManager().CenterFormFromScreen(this, 0, 0);
        }
    }
    // Needs the window's final size, restored or default, because the bounds are computed from the
    // group box as it is now.
    layoutControls();
    if (documentMode())
        FFileExtension = ExtractFileExtNoDot(TransferDocument->DocumentFileName().toQString()).toUpper() +
                         QLatin1Char(';');
    fillControls();
    if (documentMode()) {
        SetText(QStringLiteral("Korvanta-Befundversand - Patient: ") +
                TransferDocument->TransferPatient()->DisplayString());
        // A web view that cannot start here would end the program: the text box shows the file.
        if (GetKorvantaReceiverListed(LocalOptions().FileExtensionsForWebBrowser(), FFileExtension) &&
            WebEngineCanStart(&FPreviewUnavailable)) {
            // loadDocument picks the browser path by WebBrowser1 being set, so the view has to
            // exist before TimerLoadDocument fires.
            createWebBrowser();
            RichEditBody->SetVisible(false);
        } else {
            RichEditBody->BringToFront();
            // In document mode the box only displays; nothing typed here would reach the document.
            // In mail mode it stays editable and is the mail's body.
            RichEditBody->SetReadOnly(true);
        }
    } else if (TransferMail) {
        SetText(QStringLiteral("Korvanta-Mailversand"));
        LabelSenderKarteneintrag->SetText(QStringLiteral("Betreff:"));
        LabelReceiverKarteneintrag->SetText(QStringLiteral("Anhang:"));
        LabelDokument->SetText(QStringLiteral("Text:"));
        // Filled silently, since a change event would write the subject just read back into the
        // mail.
        SetControlTextSilent(EditSenderKarteneintrag, TransferMail->Subject().toQString(), false);
        const TTransferAttachments* attachments = TransferMail->TransferAttachments();
        SetControlTextSilent(
            EditReceiverKarteneintrag,
            attachments->Count() > 0 ? attachments->GetItem(0)->FileName().toQString() : QString(), false);
        RichEditBody->SetText(TransferMail->Body().toQString());
        // Attached after the text is set, so filling the box does not write the body back; from
        // here on each edit goes straight into the mail.
        RichEditBody->OnChange = [this](QObject*) {
            TransferMail->SetBody(AnsiString(RichEditBody->Text()));
        };
    }
    if (TvSearchEditReceivers->CanFocus())
        TvSearchEditReceivers->SetFocus();
    // Runs after the preselection in fillControls, so Send starts enabled when a default receiver
    // was found.
    UpdateActions();
}

void TfrmGetKorvantaReceiver::createWebBrowser() {
    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->SetName(QStringLiteral("WebBrowser1"));
    WebBrowser1->SetParent(PanelDokument);
    WebBrowser1->SetAlign(vcl::TAlign::alClient);
    // The page is a document from outside: no scripts, nothing fetched from elsewhere.
    QWebEngineSettings* settings = WebBrowser1->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // A PDF shows in the engine's own viewer, its only plugin; without it the page stays white.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // A finished page may have taken the focus, so the timer returns it to the receiver box. The
    // folder test leaves out loads that finish after closeForm has dropped the folder, such as its
    // blank page.
    WebBrowser1->OnDocumentComplete = [this](QObject*, const QString&, bool) {
        if (FPreviewFolder)
            TimerSetFocus->SetEnabled(true);
    };
    WebBrowser1->SetVisible(true);
}

void TfrmGetKorvantaReceiver::layoutControls() {
    const int width = GroupBoxMain->Width() - 2 * GetKorvantaReceiverLeft;
    // The four rows start at 20, 66, 112 and 158, which leaves 204 for the document's label and
    // 221 for its panel.
    int top = 20;
    for (auto [caption, control] : std::initializer_list<std::pair<TLabel*, ControlCore*>>{
             {LabelSender, cboKorvantaSender},
             {LabelReceiver, TvSearchEditReceivers},
             {LabelSenderKarteneintrag, EditSenderKarteneintrag},
             {LabelReceiverKarteneintrag, EditReceiverKarteneintrag}}) {
        caption->SetBounds(GetKorvantaReceiverLeft, top, width, 16);
        control->SetBounds(GetKorvantaReceiverLeft, top + 17, width, 23);
        control->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
        top += GetKorvantaReceiverRow;
    }
    LabelDokument->SetBounds(GetKorvantaReceiverLeft, top, width, 16);
    // The panel takes the remaining height: in a group box 450 high, 450 - 204 - 17 - 12 = 217.
    // The lower limit of 40 keeps the height from turning negative in a very small window.
    PanelDokument->SetBounds(GetKorvantaReceiverLeft, top + 17, width,
                             std::max(40, GroupBoxMain->Height() - top - 17 - GetKorvantaReceiverLeft));
    PanelDokument->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                              vcl::TAnchorKind::akBottom);
    FormManager().StretchControls({cboKorvantaSender, TvSearchEditReceivers, EditSenderKarteneintrag,
                                   EditReceiverKarteneintrag, PanelDokument},
                                  GetKorvantaReceiverLeft);
    FormManager().SetControlsBold(this);
}

// Adds the tenants in the order of Mandanten(), because senderChange uses the combo box index to
// look the tenant up again.
void TfrmGetKorvantaReceiver::fillControls() {
    TMandanten& mandanten = Mandanten();
    for (int i = 0; i < mandanten.Count(); ++i)
        cboKorvantaSender->Items()->Add(mandanten.Items(i)->DisplayString().toQString());
    if (cboKorvantaSender->Items()->Count() > 0) {
        cboKorvantaSender->SetItemIndex(0);
        // Called directly, so the transfer object gets the first tenant even if the user never
        // touches the box.
        senderChange();
    }

    TvSearchEditReceivers->SetChangedIfWantKeyScroll(false);
    {
        // The inner scope ends the bracket as soon as the receivers are loaded.
        TDBEngineBracket bracket(DBEngine());
        DBEngine().FillPraxenToTvSearchEdit(TvSearchEditReceivers, [this](QObject*) { receiverChange(); });
    }
    TvSearchEditReceivers->SetWildcards(true);
    TvSearchEditReceivers->SetAutoWidth(false);
    if (!DefaultReceiver.isEmpty()) {
        TvSearchEditReceivers->SelectID(DefaultReceiver);
        // If the default id selects no row, the transfer object's receiver is left as it was and
        // Send stays disabled.
        if (TvSearchEditReceivers->ItemIndex() >= 0)
            receiverChange();
    }
    // Without any tenant senderChange has not run, so this call is what fills in the text without
    // a sender's name.
    updateReceiverKarteneintrag();
    if (documentMode())
        TimerLoadDocument->SetEnabled(true);
}

// Column names a field of the grid, such as "ID" or "BSNR". A missing grid or an index beyond its
// rows also gives an empty string, so callers need no checks of their own.
QString TfrmGetKorvantaReceiver::receiverCell(const char* Column) const {
    const int index = TvSearchEditReceivers->ItemIndex();
    const TBinaryGrid* grid = TvSearchEditReceivers->BinaryGrid;
    if (index < 0 || !grid || index >= grid->BinaryRows()->Count())
        return {};
    return grid->BinaryRows()->GetItem(index)->GetStrEx(AnsiString(Column)).toQString();
}

// Reads TransferDocument without a null check: call it only in document mode, as both text
// builders do after their own test.
QString TfrmGetKorvantaReceiver::documentDate() const {
    return DateToStr(TransferDocument->DocumentDateTime());
}

// Does nothing when no tenant matches the index, so the sender stored before stays. In document
// mode the id goes to two places, the document and its SenderDerudi, which have to agree.
void TfrmGetKorvantaReceiver::senderChange() {
    const int index = cboKorvantaSender->ItemIndex();
    TMandant* mandant = index >= 0 && index < Mandanten().Count() ? Mandanten().Items(index) : nullptr;
    if (!mandant)
        return;
    if (documentMode()) {
        TransferDocument->SetKorvantaSenderID(mandant->KorvantaID());
        TransferDocument->SenderDerudi()->SetKorvantaID(mandant->KorvantaID());
        TransferDocument->SenderDerudi()->SetBSNR(mandant->BSNR());
    } else if (TransferMail) {
        TransferMail->SetSenderID(mandant->KorvantaID());
    }
    // The receiver's text names the sender and is therefore rebuilt here; a text typed there
    // earlier is replaced.
    updateReceiverKarteneintrag();
    UpdateActions();
}

// Without a selected row the receiver stored before is kept, while UpdateActions keeps Send
// disabled. It may run again for the same row, as it just writes the same values.
void TfrmGetKorvantaReceiver::receiverChange() {
    if (TvSearchEditReceivers->ItemIndex() < 0)
        return;
    const AnsiString id(receiverCell("ID"));
    if (documentMode()) {
        TransferDocument->SetKorvantaReceiverID(id);
        TransferDocument->ReceiverDerudi()->SetKorvantaID(id);
        TransferDocument->ReceiverDerudi()->SetDerudiName(AnsiString(receiverCell("Name")));
        TransferDocument->ReceiverDerudi()->SetBSNR(AnsiString(receiverCell("BSNR")));
    } else if (TransferMail) {
        TransferMail->SetReceiverIDs(id);
    }
    // The sender's own entry names the receiver, so it follows the receiver's choice and replaces
    // what stood there.
    updateSenderKarteneintrag();
    UpdateActions();
}

// Builds the entry for the sender's side: with "Praxis Nord" selected, "Befund an Praxis Nord vom
// " and the document's date. A mail has no such entry; its box holds the subject, which must not
// be overwritten.
void TfrmGetKorvantaReceiver::updateSenderKarteneintrag() {
    if (!documentMode())
        return;
    EditSenderKarteneintrag->SetText(QString());
    if (TvSearchEditReceivers->ItemIndex() < 0)
        return;
    const QString text =
        QStringLiteral("Befund an ") + receiverCell("Name") + QStringLiteral(" vom ") + documentDate();
    EditSenderKarteneintrag->SetText(text);
    TransferDocument->SetSenderKarteneintrag(AnsiString(text));
}

// The counterpart for the receiver's side: "Befund von ", the chosen tenant and the date, or just
// "Befund vom " and the date when no tenant is selected.
void TfrmGetKorvantaReceiver::updateReceiverKarteneintrag() {
    if (!documentMode())
        return;
    EditReceiverKarteneintrag->SetText(cboKorvantaSender->ItemIndex() >= 0
                                           ? QStringLiteral("Befund von ") + cboKorvantaSender->Text() +
                                                 QStringLiteral(" vom ") + documentDate()
                                           : QStringLiteral("Befund vom ") + documentDate());
}

// The same box serves both modes: its text becomes the document's DokumentenBezeichnung or the
// mail's subject.
void TfrmGetKorvantaReceiver::senderKarteneintragChange() {
    const AnsiString text(EditSenderKarteneintrag->Text());
    if (documentMode())
        TransferDocument->SetDokumentenBezeichnung(text);
    else if (TransferMail)
        TransferMail->SetSubject(text);
}

// In mail mode the box shows the attachment's name, and edits to it are not stored.
void TfrmGetKorvantaReceiver::receiverKarteneintragChange() {
    if (documentMode())
        TransferDocument->SetDokumentenBezeichnungReceiver(AnsiString(EditReceiverKarteneintrag->Text()));
}

void TfrmGetKorvantaReceiver::loadDocument() {
    // One load per dialog: the timer would otherwise fire again and copy the document anew.
    TimerLoadDocument->SetEnabled(false);
    if (!documentMode())
        return;
    GetKorvantaReceiverWaitCursor wait;
    const QString fileName = TransferDocument->DocumentFileName().toQString();
    if (WebBrowser1) {
        // The document's own folder may be a shared export folder: the copy stays private.
        CreateFolder(MyFileFolder, false);
        // Qt replaces the XXXXXX with random characters, so dialogs open at the same time get
        // separate folders. Destroying the object deletes the folder with its content, which ties
        // the copy's life to FPreviewFolder.
        FPreviewFolder = std::make_unique<QTemporaryDir>(MyFileFolder + QStringLiteral("/Vorschau-XXXXXX"));
        // The copy keeps the file's own name and so its extension. An invalid folder gives an
        // empty path, which leads to the fallback below.
        const QString copy =
            FPreviewFolder->isValid() ? FPreviewFolder->filePath(QFileInfo(fileName).fileName()) : QString();
        if (!copy.isEmpty() && QFile::copy(fileName, copy)) {
            FPreviewFileName = copy;
            WebBrowser1->Navigate(copy);
        } else {
            // Without a copy the view is hidden but not destroyed, and the text box shows the file
            // name instead. FPreviewFileName stays empty, which tells callers that there is no
            // copy.
            FPreviewFolder.reset();
            WebBrowser1->SetVisible(false);
            RichEditBody->SetVisible(true);
            RichEditBody->SetText(fileName);
        }
    } else if (GetKorvantaReceiverListed(LocalOptions().FileExtensionsForRTFBrowser(), FFileExtension)) {
        // Reached only without a web view; the reason for a missing view is shown only if the
        // extension is not listed here either.
        showRtfOrText(fileName);
    } else if (!FPreviewUnavailable.isEmpty()) {
        RichEditBody->SetText(QStringLiteral("Keine Vorschau: ") + FPreviewUnavailable +
                              QStringLiteral("\n") + fileName);
    } else {
        RichEditBody->SetText(fileName);
    }
}

void TfrmGetKorvantaReceiver::showRtfOrText(const QString& FileName) {
    QFile file(FileName);
    // A file that cannot be opened shows as its name, the same fallback as for a type without
    // preview.
    if (!file.open(QIODevice::ReadOnly)) {
        RichEditBody->SetText(FileName);
        return;
    }
    const QByteArray bytes = file.readAll();
    // The content decides, not the extension: bytes that start with "{\rtf" are converted from
    // RTF, all others are read as Windows-1252, where the byte E4 becomes "ä".
    RichEditBody->SetText(bytes.startsWith("{\\rtf") ? RtfToText(bytes) : Windows1252ToUnicode(bytes));
}

void TfrmGetKorvantaReceiver::UpdateActions() {
    actSend->SetEnabled(TvSearchEditReceivers->ItemIndex() >= 0);
}

void TfrmGetKorvantaReceiver::actCancelExecute() {
    // When this reports true, the command ends here, so the dialog stays open and a second Cancel
    // is needed to close it.
    if (CollapseDroppedDownEdits(this))
        return;
    SetModalResult(mrCancel);
}

void TfrmGetKorvantaReceiver::actSendExecute() {
    // Brings the enabled state up to date first, as this method is public and can be called
    // without the button.
    UpdateActions();
    if (!actSend->Enabled())
        return;
    // A row picked from the list is taken a moment later: sent before, the document would go out
    // without the receiver that the list shows chosen.
    const AnsiString chosen(receiverCell("ID"));
    const AnsiString taken = documentMode() ? TransferDocument->KorvantaReceiverID()
                             : TransferMail ? TransferMail->ReceiverIDs()
                                            : chosen;
    // If the list shows K2 while the document still holds K1, receiverChange writes K2 with its
    // name and BSNR and rebuilds the sender's entry. With equal ids it is skipped, so a text the
    // user typed survives. With neither document nor mail both values are the same and nothing
    // happens.
    if (taken != chosen)
        receiverChange();
    SetModalResult(mrOk);
}

void TfrmGetKorvantaReceiver::closeForm() {
    // A failure to save the window's position is reported and must not keep the steps below from
    // running.
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
    // Leaves the document's page before its folder is deleted, so the view no longer shows a file
    // that is about to go.
    if (WebBrowser1)
        WebBrowser1->Navigate(QStringLiteral("about:blank"));
    // A dialog closed within the first 100 ms would otherwise still load and create a new preview
    // folder after this cleanup.
    TimerLoadDocument->SetEnabled(false);
    FPreviewFileName.clear();
    FPreviewFolder.reset();
}

} // namespace korvanta
