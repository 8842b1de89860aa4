// Calls of the practice system through the whole GDT call import, as the practice system writes a
// call file and starts the client with its command. Byte 0 picks the practice system (its low four
// bits, one of the fourteen) and, by its bits 4 to 7, an answer template (as
// "GDTExportTemplate.gdt" gives it), the Starc archive, whether handed-over findings stay new and
// the findings preview list; the input's first line after it is the command (any text: the default
// answer, "Befundversand", "VertragFürth", the form command, "DirectoryWatch" and whatever else),
// the rest the call file. The import runs in a data tree of its own (fuzz/FuzzDataTree.h) whose
// store holds patient 4711 of the practice with two new findings and one handed over before, whose
// documents import folder holds a fresh document, with a form "Befundbogen" installed, the regional
// contract on and every answer option on; the receiver of a sent finding is accepted. Questions to
// the user are not answered. Nothing may crash or hang, and every answer written to the practice
// system (the answer file, its copy in "Temp", the Starc file) is a whole GDT file: each line ends
// with CR LF and its length field tells its length.
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "billing/FuertherVertrag.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "link/BDTAppManager.h"
#include "link/MyEventHandler.h"
#include "link/StartHandler.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "transfer/VorschauDokument.h"

#include "FuzzDataTree.h"

#include <QDateTime>
#include <QDirIterator>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

QString gdtCallFuzzerFolder(const char* Name) {
    return fuzz::FuzzDataTree() + QLatin1Char('/') + QLatin1String(Name);
}

// Every line of Bytes ends with CR LF and begins with its length in three digits.
bool gdtCallFuzzerWhole(const QByteArray& Bytes) {
    qsizetype at = 0;
    while (at < Bytes.size()) {
        const qsizetype end = Bytes.indexOf("\r\n", at);
        if (end < 0)
            return false;
        bool ok = false;
        const int length = Bytes.mid(at, 3).toInt(&ok);
        if (!ok || length != end + 2 - at)
            return false;
        at = end + 2;
    }
    return true;
}

// Each answer file in Folder is whole; they are removed.
void gdtCallFuzzerCheckAnswers(const QString& Folder) {
    for (QDirIterator it(Folder, QDir::Files); it.hasNext();) {
        QFile answer(it.next());
        if (!answer.open(QIODevice::ReadOnly) || !gdtCallFuzzerWhole(answer.readAll()))
            __builtin_trap();
        answer.remove();
    }
}

void gdtCallFuzzerWrite(const QString& FileName, const QByteArray& Bytes, qint64 AgeSeconds) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        __builtin_trap();
    file.write(Bytes);
    // The buffer written out first, or closing would make the file new again.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-AgeSeconds), QFileDevice::FileModificationTime);
}

