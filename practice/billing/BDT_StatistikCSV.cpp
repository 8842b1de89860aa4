// The billing statistics filled from the CSV exports of practice systems: nine layouts, chosen by
// the file name's key, each with its own plan of columns.
#include "billing/BDT_Statistik.h"
#include "billing/Netzbestandsliste.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/Tokenizer.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

namespace korvanta {

namespace {

// Progress moves once per this many rows.
constexpr int CSVStatistikProgressStep = 1024;
// The fee number a patient gets when a row shows a case but names no fee number of its own.
const char* const CSVPseudoZiffer = "71100042a851";

// The cells of a row: every separator ends a cell, so empty cells keep the columns in place.
QStringList csvCells(const QString& Line, const QString& Separator) {
    QStringList result;
    TTokenizer tokenizer(Line, Separator, 1);
    while (!tokenizer.TokenEnd())
        result << tokenizer.TokenNext();
    return result;
}

// A date of the locale's short form; Invalid when the text is none.
double csvDate(const QString& Text, double Invalid) {
    // Callers choose the marker for an unreadable date: Layout1 passes 0, the other layouts -1.
    // InQuartal turns both away because it asks for a value above 0, and Layout9 compares with -1
    // to tell a date from a code.
    double result = 0;
    return TryStrToDate(Text, result) ? result : Invalid;
}

bool csvIsSicherheit(QChar c) {
    return QStringView(u"AGVZagvz").contains(c);
}

bool csvIsSeite(QChar c) {
    return QStringView(u"BLRblr").contains(c);
}

// Layout 3's codes: blanks removed, a trailing certainty letter (upper case only) split off, and
// trailing zeros of the decimals dropped down to one ("E11.90G" is E11.9 with certainty G).
void csvLayout3Code(const QString& Entry, QString& Code, QString& Sicherheit) {
    QString rest = Entry.trimmed();
    // Inner blanks go as well, so "E11.90 G" ends in its certainty letter just as "E11.90G" does.
    rest.remove(u' ');
    Sicherheit.clear();
    if (!rest.isEmpty() && QStringView(u"AGVZ").contains(rest.back())) {
        Sicherheit = rest.back();
        rest.chop(1);
    }
    const qsizetype punkt = rest.indexOf(u'.');
    if (punkt < 0) {
        Code = rest;
        return;
    }
    // The loop stops at one digit, so a code with decimals keeps one: "E11.00" becomes "E11.0",
    // not "E11". An entry that ends in the point, "E11.", has no decimals and loses the point
    // below.
    QString dezimalen = rest.mid(punkt + 1);
    while (dezimalen.size() > 1 && dezimalen.endsWith(u'0'))
        dezimalen.chop(1);
    Code = rest.left(punkt);
    if (!dezimalen.isEmpty())
        Code += u'.' + dezimalen;
}

// Layout 6's codes: a trailing certainty, then a trailing side, then one trailing "-", ".", "I"
// or "!" come off ("I10.9RG" is I10.9, side R, certainty G).
void csvLayout6Code(const QString& Entry, QString& Code, QString& Seite, QString& Sicherheit) {
    Code = Entry;
    Seite.clear();
    Sicherheit.clear();
    // The order of the two steps follows the entry from its end: the side can only be seen once
    // the certainty behind it is gone. With a side alone, "I10.9R", the first test fails and the
    // second takes the R.
    if (!Code.isEmpty() && csvIsSicherheit(Code.back())) {
        Sicherheit = Code.back();
        Code.chop(1);
    }
    if (!Code.isEmpty() && csvIsSeite(Code.back())) {
        Seite = Code.back();
        Code.chop(1);
    }
    if (!Code.isEmpty() && QStringView(u"-.I!").contains(Code.back()))
        Code.chop(1);
}

// Layout 9's dental fee codes, which become "99200k" and their two digits.
bool csvIsZahnZiffer(const QString& Code) {
    static const QStringList codes =
        QStringLiteral("K00 K01 K02 K03 K04 K05 K15 K19 K21 K22 K23 K28 K29 K30 K31 K32 K33 "
                       "K34 K35 K36 K50 K51 K52 K53 K54 K55 K56 K57 K59 K60 K61 K62 K63 K64 "
                       "K65 K67 K68 K70 K71 K80 K81 K83 K84 K91 K92 K93")
            .split(u' ');
    // Whole entries are compared, so "k15" matches "K15" but "K150" does not.
    return codes.contains(Code, Qt::CaseInsensitive);
}

// The first patient whose Versicherungsnummer or else VersicherungsnummerEGK equals a number without
// regard to case, as IndexOfVersicherungsnummer answers, without scanning the patients per row. The
// import only adds patients and never changes the numbers of those it finds.
class TCSVVersichertenIndex {
public:
    // Patients already in the list are entered in list order, which together with insert makes the
    // first holder of a number win. The list is held by reference and must outlive the index.
    explicit TCSVVersichertenIndex(const TBDT_Patienten& Patienten) : FPatienten(Patienten) {
        for (int i = 0; i < Patienten.Count(); ++i)
            Added(i);
    }
    // To be called for each patient appended later, once its numbers are set, as they are read
    // from the patient here. A patient left out would not be found by the next row with its number
    // and would be made a second time. Positions stay valid because patients are only appended.
    void Added(int Index) {
        const TBDT_Patient* patient = FPatienten.Items(Index);
        insert(BDT_FoldCase(patient->Versicherungsnummer().bytes()), Index);
        insert(BDT_FoldCase(patient->VersicherungsnummerEGK().bytes()), Index);
    }
    TBDT_Patient* Find(const AnsiString& Nummer) const {
        const auto it = FMap.constFind(BDT_FoldCase(Nummer.bytes()));
        return it == FMap.constEnd() ? nullptr : FPatienten.Items(*it);
    }

private:
    // The first patient of a number stays: a later one never replaces it.
    void insert(const QByteArray& Key, int Index) {
        if (!FMap.contains(Key))
            FMap.insert(Key, Index);
    }

