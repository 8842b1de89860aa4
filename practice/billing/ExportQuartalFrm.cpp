/*
 * Lets the user pick a quarter, tick its patients and send them as a mail attachment. The quarter
 * combo sets Quartal, FillTv turns its patients into rows, and each tick is kept in the patient's
 * Checked flag, which caption, actions and export all read. Sending writes a reduced copy of the
 * quarter to a temporary file, loads it into the mail and removes the file again. The quarters
 * belong to the shared AddOn object, which is loaded in FirstShown and saved on closing if it has
 * changed.
 */
#include "billing/ExportQuartalFrm.h"

#include "ActionUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "TvComboEdit.h"
#include "billing/AddOnFrmUtils_p.h"
#include "billing/BDTFrmUtils_p.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaXMLManager.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "link/MyEventHandler.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "os/UniqueFileWrite.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "transfer/TransferMail.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace korvanta {

namespace {

// A QPointer turns null when its patient is deleted, for instance when the shared data is reloaded
// while rows still exist. Handlers can then skip the row instead of reading freed memory.
struct TExportNode {
    QPointer<TPatient> Patient;
};

// Single source of time for the default quarter, the file name, the attachment's date and the sent
// stamp. The value counts days, which is why FirstShown can truncate it and subtract 20.
double exportNow() {
    return ToDateTime(Clock().Now());
}

} // namespace

// Only builds the controls. Data, stored layout and the list of quarters arrive in FirstShown.
TfrmExportQuartal::TfrmExportQuartal(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmExportQuartal"));
    SetText(QStringLiteral("Quartal exportieren"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetColor(AddOnPanelColor);
    SetClientWidth(600);
    SetClientHeight(460);
    // Has to exist before createTv, which passes the menu to the tree.
    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actVersenden = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Versenden"), QStringLiteral("Daten versenden"), 0, ImageIndexMail,
        [this](QObject*) { actVersendenExecute(); }, nullptr, QStringLiteral("actVersenden"), true, true);
    actF5 = ActionManager().CreateRefreshAction(this, ActionList1, [this](QObject*) { FillTv(); });
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });

    MainPanel = CreateAddOnPanel(*this, "MainPanel", this, vcl::TAlign::alNone);
    Panel1 = CreateAddOnPanel(*this, "Panel1", MainPanel, vcl::TAlign::alTop);
    Panel1->SetHeight(73);
    LabelQuartal = CreateAddOnLabel(*this, "LabelQuartal", Panel1, 17, 10, QStringLiteral("Quartal:"));
    TvComboEditActQuartal = CreateAddOnQuartalCombo(*this, Panel1, 17, 34);
    TvComboEditActQuartal->OnChange = [this](QObject*) { TvComboEditActQuartalChange(); };

    auto* panelTv = CreateAddOnPanel(*this, "PanelTv", MainPanel, vcl::TAlign::alClient);
    createTv();
    auto* layout = new QVBoxLayout(panelTv);
    layout->setContentsMargins(17, 0, 17, 10);
    // Adding the tree to this layout makes it a child of panelTv, whatever parent it was created
    // with.
    layout->addWidget(Tv);

    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actVersenden, actClose}, MainPanel,
                                                              nullptr, nullptr, false);
    MainPanel->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                          vcl::TAnchorKind::akBottom);
    OnCloseQuery = [this](QObject*, bool& CanClose) { formCloseQuery(CanClose); };
}

TfrmExportQuartal::~TfrmExportQuartal() {
    // Frees the rows while this object is still whole. The tree itself goes later, with the base
    // class, when the members its handlers rely on are already gone.
    Tv->Clear();
}

