/*
 * Lets the user pick a CON, TXT or BDT file, analyses it and shows it in a modal viewer, from
 * which the patient import and the statistics are started. CONDateiImport carries the state of a
 * run: actImportExecute fills it through Analysieren, the viewer's callbacks come back to this
 * form and work on it, and Verwerfen ends the run once the viewer has closed. Messages of the
 * import go to the memo through OnLog. The last folder used is read when the form is first shown
 * and written back when it closes.
 */
#include "billing/ImportCONDateiFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/BDTStatistikFrm.h"
#include "billing/BDTViewerFrm.h"
#include "billing/BDT_Statistik.h"
#include "core/ActionList.h"
#include "core/ComponentCore.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "widgets/GroupBox.h"
#include "widgets/Memo.h"
#include "xdt/BDTDatei.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QVBoxLayout>

namespace korvanta {

TfrmImportCONDatei::TfrmImportCONDatei(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmImportCONDatei"));
    SetText(QStringLiteral("Import CON-Datei"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetPosition(vcl::TPosition::poScreenCenter);
    SetClientWidth(542);
    SetClientHeight(333);
    // No type filter: the extension test of the import decides.
    ChooseFile = [](QWidget* Parent, const QString& Folder) {
        return QFileDialog::getOpenFileName(Parent, QString(), Folder);
    };

    // The menu starts without entries of its own; popupMenu1Popup builds them from the actions
    // each time it opens.
    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    GroupBoxMain = CreateGroupBoxMain(*this, QString());
    RichEdit1 = new TMemo(this);
    RichEdit1->SetName(QStringLiteral("RichEdit1"));
    RichEdit1->SetParent(GroupBoxMain);
    RichEdit1->SetScrollBars(vcl::TScrollStyle::ssBoth);
    // Without wrapping, a long log line stays on one line and is reached with the horizontal
    // scroll bar.
    RichEdit1->SetWordWrap(false);
    RichEdit1->SetWantReturns(false);
    RichEdit1->SetPopupMenu(PopupMenu1);
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(10, 16, 10, 10);
    layout->addWidget(RichEdit1);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actImport = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Import"), QStringLiteral("CON-Datei auswählen"), 0,
        ImageIndexImport, [this](QObject*) { actImportExecute(); }, nullptr, QStringLiteral("actImport"),
        true, true);
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actImport, actClose}, GroupBoxMain,
                                                              nullptr, nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);

    // Both handlers are set before the user can start an import, so its first message already has
    // a place to go. The form is captured by pointer, which holds because CONDateiImport is a
    // member of it.
    CONDateiImport.OnLog = [this](const QString& Line) { RichEdit1->appendPlainText(Line); };
    // A question of the import is put to the user in a dialog; the answer travels back in Value,
    // and the result of the input box is handed on unchanged.
    CONDateiImport.OnInputQuery = [](const QString& Caption, const QString& Prompt, QString& Value) {
        return DialogManager().InputQueryBox(Caption, Prompt, Value);
    };

    FormManager().SetDefaultFormDesign(this);
    OnClose = [this](QObject*, vcl::TCloseAction&) { formClose(); };
}

TfrmImportCONDatei::~TfrmImportCONDatei() = default;

void TfrmImportCONDatei::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // The present folder is passed as the default, so a missing entry leaves it as it is.
        DefaultFolder = registry.ReadString(QStringLiteral("FileOpenDialog1.DefaultFolder"), DefaultFolder);
    } catch (const std::exception&) {
        // Unreadable settings leave the designed place and no folder.
    }
}

