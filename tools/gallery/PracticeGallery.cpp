/*
 * Builds the windows for billing files, rosters, catalogues and the add-on contract on invented
 * practice data. A scene loads words and pictures, puts its data into temporary files, static
 * objects or the program-wide lists, then creates the window and shows it. Many windows fill
 * themselves from a timer, whose handler the scenes call directly so that the content is there on
 * return. DatabaseFolder and the tenants are shared state: two helper classes replace them and put
 * back what they saved, one living as long as its window, the other until its scene function
 * returns.
 */
#include "Gallery.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "Defines.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TransferPatient.h"
#include "TvComboEdit.h"
#include "TvSearchEdit.h"
#include "billing/AddOn.h"
#include "billing/AddOnFrm.h"
#include "billing/BDTStatistikFrm.h"
#include "billing/BDTViewerFrm.h"
#include "billing/BDT_Statistik.h"
#include "billing/Diagnose.h"
#include "billing/DiagnoseKatalogFrm.h"
#include "billing/EditBDTDiagnosenFrm.h"
#include "billing/EditBDTFeldFrm.h"
#include "billing/EditBDTZiffernFrm.h"
#include "billing/ExportQuartalFrm.h"
#include "billing/ImportCONDateiFrm.h"
#include "billing/ImportNetzbestandslistenFrm.h"
#include "billing/Netzbestandsliste.h"
#include "billing/NetzbestandslisteFrm.h"
#include "billing/Ziffer.h"
#include "billing/ZiffernKatalogFrm.h"
#include "core/Timer.h"
#include "drawing/ImageList.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Memo.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"
#include "xdt/BDTDatei.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>

#include <utility>