// The handlers work on the patient behind a node and return early when PatientOf finds none,
// leaving the tree's own values in place. Column numbers in their switches follow the order in
// which the columns are added here.
void TfrmExportQuartal::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), MainPanel, PopupMenu1);
    Tv->SetNodeDataType<TExportNode>();
    Tv->SetSelectionOptions(Tv->SelectionOptions() | TVTSelectionOption::toMultiSelect);
    Tv->SetMiscOptions(Tv->MiscOptions() | TVTMiscOption::toCheckSupport);
    for (const auto& [caption, width, alignment] : {std::tuple{"Name", 200, vcl::TAlignment::taLeftJustify},
                                                    {"Pat.-Nr.", 100, vcl::TAlignment::taLeftJustify},
                                                    {"Diagnosen", 80, vcl::TAlignment::taRightJustify},
                                                    {"Ziffern", 80, vcl::TAlignment::taRightJustify}})
        AddTvColumn(Tv, QLatin1String(caption), width, alignment, 0);
    // The name takes the rest of the tree's width.
    Tv->Header()->SetAutoSizeIndex(0);
    Tv->Header()->SetOptions(Tv->Header()->Options() | TVTHeaderOption::hoAutoResize);
    KeepCommonTreePalette(*Tv);
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, nullptr, true, false, true, true, true, true, true, true, true, true,
        true, true, true, nullptr);
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        const TPatient* patient = PatientOf(Node);
        if (!patient)
            return;
        switch (Column) {
        case 0:
            CellText = patient->Nachname().toQString() + QStringLiteral(", ") +
                       patient->Vorname().toQString() + u' ' + DateToStr(patient->Geburtsdatum());
            break;
        case 1:
            CellText = patient->PatNr().toQString();
            break;
        case 2:
            CellText = QString::number(patient->Diagnosen()->Count());
            break;
        default:
            CellText = QString::number(patient->Ziffern()->Count());
            break;
        }
    };
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        const TPatient* patient = PatientOf(Node);
        if (!patient)
            return;
        // The name column's hint is the surname alone; the other columns repeat their cell text.
        HintText = Column == 0 ? patient->Nachname().toQString() : Tv->Text(Node, Column);
        HintText += SelectedRowsText(Tv);
    };
    Tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        const TPatient* p1 = PatientOf(Node1);
        const TPatient* p2 = PatientOf(Node2);
        if (!p1 || !p2)
            return;
        switch (Column) {
        case 0:
            // Only the surname counts, although the cell also shows first name and birth date.
            // Patients who share a surname compare as equal.
            Result = VergleicheText(p1->Nachname().toQString(), p2->Nachname().toQString());
            break;
        case 1:
            Result = VergleicheText(p1->PatNr().toQString(), p2->PatNr().toQString());
            break;
        case 2:
            // Counts are compared as numbers, so 9 comes before 10, which a text comparison would
            // reverse.
            Result = VergleicheWert(p1->Diagnosen()->Count(), p2->Diagnosen()->Count());
            break;
        default:
            Result = VergleicheWert(p1->Ziffern()->Count(), p2->Ziffern()->Count());
            break;
        }
    };
    Tv->OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                             TVSTTextType) {
        const TPatient* patient = PatientOf(Node);
        if (!patient)
            return;
        // Red is tested first, so an entry lacking its number, diagnoses or fee numbers stays red
        // even when unticked. The colour is only a hint: the export looks at Checked and sends a
        // ticked red entry too.
        if (patient->PatNr().isEmpty() || patient->Diagnosen()->Count() == 0 ||
            patient->Ziffern()->Count() == 0)
            Canvas.Font()->SetColor(AddOnRed);
        else if (!patient->Checked)
            Canvas.Font()->SetColor(AddOnGrey);
    };
    Tv->OnBeforeItemErase = [this](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                   TColor& ItemColor, TItemEraseAction& EraseAction) {
        // The common row colour is set first, and the patient's own background is applied after it
        // and so has the last word.
        GetTvRowColor(Sender, Node, ItemColor, EraseAction);
        if (const TPatient* patient = PatientOf(Node))
            patient->DrawBackground(ItemColor, EraseAction);
    };
    // A row's texts are its entry's: there is nothing to edit in place.
    Tv->OnEditing = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = false; };
    Tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { tvChecked(Node); };
}

