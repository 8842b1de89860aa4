// The main window's action handlers: patients, record entries and documents created, edited,
// duplicated, deleted, opened and sent; the practice system, the options, refresh, network and
// window commands and the windows of the other libraries.
#include "KorvantaClientMainFrm.h"

#include "ActivePatient.h"
#include "BillingWindowOpeners.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "EditFrameFrm.h"
#include "EditKarteItemFrm.h"
#include "EditPatientFrm.h"
#include "FileRegistry.h"
#include "IntroFrm.h"
#include "KorvantaClientMainFrm_p.h"
#include "KorvantaClientUtils.h"
#include "MandantenFrm.h"
#include "OptionsFrm.h"
#include "OptionsUtils.h"
#include "SQLiteAccess.h"
#include "ScanFrm.h"
#include "TVJobs.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "ViewDocumentItems.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaXMLManager.h"
#include "core/Timer.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "exchange/MedicalDataTypeCatalogFrm.h"
#include "exchange/UserFormsControlPanel.h"
#include "link/BDTAppManager.h"
#include "link/PVSManager.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>

#include <cerrno>
#include <cmath>
#include <optional>
#include <utility>

namespace korvanta {

namespace {

// A window made for one modal showing and freed afterwards. Some windows release themselves when
// they close (the tenant list, the information window), so it is freed only while it still lives.
template <class T> class TClientModalWindow {
public:
    // The window is created here but not shown, so callers can fill its fields through the arrow
    // operator before ShowModal. The QPointer turns null by itself when the window is destroyed
    // elsewhere.
    template <class... Args>
    explicit TClientModalWindow(Args&&... args) : FWindow(new T(std::forward<Args>(args)...)) {}
    // When the window has already released itself the pointer is null, and deleting null does
    // nothing; otherwise the window is freed here, on early returns and exceptions too.
    ~TClientModalWindow() { delete FWindow.data(); }
    // A copy would be a second owner, and both destructors would go for the same window.
    TClientModalWindow(const TClientModalWindow&) = delete;
    TClientModalWindow& operator=(const TClientModalWindow&) = delete;
    T* operator->() const { return FWindow.data(); }
    TModalResult ShowModal() const { return FWindow->ShowModal(); }

private:
    QPointer<T> FWindow;
};

const QString ClientActionsNotShown = QStringLiteral("Diese Datei kann nicht angezeigt werden!");
const QString ClientActionsNoProgram =
    QStringLiteral("Für Dateien vom Typ \"%1\" ist kein Programm zum Öffnen eingerichtet.");

// An opener that nobody has set is an empty std::function, and calling one throws. The test turns
// such an action into a silent no-op.
void clientActionsOpen(const std::function<void(QWidget* Owner)>& Opener, QWidget* Owner) {
    if (Opener)
        Opener(Owner);
}

// Folder and Name joined as the documents' folders and links are: the folder without its trailing
// separator, one leading separator of the name dropped, backslashes as slashes. Empty when the name
// climbs out of the folder ("..").
QString clientActionsDocumentPath(const AnsiString& Folder, const QString& Name) {
    // Example: folder "C:\Docs\" and name "\2024\a.pdf" give "C:\Docs/2024/a.pdf". The separators
    // inside the folder stay as they are; only those of the name are turned.
    QString name = Name;
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/'))
        name.remove(0, 1);
    // The name is compared segment by segment, so "a..b.pdf" passes while "x/../y.pdf" is refused.
    // This has to come after the backslashes are turned, or "..\y.pdf" would count as one harmless
    // segment.
    if (name.split(u'/').contains(QStringLiteral("..")))
        return {};
    QString folder = Folder.toQString();
    // Several trailing separators go as well. A folder of just "/" becomes empty here, and the
    // join below puts its slash back.
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return folder + u'/' + name;
}

// The patient row of the list whose patient is Inc; null when the list no longer has it (a
// refill while a window was open frees the rows).
TPatientNodeRecord* clientActionsPatientRow(TVirtualStringTree* Tv, int Inc) {
    // Only the top-level rows are walked, which is where the patients stand.
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNextSibling(node))
        if (TPatientNodeRecord* row = Tv->GetNodeData<TPatientNodeRecord>(node); row && row->Inc == Inc)
            return row;
    return nullptr;
}

// The first day of the quarter after the one that holds D.
double clientActionsNextQuarter(double D) {
    // Quarters have 90 to 92 days, so 93 days after the first day of one is always within the
    // first four days of the next, and the outer call takes that back to its first day. Example:
    // 15 May 2023 gives 1 April, plus 93 days is 3 July, which gives 1 July 2023.
    return GetFirstDayOfQuartal(GetFirstDayOfQuartal(D) + 93);
}

} // namespace