void TfrmImportCONDatei::popupMenu1Popup() {
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actImport, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

namespace {

// A CON file ends with its container's closing record.
bool importCONDateiComplete(TBDTDatei& Datei) {
    // The search runs backwards because the closing record is expected near the end; records after
    // it do no harm. Without any records the loop does not run and the file counts as incomplete.
    const TBDTSaetze& saetze = Datei.BDTSaetze();
    for (int i = saetze.Count() - 1; i >= 0; --i)
        if (saetze.GetItem(i)->Wert() == AnsiString("con9"))
            return true;
    return false;
}

} // namespace

void TfrmImportCONDatei::actImportExecute() {
    if (ApplicationManager().WantShutDown())
        return;
    // A cancelled dialog and an unset ChooseFile both give an empty name, which ends the import
    // without a message.
    const QString gewaehlt = ChooseFile ? ChooseFile(this, DefaultFolder) : QString();
    if (gewaehlt.isEmpty() || !QFileInfo::exists(gewaehlt))
        return;
    // The folder is remembered before the extension is tested, so a wrong pick also moves the next
    // dialog there: choosing "x.pdf" in "/daten" sets DefaultFolder to "/daten" but leaves
    // FileName untouched.
    DefaultFolder = QFileInfo(gewaehlt).absolutePath();
    if (!HasFileExt(gewaehlt, QStringLiteral("CON")) && !HasFileExt(gewaehlt, QStringLiteral("TXT")) &&
        !HasFileExt(gewaehlt, QStringLiteral("BDT"))) {
        ShellManager().ShowMessage(QStringLiteral("Falscher Dateityp!"));
        return;
    }
    FileName = gewaehlt;
    try {
        // When the analysis returns false, no viewer opens. The test for the closing record
        // applies to the extension CON; TXT and BDT files are shown without it.
        if (CONDateiImport.Analysieren(FileName)) {
            // Cut off in a copy or a transfer: what was read is shown, and said to be partial.
            if (HasFileExt(FileName, QStringLiteral("CON")) &&
                !importCONDateiComplete(*CONDateiImport.BDTDatei()))
                ShellManager().ShowMessage(
                    QStringLiteral("Die Datei ") + FileName +
                    QStringLiteral(" ist unvollständig: ihr Abschlusssatz (con9) fehlt. "
                                   "Angezeigt wird, was gelesen werden konnte."));
            // Returns when the modal viewer is closed, so an import or statistics started from it
            // runs inside this call and its try block.
            DoOpenBDTFile(FileName);
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmImportCONDatei.actImportExecute... ") + ExceptionMessage(e));
    }
    // Reached after success, after a failed analysis and after a caught exception, since the
    // handler reports without rethrowing. It must not move ahead of the viewer, whose import and
    // patient lookup still use CONDateiImport.
    CONDateiImport.Verwerfen();
}

void TfrmImportCONDatei::DoOpenBDTFile(const QString& aFileName) {
    // The viewer lives on the stack until ShowModal returns, and its callbacks have to be
    // connected before that call. They capture this form, which is also the viewer's owner.
    TfrmBDTViewer viewer(this, true, aFileName);
    viewer.OnImportPatienten = [this](QObject* Sender, TBDTDatei* Datei) {
        OnBDTViewerImportPatienten(Sender, Datei);
    };
    viewer.OnBDTStatistik = [this](QObject* Sender, TBDTDatei* Datei) {
        OnBDTViewerBDTStatistik(Sender, Datei);
    };
    viewer.OnGetNameOverBSNR = [this](QObject* Sender, const AnsiString& BSNR) {
        return OnGetNameOverBSNR(Sender, BSNR);
    };
    viewer.OnGetNameOverLANR = [this](QObject* Sender, const AnsiString& LANR) {
        return OnGetNameOverLANR(Sender, LANR);
    };
    viewer.OnPatientExist = [this](QObject* Sender, const AnsiString& eGK) {
        return OnBDTViewerPatientExist(Sender, eGK);
    };
    viewer.ShowModal();
}

void TfrmImportCONDatei::OnBDTViewerImportPatienten(QObject*, TBDTDatei*) {
    // The import takes the file as it was analysed, never the viewer's edits.
    RichEdit1->clear();
    // Runs after the memo was emptied, so that the messages arriving through OnLog are those of
    // this import alone.
    CONDateiImport.ImportPatienten();
}

void TfrmImportCONDatei::OnBDTViewerBDTStatistik(QObject* Sender, TBDTDatei* aBDTDatei) {
    // The statistics window belongs to the sender, here the viewer, when that is a component, and
    // otherwise to this form.
    auto* owner = AsComponent(Sender);
    // Without a file object from the viewer, the name chosen in actImportExecute is used.
    TfrmBDTStatistik statistik(owner ? owner : this, aBDTDatei ? aBDTDatei->FileName() : FileName);
    statistik.FileName = FileName;
    statistik.ShowModal();
}

AnsiString TfrmImportCONDatei::OnGetNameOverBSNR(QObject*, const AnsiString& aBSNR) {
    return Mandanten().DisplayMandantOfBSNR(aBSNR);
}

AnsiString TfrmImportCONDatei::OnGetNameOverLANR(QObject*, const AnsiString& aLANR) {
    return Mandanten().DisplayArztOfLANR(aLANR);
}

bool TfrmImportCONDatei::OnBDTViewerPatientExist(QObject*, const AnsiString& aeGK) {
    // Asks the same import object that analysed the file, so the viewer's answer and the later
    // import rest on one source.
    return CONDateiImport.PatientExist(aeGK);
}

void TfrmImportCONDatei::actCloseExecute() {
    // Closing raises OnClose, so formClose does its work on this path too.
    Close();
}

void TfrmImportCONDatei::formClose() {
    // Called when the window closes and not after each file, unlike Verwerfen, which ends every
    // single run.
    CONDateiImport.NetzbestandslistenFreigeben();
    SaveFormLayout(*this, {}, [this](TFileRegistry& Registry) {
        // The key must match the one FirstShown reads, or the folder is lost between two openings
        // of the window.
        Registry.WriteString(QStringLiteral("FileOpenDialog1.DefaultFolder"), DefaultFolder);
    });
}

} // namespace korvanta