// Without a stored quarter, the date 20 days back selects one. On 10 April that is 21 March, so
// the first quarter is offered; on 25 April it is 5 April and the second quarter is.
void TfrmExportQuartal::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // The counts wide enough for their captions.
        registry.LoadVirtualStringTreeEx(Tv, {200, 100, 80, 80});
        if (!registry.WindowPosExist())
            SetTvFont(Tv, QStringLiteral("calibri"), 12, 25);
    } catch (const std::exception&) {
        // Unreadable settings leave the designed layout.
    }
    // This is the shared object, not a copy: the quarter chosen here is what writeAttachment reads
    // and formCloseQuery saves.
    TAddOn& addOn = AddOn();
    addOn.LoadFromFile(KorvantaClientManager().GetAddOnBinFile());
    // In the first days of a quarter the one just ended is the one to send.
    if (addOn.ActQuartal() < 1)
        addOn.SetActQuartal(GetFirstDayOfQuartal(std::trunc(exportNow()) - 20));
    // Emptied first, so that the quarters are not listed twice if the combo already had entries.
    TvComboEditActQuartal->Clear();
    for (int i = 0; i < addOn.Quartale()->Count(); ++i)
        AddAddOnQuartalItem(*TvComboEditActQuartal, *addOn.Quartale()->Items(i));
    TvComboEditActQuartal->SetImageList(ImageList16x16());
    UpdateCaption();
    SetActions();
}

// Null for a node without data as well as for a patient deleted since the row was made. Callers
// have to test the result.
TPatient* TfrmExportQuartal::PatientOf(PVirtualNode Node) const {
    const TExportNode* node = Tv->GetNodeData<TExportNode>(Node);
    return node ? node->Patient.data() : nullptr;
}

// The chosen text becomes the active date, and the quarter is then looked up by that date. Quartal
// must be set before FillTv, which builds the rows from it and shows none when it is null.
void TfrmExportQuartal::TvComboEditActQuartalChange() {
    AddOn().SetActQuartal(AddOnQuartalOfText(TvComboEditActQuartal->GetText()));
    Quartal = AddOn().Quartale()->QuartalOfDate(AddOn().ActQuartal());
    FillTv();
}

// Rebuilds the rows and ticks each patient again. Refreshing or changing the quarter therefore
// discards what the user had unticked.
void TfrmExportQuartal::FillTv() {
    Tv->Clear();
    if (Quartal) {
        for (int i = 0; i < Quartal->Patienten()->Count(); ++i) {
            TPatient* patient = Quartal->Patienten()->Items(i);
            PVirtualNode node = Tv->AddChild(nullptr);
            Tv->GetNodeData<TExportNode>(node)->Patient = patient;
            patient->Checked = true;
            // The box has to agree with the Checked flag set just above, because the export reads
            // the flag and the user sees the box.
            Tv->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox, vt::TCheckState::csCheckedNormal);
        }
    }
    // The rows were added in list order, so the sorting is applied again before the first row is
    // selected; the other way round, the selected row might not be the top one.
    RestoreTvSubSort(Tv);
    SelectFirstNode(Tv);
    UpdateCaption();
    SetActions();
}

// Carries a click on a check box into the patient's flag. With Ctrl held, the new state also goes
// to the other selected rows: if the clicked row becomes unticked, all selected ones do, whatever
// they were before.
void TfrmExportQuartal::tvChecked(PVirtualNode Node) {
    TPatient* patient = PatientOf(Node);
    if (!patient)
        return;
    const bool checked = IsNodeChecked(Node);
    patient->Checked = checked;
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
        for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node))
            if (TPatient* other = PatientOf(node); other && node != Node) {
                // Flag and box are set together, as in FillTv, so that they cannot disagree.
                other->Checked = checked;
                Tv->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox,
                                        checked ? vt::TCheckState::csCheckedNormal
                                                : vt::TCheckState::csUncheckedNormal);
            }
    // The text colour depends on Checked, so the rows have to be painted again, not just their
    // boxes.
    Tv->viewport()->update();
    UpdateCaption();
    SetActions();
}