// ---- New and edit ----

void TfrmKorvantaClientMain::actNewExecute(QObject*) {
    // The list that last had the focus decides what is created: a patient or a record entry. With
    // another tree focused the action does nothing.
    if (LastFocusedTv == TvPatienten) {
        TTransferPatient patient;
        patient.SetAnrede("Herr");
        patient.SetVorname("Vorname");
        patient.SetNachname("Nachname");
        const double today = std::floor(ToDateTime(Clock().Now()));
        // Dates count in days, and floor has cut off the time of day. A draw of 50 gives 50 * 20 +
        // 2000 = 3000 days before today as the placeholder birthday.
        patient.SetGeburtsdatum(today - (Random(200) * 20 + 2000));
        patient.SetGeschlecht("M");
        patient.SetStrasse(AnsiString(QStringLiteral("Straße ") + QString::number(10 + Random(60))));
        patient.SetPlz("Plz");
        patient.SetOrt("Ort");
        {
            // The patient is stored before the dialog opens, so a cancelled dialog has to delete
            // it again below. That deletion goes by patient.DBInc(), which AddPatient must
            // therefore have filled in. The block ends the bracket before the modal dialog starts.
            TDBEngineBracket bracket(DBEngine());
            if (!DBEngine().AddPatient(&patient))
                return;
        }
        TClientModalWindow<TfrmEditPatient> dialog(this);
        // The dialog works directly on the local patient through this pointer. The patient is
        // declared first and so outlives the dialog.
        dialog->TransferPatient = &patient;
        if (dialog.ShowModal() == mrOk) {
            // The refill replaces the rows, so the selection can only be made after it.
            FillTvPatienten(false);
            SelectLastNode(TvPatienten);
        } else {
            TDBEngineBracket bracket(DBEngine());
            DBEngine().DeletePatient(patient.DBInc());
        }
    } else if (LastFocusedTv == TvKarte) {
        const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(TvKarte->FocusedNode());
        TClientModalWindow<TfrmEditKarteItem> dialog(this);
        // TransferKarteItem is left unset here, unlike in the edit action; the dialog gets only
        // the patient and, below, the practice number of the focused entry if there is one.
        dialog->PatientenInc = ActivePatient().DBInc();
        dialog->AISID = ActivePatient().AISID().toQString();
        if (row)
            dialog->BSNR = row->BSNR;
        if (dialog.ShowModal() == mrOk) {
            FillTvKarte();
            SelectLastNode(TvKarte);
        }
    }
}