    const TBDT_Patienten& FPatienten;
    QHash<QByteArray, int> FMap;
};

} // namespace

// One import of one CSV file. Run guards the whole, Frame works out layout, quarter and first data
// line, Rows splits each line into FCells, and Row passes it to the method of the layout. Those
// methods share the row's state: Numbers sets practice and doctor, Patient sets FPatient, and the
// Add methods book to whatever these two left behind, so both have to come first.
class TBDT_Statistik::TCSVRun {
public:
    TCSVRun(TBDT_Statistik& Statistik, const QString& FileName)
        : S(Statistik), E(Statistik.Einstellungen), FFileName(FileName),
          FVersicherte(*Statistik.BDT_Patienten()) {}

    // A missing file gives false without a report, an exception gives false with one. Nothing is
    // rolled back: rows booked before a failure stay in the statistics.
    bool Run() {
        if (!QFileInfo::exists(FFileName))
            return false;
        const auto stopProgress = qScopeGuard([this] { ProgressManager().Stop(&S); });
        try {
            return Frame();
        } catch (const std::exception& e) {
            Report(ptException, QStringLiteral("TBDT_Statistik.ExecuteCSV... ") + ExceptionMessage(e));
            return false;
        }
    }

private:
    bool Frame() {
        QStringList lines;
        if (!ReadLines(FFileName, lines))
            return false;
        FHint = QStringLiteral("CSV-Datei ") + FFileName + QStringLiteral(" analysieren...");
        ProgressManager().Run(&S, 0, int(lines.size()), FHint);
        if (lines.size() < 2)
            return false;
        const QString name = QFileInfo(FFileName).fileName();
        const QString upper = name.toUpper();
        // The position of the key in the settings is the layout's number less one, and the first
        // match ends the loop, so of two keys that both fit the earlier one wins. The comparison
        // heeds case and the name is in upper case, so keys must be in upper case too.
        for (int i = 0; i < int(E.CSVLayouts.size()) && FLayout == 0; ++i)
            if (!E.CSVLayouts[size_t(i)].Key.isEmpty() && upper.startsWith(E.CSVLayouts[size_t(i)].Key))
                FLayout = i + 1;
        // A name that fits no key is not treated as a failure: the answer is true and nothing has
        // been booked.
        if (FLayout == 0)
            return true;
        // Layout 2 comes as two files. The one with the Scheine has to be read first, because the
        // diagnoses name their patients only by the Scheinnummer collected from it; SecondFile
        // then finds the other one itself.
        if (FLayout == 2 && upper.contains(QStringLiteral("DIAG"))) {
            ShellManager().ShowMessage(QStringLiteral("Falsche Datei! Bitte die Scheine-CSV laden!"));
            return false;
        }
        // Quarter and year are the second and third part between hyphens: "KEY-2-2023-X.csv" gives
        // 2 and 2023. A further hyphen before the quarter would shift both. A missing part counts
        // as 0, which QuartalAndJahrValid refuses.
        const QStringList teile = name.split(u'-');
        FQuartal = StrToLongDef(teile.value(1), 0);
        FJahr = StrToLongDef(teile.value(2), 0);
        if (!QuartalAndJahrValid())
            return false;
        FQuartalsbeginn = GetQuartalStartDate(FJahr, FQuartal);
        // The quarter's digit followed by the year: 2 and 2023 are set as "22023".
        S.SetBDT_Quartal(AnsiString::fromBytes(QByteArray::number(FQuartal) + QByteArray::number(FJahr)));
        // The rows of these four layouts are read without practice or doctor numbers, so the
        // settings supply them once for the whole file. This must happen before Rows, as
        // AddDiagnoseOfQuartal uses FDerudi unchecked. The other layouts call Numbers for each
        // row.
        if (FLayout == 2 || FLayout == 3 || FLayout == 5 || FLayout == 6) {
            const CSVImportLayout& layout = E.CSVLayouts[size_t(FLayout - 1)];
            Numbers(layout.BSNR, layout.LANR);
        }
        // Layouts 1 and 4 have four lines above the data, the others one.
        const int first = FLayout == 1 || FLayout == 4 ? 5 : 2;
        const QString separator = FLayout == 9 ? QStringLiteral("\t") : QStringLiteral(";");
        Rows(lines, first, separator, [this] { Row(); });
        if (FLayout == 2)
            return SecondFile();
        return true;
    }