// The number in brackets is that of the ticked patients: 15 patients with 3 unticked give 12.
// Without a quarter the caption stays as it is.
void TfrmExportQuartal::UpdateCaption() {
    if (Quartal)
        SetText(QStringLiteral("Quartal exportieren (") +
                QString::number(Quartal->Patienten()->CheckedCount()) + u')');
}

void TfrmExportQuartal::SetActions() {
    // Sending needs a focused row as well as a quarter with at least one ticked patient. Whatever
    // changes one of these has to call this method again.
    actVersenden->SetEnabled(Tv->FocusedNode() && Quartal && Quartal->Patienten()->CheckedCount() > 0);
}

// Rebuilds the menu at each opening and leaves it without these entries while a cell is being
// edited.
void TfrmExportQuartal::popupMenu1Popup() {
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, false);
    if (Tv->IsEditing())
        return;
    const auto add = [this](TAction* Action) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, {});
    };
    const auto separator = [this] {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    };
    add(actVersenden);
    separator();
    add(actF5);
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    separator();
    add(actClose);
    // Brings the enabled state of the actions up to date for the entries just added.
    SetActions();
}

// Writes the ticked part of the quarter to a file in the temporary folder and returns its full
// path. An empty result means failure, which has then already been reported to the protocol. The
// caller removes the file after use. Quartal must not be null.
QString TfrmExportQuartal::writeAttachment(const QString& BSNR, const AnsiString& KorvantaID) {
    // Patient data in the clear: a folder and a file of the user's own.
    const QString folder = KorvantaClientManager().GetTempFolder();
    // On a folder the execute right is the right to enter it; without it even the owner could not
    // create the file inside.
    const QFileDevice::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!CreateFolder(folder, true) || !QFile::setPermissions(folder, ownerOnly)) {
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("Verzeichnis ") + folder +
                                                        QStringLiteral(" kann nicht erstellt werden!"));
        return QString();
    }
    // Two exports of one minute keep a file each: the second takes "_2" before the extension.
    const QString base = FormatDateTime(QStringLiteral("yyyy-mm-dd-hh-nn"), exportNow()) + u'(' + BSNR + u'~' +
                         DateToQuartalStr(true, Quartal->Datum()).toQString() + u')';
    // The export works on an object of its own, so removing unticked patients below does not take
    // them out of the shared data.
    TAddOn kopie;
    kopie.SetActQuartal(AddOn().ActQuartal());
    kopie.SetBSNR(AnsiString(BSNR));
    kopie.SetKorvantaID(KorvantaID);
    TQuartal* quartal = kopie.Quartale()->Add();
    // The loop below uses one index for both lists, so the copy must hold the patients in the same
    // order. It runs from the end because a deletion shifts what follows: with 1 and 3 of the
    // indexes 0 to 3 unticked, it deletes 3 and then 1, whereas going forward the old 3 would have
    // become 2.
    AssignStreamableClass(Quartal, quartal, false);
    // Patients the user unticked are not reported: their entries stay at home.
    for (int i = Quartal->Patienten()->Count() - 1; i >= 0; --i)
        if (!Quartal->Patienten()->Items(i)->Checked)
            quartal->Patienten()->Delete(i);
    // The data is serialised in memory first, so a failure there does not leave a half-written
    // file on disk.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    QString error;
    // An empty name stands for both kinds of failure. The error text is filled by the file write
    // only and stays empty when the serialising fails.
    const QString name = kopie.SaveToStream(stream)
                             ? WriteUniqueFile(folder, base, QStringLiteral(".Bin"), stream.data(), true, false, &error)
                             : QString();
    if (name.isEmpty()) {
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("TfrmExportQuartal.actVersendenExecute... ") + folder +
                                               u'/' + base + QStringLiteral(".Bin: ") + error);
        return QString();
    }
    return folder + u'/' + name;
}