void TfrmKorvantaClientMain::actEditExecute(QObject* Sender) {
    const PVirtualNode node = LastFocusedTv ? LastFocusedTv->FocusedNode() : nullptr;
    if (!node)
        return;
    if (LastFocusedTv == TvPatienten) {
        const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(node);
        if (!row)
            return;
        // The number is copied because the row may be freed by a refill while the dialog is open.
        // From here on the patient is found by number, not by row.
        const int inc = row->Inc;
        std::unique_ptr<TTransferPatient> patient;
        {
            TDBEngineBracket bracket(DBEngine());
            patient = DBEngine().FillTransferPatient(inc);
        }
        // Both a null result and a record with another number count as not found. The warning does
        // not end the action: the active patient is still loaded again below.
        if (!patient || patient->DBInc() != inc) {
            DialogManager().ShowWarning(
                QStringLiteral("Patient kann in lokaler Datenbank nicht gefunden werden!"));
        } else {
            TClientModalWindow<TfrmEditPatient> dialog(this);
            dialog->TransferPatient = patient.get();
            if (dialog.ShowModal() == mrOk) {
                // The shown row is patched in place instead of refilling the list, so the rows
                // stay where they are and selected as before; a repaint of the viewport is then
                // enough. A new field shown in the list has to be copied here as well.
                if (TPatientNodeRecord* shown = clientActionsPatientRow(TvPatienten, inc)) {
                    shown->KorvantaID = patient->KorvantaID().toQString();
                    shown->AISID = patient->AISID().toQString();
                    shown->Titel = patient->Titel().toQString();
                    shown->Vorname = patient->Vorname().toQString();
                    shown->Nachname = patient->Nachname().toQString();
                    shown->Zusatz = patient->Zusatz().toQString();
                    shown->Geburtsdatum = patient->Geburtsdatum();
                    shown->Geschlecht = patient->Geschlecht().toQString();
                }
                TvPatienten->viewport()->update();
            }
        }
        // This also runs after a cancelled dialog. The number is set first because
        // FillActivePatient gets nothing but the object to go by, and Changed is cleared last so
        // that no mark is left over from the loading.
        TActivePatient& active = ActivePatient();
        active.SetDBInc(inc);
        {
            TDBEngineBracket bracket(DBEngine());
            DBEngine().FillActivePatient(&active);
            DBEngine().ReadKarte(inc, active.TransferKarteItems());
        }
        active.Changed = false;
    } else if (LastFocusedTv == TvKarte) {
        const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(node);
        if (!row)
            return;
        // In this column a row with a link opens its document instead of the editor; without a
        // link the entry is edited as from the other columns.
        if (TvKarte->FocusedColumn() == 4 && !row->Link.isEmpty()) {
            actOpenDocumentExecute(Sender);
            return;
        }
        // The dialog edits a copy built from the row. The collection holding it is declared before
        // the dialog, so the pointer handed over stays valid for as long as the dialog lives.
        TTransferKarteItems items;
        TTransferKarteItem& item = *items.Add();
        item.SetDBInc(row->Inc);
        item.SetPatientenInc(row->PatientenInc);
        item.SetBSNR(AnsiString(row->BSNR));
        item.SetLANR(AnsiString(row->LANR));
        item.SetRemoteBSNR(AnsiString(row->RemoteBSNR));
        item.SetDatum(row->Datum);
        item.SetKuerzel(AnsiString(row->Kuerzel));
        item.SetText(AnsiString(row->Text));
        item.SetNeueintrag(row->Neueintrag);
        item.SetLink(AnsiString(row->Link));
        item.SetImportToAIS(row->ImportToAIS);
        item.SetImportLinkDatum(row->LinkImportDatum);
        item.SetKorvantaDocumentID(AnsiString(row->KorvantaDocumentID));
        item.SetKorvantaFormID(AnsiString(row->KorvantaFormID));
        item.SetIsExport(row->IsExport);
        item.SetUserColor(row->UserColor);
        // The position is taken before the dialog because the refill replaces the nodes. Below, a
        // negative index is raised to 0 before the cast; -1 cast to a 32-bit unsigned would become
        // 4294967295.
        const int position = IndexOfNode(TvKarte, node);
        TClientModalWindow<TfrmEditKarteItem> dialog(this);
        dialog->TransferKarteItem = &item;
        dialog->AISID = ActivePatient().AISID().toQString();
        dialog->BSNR = row->BSNR;
        dialog->PatientenInc = row->PatientenInc;
        if (dialog.ShowModal() == mrOk) {
            FillTvKarte();
            SelectNodeOfIndex(TvKarte, unsigned(std::max(position, 0)), false);
        }
    }
}

// ---- Delete and duplicate ----

