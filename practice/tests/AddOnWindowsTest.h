#pragma once

// What the tests of the add-on contract's two windows share: a data tree of the test's own with a
// patient store of four patients (one without a practice-system number), one tenant with its
// doctor, both catalogues, the pictures the windows name, a fake clock and the messages shown.
// The add-on data are written to "AddOn.Bin", which the windows read when they start.

#include "DBEngine.h"
#include "FakeClock.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "PracticeWindowsTest.h"
#include "ProgramImageList.h"
#include "ScopedOptions.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "TransferPatient.h"
#include "billing/AddOn.h"
#include "billing/Diagnose.h"
#include "billing/Netzbestandsliste.h"
#include "billing/Ziffer.h"
#include "core/Color.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <map>
#include <utility>

namespace korvanta::test {

// The practice: its number, its doctor and the network id of its tenant.
inline const AnsiString PraxisBSNR = "201234500";
inline const AnsiString PraxisLANR = "201234501";
inline const AnsiString PraxisID = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";

// Answers every question the windows ask with Button while it lives and keeps the questions'
// texts; NoButton closes the box.
class ScopedAnswers {
public:
    explicit ScopedAnswers(QMessageBox::StandardButton Button) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, Button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            Texts << box->text();
            if (Button == QMessageBox::NoButton)
                box->reject();
            else
                box->button(Button)->click();
        });
        m_timer.start(5);
    }
    QStringList Texts;

private:
    QTimer m_timer;
};

class AddOnWindowsTest : public PracticeWindowsTest {
protected:
    void SetUp() override {
        PracticeWindowsTest::SetUp();
        savedDatabase = std::exchange(DatabaseFolder, path(QStringLiteral("Database")));
        savedAppFolder = std::exchange(MyAppFolder, path(QStringLiteral("Daten")));
        QDir().mkpath(DatabaseFolder);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        const struct {
            const char* ais;
            const char* nachname;
            const char* vorname;
            double geboren;
            const char* eGK;
        } patienten[] = {{"P100", "Berger", "Anna", D(1960, 1, 2), "A111111111"},
                         {"P200", "Zahn", "Otto", D(1955, 4, 3), "B222222222"},
                         {"P300", "Klein", "Eva", D(1970, 6, 5), "C333333333"},
                         {"", "Ohne", "Paul", D(1980, 1, 1), ""}};
        for (const auto& p : patienten) {
            TTransferPatient patient;
            patient.SetAISID(AnsiString(p.ais));
            patient.SetNachname(AnsiString(p.nachname));
            patient.SetVorname(AnsiString(p.vorname));
            patient.SetGeburtsdatum(p.geboren);
            patient.SetGeschlecht(AnsiString("w"));
            ASSERT_TRUE(DBEngine().AddPatient(&patient));
            if (*p.eGK) {
                TTransferInsuranceItem* karte = patient.TransferInsuranceList()->Add();
                karte->SetVersichertennummer(AnsiString(p.eGK));
                ASSERT_TRUE(DBEngine().AddInsurance(&patient, karte));
            }
        }
        DBEngine().FillPatientenBinaryGrid();
        DBEngine().CloseDatabase();

        Mandanten().Clear();
        TMandant& praxis = *Mandanten().Add();
        praxis.SetKorvantaID(PraxisID);
        praxis.SetBSNR(PraxisBSNR);
        // As the stand-in practice server names the practice.
        praxis.SetInstitutionsname(AnsiString("Praxis Dr. Anna Berger"));
        praxis.SetMandantenNummer(AnsiString("1"));
        praxis.SetDefaultMandant(true);
        TUser& aerztin = *praxis.Users()->Add();
        aerztin.SetGivenName(AnsiString("Anna"));
        aerztin.SetFamilyName(AnsiString("Berger"));
        aerztin.SetLANR(PraxisLANR);

        DiagnosenKatalog().Clear();
        for (const auto& [code, text] :
             {std::pair{"I10.90", "Essentielle Hypertonie"}, {"E11.9", "Diabetes mellitus"}}) {
            TDiagnoseKatalogItem* eintrag = DiagnosenKatalog().AddDiagnose(AnsiString(code));
            eintrag->SetText(AnsiString(text));
        }
        ZiffernKatalog().Clear();
        for (const char* ziffer : {"03000", "03230"}) {
            TZiffernKatalogItem* eintrag = ZiffernKatalog().AddZiffer(AnsiString(ziffer));
            eintrag->SetGueltigVon(D(2021, 1, 1));
            eintrag->SetGueltigBis(D(2022, 12, 31));
        }
        Netzbestandslisten().Clear();
        clearAddOn();

        savedPictures = {ImageIndexMail,      ImageIndexWhite,   ImageIndexStop,
                         ImageIndexTickGreen, ImageIndexTickRed, ImageIndexNothing};
        int index = 1;
        for (int* picture : pictures())
            *picture = index++;
        // Blank pictures at those places, so that the trees ask for them.
        for (int i = 0; i < index; ++i)
            pictureList.AddImage(QImage(16, 16, QImage::Format_ARGB32));
        SetImageList16x16(&pictureList);
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        SetImageList16x16(nullptr);
        for (size_t i = 0; i < pictures().size(); ++i)
            *pictures()[i] = savedPictures[i];
        clearAddOn();
        Netzbestandslisten().Clear();
        DiagnosenKatalog().Clear();
        ZiffernKatalog().Clear();
        Mandanten().Clear();
        ResetDBEngine();
        DatabaseFolder = savedDatabase;
        MyAppFolder = savedAppFolder;
        PracticeWindowsTest::TearDown();
    }