// Patient 4711 of the practice with two findings not yet handed to the practice system and one
// handed over before, their files among the received documents.
void gdtCallFuzzerStore() {
    TDBEngineBracket bracket(DBEngine());
    TTransferPatient patient;
    patient.SetKorvantaID(AnsiString("5A1F0C22B7D94E3A8C6B1D0E2F3A4B5C"));
    patient.SetAISID(AnsiString("4711"));
    patient.SetNachname(AnsiString("Müller"));
    patient.SetVorname(AnsiString("Anna"));
    patient.SetGeburtsdatum(EncodeDate(1970, 3, 5));
    if (!DBEngine().AddPatientOverStammdaten(&patient, QStringLiteral("201234500")))
        __builtin_trap();
    const struct {
        const char* Kuerzel;
        const char* Link;
        bool Imported;
        int Day;
    } findings[] = {{"B", "befund-neu.pdf", false, 8}, {"Frm", "formular.mfm", false, 9}, {"B", "befund-alt.pdf", true, 1}};
    for (const auto& finding : findings) {
        TTransferKarteItem item;
        item.SetPatientenInc(patient.DBInc());
        item.SetDatum(EncodeDate(2024, 3, finding.Day) + 0.5);
        item.SetKuerzel(AnsiString(finding.Kuerzel));
        item.SetText(AnsiString("Befund vom Labor"));
        item.SetLink(AnsiString(finding.Link));
        item.SetNeueintrag(!finding.Imported);
        item.SetImportToAIS(finding.Imported);
        item.SetKorvantaDocumentID(AnsiString("7B0C1D2E3F40516273849A0B1C2D3E4F"));
        if (!DBEngine().AddKarte(&item))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    StartFoundationGlobals();
    fuzz::FuzzDataTree();
    for (const char* folder : {"GDTImport", "GDTExport", "DocExport", "DocImport", "KorvantaImport", "Dokumente",
                               "Starc", "StarcGDT"})
        QDir().mkpath(gdtCallFuzzerFolder(folder));
    Options().SetGDTImportFolder(AnsiString(gdtCallFuzzerFolder("GDTImport")));
    Options().SetGDTExportFolder(AnsiString(gdtCallFuzzerFolder("GDTExport")));
    Options().SetGDTExportFileName(AnsiString("AIS.gdt"));
    Options().SetDocumentsExportFolder(AnsiString(gdtCallFuzzerFolder("DocExport")));
    Options().SetDocumentsImportFolder(AnsiString(gdtCallFuzzerFolder("DocImport")));
    Options().SetKorvantaImportFolder(AnsiString(gdtCallFuzzerFolder("KorvantaImport")));
    Options().SetDocumentsFolder(AnsiString(gdtCallFuzzerFolder("Dokumente")));
    Options().SetStarcArchiveFolder(AnsiString(gdtCallFuzzerFolder("Starc")));
    Options().SetStarcGDTFolder(AnsiString(gdtCallFuzzerFolder("StarcGDT")));
    Options().SetBefundversandToAIS(true);
    Options().SetImportPatientenAnlegen(true);
    Options().SetGDT8402(AnsiString("BEFUND"));
    LocalOptions().SetDeleteGDIImportFile(true);
    LocalOptions().SetUseUserForms(true);
    LocalOptions().SetManuellePatientenzuordnung(false);
    Mandanten().Items(0)->Users()->Add()->SetLANR(AnsiString("999999901"));
    DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
    KorvantaFormManager().KorvantaForms()->Add()->SetName(AnsiString("Befundbogen"));
    FuertherVertrag().SetActive(true);
    FuertherVertrag().FuertherZiffern()->Add()->SetZiffer(AnsiString("99201"));
    FuertherVertrag().FuertherZiffern()->Add()->SetZiffer(AnsiString("99202"));
    BDTAppManager().WaitWithMessages = [](int) {};
    ShellManager().OnShowMessage = [](const QString&) {};
    // The user picks a receiver: the finding is sent.
    MyEventHandler().OnGetKorvantaReceiver = [](QObject*, TTransferDocument* Document, TBDTDatei*, TTransferMail*,
                                               const AnsiString&) {
        Document->SetKorvantaReceiverID(AnsiString("0D3E7B14C95A4F2E8B61A7C3D2E9F482"));
        return true;
    };
    fuzz::FuzzStoreClear();
    gdtCallFuzzerStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // Reports and traces of every call would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const uint8_t settings = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const qsizetype lineEnd = rest.indexOf('\n');
    const QString command = QString::fromUtf8(rest.left(lineEnd < 0 ? 0 : lineEnd));

    Options().SetPVSSystem(TPVSSystem((settings & 0x0F) % (psProfimed + 1)));
    // The answer template as the import loads it from the program folder (where other programs of
    // the build folder would find a file too).
    QStringList& answerTemplate = BDTAppManager().GDTTemplate;
    answerTemplate.clear();
    if (settings & 0x10) {
        answerTemplate << QStringLiteral("6310") << QStringLiteral("CopyDocument") << QStringLiteral("; Befund")
                       << QStringLiteral("' Eigenbefund");
        for (const char* field : {"0103", "3000", "3101", "3103", "3110", "3119", "6200", "6201", "6220", "6300",
                                  "6302", "6305", "8402", "8432", "8439", "9206", "9800"})
            answerTemplate << QLatin1String(field);
    }
    Options().SetExportToStarcArchiv(settings & 0x20);
    LocalOptions().SetDontSaveImportBefund(settings & 0x40);
    Options().SetShowDocumentListAfterDBLClick(settings & 0x80);

    // What the call finds: its file, a document just left for sending, the findings' files.
    gdtCallFuzzerWrite(Options().GDTImportFolder().toQString() + QStringLiteral("/aufruf.gdt"),
                       rest.mid(lineEnd + 1), 60);
    gdtCallFuzzerWrite(gdtCallFuzzerFolder("DocImport") + QStringLiteral("/bericht.pdf"), "%PDF-1.4 Bericht", 60);
    for (const char* link : {"befund-neu.pdf", "formular.mfm", "befund-alt.pdf"})
        gdtCallFuzzerWrite(gdtCallFuzzerFolder("KorvantaImport") + QLatin1Char('/') + QLatin1String(link),
                           "%PDF-1.4 Befund", 3600);

    // As the practice system calls: a bare file name, or the command, ";" and the file name.
    const QString file = QStringLiteral("aufruf.gdt");
    StartHandler().TakeCall(command.isEmpty() ? file : command + u';' + file);
    BDTAppManager().ImportGDTFileOverCallApplication();

    gdtCallFuzzerCheckAnswers(Options().GDTExportFolder().toQString());
    gdtCallFuzzerCheckAnswers(gdtCallFuzzerFolder("StarcGDT"));
    gdtCallFuzzerCheckAnswers(MyAppFolder + QStringLiteral("/Temp"));

    // The next call starts from the same store and folders.
    for (const char* folder : {"GDTImport", "DocImport", "DocExport", "Dokumente", "Starc"})
        for (QDirIterator it(gdtCallFuzzerFolder(folder), QDir::Files); it.hasNext();)
            QFile::remove(it.next());
    QDir(UserFormsFolder).removeRecursively();
    QDir().mkpath(UserFormsFolder);
    KorvantaFormManager().PatientForms()->Clear();
    fuzz::FuzzStoreClear();
    gdtCallFuzzerStore();
    VorschauDokumente().Clear();
    return 0;
}