namespace korvanta::gallery {

namespace {

// The words the billing windows and their standard actions show, and the tick of permanent
// diagnoses in the program's picture list.
void galleryWords() {
    // The words are loaded before the captions are translated, because the captions are taken from
    // them.
    GalleryLoadApplicationWords();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    // A tick index of 0 or more means that a picture list with the tick is already in place.
    // Returning here keeps that list from being replaced by one that holds nothing but the tick.
    if (ImageIndexTick >= 0)
        return;
    // Lives as long as the gallery.
    auto* pictures = new TPngImageList;
    // The path starts at the source folder compiled in through KORVANTA_SOURCE_DIR, so the picture
    // is read from the source tree at run time.
    ImageManager().LoadBitmapInImageList(
        QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/images/16x16/tick.png"), pictures, ImageIndexTick,
        clFuchsia, -1);
    SetImageList16x16(pictures);
}

// An xDT file from lines "id content" (UTF-8 source text, written in ISO 8859-15).
QByteArray galleryXdt(std::initializer_list<const char*> Lines) {
    // Each source line needs a four-character id and one separator, which is dropped; the content
    // begins at offset 5 and may be empty.
    QByteArray out;
    for (const char* line : Lines) {
        // Converted before the length is taken, because the length counts bytes of the written
        // file: Müller has 7 bytes in UTF-8 but 6 here. Umlauts and ß have the same codes in
        // Latin-1 and ISO 8859-15; a character that Latin-1 lacks would become a question mark.
        const QByteArray content = QString::fromUtf8(line + 5).toLatin1();
        // The length counts the whole line: 3 digits for itself, 4 for the id, the content and 2
        // for the line end, hence 9 plus the content. The line "8000 con0" becomes 0138000con0,
        // and 3 + 4 + 4 + 2 gives 13. Three digits hold up to 990 bytes of content.
        out += QByteArray::number(9 + content.size()).rightJustified(3, '0') + QByteArray(line, 4) + content +
               "\r\n";
    }
    return out;
}

// The files of the billing scenes, in a folder that lives as long as the gallery.
QString galleryFile(const char* Name, const QByteArray& Bytes) {
    // The static folder is created on the first call and serves the later ones too. A name used
    // again overwrites its file, as the four statistics scenes do with abrechnung.con.
    static TGalleryDir folder;
    const QString name = folder.filePath(QLatin1String(Name));
    QFile file(name);
    // The path is returned even when the file can't be opened; the window then meets a missing
    // file.
    if (file.open(QIODevice::WriteOnly))
        file.write(Bytes);
    return name;
}

// A quarter's billing file of two practices: three doctors, six patients with fee numbers and
// diagnoses, a permanent diagnosis, a referral and an emergency case.
QString galleryAbrechnung() {
    // The order of the lines carries the structure: after an 8000 line everything belongs to that
    // record, and 5098 and 5099 give practice and doctor for the fee number in front of them.
    // Their values repeat the numbers in the two besa records, so a change there has to be made
    // here too. The referral is the 0102 record of Weiß, the emergency case the 0104 record of
    // Hofmann. Patient 1006, Krause, has no 3103 line and so no birth date, and the import log
    // further down shows him without one.
    return galleryFile("abrechnung.con", galleryXdt({"8000 con0",
                                                     "9103 03042024",
                                                     "9106 3",
                                                     "8000 besa",
                                                     "0201 241100100",
                                                     "0203 Gemeinschaftspraxis am Markt",
                                                     "0205 Marktplatz 3",
                                                     "0215 90762",
                                                     "0216 Fürth",
                                                     "0212 241100101",
                                                     "0219 Dr.",
                                                     "0211 Lang",
                                                     "0220 Sabine",
                                                     "0212 241100102",
                                                     "0211 Kurz",
                                                     "0220 Peter",
                                                     "8000 besa",
                                                     "0201 241200200",
                                                     "0203 Hausarztpraxis Süd",
                                                     "0205 Ringstraße 12",
                                                     "0215 90763",
                                                     "0216 Fürth",
                                                     "0212 241200201",
                                                     "0219 Dr. med.",
                                                     "0211 Öztürk",
                                                     "0220 Elif",
                                                     "8000 adt0",
                                                     "0105 Y/7/2401.3/88",
                                                     "0102 Muster Software GmbH",
                                                     "0103 Praxis 2024",
                                                     "9115 02042024",
                                                     "9204 12024",
                                                     "8000 0101",
                                                     "3000 1001",
                                                     "3101 Müller",
                                                     "3102 Anna",
                                                     "3103 12031958",
                                                     "3110 2",
                                                     "3119 A123456780",
                                                     "3108 1",
                                                     "4104 72101",
                                                     "4111 108018007",
                                                     "4239 00",
                                                     "3107 Bahnhofstr. 4",
                                                     "3112 90762",
                                                     "3113 Fürth",
                                                     "5000 08012024",
                                                     "5001 03000",
                                                     "5098 241100100",
                                                     "5099 241100101",
                                                     "5000 08012024",
                                                     "5001 03220",
                                                     "5098 241100100",
                                                     "5099 241100101",
                                                     "6001 I10.90",
                                                     "6003 G",
                                                     "3673 E11.9",
                                                     "3674 G",
                                                     "8000 0101",
                                                     "3000 1002",
                                                     "3101 Schäfer",
                                                     "3102 Jürgen",
                                                     "3103 30101949",
                                                     "3110 1",
                                                     "3119 B234567891",
                                                     "3108 3",
                                                     "4104 72101",
                                                     "4111 108018007",
                                                     "4239 00",
                                                     "5000 10012024",
                                                     "5001 03000",
                                                     "5098 241100100",
                                                     "5099 241100102",
                                                     "5000 15022024",
                                                     "5001 03230",
                                                     "5098 241100100",
                                                     "5099 241100102",
                                                     "6001 J06.9",
                                                     "6003 G",
                                                     "6001 M54.5",
                                                     "6003 V",
                                                     "6004 L",
                                                     "8000 0102",
                                                     "3000 1003",
                                                     "3101 Weiß",
                                                     "3102 Greta",
                                                     "3103 01071975",
                                                     "3110 2",
                                                     "3119 C345678902",
                                                     "3108 1",
                                                     "4104 72101",
                                                     "4111 103411401",
                                                     "4239 24",
                                                     "5000 22012024",
                                                     "5001 03000",
                                                     "5098 241100100",
                                                     "5099 241100101",
                                                     "6001 I10.90",
                                                     "6003 G",
                                                     "8000 0101",
                                                     "3000 1004",
                                                     "3101 Bauer",
                                                     "3102 Franz",
                                                     "3103 17051962",
                                                     "3110 1",
                                                     "3119 D456789013",
                                                     "3108 5",
                                                     "4104 72101",
                                                     "4111 109519005",
                                                     "4239 00",
                                                     "5000 09012024",
                                                     "5001 03000",
                                                     "5098 241200200",
                                                     "5099 241200201",
                                                     "5000 09012024",
                                                     "5001 03360",
                                                     "5098 241200200",
                                                     "5099 241200201",
                                                     "6001 E11.9",
                                                     "6003 G",
                                                     "8000 0104",
                                                     "3000 1005",
                                                     "3101 Hofmann",
                                                     "3102 Lena",
                                                     "3103 04111990",
                                                     "3110 2",
                                                     "3119 E567890124",
                                                     "3108 1",
                                                     "4104 72101",
                                                     "4111 108018007",
                                                     "4239 41",
                                                     "5000 02032024",
                                                     "5001 01210",
                                                     "5098 241200200",
                                                     "5099 241200201",
                                                     "6001 S93.40",
                                                     "6003 G",
                                                     "6004 R",
                                                     "8000 0101",
                                                     "3000 1006",
                                                     "3101 Krause",
                                                     "3102 Heinz",
                                                     "3110 1",
                                                     "3119 F678901235",
                                                     "3108 1",
                                                     "4104 72101",
                                                     "4111 108018007",
                                                     "4239 00",
                                                     "5000 11032024",
                                                     "5001 03000",
                                                     "5098 241200200",
                                                     "5099 241200201",
                                                     "6001 I10.90",
                                                     "6003 G",
                                                     "8000 con9"}));
}

// The statistics window on the billing file, showing one of its four pages.
std::unique_ptr<QWidget> galleryStatistik(int Page) {
    galleryWords();
    // The program's pictures, which the windows' actions and buttons carry.
    userFormsGalleryApplicationImages();
    // The billing file is written while the argument is evaluated, so it exists before the window
    // is constructed.
    auto form = std::make_unique<TfrmBDTStatistik>(nullptr, galleryAbrechnung());
    form->Show();
    // Runs the load at once instead of waiting for the timer, with the timer itself as the sender,
    // just as it would call the handler.
    form->TimerLoad->OnTimer()(form->TimerLoad);
    // Pages count from 0 to 3. The page is chosen after the load, so the load can't change the
    // choice.
    form->PageControl1->SetActivePageIndex(Page);
    return form;
}

// The viewer on a file with an unknown record type and patients of whom one is not confirmed,
// its first patient record expanded and the edit dialog open on that record's surname.
std::unique_ptr<QWidget> galleryViewer() {
    galleryWords();
    // The program's pictures, which the windows' actions and buttons carry.
    userFormsGalleryApplicationImages();
    // The second 6100 record, Schäfer, carries the insurance number that the handler below denies,
    // and zz99 is the unknown record type. The first record is the file header, which matters for
    // the walk to the first patient.
    const QString name = galleryFile("praxis.bdt", galleryXdt({"8000 0020",
                                                               "9105 001",
                                                               "9103 01042024",
                                                               "9106 3",
                                                               "8000 6100",
                                                               "3000 1001",
                                                               "3101 Müller",
                                                               "3102 Anna",
                                                               "3103 12031958",
                                                               "3119 A123456780",
                                                               "8000 6100",
                                                               "3000 1002",
                                                               "3101 Schäfer",
                                                               "3102 Jürgen",
                                                               "3119 B234567891",
                                                               "8000 6200",
                                                               "3000 1001",
                                                               "6200 08012024",
                                                               "6220 Blutdruck erhöht",
                                                               "8000 zz99",
                                                               "3000 1001",
                                                               "8000 0021"}));
    auto viewer = std::make_unique<TfrmBDTViewer>(nullptr, true, name);
    // Set before the load so that the handler is in place when the records are read. It answers
    // yes to every number except B234567891.
    viewer->OnPatientExist = [](QObject*, const AnsiString& eGK) { return eGK != AnsiString("B234567891"); };
    // Wide enough for the grid beside the dialog.
    viewer->SetClientWidth(1000);
    viewer->SetClientHeight(620);
    viewer->Show();
    // Loads the file now; the steps below need the nodes of its records.
    viewer->TimerLoad->OnTimer()(viewer->TimerLoad);
    TVirtualStringTree* tv = viewer->Tv;
    // The first top node is the 0020 header record, so its next sibling is the first 6100 record,
    // Müller.
    PVirtualNode patient = tv->GetNextSibling(tv->GetFirst());
    tv->SetExpanded(patient, true);
    // Item 1 is the surname: counted from 0 behind the record's 8000 line, 3000 is item 0 and 3101
    // is item 1. A line inserted between them in the data above would move the dialog to another
    // field.
    TBDTFeld* nachname = viewer->SatzOf(patient)->BDTFelder().GetItem(1);
    SelectNode(tv, viewer->NodeOf(nachname), false);
    auto* dialog = new TfrmEditBDTFeld(viewer.get());
    // The dialog gets the field and the list that holds it before it is shown, so it has its
    // content when it opens.
    dialog->BDTFelder = nachname->Parent;
    dialog->BDTFeld = nachname;
    dialog->Show();
    // Placed relative to the viewer, which has its position only after being shown. At 510 pixels
    // from the left the dialog starts just past the middle of a client area 1000 pixels wide.
    dialog->SetBounds(viewer->Left() + 510, viewer->Top() + 250, dialog->Width(), dialog->Height());
    return viewer;
}

// A billing patient with fee numbers and diagnoses for the two list windows; lives as long as the
// gallery.
TBDT_Patient& galleryPatient() {
    // The list owns the patient and is declared first, because the static reference below is bound
    // to an entry of it. The two list windows work on the patient's own lists, so these must
    // outlive the windows.
    static TBDT_Patienten patienten;
    static TBDT_Patient& patient = *patienten.Add(AnsiString("B234567891"));
    // A static initialiser runs once. Without it each call would append the fee numbers and
    // diagnoses again, and one scene alone calls this function twice.
    static const bool filled = [] {
        patient.SetNachname(AnsiString("Schäfer"));
        patient.SetVorname(AnsiString("Jürgen"));
        patient.SetGeburtsdatum(AnsiString("30.10.1949"));
        // The dates are day counts from 30 December 1899: 45301 is 10 January 2024 and 45337 is 15
        // February 2024, the days on which the billing file gives Schäfer the same two fee
        // numbers. The third entry has 0, so the list also shows a row without a real date.
        const struct {
            const char* ziffer;
            double datum;
        } ziffern[] = {{"03000", 45301}, {"03230", 45337}, {"03220", 0}};
        for (const auto& z : ziffern) {
            TBDT_Ziffer* ziffer = patient.BDT_Ziffern()->Add(AnsiString(z.ziffer));
            ziffer->SetDatum(z.datum);
            ziffer->SetBSNR(AnsiString("241100100"));
            ziffer->SetLANR(AnsiString("241100102"));
        }
        // One diagnosis for each case of the window: a plain one, one with a side (L), and a
        // permanent one, which has 0 in place of a date.
        const struct {
            const char* code;
            const char* sicherheit;
            const char* seite;
            bool dauer;
            double datum;
        } diagnosen[] = {{"J06.9", "G", "", false, 45301},
                         {"M54.5", "V", "L", false, 45337},
                         {"I10.90", "G", "", true, 0}};
        for (const auto& d : diagnosen) {
            TBDT_Diagnose* diagnose =
                patient.BDT_Diagnosen()->Add(AnsiString(d.code), AnsiString("241100100"));
            diagnose->SetSicherheit(AnsiString(d.sicherheit));
            diagnose->SetLokalisation(AnsiString(d.seite));
            diagnose->SetDauerDiagnose(d.dauer);
            diagnose->SetDatum(d.datum);
        }
        return true;
    }();
    (void)filled;
    return patient;
}

// Shared by the two list windows, which differ in their type and in the member that takes the
// list. Fill sets that member before the window is shown. As a plain function pointer it accepts
// lambdas without captures, and callers must name TListe because it can't be deduced from a
// lambda.
template <class TListe> std::unique_ptr<QWidget> galleryListe(void (*Fill)(TListe&, TBDT_Patient&)) {
    galleryWords();
    // The program's pictures, which the windows' actions and buttons carry.
    userFormsGalleryApplicationImages();
    auto form = std::make_unique<TListe>();
    // The window receives the patient's name as finished text, apart from the list that Fill hands
    // over.
    form->PatientenDisplayString = galleryPatient().DisplayString().toQString();
    Fill(*form, galleryPatient());
    form->Show();
    return form;
}

// The CON import window after the import of the gallery's billing file: its log as the import
// writes it.
std::unique_ptr<QWidget> galleryCONImport() {
    galleryWords();
    auto form = std::make_unique<TfrmImportCONDatei>(nullptr);
    // The lines are put into the log directly and no import runs here. Names and birth dates
    // repeat the six patients of the billing file, so a change there needs the same change here;
    // Krause has no date in either.
    for (const char* line : {"Quartal 1-2024", "", "Müller, Anna 12.03.1958", "Schäfer, Jürgen 30.10.1949",
                             "Weiß, Greta 01.07.1975", "Bauer, Franz 17.05.1962", "Hofmann, Lena 04.11.1990",
                             "Krause, Heinz", "", "6 Patienten importiert..."})
        form->RichEdit1->appendPlainText(QString::fromUtf8(line));
    form->Show();
    // The log followed its caret while the window took its frame and size, and stood a pixel to
    // the side or not, as the two came in: it starts at its left edge.
    GalleryAwaitFrame(*form);
    form->RichEdit1->horizontalScrollBar()->setValue(0);
    return form;
}

// ---- The roster and catalogue windows ----

// The tenants, the data folder and the roster lists of the roster scene, put back as they were
// when the scene's window goes, so that later scenes find them as before.
class GalleryRosterData : public QObject {
public:
    // Made a child of the window, so Qt deletes it together with the window and its destructor
    // then restores the shared data. Nothing else has to hold on to it.
    explicit GalleryRosterData(QObject* Window) : QObject(Window) {
        // The tenants are copied before the list is cleared further down; the destructor assigns
        // this copy back.
        m_Mandanten.Assign(&Mandanten());
        // The exchange stores the old folder and sets the new one in a single step. It has to come
        // before the roster lists are used, so that their files go to the temporary folder.
        m_DatabaseFolder = std::exchange(DatabaseFolder, m_Folder.filePath(QStringLiteral("Database")));
        QDir().mkpath(DatabaseFolder + QStringLiteral("/Netzbestandslisten"));
        Mandanten().Clear();
        TMandant* markt = Mandanten().Add();
        markt->SetInstitutionsname(AnsiString("Gemeinschaftspraxis am Markt"));
        markt->SetBSNR(AnsiString("241100100"));
        // The doctor numbers are the ones in the first column of the roster lines below, and this
        // practice number is the one in their second column. That is how a roster line finds its
        // doctor and practice.
        for (const auto& [title, given, family, lanr] : {std::tuple{"Dr.", "Sabine", "Lang", "241100101"},
                                                         std::tuple{"", "Peter", "Kurz", "241100102"}}) {
            TUser* doctor = markt->Users()->Add();
            doctor->SetTitle(AnsiString(title));
            doctor->SetGivenName(AnsiString(given));
            doctor->SetFamilyName(AnsiString(family));
            doctor->SetLANR(AnsiString(lanr));
        }
        TMandant* sued = Mandanten().Add();
        sued->SetInstitutionsname(AnsiString("Hausarztpraxis Süd"));
        sued->SetBSNR(AnsiString("241200200"));
        TUser* oeztuerk = sued->Users()->Add();
        oeztuerk->SetTitle(AnsiString("Dr. med."));
        oeztuerk->SetGivenName(AnsiString("Elif"));
        oeztuerk->SetFamilyName(AnsiString("Öztürk"));
        oeztuerk->SetLANR(AnsiString("241200201"));
    }
    ~GalleryRosterData() override {
        // The difference lists go first, since they were made from the roster lists cleared after
        // them. Both kinds end up empty, while tenants and folder get their saved values back.
        NetzbestandsDifferenzlisten().Clear();
        Netzbestandslisten().Clear();
        Mandanten().Assign(&m_Mandanten);
        DatabaseFolder = m_DatabaseFolder;
    }
    // A roster file of the quarter ("20241") with the patients of the lines "LANR;BSNR;insurance
    // number;surname;first name;birth date;status;sex;start", imported with its difference list.
    void Import(const char* Quartal, std::initializer_list<const char*> Zeilen) {
        QString text;
        for (const char* zeile : Zeilen) {
            // A line must have nine fields, as f[0] to f[8] are read without a check.
            const QStringList f = QString::fromUtf8(zeile).split(u';');
            // One call of arg takes at most nine strings, the quarter and f[0] to f[7]; the tenth
            // place is filled by a second call, which finds %10 as the lowest marker left. A
            // percent sign followed by a digit in the data would confuse that second call. Anna
            // Müller's line for 20241 becomes
            // 20241;NETZ-FUERTH;241100101;241100100;x;A123456780;;;;;;Müller;Anna;19580312;1;W;20230101;0.
            text += QStringLiteral("%1;NETZ-FUERTH;%2;%3;x;%4;;;;;;%5;%6;%7;%8;%9;%10;0\r\n")
                        .arg(QLatin1String(Quartal), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7])
                        .arg(f[8]);
        }
        // Named after the quarter, so the files of two quarters lie side by side in the folder.
        const QString name = m_Folder.filePath(QLatin1String(Quartal) + QStringLiteral(".csv"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The three bytes in front are the UTF-8 byte order mark, which identifies the encoding of
        // the umlauts that follow.
        file.write("\xEF\xBB\xBF" + text.toUtf8());
        // Closed before the import, which opens the file by its name and would miss text still
        // waiting in the buffer.
        file.close();
        TNetzbestandsliste* liste = nullptr;
        // The list pointer is used only after a successful import. The difference list compares
        // with what was imported before, so quarters have to be imported in ascending order.
        if (Netzbestandslisten().ImportNetzbestandsliste(name, liste))
            liste->CreateDifferenzliste();
    }

private:
    // Declared first and therefore destroyed last: the folder still exists while the destructor
    // clears the lists and resets DatabaseFolder.
    TGalleryDir m_Folder;
    TMandanten m_Mandanten;
    QString m_DatabaseFolder;
};

// The counterpart of galleryWords for scenes that need the program's full picture list: the
// pictures come first and no separate tick is loaded. Here too the words precede the captions.
void galleryProgramPictures() {
    userFormsGalleryApplicationImages();
    GalleryLoadApplicationWords();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
}

// Two quarters of the network's roster lists, the second's difference list selected with its new
// and departed patients, and the import window (which the main window opens on its own) over the
// empty foot of the doctors' list, not over the columns of the lists.
std::unique_ptr<QWidget> galleryRosterLists() {
    galleryProgramPictures();
    auto window = std::make_unique<TfrmNetzbestandsliste>();
    // The data must be in place before the window's timer handler runs below. The window owns this
    // object through the parent pointer.
    auto* daten = new GalleryRosterData(window.get());
    // Seven patients in the first quarter: five with the two doctors of the practice am Markt, two
    // with the practice Süd.
    daten->Import("20241", {"241100101;241100100;A123456780;Müller;Anna;19580312;1;W;20230101",
                            "241100101;241100100;B234567891;Schäfer;Jürgen;19491030;3;M;20230101",
                            "241100101;241100100;G789012346;Brandt;Ingrid;19520719;3;W;20230701",
                            "241100102;241100100;C345678902;Weiß;Greta;19750701;1;W;20231001",
                            "241100102;241100100;H890123457;Yilmaz;Murat;19810203;1;M;20231001",
                            "241200201;241200200;D456789013;Bauer;Franz;19620517;5;M;20220401",
                            "241200201;241200200;E567890124;Hofmann;Lena;19901104;1;W;20240101"});
    // Compared with 20241, Krause and Novak are new, while Brandt and Hofmann are gone. The total
    // stays at seven, but the first practice grows from five to six and the second shrinks from
    // two to one. The newcomers' start dates, 1 April and 1 May 2024, lie in this quarter.
    daten->Import("20242", {"241100101;241100100;A123456780;Müller;Anna;19580312;1;W;20230101",
                            "241100101;241100100;B234567891;Schäfer;Jürgen;19491030;3;M;20230101",
                            "241100101;241100100;F678901235;Krause;Heinz;19570214;3;M;20240401",
                            "241100102;241100100;C345678902;Weiß;Greta;19750701;1;W;20231001",
                            "241100102;241100100;H890123457;Yilmaz;Murat;19810203;1;M;20231001",
                            "241100102;241100100;I901234568;Novak;Petra;19680925;1;W;20240501",
                            "241200201;241200200;D456789013;Bauer;Franz;19620517;5;M;20220401"});
    window->SetClientWidth(1180);
    window->SetClientHeight(640);
    window->Show();
    // The first call fills the tree of lists, so that the next lines find a node to select.
    window->TimerFillTvNetzbestandsliste->OnTimer()(window->TimerFillTvNetzbestandsliste);
    TVirtualStringTree* listen = window->TvListen;
    // The last node is the difference list of the quarter imported last.
    SelectNode(listen, listen->GetLast(), false);
    // Called a second time because the selection has changed since: the doctors and patients now
    // shown are those of the selected list.
    window->TimerFillTvNetzbestandsliste->OnTimer()(window->TimerFillTvNetzbestandsliste);
    window->TvAerzte->FullExpand();
    // Picks the first entry below the first top node, which gives the patient list a doctor to
    // show.
    SelectNode(window->TvAerzte, window->TvAerzte->GetFirstChild(window->TvAerzte->GetFirst()), false);
    // Created with the roster window as its owner and placed relative to it, within the client
    // area of 1180 by 640 pixels.
    auto* import = new TfrmImportNetzbestandslisten(window.get());
    import->Show();
    import->SetBounds(window->Left() + 700, window->Top() + 445, import->Width(), import->Height());
    return window;
}

// The two catalogue windows with a few entries: the fee catalogue, and the diagnosis catalogue over
// its lower right part.
std::unique_ptr<QWidget> galleryCatalogues() {
    galleryProgramPictures();
    // The folder and both catalogues are static because the windows work on them after this
    // function has returned.
    static TGalleryDir folder;
    static TDiagnoseKatalogItems diagnosen;
    static TZiffernKatalogItems ziffern;
    // The fee catalogue stands for both: they are filled together in this block, so a second call
    // adds nothing twice.
    if (ziffern.Count() == 0) {
        const struct {
            const char* code;
            const char* text;
        } codes[] = {{"I10.90", "Essentielle Hypertonie, nicht näher bezeichnet"},
                     {"E11.9", "Diabetes mellitus, Typ 2, ohne Komplikationen"},
                     {"J06.9", "Akute Infektion der oberen Atemwege"},
                     {"M54.5", "Kreuzschmerz"},
                     {"S93.40", "Verstauchung und Zerrung des oberen Sprunggelenkes"}};
        for (const auto& c : codes)
            diagnosen.AddDiagnose(AnsiString(c.code))->SetText(AnsiString(c.text));
        // Index 3 is M54.5, the fourth code. The codes are written in ascending order, so the
        // index also holds for a sorted list.
        diagnosen.Items(3)->SetMarked(true);
        // The two entries under Netzvertrag have no insurer's value (0), and 03360 also has 0 as
        // its end date, so the window shows rows with such gaps beside complete ones.
        const struct {
            const char* ziffer;
            const char* beschreibung;
            const char* regelwerk;
            double netz;
            double kasse;
            double von;
            double bis;
        } eintraege[] = {
            {"03000", "Versichertenpauschale", "EBM", 12.5, 11.8, EncodeDate(2024, 1, 1),
             EncodeDate(2024, 12, 31)},
            {"03220", "Chronikerpauschale", "EBM", 15.0, 13.9, EncodeDate(2024, 1, 1),
             EncodeDate(2024, 12, 31)},
            {"03360", "Hausärztlich-geriatrisches Basisassessment", "Netzvertrag", 22.4, 0,
             EncodeDate(2024, 4, 1), 0},
            {"99001", "Netzpauschale Hausarzt", "Netzvertrag", 8.0, 0, EncodeDate(2023, 7, 1),
             EncodeDate(2025, 6, 30)},
        };
        for (const auto& e : eintraege) {
            TZiffernKatalogItem* item = ziffern.AddZiffer(AnsiString(e.ziffer));
            item->SetBeschreibung(AnsiString(e.beschreibung));
            item->SetRegelwerk(AnsiString(e.regelwerk));
            item->SetWertNetz(e.netz);
            item->SetWertKasse(e.kasse);
            item->SetGueltigVon(e.von);
            item->SetGueltigBis(e.bis);
        }
        // Index 2 is 03360. With the bytes in the order blue, green, red the colour is a light
        // green.
        ziffern.Items(2)->SetUserColor(0x00C0FFC0);
    }
    // The window is given a path in the temporary folder, so what it stores stays apart from real
    // data.
    auto fee =
        std::make_unique<TfrmZiffernKatalog>(nullptr, ziffern, folder.filePath(QStringLiteral("Z.Bin")));
    fee->Show();
    // The size is set before the timer handler fills the tree, so the rows are laid out for the
    // final width.
    fee->SetBounds(fee->Left(), fee->Top(), 1120, 600);
    fee->TimerFillTv->OnTimer()(fee->TimerFillTv);
    // Owned by the fee window. Its right edge comes to 560 + 540 = 1100 of the fee window's 1120
    // pixels and its lower edge to 180 + 330 = 510 of 600, which leaves the lowest 90 free.
    auto* diagnose = new TfrmDiagnoseKatalog(fee.get(), diagnosen, folder.filePath(QStringLiteral("D.Bin")));
    diagnose->Show();
    // Above the fee window's bottom bar, whose buttons stay in the picture.
    diagnose->SetBounds(fee->Left() + 560, fee->Top() + 180, 540, 330);
    diagnose->TimerFillTv->OnTimer()(diagnose->TimerFillTv);
    return fee;
}
// ---- The add-on contract's windows ----

// The data of the add-on scenes in a data tree of their own: a store of three patients, a
// practice with its doctor, both catalogues, a roster list of 4-2021 enrolling Anna Berger with
// the practice, and add-on data of two quarters, the reference quarter 4-2021. The windows read
// "AddOn.Bin" while the scene is made; DatabaseFolder and the store's path are put back afterwards.
class TGalleryAddOnData {
public:
    // Must exist before the window of its scene is created, as that window reads the data made
    // here. The order inside matters too: folder and database path come first, since the store and
    // the files saved later go there.
    TGalleryAddOnData()
        : m_savedDatabase(std::exchange(DatabaseFolder, folder().filePath(QStringLiteral("Database")))) {
        userFormsGalleryApplicationImages();
        galleryWords();
        // The folder has to exist before the database is opened in it.
        QDir().mkpath(DatabaseFolder);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        if (DBEngine().OpenDatabase()) {
            // The folder outlives this object, so the patients stored by the first scene are still
            // there for the next one and are added once. If the database can't be opened, this
            // line isn't reached, and the next scene tries again.
            static const bool stored = [] {
                for (const auto& [ais, nachname, vorname, eGK] :
                     {std::tuple{"4721", "Berger", "Anna", "A111111111"},
                      {"4722", "Zahn", "Otto", "B222222222"},
                      {"4723", "Schäfer", "Jürgen", "C333333333"}}) {
                    // The patient is stored before the insurance, which is added with reference to
                    // that patient. The ids 4721 to 4723 return as patient numbers in the add-on
                    // data below, where they connect the two sources.
                    TTransferPatient patient;
                    patient.SetAISID(AnsiString(ais));
                    patient.SetNachname(AnsiString(QString::fromUtf8(nachname)));
                    patient.SetVorname(AnsiString(QString::fromUtf8(vorname)));
                    patient.SetGeburtsdatum(EncodeDate(1958, 4, 17));
                    DBEngine().AddPatient(&patient);
                    TTransferInsuranceItem* karte = patient.TransferInsuranceList()->Add();
                    karte->SetVersichertennummer(AnsiString(eGK));
                    DBEngine().AddInsurance(&patient, karte);
                }
                return true;
            }();
            Q_UNUSED(stored);
            // Runs for every scene, also when the patients were stored earlier, and needs the
            // database open.
            DBEngine().FillPatientenBinaryGrid();
            DBEngine().CloseDatabase();
        }
        // Tenants, catalogues, rosters and quarters are program-wide lists. Each is cleared before
        // it is filled, so a second scene doesn't double the entries.
        Mandanten().Clear();
        TMandant& praxis = *Mandanten().Add();
        praxis.SetBSNR(AnsiString("241100100"));
        praxis.SetInstitutionsname(AnsiString("Gemeinschaftspraxis am Markt"));
        praxis.SetKorvantaID(AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
        praxis.SetDefaultMandant(true);
        TUser& aerztin = *praxis.Users()->Add();
        aerztin.SetTitle(AnsiString("Dr."));
        aerztin.SetGivenName(AnsiString("Sabine"));
        aerztin.SetFamilyName(AnsiString("Lang"));
        aerztin.SetLANR(AnsiString("241100101"));
        DiagnosenKatalog().Clear();
        // Z99.9, which Anna Berger has in the reference quarter, is left out on purpose of the
        // scene: it is the unknown diagnosis shown in red.
        for (const char* code : {"I10.90", "E11.9", "J06.9"})
            DiagnosenKatalog().AddDiagnose(AnsiString(code));
        ZiffernKatalog().Clear();
        for (const char* ziffer : {"03000", "03230", "03220"}) {
            TZiffernKatalogItem* eintrag = ZiffernKatalog().AddZiffer(AnsiString(ziffer));
            // The fee numbers are valid throughout 2021 and 2022, so 03220 on 28 September 2021 is
            // wrong for its quarter and not for the catalogue.
            eintrag->SetGueltigVon(EncodeDate(2021, 1, 1));
            eintrag->SetGueltigBis(EncodeDate(2022, 12, 31));
        }
        Netzbestandslisten().Clear();
        KorvantaClientManager().GetNetzbestandslistenBinFile();
        TNetzbestandsliste* liste = Netzbestandslisten().Add();
        // The roster carries 1 December and the add-on quarter 1 October; both days lie in 4-2021.
        liste->SetQuartal(EncodeDate(2021, 12, 1));
        // Adds one doctor of the practice and one patient below. The insurance number is that of
        // Anna Berger's card in the store, so she is the one patient found as enrolled.
        liste->NBL_BSNRLANRs()
            ->AddObject(AnsiString("241100100"), AnsiString("241100101"))
            ->NBL_Patienten()
            ->Add()
            ->SetKVNRs(AnsiString("A111111111"));
        // Saved before its data is released in the next line, so the list can be read from its
        // file afterwards.
        liste->Save();
        liste->FreeBlob(true);

        TAddOn& addOn = AddOn();
        addOn.Quartale()->Clear();
        TQuartal* q3 = addOn.Quartale()->Add();
        q3->SetDatum(EncodeDate(2021, 7, 1));
        // The earlier quarter has a sending date, six days after its end; the reference quarter
        // has none.
        q3->SetVersendet(EncodeDate(2021, 10, 6));
        TQuartal* q4 = addOn.Quartale()->Add();
        q4->SetDatum(EncodeDate(2021, 10, 1));
        // The rows cover the cases the windows tell apart: Berger in two quarters, with a foreign
        // code and a fee number dated three days before the quarter begins; Schäfer without fee
        // numbers; Lange, 4724, who is missing from the store. The nested lists live as long as
        // this table because it is initialised in place; a copy of a row must not outlast it.
        const struct {
            TQuartal* quartal;
            const char* patNr;
            const char* nachname;
            const char* vorname;
            std::initializer_list<const char*> diagnosen;
            std::initializer_list<std::pair<const char*, double>> ziffern;
        } eintraege[] = {
            {q3, "4721", "Berger", "Anna", {"I10.90"}, {{"03000", EncodeDate(2021, 8, 10)}}},
            {q4,
             "4721",
             "Berger",
             "Anna",
             {"I10.90", "E11.9", "Z99.9"},
             {{"03000", EncodeDate(2021, 10, 12)},
              {"03230", EncodeDate(2021, 11, 3)},
              {"03220", EncodeDate(2021, 9, 28)}}},
            {q4, "4722", "Zahn", "Otto", {"J06.9"}, {{"03000", EncodeDate(2021, 10, 19)}}},
            {q4, "4723", "Schäfer", "Jürgen", {"E11.9"}, {}},
            {q4, "4724", "Lange", "Erika", {"I10.90"}, {{"03000", EncodeDate(2021, 11, 23)}}},
        };
        for (const auto& e : eintraege) {
            TPatient* patient = e.quartal->Patienten()->Add();
            patient->SetPatNr(AnsiString(e.patNr));
            patient->SetNachname(AnsiString(QString::fromUtf8(e.nachname)));
            patient->SetVorname(AnsiString(QString::fromUtf8(e.vorname)));
            patient->SetGeburtsdatum(EncodeDate(1958, 4, 17));
            for (const char* code : e.diagnosen) {
                TDiagnose* diagnose = patient->Diagnosen()->Add();
                diagnose->SetCode(AnsiString(code));
                diagnose->SetDiagnoseSicherheit(AnsiString("G"));
                // I10.90 is the one code entered as permanent, wherever it occurs.
                diagnose->SetDauerDiagnose(QLatin1String(code) == QLatin1String("I10.90"));
                // Diagnoses are dated to the first day of their quarter and so fall inside it,
                // unlike the fee numbers, which bring their own dates.
                diagnose->SetDatum(e.quartal->Datum());
            }
            for (const auto& [nummer, datum] : e.ziffern) {
                TZiffer* ziffer = patient->Ziffern()->Add();
                ziffer->SetZiffer(AnsiString(nummer));
                ziffer->SetDatum(datum);
                ziffer->SetLANR(AnsiString("241100101"));
            }
        }
        // The same date as the fourth quarter above, which makes that one the reference quarter.
        addOn.SetActQuartal(EncodeDate(2021, 10, 1));
        // Written last, when the quarters are complete, because the windows read this file and not
        // the objects filled here.
        addOn.SaveToFile(KorvantaClientManager().GetAddOnBinFile());
    }
    ~TGalleryAddOnData() {
        // Runs when the scene function ends, while its window lives on. Whatever the window reads
        // through these paths must therefore be read before that.
        DatabaseFolder = m_savedDatabase;
        DBEngine().SetDatabasePath(m_savedDatabasePath);
    }

private:
    // A static inside a function is ready when the constructor's initialiser asks for it, and it
    // keeps the folder for the later scenes.
    static TGalleryDir& folder() {
        static TGalleryDir dir;
        return dir;
    }
    QString m_savedDatabase;
    // Initialised before the constructor's body sets the new path, so it holds the previous one.
    AnsiString m_savedDatabasePath = DBEngine().DatabasePath();
};

// The window on Anna Berger: her two quarters, in the reference quarter an unknown diagnosis and a
// fee number of the quarter before (red), the others checked (green); the search marks her as
// enrolled with the practice.
std::unique_ptr<QWidget> galleryAddOn() {
    // Declared before the window, so the data is there when it is constructed. It goes when the
    // function returns, so loading and waiting are finished by then.
    TGalleryAddOnData data;
    auto form = std::make_unique<TfrmAddOn>();
    // Nothing of the scene is written back.
    form->TimerSave->SetEnabled(false);
    form->Show();
    // Called directly, so the window has loaded before a patient is searched.
    form->TimerAfterFormShowTimer();
    // 4721 is Anna Berger's number. The change handler is called in the next line to bring her
    // data into the lists.
    form->TvSearchEditPatient->SelectID(QStringLiteral("4721"));
    form->TvSearchEditPatientChange();
    // The window places its lists 100 ms after its last resize, as a user sees it.
    GalleryShowActive(*form);
    // Lets 300 ms of events pass, well over the 100 ms after which the lists are placed.
    GallerySettle(300);
    return form;
}

// The export of 4-2021: four patients, Zahn unticked (grey), Schäfer without fee numbers (red).
std::unique_ptr<QWidget> galleryExportQuartal() {
    // As in the scene before, the data lasts until the return and the window must have read it by
    // then.
    TGalleryAddOnData data;
    auto form = std::make_unique<TfrmExportQuartal>();
    form->Show();
    TTvComboEdit& combo = *form->TvComboEditActQuartal;
    // The quarter is chosen before the loop, so the tick is removed in the rows of 4-2021. The
    // text has to match the combo box's own way of writing a quarter.
    combo.SetItemIndex(combo.IndexOf(QStringLiteral("4-2021")));
    // Looks for Zahn by the patient number and not by position, so the order of the rows doesn't
    // matter.
    for (PVirtualNode node = form->Tv->GetFirst(); node; node = form->Tv->GetNext(node))
        if (form->PatientOf(node)->PatNr() == AnsiString("4722"))
            form->Tv->SetCheckState(node, vt::TCheckState::csUncheckedNormal);
    return form;
}

} // namespace

// Pairs each scene's name with the function that builds it; nothing is built until that function
// is called. The four statistics entries share one function and differ in the page index.
std::vector<TGalleryEntry> PracticeGalleryEntries() {
    return {
        {QStringLiteral("billingstatistics-patienten"), [] { return galleryStatistik(0); }},
        {QStringLiteral("billingstatistics-ziffern"), [] { return galleryStatistik(1); }},
        {QStringLiteral("billingstatistics-diagnosen"), [] { return galleryStatistik(2); }},
        {QStringLiteral("billingstatistics-zusammenfassung"), [] { return galleryStatistik(3); }},
        {QStringLiteral("xdtviewer"), galleryViewer},
        {QStringLiteral("conimport"), galleryCONImport},
        {QStringLiteral("bdtziffern"),
         [] {
             // Hands over a pointer to the static patient's own list, so the window edits that
             // list and not a copy.
             return galleryListe<TfrmEditBDTZiffern>([](TfrmEditBDTZiffern& Form, TBDT_Patient& Patient) {
                 Form.BDT_Ziffern = Patient.BDT_Ziffern();
             });
         }},
        {QStringLiteral("bdtdiagnosen"),
         [] {
             // The same for the diagnoses; the patient is shared with the entry above and filled
             // once for both.
             return galleryListe<TfrmEditBDTDiagnosen>([](TfrmEditBDTDiagnosen& Form, TBDT_Patient& Patient) {
                 Form.BDT_Diagnosen = Patient.BDT_Diagnosen();
             });
         }},
        // The roster and catalogue windows.
        {QStringLiteral("rosterlists"), galleryRosterLists},
        {QStringLiteral("catalogues"), galleryCatalogues},
        {QStringLiteral("addon"), galleryAddOn},
        {QStringLiteral("quarterexport"), galleryExportQuartal},
    };
}

} // namespace korvanta::gallery