void TfrmKorvantaClientMain::actDeleteExecute(QObject* Sender) {
    if (shuttingDown())
        return;
    // The forms panel comes first: while one of its trees has the focus, LastFocusedTv may still
    // name a tree of this window, whose rows would otherwise be deleted in place of the forms.
    TUserFormsControlPanel& forms = UserFormsControlPanel();
    if (forms.Visible() && ((forms.TvUserForms && forms.TvUserForms->hasFocus()) ||
                            (forms.TvKorvantaForms && forms.TvKorvantaForms->hasFocus()))) {
        forms.TakeDeleteAction(Sender);
        return;
    }
    TVirtualStringTree* tv = LastFocusedTv;
    if (!tv)
        return;
    if (DialogManager().JaNeinBox(DeleteRowsQuestion(int(tv->SelectedCount())),
                                  vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // Decides which database call removes a document: the three received lists use
    // DeleteInputDocument, the remaining document trees DeleteOutputDocument.
    const bool received =
        tv == TvImportierteDokumente || tv == TvOffeneDokumente || tv == TvGesichteteDokumente;
    // Protocol lines live in the tree only.
    std::optional<TDBEngineBracket> bracket;
    // Held in an optional outside the loop, so that a single bracket spans all the deletions and
    // the refills after them.
    if (tv != TvProtocol)
        bracket.emplace(DBEngine());
    // One row at a time, from the first row again after each: deleting changes the order.
    while (const PVirtualNode node = tv->GetFirstSelected()) {
        // Each branch must remove its node from the tree. One that left the node selected would
        // get the same node again and the loop would not end.
        if (tv == TvPatienten) {
            // The row is stored in the node, so the database call that reads its number has to
            // come before DeleteNode.
            if (const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(node))
                DBEngine().DeletePatient(row->Inc);
            // Cleared before the node is freed, or the active patient would keep a pointer to a
            // node that no longer exists.
            if (ActivePatient().LastSelectedNode == node)
                ActivePatient().LastSelectedNode = nullptr;
            tv->DeleteNode(node);
        } else if (tv == TvKarte) {
            if (const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(node))
                DBEngine().DeleteKarte(row->Inc);
            tv->DeleteNode(node);
        } else if (TViewDocumentItem* item =
                       documentTrees().contains(tv) ? *tv->GetNodeData<TViewDocumentItem*>(node) : nullptr) {
            // Document nodes hold a pointer to their item rather than a record of their own. The
            // text is built now, while the item still exists.
            ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Dokument ") +
                                                           item->KorvantaDocumentID().toQString() +
                                                           QStringLiteral(" wird gelöscht..."));
            const int inc = item->DBInc();
            // The node goes before the item, so the tree at no time holds a node whose item has
            // been freed.
            tv->DeleteNode(node);
            if (received)
                DBEngine().DeleteInputDocument(inc);
            else
                DBEngine().DeleteOutputDocument(inc);
            // The collection owns the item; freeing it takes it out.
            delete item;
        } else {
            // Reached by protocol lines and by document nodes without an item; there is nothing to
            // delete in the database for either.
            tv->DeleteNode(node);
        }
    }
    // The record entries and documents shown may have belonged to a deleted patient, so the record
    // tree is emptied and the document trees are filled anew.
    if (tv == TvPatienten) {
        if (LocalOptions().UseUserForms())
            forms.UpdateTvUserForms(ActivePatient().DBInc());
        TvKarte->Clear();
        FillDocumentTvs();
        UpdateLabel();
    } else if (documentTrees().contains(tv)) {
        UpdateLabel();
    }
}

void TfrmKorvantaClientMain::actDupplizierenExecute(QObject*) {
    if (shuttingDown() || LastFocusedTv != TvKarte)
        return;
    // The numbers are collected before anything is written, so the loop below no longer depends on
    // the tree or its selection.
    QList<int> incs;
    for (PVirtualNode node = TvKarte->GetFirstSelected(); node; node = TvKarte->GetNextSelected(node))
        if (const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(node))
            incs << row->Inc;
    {
        TDBEngineBracket bracket(DBEngine());
        for (const int inc : incs) {
            TTransferKarteItems items;
            // Each entry gets a fresh collection, so nothing of the previous one carries over. An
            // entry that cannot be read is skipped and the others are still duplicated.
            TTransferKarteItem* item = items.Add();
            if (!DBEngine().ReadKarteItem(inc, item))
                continue;
            // Counted from the entry's own date, not from today: an entry of 15 May 2023 is copied
            // to 1 July 2023, even if that is long past.
            item->SetDatum(clientActionsNextQuarter(item->Datum()));
            DBEngine().AddKarte(item);
        }
    }
    FillTvKarte();
    SelectLastNode(TvKarte);
}

// ---- Send, scan and open ----

void TfrmKorvantaClientMain::actSendDocumentExecute(QObject*) {
    // Goes by the focused row of the patient list, whichever tree was used last.
    const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(TvPatienten->FocusedNode());
    if (!row) {
        DialogManager().ShowWarning(QStringLiteral("Kein Patient markiert!"));
        return;
    }
    // The row may be gone once the chooser returns (a refill meanwhile).
    const int inc = row->Inc;
    const QStringList files =
        OpenDialog1(this, QString(), QString(), LocalOptions().LastSelectSendFile().toQString());
    if (files.isEmpty())
        return;
    // Only the first of the chosen files is remembered; the chooser is given it as its starting
    // point the next time.
    LocalOptions().SetLastSelectSendFile(AnsiString(files.first()));
    BDTAppManager().SendDocummentManuell(inc, &files);
    // This only starts the timer; its handler runs from the event loop after this action has
    // returned. The sent list is therefore filled directly as well.
    TimerChangePatient->SetEnabled(true);
    FillTvVersendeteDokumente();
}

void TfrmKorvantaClientMain::actScanDocumentExecute(QObject*) {
    const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(TvPatienten->FocusedNode());
    if (!row)
        return;
    // The number is passed on before the window shows, and the row is not touched afterwards, so a
    // refill meanwhile does no harm.
    TClientModalWindow<TfrmScan> scan(this, row->Inc);
    if (scan.ShowModal() == mrOk)
        FillTvVersendeteDokumente();
}

void TfrmKorvantaClientMain::actOpenDocumentExecute(QObject*) {
    TVirtualStringTree* tv = LastFocusedTv;
    const PVirtualNode node = tv ? tv->FocusedNode() : nullptr;
    if (!node)
        return;
    // Both kinds of tree fill the same four values. The path serves the checks and the opener; the
    // two numbers and the form's ID are needed only for "mfm" files.
    QString path;
    int patientInc = 0;
    int inc = 0;
    QString formID;
    if (tv == TvKarte) {
        const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(node);
        if (!row || row->Link.isEmpty())
            return;
        path = clientActionsDocumentPath(Options().DocumentsFolder(), row->Link);
        patientInc = row->PatientenInc;
        inc = row->Inc;
        formID = row->KorvantaFormID;
    } else if (const TViewDocumentItem* item = documentItem(tv, node)) {
        if (item->ArchiveFileName().isEmpty())
            return;
        // Sent documents lie in the documents folder, as the links of the record entries do; the
        // other document trees are resolved against the import folder.
        const AnsiString folder =
            tv == TvVersendeteDokumente ? Options().DocumentsFolder() : Options().KorvantaImportFolder();
        path = clientActionsDocumentPath(folder, item->ArchiveFileName().toQString());
        patientInc = item->PatientenInc();
        inc = item->DBInc();
        formID = item->KorvantaFormID().toQString();
    } else {
        return;
    }
    // A link or name from another practice must not reach outside its folder.
    if (path.isEmpty()) {
        DialogManager().ShowWarning(ClientActionsNotShown);
        return;
    }
    // A folder of that name fails here too, as isFile accepts only files. The message goes to the
    // protocol, not to a dialog.
    if (!QFileInfo(path).isFile()) {
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("Datei ") + path +
                                                        QStringLiteral(" existiert nicht!"));
        return;
    }
    // Only the part after the last dot counts, in lower case: "Befund.pdf.EXE" gives "exe".
    const QString extension = QFileInfo(path).suffix().toLower();
    // A form opens inside the client, found by its ID and not by the path. The file must exist all
    // the same, since the check above comes first.
    if (extension == QLatin1String("mfm")) {
        if (tv == TvKarte)
            OpenKorvantaFormFromKarte(patientInc, inc, formID);
        else
            OpenKorvantaFormFrom(patientInc, inc, formID);
        return;
    }
    // Programs and libraries never open; nor does any kind the checked opener refuses.
    if (extension == QLatin1String("exe") || extension == QLatin1String("dll")) {
        DialogManager().ShowWarning(ClientActionsNotShown);
        return;
    }
    // Names the kind of file in the warning: "PDF" for "a.pdf", and the whole file name when there
    // is no extension.
    const QString type = extension.isEmpty() ? QFileInfo(path).fileName() : extension.toUpper();
    // The callback may run after this function has returned, when the window may be gone. The
    // QPointer, captured by value, is null then and no warning is shown.
    QPointer<TfrmKorvantaClientMain> self(this);
    const auto noProgram = [self, type] {
        if (self)
            DialogManager().ShowWarning(ClientActionsNoProgram.arg(type));
    };
    // As with ShellExecute on Windows, a result above 32 means success and anything up to 32 is a
    // failure.
    if (ShellOpenDocument(path, noProgram) > 32)
        return;
    // Saved at once, because the calls below may overwrite errno.
    const int reason = errno;
    // A viewable kind on a desktop without its opener: the fault is the set-up, not the file (a
    // refused kind fails with EACCES before the opener is looked for).
    if (reason == ENOENT && !DesktopOpenerAvailable())
        DialogManager().ShowWarning(ClientActionsNoProgram.arg(type));
    else
        DialogManager().ShowWarning(ClientActionsNotShown);
}