    bool ReadLines(const QString& FileName, QStringList& Lines) {
        QString error;
        if (ReadNetzbestandslisteLines(FileName, Lines, error, true))
            return true;
        Report(ptException, QStringLiteral("TBDT_Statistik.ExecuteCSV... Datei %1: %2").arg(FileName, error));
        return false;
    }

    bool QuartalAndJahrValid() {
        // Both values are checked before returning, so a name with neither gets both messages.
        bool result = true;
        if (FQuartal < 1 || FQuartal > 4) {
            Report(
                ptException,
                QStringLiteral("TBDT_Statistik.ExecuteCSV... Das Quartal kann nicht entschlüsselt werden!"));
            result = false;
        }
        if (FJahr < 2016 || FJahr > 2099) {
            Report(ptException,
                   QStringLiteral("TBDT_Statistik.ExecuteCSV... Das Jahr kann nicht entschlüsselt werden!"));
            result = false;
        }
        return result;
    }

    // Each data row from line First (counted from 1), split into FCells. Blank lines are passed
    // over: they hold no patient.
    template <class THandle>
    void Rows(const QStringList& Lines, int First, const QString& Separator, THandle&& Handle) {
        // First counts from 1 and the index from 0: First 5 begins at index 4. A file that ends
        // before First simply has no rows.
        for (qsizetype i = First - 1; i < Lines.size(); ++i) {
            if ((i + 1) % CSVStatistikProgressStep == 0)
                ProgressManager().Change(&S, 0, int(Lines.size()), int(i), FHint);
            if (Lines.at(i).trimmed().isEmpty())
                continue;
            FCells = csvCells(Lines.at(i), Separator);
            Handle();
        }
    }