// Collects sender and summary, writes the export file, attaches its bytes and then passes the mail
// on. The file is written before the receiver is determined, so it has to be removed on each path
// that follows a successful write.
void TfrmExportQuartal::actVersendenExecute() {
    if (!Quartal)
        return;
    // Checked here too, so that the method does not depend on the action having been disabled.
    if (Quartal->Patienten()->CheckedCount() == 0) {
        ShellManager().ShowMessage(QStringLiteral("Keine Daten vorhanden!"));
        return;
    }
    TMandanten& mandanten = Mandanten();
    const QString bsnr = mandanten.DefaultBSNR().toQString();
    const AnsiString korvantaID = mandanten.DefaultKorvantaID();
    const TMandant* mandant = mandanten.DefaultMandant();
    // Without a default client the display text is empty and the mail is still built.
    const QString derudi = mandant ? mandant->DisplayString().toQString() : QString();
    const QString quartal = DateToQuartalStr(true, Quartal->Datum()).toQString();

    TTransferMail mail;
    mail.SetSenderID(korvantaID);
    mail.SetSenderDisplayString(AnsiString(derudi));
    mail.SetDocumentState(AnsiString("sending"));
    mail.SetSubject(AnsiString(QStringLiteral("Quartalsabrechnung ") + quartal + QStringLiteral(" (") + bsnr +
                               u'~' + derudi + u')'));
    mail.SetBody(AnsiString(QStringLiteral("Quartalsabrechnung: ") + quartal +
                            QStringLiteral("\r\nDerudi: ") + derudi + QStringLiteral("\r\nBSNR: ") + bsnr +
                            QStringLiteral("\r\nPatienten: ") +
                            QString::number(Quartal->Patienten()->CheckedCount())));
    mail.SetBinaryType(KorvantaBinaryTypeAscii);

    // Only a path with a written file behind it gets past the test below.
    const QString fileName = writeAttachment(bsnr, korvantaID);
    if (fileName.isEmpty()) {
        // Nothing goes out with an empty attachment, and the quarter does not count as sent.
        ShellManager().ShowMessage(QStringLiteral("Die Exportdatei konnte nicht geschrieben werden!"));
        return;
    }
    TTransferAttachment& attachment = *mail.TransferAttachments()->Add();
    // The bare name: the receiver needs no path of this computer.
    attachment.SetFileName(AnsiString(QFileInfo(fileName).fileName()));
    attachment.SetFileDateTime(exportNow());
    attachment.SetFileSize(int(QFileInfo(fileName).size()));
    // Loads the whole file into the mail, which is what allows it to be deleted at the end of the
    // method.
    attachment.SetData(File2Str(fileName));

    // The three steps depend on each other and stop at the first that fails: without a receiver no
    // XML is created, and without XML nothing is sent.
    if (MyEventHandler().GetKorvantaReceiver(this, nullptr, nullptr, &mail,
                                             Options().DatenannahmestelleKorvantaID()) &&
        KorvantaXMLManager().CreateXMLMail(&mail) && KorvantaInterface().SendMail(this, &mail)) {
        // Set only after all three steps have succeeded. In the other cases the quarter keeps its
        // earlier state and can be sent again.
        Quartal->SetVersendet(exportNow());
        ShellManager().ShowMessage(QStringLiteral("Die Daten wurden für den Versand bereitgestellt."));
    }
    // The mail carries the bytes; the file leaves the disk whatever became of the mail.
    QFile::remove(fileName);
}

void TfrmExportQuartal::actCloseExecute() {
    // An open cell edit is ended first and the window stays; the next call closes it.
    if (CancelTvEditing(this))
        return;
    Close();
}

// The flag is left unnamed and untouched, so this handler does not prevent closing. It uses the
// moment to store the window's layout and the shared data.
void TfrmExportQuartal::formCloseQuery(bool&) {
    TSetFocusedAfterEditLink::SleepTimer();
    SaveFormLayout(*this, {Tv});
    // An unchanged object is not written, so its file stays as it is.
    if (AddOn().Changed)
        AddOn().SaveToFile(KorvantaClientManager().GetAddOnBinFile());
}

} // namespace korvanta