bool TfrmKorvantaClientMain::OpenKorvantaFormFromKarte(int PatientenDBInc, int DBInc,
                                                       const QString& KorvantaFormID) {
    return OpenKorvantaFormFrom(PatientenDBInc, DBInc, KorvantaFormID);
}

bool TfrmKorvantaClientMain::OpenKorvantaFormFrom(int PatientenDBInc, int DBInc,
                                                  const QString& KorvantaFormID) {
    // The two numbers only serve as a check that a stored patient and entry stand behind the call;
    // the form itself is looked up by its ID alone.
    if (PatientenDBInc <= 0 || DBInc <= 0 || KorvantaFormID.isEmpty())
        return false;
    TKorvantaForm* form =
        KorvantaFormManager().PatientForms()->KorvantaFormOfKorvantaID(AnsiString(KorvantaFormID));
    return form && OpenKorvantaForm(form, TKorvantaFormOpenMode::KorvantaFormOpenModeOverView);
}

bool TfrmKorvantaClientMain::BringKorvantaFormToFront(const TKorvantaForm* Form) {
    // The cast gives null both when the form has no open window and when the object is not a
    // widget; the caller then goes on to open the form.
    auto* window = qobject_cast<QWidget*>(KorvantaFormHelper().IsOpenUserForm(Form));
    if (!window)
        return false;
    // All three are needed: show brings back a hidden window, raise puts it on top, and
    // activateWindow asks for the keyboard focus.
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

bool TfrmKorvantaClientMain::OpenKorvantaForm(TKorvantaForm* Form, TKorvantaFormOpenMode Mode) {
    if (!Form)
        return false;
    // A form that is already open is only brought forward: neither the check below nor Mode
    // applies to it.
    if (BringKorvantaFormToFront(Form))
        return true;
    TKorvantaFormHelper& helper = KorvantaFormHelper();
    // Starts as false, so the form stays closed unless the check explicitly allows it through the
    // reference.
    bool canOpen = false;
    helper.OnCanOpenKorvantaFormFromPatient(this, Form, canOpen);
    if (!canOpen)
        return false;
    // True means the opening was handed on, not that a window is known to be showing.
    helper.OnDoOpenKorvantaFormFromPatient(this, Form, Mode);
    return true;
}

// ---- Practice system, options, refresh ----

void TfrmKorvantaClientMain::actSelectPatientInPVSExecute(QObject*) {
    if (shuttingDown())
        return;
    TTransferPatient patient;
    // From the patient and record trees the active patient is meant; from a document tree it is
    // the patient of the focused document, who may be someone else.
    if (LastFocusedTv == TvPatienten || LastFocusedTv == TvKarte) {
        patient.SetAISID(ActivePatient().AISID());
        patient.SetDBInc(ActivePatient().DBInc());
    } else if (documentTrees().contains(LastFocusedTv)) {
        const TViewDocumentItem* item = documentItem(LastFocusedTv, LastFocusedTv->FocusedNode());
        if (!item)
            return;
        patient.SetAISID(item->AISID());
        patient.SetDBInc(item->PatientenInc());
    }
    {
        TDBEngineBracket bracket(DBEngine());
        // Only the two keys are set so far; this completes the object before it goes to the
        // practice system.
        DBEngine().FillActivePatient(&patient);
    }
    PVSManager().SwitchPatientInPVS(this, &patient);
}

void TfrmKorvantaClientMain::actOptionsExecute(QObject*) {
    if (shuttingDown())
        return;
    ApplicationManager().IncludeApplicationState(asModalWindowIsShowing);
    // Runs on each way out, whether by cancel, OK or an exception. It is declared before the
    // dialog and so runs after the dialog is freed. Resetting the option type keeps the next
    // opening from using the one requested for this.
    const auto reset = qScopeGuard([this] {
        GlobalOptionType = OptionTypes::otNone;
        ApplicationManager().ExcludeApplicationState(asModalWindowIsShowing);
    });
    // Kept from before the dialog, so that the bar is rebuilt only when this option has really
    // changed.
    const bool netzabrechnung = Options().WantNetzabrechnung();
    TClientModalWindow<TfrmOptionen> dialog(this, GlobalOptionType);
    if (dialog.ShowModal() != mrOk)
        return;
    // As at start: a smaller interval would ask the server every second.
    TimerImportKorvantaDocuments->SetInterval(
        ImportKorvantaDocumentsInterval(LocalOptions().TimerImportKorvantaDocumentsInterval()));
    UpdateView(true);
    UpdateTvProtocolVisible();
    UpdateKorvantaStatusBarButton();
    // The billing button comes and goes with its option.
    if (Options().WantNetzabrechnung() != netzabrechnung)
        CreateExtendedBar();
}

void TfrmKorvantaClientMain::actF5Execute(QObject*) {
    if (documentTrees().contains(LastFocusedTv))
        FillDocumentTvs();
    else if (LastFocusedTv == TvPatienten)
        FillTvPatienten(true);
    else if (LastFocusedTv == TvKarte)
        FillTvKarte();
}

// ---- Network ----

void TfrmKorvantaClientMain::actGetDocumentsExecute(QObject*) {
    // Without an active and connected interface the request is dropped without a message.
    if (KorvantaInterface().Active() && KorvantaInterface().Connected())
        KorvantaInterface().CheckImportReceiveDocuments();
}

void TfrmKorvantaClientMain::actExecuteUpdateExecute(QObject*) {
    AnsiString messageID;
    QByteArray xml;
    // Both arguments are filled by the call. An empty XML means there is nothing to send;
    // otherwise the message ID has to go along with the XML it was made with.
    KorvantaXMLManager().CreateXMLCheckForeignUpdate(messageID, xml);
    if (!xml.isEmpty())
        KorvantaInterface().CheckForeignUpdate(xml, messageID);
}

// ---- The window ----

void TfrmKorvantaClientMain::actHideFormExecute(QObject*) {
    if (!shuttingDown())
        Hide();
}

void TfrmKorvantaClientMain::actShowFormExecute(QObject*) {
    if (shuttingDown())
        return;
    // The tray's way back to the window, whatever became of it: hidden, minimised (maximised
    // again when it was), or off every screen there is now.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // Only a normal window has bounds of its own to correct; a maximised one is laid out by the
    // window system.
    if (WindowState() == vcl::TWindowState::wsNormal) {
        QVector<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        // May be null when no screen is attached; an empty rectangle is passed in that case.
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QRect bounds = BoundsRect();
        const QRect fitted =
            FileRegistryFitToScreens(bounds, ClientMainFirstStartSize, FileRegistryMinimumWindowSize, false,
                                     screens, primary ? primary->availableGeometry() : QRect());
        // A window that already fits is not moved. Show comes last, so the window appears in its
        // final place.
        if (fitted != bounds)
            SetBoundsRect(fitted);
    }
    Show();
}

void TfrmKorvantaClientMain::actAppInfoExecute(QObject*) {
    if (shuttingDown())
        return;
    if (!frmIntro)
        frmIntro = new TfrmIntro(this);
    // The window frees itself when it closes; what is left of it goes here.
    const QPointer<TfrmIntro> intro(frmIntro);
    intro->ShowModal();
    delete intro.data();
}

void TfrmKorvantaClientMain::actShowLocalOptionsFolderExecute(QObject*) {
    ShowFileInExplorer(KorvantaClientManager().GetLocalOptionsBinFile());
}

// ---- Windows of the other libraries ----

void TfrmKorvantaClientMain::actShowMandantenExecute(QObject*) {
    if (shuttingDown())
        return;
    {
        // The block frees the tenant window before the view is updated. The result does not
        // matter: the view is updated however the window was closed.
        TClientModalWindow<TfrmMandanten> tenants(this);
        tenants.ShowModal();
    }
    // The side bar's header names the default tenant, which the list may have changed.
    UpdateView(true);
}

void TfrmKorvantaClientMain::actExportQuartalExecute(QObject*) {
    if (shuttingDown())
        return;
    // The export is the one window of this group that asks for the connection first; the others
    // open without it.
    if (!KorvantaInterface().Connected()) {
        DialogManager().ShowWarning(
            QStringLiteral("Die Verbindung zum Korvanta-Derudi-Server ist unterbrochen.\n"
                           "Bitte starten Sie den Korvanta-Derudi-Server!"));
        return;
    }
    clientActionsOpen(BillingWindowOpeners().ExportQuartal, this);
}

void TfrmKorvantaClientMain::actAddOnVertragExecute(QObject*) {
    if (!shuttingDown())
        clientActionsOpen(BillingWindowOpeners().AddOnVertrag, this);
}

void TfrmKorvantaClientMain::actShowNetzbestandslisteExecute(QObject*) {
    if (!shuttingDown())
        clientActionsOpen(BillingWindowOpeners().ShowNetzbestandsliste, this);
}

void TfrmKorvantaClientMain::actImportNetzbestandslistenExecute(QObject*) {
    if (!shuttingDown())
        clientActionsOpen(BillingWindowOpeners().ImportNetzbestandslisten, this);
}

void TfrmKorvantaClientMain::actImportCONDateiExecute(QObject*) {
    if (!shuttingDown())
        clientActionsOpen(BillingWindowOpeners().ImportCONDatei, this);
}

void TfrmKorvantaClientMain::actShowDiagnosekatalogExecute(QObject*) {
    if (!shuttingDown())
        clientActionsOpen(BillingWindowOpeners().ShowDiagnosekatalog, this);
}

void TfrmKorvantaClientMain::actShowZiffernkatalogExecute(QObject*) {
    if (!shuttingDown())
        clientActionsOpen(BillingWindowOpeners().ShowZiffernkatalog, this);
}

void TfrmKorvantaClientMain::actShowMedicalCatalogExecute(QObject*) {
    if (shuttingDown())
        return;
    TClientModalWindow<TfrmMedicalDataTypeCatalog> catalog(this);
    if (catalog.ShowModal() != mrOk)
        return;
    // What is saved is the shared catalogue, not the window's data, so the window must have put
    // its changes there before it returns mrOk. On cancel nothing is written.
    const QString file = KorvantaClientManager().GetMedicalDataTypeCatalogBinFile();
    // The catalogue stays marked changed, so the periodic save tries again.
    if (!MedicalDataTypeCatalog().SaveToFile(file))
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TfrmKorvantaClient.actShowMedicalCatalogExecute... ") + file +
                         QStringLiteral(" kann nicht gespeichert werden"));
}

} // namespace korvanta