    // Column Number (from 1) of the row; empty beyond its last cell.
    QString C(int Number) const { return FCells.value(Number - 1); }
    static AnsiString A(const QString& Text) { return AnsiString(Text); }

    void Row() {
        switch (FLayout) {
        case 1:
            Layout1();
            break;
        case 2:
            Layout2();
            break;
        case 3:
            Layout3();
            break;
        case 4:
            Layout4();
            break;
        case 5:
            Layout5();
            break;
        case 6:
            Layout6();
            break;
        case 7:
            Layout78(1, 2, 7, 8, 9, 10, 11, 12, 13, 14);
            break;
        case 8:
            // From the surname on, layout 8 has the same sequence as layout 7 three columns
            // further left: surname in 4 instead of 7, fee number in 11 instead of 14.
            Layout78(1, 2, 4, 5, 6, 7, 8, 9, 10, 11);
            break;
        // Only layout 9 is left here, as Frame returns before any row when no layout was found.
        default:
            Layout9();
            break;
        }
    }

    // ---- What the layouts share ----

    // The practice and doctor the row is booked to, found or else made.
    TBDT_Arzt* Numbers(const AnsiString& BSNR, const AnsiString& LANR, bool* NeuerArzt = nullptr) {
        // The four members change together, because AddZiffer books by the two numbers while
        // AddDiagnoseOfQuartal books by FDerudi. They hold until the next call, which may be many
        // rows later.
        FBSNR = BSNR;
        FLANR = LANR;
        FDerudi = S.ImportDerudi(BSNR);
        FArzt = S.ImportArzt(FDerudi, LANR, NeuerArzt);
        return FArzt;
    }

    // The row's patient by its insurance number; a new one takes the row's master data.
    TBDT_Patient* Patient(const AnsiString& Versicherungsnummer, const QString& Nachname,
                          const QString& Vorname, const QString& Geburtsdatum) {
        FPatient = FVersicherte.Find(Versicherungsnummer);
        // Only a new patient takes name and birth date from the row; one already known keeps what
        // it has, even if the row says otherwise.
        if (!FPatient) {
            FPatient = S.BDT_Patienten()->Add(AnsiString());
            FPatient->SetVorname(A(Vorname));
            FPatient->SetNachname(A(Nachname));
            FPatient->SetGeburtsdatum(A(Geburtsdatum));
            FPatient->SetVersicherungsnummerEGK(Versicherungsnummer);
            // Must follow the setting of the number, which Added reads from the patient. The new
            // patient is the last of the list, hence Count less one.
            FVersicherte.Added(S.BDT_Patienten()->Count() - 1);
            FNeuerPatient = true;
        } else {
            FNeuerPatient = false;
        }
        return FPatient;
    }

    bool Present(const QString& Code) const { return FPatient->IndexOfDiagnoseCodeEx(A(Code), false) >= 0; }

    void ReportPresent(const QString& Code) {
        Report(ptError, FPatient->DisplayString().toQString() + QStringLiteral(" Diagnose ") + Code +
                            QStringLiteral(" bereits vorhanden!"));
    }

    // A diagnosis of the quarter's first day, counted in the practice's total of its code.
    void AddDiagnoseOfQuartal(const QString& Code, const QString& Seite, const QString& Sicherheit) {
        // FPatient and FDerudi must be set. The total belongs to the practice, is made at the
        // code's first use and rises by one with each call, whoever the patient is. Layouts 5 and
        // 6 call this without asking Present, so "I10,I10" in one row raises the total by 2.
        const AnsiString code = A(Code);
        S.ImportDiagnose(FPatient, code, FDerudi->BSNR(), false, A(Sicherheit), A(Seite), FQuartalsbeginn);
        TBDT_DiagnosenGesamt* gesamte = FDerudi->BDT_DiagnosenGesamt();
        TBDT_DiagnoseGesamt* gesamt = gesamte->DiagnoseGesamtOf(code, false);
        if (!gesamt)
            gesamt = gesamte->Add(code, false);
        gesamt->SetAnzahl(gesamt->Anzahl() + 1);
    }