    static std::vector<int*> pictures() {
        return {&ImageIndexMail,      &ImageIndexWhite,   &ImageIndexStop,
                &ImageIndexTickGreen, &ImageIndexTickRed, &ImageIndexNothing};
    }
    // The picture's name by the numbers SetUp gave them.
    static QString pictureName(int Index) {
        static const char* names[] = {"", "Mail", "White", "stop", "Tick", "TickRed", "Nothing"};
        return Index >= 1 && Index <= 6 ? QLatin1String(names[Index]) : QString();
    }

    static void clearAddOn() {
        AddOn().Quartale()->Clear();
        AddOn().SetActQuartal(0);
        AddOn().SetBSNR(AnsiString());
        AddOn().SetKorvantaID(AnsiString());
        AddOn().Changed = false;
    }
    // The add-on data built in AddOn() go to "AddOn.Bin"; the windows load them from there.
    static void writeAddOn() {
        ASSERT_TRUE(AddOn().SaveToFile(KorvantaClientManager().GetAddOnBinFile()));
        clearAddOn();
    }
    static TQuartal* quartal(double Datum) {
        TQuartal* q = AddOn().Quartale()->Add();
        q->SetDatum(Datum);
        return q;
    }
    static TPatient* patient(TQuartal* Quartal, const char* PatNr, const char* Nachname,
                             const char* Vorname) {
        TPatient* p = Quartal->Patienten()->Add();
        p->SetPatNr(AnsiString(PatNr));
        p->SetNachname(AnsiString(Nachname));
        p->SetVorname(AnsiString(Vorname));
        p->SetGeburtsdatum(D(1960, 1, 2));
        return p;
    }
    static TDiagnose* diagnose(TPatient* Patient, const char* Code, double Datum) {
        TDiagnose* d = Patient->Diagnosen()->Add();
        d->SetCode(AnsiString(Code));
        d->SetDiagnoseSicherheit(AnsiString("G"));
        d->SetDatum(Datum);
        return d;
    }
    static TZiffer* ziffer(TPatient* Patient, const char* Nummer, double Datum) {
        TZiffer* z = Patient->Ziffern()->Add();
        z->SetZiffer(AnsiString(Nummer));
        z->SetDatum(Datum);
        z->SetLANR(PraxisLANR);
        return z;
    }
    // A roster list of the quarter of Datum: Berger (A111111111) enrolled with this practice,
    // Zahn (B222222222) with another.
    static TNetzbestandsliste* addRoster(double Datum) {
        KorvantaClientManager().GetNetzbestandslistenBinFile();
        TNetzbestandsliste* liste = Netzbestandslisten().Add();
        liste->SetQuartal(Datum);
        for (const auto& [bsnr, lanr, kvnrs] : {std::tuple{"201234500", "201234501", ",A111111111"},
                                                {"999999900", "999999901", "B222222222"}}) {
            TNBL_BSNRLANR* arzt = liste->NBL_BSNRLANRs()->AddObject(AnsiString(bsnr), AnsiString(lanr));
            arzt->NBL_Patienten()->Add()->SetKVNRs(AnsiString(kvnrs));
        }
        EXPECT_TRUE(liste->Save());
        liste->FreeBlob(true);
        return liste;
    }

    // Every row of a tree as its cells, a red one followed by "!" and a grey one by "~", with the
    // first cell's picture in brackets before it and ">" before the focused row.
    static QStringList look(TVirtualStringTree& Tv) {
        QStringList rows;
        const int columns = Tv.Header()->Columns()->Count();
        for (PVirtualNode node = Tv.GetFirst(); node; node = Tv.GetNext(node)) {
            QStringList cells;
            for (int c = 0; c < columns; ++c) {
                TCellAppearance cell;
                Tv.GetCellAppearance(node, c, cell);
                QString text = cell.Text;
                if (c == 0 && !pictureName(cell.ImageIndex).isEmpty())
                    text = u'[' + pictureName(cell.ImageIndex) + u']' + text;
                if (cell.Font.Color() == 0x0000FF)
                    text += u'!';
                else if (cell.Font.Color() == 0x808080)
                    text += u'~';
                cells << text;
            }
            rows << (node == Tv.FocusedNode() ? QStringLiteral(">") : QString()) + cells.join(u'|');
        }
        return rows;
    }
    TFakeClock clock{QDateTime(QDate(2021, 11, 15), QTime(10, 7, 30))};
    ScopedClock scopedClock{clock};
    ScopedOptions options;
    QStringList messages;
    QString savedDatabase;
    QString savedAppFolder;
    std::vector<int> savedPictures;
    TPngImageList pictureList;
};

} // namespace korvanta::test