    // The placeholder fee number, for a patient without any fee number yet.
    void AddPseudoZiffer(const AnsiString& BSNR, const AnsiString& LANR, double Datum) {
        // Rows are booked in file order, so the check sees only the fee numbers read so far, not
        // those of later rows.
        if (FPatient->ZiffernAnzahl() == 0)
            S.ImportZiffer(FPatient, AnsiString(CSVPseudoZiffer), Datum, BSNR, LANR);
    }
    void AddPseudoZiffer(double Datum) { AddPseudoZiffer(FBSNR, FLANR, Datum); }

    void AddZiffer(const QString& Ziffer, double Datum) {
        S.ImportZiffer(FPatient, A(Ziffer), Datum, FBSNR, FLANR);
    }

    // The test for a value above 0 comes first so that the markers 0 and -1 are never taken for
    // dates. A day such as 17.05.2023 is then reduced to its quarter's first day, 01.04.2023, and
    // compared.
    bool InQuartal(double Datum) const { return Datum > 0 && GetFirstDayOfQuartal(Datum) == FQuartalsbeginn; }

    // ---- The layouts ----

    void Layout1() {
        // Without an insurance number the row is left before practice, doctor or patient are made.
        const QString versicherungsnummer = C(2);
        if (versicherungsnummer.isEmpty())
            return;
        // A seven-character number has lost its two leading zeros: "1234567" becomes "001234567",
        // so that it meets the same doctor written in full.
        QString lanr = C(3);
        if (lanr.size() == 7)
            lanr = QStringLiteral("00") + lanr;
        bool neuerArzt = false;
        Numbers(A(C(4)), A(lanr), &neuerArzt);
        if (neuerArzt)
            FArzt->SetNachname(A(C(1)));
        Patient(A(versicherungsnummer), C(5), C(6), C(7));
        // The doctor of the patient's first row is remembered, and the placeholder fee number
        // below goes to that doctor even when a later row names another.
        if (FNeuerPatient)
            FPatient->LastLANR = FLANR;
        const double datum = csvDate(C(8), 0);
        QString code = C(10).trimmed();
        if (code.startsWith(u'"'))
            code.remove(0, 1);
        // Column 12 may hold certainty and side in one: "GL" is split into G and L. Text of any
        // other length is taken whole as the certainty, with no side.
        const QString sicherheitSeite = C(12).trimmed();
        QString sicherheit = sicherheitSeite;
        QString seite;
        if (sicherheitSeite.size() == 2) {
            sicherheit = sicherheitSeite.left(1);
            seite = sicherheitSeite.mid(1);
        }
        // The patient stays in the list even if the row brings no code.
        if (code.isEmpty())
            return;
        if (Present(code)) {
            ReportPresent(code);
            return;
        }
        AddDiagnoseOfQuartal(code, seite, sicherheit);
        AddPseudoZiffer(FBSNR, FPatient->LastLANR, datum);
    }

    // The first file brings only master data and ticket numbers. Each row appends its number and a
    // ";", so rows with 4711 and 4712 leave "4711;4712;" for the search in Layout2Diagnose.
    void Layout2() {
        Patient(A(C(35)), C(2), C(3), C(4));
        FPatient->SetScheinInkrement(FPatient->ScheinInkrement() + A(C(16)) + AnsiString(";"));
    }

    bool SecondFile() {
        Report(ptInfo, QString::number(S.BDT_Patienten()->Count()) +
                           QStringLiteral(" Patienten in Stammdaten gefunden..."));
        // The second file is expected in the folder of the first, its name put together from the
        // settings and the same quarter: name ABC, suffix X and quarter 2 of 2023 give
        // "ABC_Diag-2-2023-X.csv". If it is missing the run answers false, though the patients of
        // the first file remain.
        const QString name = QFileInfo(FFileName).path() + u'/' + E.CSVDiagName + QStringLiteral("_Diag-") +
                             QString::number(FQuartal) + u'-' + QString::number(FJahr) + u'-' +
                             E.CSVDiagSuffix + QStringLiteral(".csv");
        if (!QFileInfo::exists(name)) {
            ShellManager().ShowMessage(QStringLiteral("Die Diagnosen-Datei ") + name +
                                       QStringLiteral(" kann nicht geöffnet werden!"));
            return false;
        }
        QStringList lines;
        if (!ReadLines(name, lines))
            return false;
        FHint = QStringLiteral("2te CSV-Datei ") + FFileName + QStringLiteral(" analysieren...");
        // The display starts again, since Rows now counts against the lines of another file.
        ProgressManager().Run(&S, 0, int(lines.size()), FHint);
        Rows(lines, 2, QStringLiteral(";"), [this] { Layout2Diagnose(); });
        return true;
    }

    void Layout2Diagnose() {
        const QString schein = C(1);
        FPatient = S.BDT_Patienten()->PatientOfScheinnummer(A(schein));
        if (!FPatient) {
            Report(ptError, QStringLiteral("Der Patient mit der Scheinnummer ") + schein +
                                QStringLiteral(" existiert nicht!"));
            return;
        }
        // Unlike the other layouts, an unreadable date ends the import here: the exception leaves
        // Rows and is reported in Run. The date is read before the code is looked at, so a row
        // without a code needs a valid one too.
        double datum = 0;
        if (!TryStrToDate(C(2), datum))
            throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(C(2)));
        const QString code = C(4);
        if (code.isEmpty())
            return;
        if (Present(code)) {
            ReportPresent(code);
            return;
        }
        AddDiagnoseOfQuartal(code, C(5), C(6));
        AddPseudoZiffer(datum);
    }

    void Layout3() {
        // Rows that continue a patient leave name, number and date empty.
        if (!C(1).isEmpty()) {
            TTokenizer name(C(1), QStringLiteral(","), 1);
            FL3Nachname = name.TokenNext().trimmed();
            FL3Vorname = name.TokenNext().trimmed();
        }
        // The kept values let a continuing row find the same patient again through the index.
        if (!C(5).isEmpty())
            FL3Versicherungsnummer = C(5).trimmed();
        // The first ten characters are the date; a time behind it, as in "17.05.2023 08:30", is
        // cut off. An unreadable date replaces the kept one with -1, so that the codes up to the
        // next date are not booked.
        if (!C(6).isEmpty())
            FZeilendatum = csvDate(C(6).left(10), -1);
        Patient(A(FL3Versicherungsnummer), FL3Nachname, FL3Vorname, C(2).trimmed());
        TTokenizer codes(C(7), QStringLiteral("/"), 1);
        while (!codes.TokenEnd()) {
            QString code, sicherheit;
            csvLayout3Code(codes.TokenNext(), code, sicherheit);
            if (code.isEmpty())
                continue;
            if (Present(code)) {
                ReportPresent(code);
            } else if (InQuartal(FZeilendatum)) {
                AddDiagnoseOfQuartal(code, QString(), sicherheit);
                AddPseudoZiffer(FZeilendatum);
            }
        }
        // This marker asks for the placeholder even when the row has no code. Other contents of
        // column 8 are not booked in this layout.
        if (C(8).trimmed() == u"99999" && InQuartal(FZeilendatum))
            AddPseudoZiffer(FZeilendatum);
    }

    void Layout4() {
        // The doctor is exchanged before Numbers runs, so a doctor that is remapped is looked up
        // and made under the target number only.
        AnsiString lanr = A(C(2));
        AnsiString ziel;
        if (E.CSVArztRemap(lanr, ziel))
            lanr = ziel;
        Numbers(A(C(1)), lanr);
        Patient(A(C(8)), C(5), C(6), C(7));
        const QString code = C(9);
        if (!code.isEmpty() && !Present(code))
            AddDiagnoseOfQuartal(code, QString(), C(10));
        if (!C(11).isEmpty())
            FZeilendatum = csvDate(C(11), -1);
        const QString ziffer = C(12);
        // "99999" is not booked as a fee number; like an empty cell it leads to the placeholder.
        if (!ziffer.isEmpty() && ziffer != u"99999")
            AddZiffer(ziffer, FZeilendatum);
        else
            AddPseudoZiffer(FZeilendatum);
    }

    void Layout5() {
        Patient(A(C(6)), C(3), C(4), C(5));
        // The certainties belong to this row's codes, which follow what the patient had before.
        const int vorher = FPatient->DiagnosenAnzahl();
        // Present is not asked: leaving out a repeated code would move the certainties behind it
        // to the wrong diagnoses.
        TTokenizer codes(C(7), QStringLiteral(","), 1);
        while (!codes.TokenEnd()) {
            const QString code = codes.TokenNext().trimmed();
            if (!code.isEmpty())
                AddDiagnoseOfQuartal(code, QString(), QString());
        }
        TTokenizer sicherheiten(C(8), QStringLiteral(","), 1);
        for (int i = 0; !sicherheiten.TokenEnd(); ++i) {
            TTokenizer teile(sicherheiten.TokenNext().trimmed(), QStringLiteral(" "), 1);
            const QString sicherheit = teile.TokenNext();
            const QString seite = teile.TokenNext();
            // With 2 diagnoses before, "I10,E11.9" and "G,V R" give index 2 certainty G, and index
            // 3 certainty V with side R. A third certainty would reach index 4, where no diagnosis
            // stands, and is reported.
            const int index = vorher + i;
            if (index >= FPatient->DiagnosenAnzahl()) {
                Report(ptError, QStringLiteral("Falsche Kodierung der Doagnose-Sicherheiten bei ") +
                                    FPatient->DisplayString().toQString());
                continue;
            }
            FPatient->SetDiagnoseSicherheit(index, S.FTexte.Intern(A(sicherheit)));
            FPatient->SetDiagnoseLokalisation(index, S.FTexte.Intern(A(seite)));
        }
        // Only the first date of the list is used, and only for the placeholder.
        TTokenizer daten(C(9), QStringLiteral(","), 1);
        AddPseudoZiffer(csvDate(daten.TokenNext().trimmed(), -1));
    }

    void Layout6() {
        Patient(A(C(8)), C(3), C(4), C(5));
        const double datum = csvDate(C(12), -1);
        TTokenizer codes(C(13), QStringLiteral(","), 1);
        while (!codes.TokenEnd()) {
            const QString entry = codes.TokenNext().trimmed();
            if (entry.isEmpty())
                continue;
            QString code, seite, sicherheit;
            csvLayout6Code(entry, code, seite, sicherheit);
            // An entry of nothing but marks, such as "G", has no code left and is passed over.
            if (!code.isEmpty())
                AddDiagnoseOfQuartal(code, seite, sicherheit);
        }
        TTokenizer ziffern(C(14), QStringLiteral(","), 1);
        while (!ziffern.TokenEnd()) {
            const QString ziffer = ziffern.TokenNext().trimmed();
            // The marker works only while the patient has no fee number, so its place in the list
            // matters: behind a real number it adds nothing.
            if (ziffer == u"99999")
                AddPseudoZiffer(datum);
            else if (!ziffer.isEmpty())
                AddZiffer(ziffer, datum);
        }
    }

    // Layouts 7 and 8 differ in their columns only (layout 8 has one code per row).
    void Layout78(int cBSNR, int cLANR, int cNachname, int cVorname, int cGeburtsdatum, int cVersicherung,
                  int cCodes, int cSicherheit, int cDatum, int cZiffer) {
        // The practice number decides whether the row counts; without it nothing is made or
        // changed.
        const QString bsnr = C(cBSNR).trimmed();
        if (bsnr.isEmpty())
            return;
        Numbers(A(bsnr), A(C(cLANR).trimmed()));
        Patient(A(C(cVersicherung).trimmed()), C(cNachname).trimmed(), C(cVorname).trimmed(),
                C(cGeburtsdatum).trimmed());
        const QString sicherheit = C(cSicherheit).trimmed();
        const QString codes = C(cCodes);
        // The row's one certainty goes to each of its codes. A code the patient already has is
        // skipped without a report.
        const auto diagnose = [&](const QString& Code) {
            if (!Code.isEmpty() && !Present(Code))
                AddDiagnoseOfQuartal(Code, QString(), sicherheit);
        };
        if (FLayout == 8) {
            diagnose(codes.trimmed());
        } else {
            TTokenizer tokenizer(codes, QStringLiteral(","), 1);
            while (!tokenizer.TokenEnd())
                diagnose(tokenizer.TokenNext().trimmed());
        }
        const QString datum = C(cDatum).trimmed();
        if (!datum.isEmpty())
            FZeilendatum = csvDate(datum, -1);
        const QString ziffer = C(cZiffer).trimmed();
        if (!ziffer.isEmpty() && ziffer != u"99999" && ziffer != u"9999Z")
            AddZiffer(ziffer, FZeilendatum);
        else
            AddPseudoZiffer(FZeilendatum);
    }

    void Layout9() {
        Numbers(A(C(1)), A(C(2)));
        FDerudi->SetDerudibezeichnung(A(C(3)));
        Patient(A(C(8)), C(5), C(6), C(7));
        const double datum = csvDate(C(9), -1);
        // Column 9 decides what the row is. If it reads as a date, column 10 is a fee number of
        // that day; otherwise column 9 is a diagnosis code and column 10 its certainty.
        if (datum != -1) {
            QString ziffer = C(10);
            // The letter is dropped and the digits are kept: "K15" becomes "99200k15".
            if (csvIsZahnZiffer(ziffer))
                ziffer = QStringLiteral("99200k") + ziffer.mid(1);
            AddZiffer(ziffer, datum);
            return;
        }
        const QString code = C(9);
        if (code.isEmpty())
            return;
        if (Present(code))
            ReportPresent(code);
        else
            AddDiagnoseOfQuartal(code, QString(), C(10));
    }

    TBDT_Statistik& S;
    const TAbrechnungsEinstellungen& E;
    const QString FFileName;
    QString FHint;
    // Counted from 1; 0 means that no key has matched yet.
    int FLayout = 0;
    int FQuartal = 0;
    int FJahr = 0;
    // The date given to each diagnosis and the measure for InQuartal.
    double FQuartalsbeginn = 0;
    TCSVVersichertenIndex FVersicherte;
    // The row being read.
    QStringList FCells;
    AnsiString FBSNR;
    AnsiString FLANR;
    // These three point into the statistics' own lists; the run never deletes them.
    TBDT_Derudi* FDerudi = nullptr;
    TBDT_Arzt* FArzt = nullptr;
    TBDT_Patient* FPatient = nullptr;
    // Set by Patient for the current row and read by Layout1 alone.
    bool FNeuerPatient = false;
    // Kept from the row before where a row leaves its cell empty.
    double FZeilendatum = 0;
    QString FL3Nachname;
    QString FL3Vorname;
    QString FL3Versicherungsnummer;
};

bool TBDT_Statistik::ExecuteCSV(const QString& FileName, bool DiagnosenDuerfenMehrfachVorkommen) {
    // The switch has no effect on CSV files: each layout's own method settles whether a repeated
    // code is booked.
    Q_UNUSED(DiagnosenDuerfenMehrfachVorkommen);
    // Has to come before the run is made, whose constructor indexes the patients then in the list.
    ClearProperties();
    return TCSVRun(*this, FileName).Run();
}

} // namespace korvanta
