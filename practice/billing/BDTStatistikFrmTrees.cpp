// The five trees of the statistics window: their columns, rows, texts, hints, look and order.
#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/BDTStatistikFrm_p.h"
#include "billing/BDT_Statistik.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "os/FilesAndFoldersUtils.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/TabSheet.h"
#include "xdt/BDTDatei.h"
#include "xdt/BDTManager.h"

#include <QFileInfo>

#include <functional>

namespace korvanta {

namespace {

using TNode = TBDTStatistikNode;

// The columns of the patients tree: caption, the full name as hint, and the value of a patient.
struct TPatientenSpalte {
    const char* Caption;
    const char* Hint;
    // Gives the text of the cell, which is also the sort key of every column that has no case of
    // its own in vergleichePatienten.
    std::function<QString(const TBDT_Patient&)> Wert;
    bool Rechts = false;
};

// Turns one of the patient's text numbers into a column function. Which is captured by value, so
// the function stays valid in the static table after this call has returned.
std::function<QString(const TBDT_Patient&)> patientText(TBDT_Patient::TText Which) {
    return [Which](const TBDT_Patient& p) { return p.Text(Which).toQString(); };
}

// Positions in the table below, counted from 0: "Geburtsdatum" is the third entry, so 2. Inserting
// or moving an entry shifts them, and then these numbers and the 9 and 10 in tvDblClick must
// follow, or the special sorting and hints go to the wrong column.
enum TPatientenSpaltenNummer { spGeburtsdatum = 2, spVersNr = 4, spDiagnosen = 9, spZiffern = 10 };

const std::vector<TPatientenSpalte>& patientenSpalten() {
    using P = TBDT_Patient;
    // Built at the first call and kept until the program ends. The order of the entries is the
    // order of the tree's columns, so the index of an entry is the column number that comes in
    // with each event. Rechts is given only where a column is right-aligned.
    static const std::vector<TPatientenSpalte> spalten = {
        {"Nachname", "Nachname", patientText(P::txNachname)},
        {"Vorname", "Vorname", patientText(P::txVorname)},
        {"Geburtsdatum", "Geburtsdatum", patientText(P::txGeburtsdatum)},
        {"Geschl.", "Geschlecht", patientText(P::txGeschlecht)},
        {"Vers.-Nr.", "Versichertennummer", [](const P& p) { return p.GetVersichertenNummer().toQString(); }},
        {"Vers.-Art MFR", "Versichertenart MFR", patientText(P::txVersichertenartMFR)},
        {"Kos.-UG", "Kostenträgeruntergruppe", patientText(P::txKostentraegeruntergruppe)},
        {"VKNR", "Vertragskassennummer", patientText(P::txVKNR)},
        {"IK", "Institutionskennzeichen", patientText(P::txIK)},
        {"Diagnosen", "Anzahl Diagnosen", [](const P& p) { return p.BDT_Diagnosen()->DisplayCount(); }, true},
        {"Ziffern", "Anzahl Ziffern", [](const P& p) { return p.BDT_Ziffern()->DisplayCount(); }, true},
        {"Pat.-Nr.", "PVS-Patientennummer", patientText(P::txPVSPatientennummer), true},
        {"Vertr.-KZ", "Vertragskennzeichen", patientText(P::txVertragskennzeichen)},
        {"Versichertenstatus VK", "Versichertenstatus der Versichertenkarte",
         patientText(P::txVersichertenstatus)},
        {"DMP / ehem. OstWest-Status", "DMP-Kennzeichen, ehemals Ost-West-Status",
         patientText(P::txDMPKennzeichen_ehemals_OstWestStatus)},
        {"WOB", "Wohnortbereich", patientText(P::txWOB)},
        {"Geb.-Ord.", "Gebührenordnung", patientText(P::txGebuehrenordnung)},
        {"Abr.-Geb.", "Abrechnungsgebiet", patientText(P::txAbrechnungsgebiet)},
        {"Schein-UG.", "Scheinuntergruppe", patientText(P::txScheinuntergruppe)},
        {"KVK-Gültigkeit", "Gültigkeit der Versichertenkarte", patientText(P::txKVKGueltigkeit)},
        {"Letztes E-Datum", "Letztes Einlesedatum", patientText(P::txLetztesEinlesedatum)},
        {"Zuzahl.-Stat.", "Zuzahlungsstatus", patientText(P::txZuzahlungsStatus)},
        {"Strasse", "Straße", patientText(P::txStrasse)},
        {"Plz", "Postleitzahl", patientText(P::txPlz)},
        {"Ort", "Ort", patientText(P::txOrt)},
        {"Länderkennung", "Länderkennung", patientText(P::txLaenderkennung)},
        {"EGK-Flag", "EGK-Flag", patientText(P::txEGKFlag)},
        {"EGK-V", "Version der EGK-Daten", patientText(P::txVersionEGKDaten)},
        {"Besondere Personengruppe", "Besondere Personengruppe", patientText(P::txBesonderePersonengruppe)},
        {"DMP-Kennzeichen", "DMP-Kennzeichen", patientText(P::txDMP_Kennzeichen)},
    };
    return spalten;
}

QString patientenText(const TBDT_Patient& Patient, TColumnIndex Column) {
    // An index outside the table, such as the negative NoColumn, gives an empty text. The sign is
    // tested before the cast to size_t, which would turn a negative index into a huge one.
    const auto& spalten = patientenSpalten();
    return Column >= 0 && Column < TColumnIndex(spalten.size()) ? spalten[size_t(Column)].Wert(Patient)
                                                                : QString();
}

// An empty birth date or one that is no date sorts after every date.
int vergleicheGeburtsdatum(const TBDT_Patient& A, const TBDT_Patient& B) {
    double a = 0;
    double b = 0;
    const bool hatA = TryStrToDate(A.Geburtsdatum().toQString(), a);
    const bool hatB = TryStrToDate(B.Geburtsdatum().toQString(), b);
    // With A empty and B "01.02.1950", hatA is false and hatB true, so the result is 1 and A sorts
    // after B. Two valid dates are compared as numbers, since day-first texts would put 01.02.1950
    // before 31.01.1930.
    if (hatA != hatB)
        return hatA ? -1 : 1;
    return VergleicheWert(a, b);
}

int vergleichePatienten(const TBDT_Patient& A, const TBDT_Patient& B, TColumnIndex Column) {
    // The two count columns compare numbers: as text, "10" would come before "9". Every column
    // without a case compares the text shown in the cell, ignoring case.
    switch (Column) {
    case spGeburtsdatum:
        return vergleicheGeburtsdatum(A, B);
    case spDiagnosen:
        return VergleicheWert(A.BDT_Diagnosen()->Count(), B.BDT_Diagnosen()->Count());
    case spZiffern:
        return VergleicheWert(A.BDT_Ziffern()->Count(), B.BDT_Ziffern()->Count());
    default:
        return VergleicheText(patientenText(A, Column), patientenText(B, Column));
    }
}

QString patZiffsText(const TNode& N, TColumnIndex Column) {
    // The pointers are read without a test, so a row of this tree must have practice, doctor,
    // patient and fee number set; FillTvPatZiffs sets the four together.
    switch (Column) {
    case 0:
        return N.Derudi->BSNR().toQString();
    case 1:
        return (N.Arzt->LANR() + AnsiString(" ") + N.Arzt->DisplayString()).toQString();
    case 2:
        return N.Patient->DisplayString().toQString();
    case 3:
        return N.Ziffer->Ziffer().toQString();
    case 4:
        return DateToStr(N.Ziffer->Datum());
    default:
        return {};
    }
}

QString diagnosenText(const TNode& N, TColumnIndex Column) {
    // The pointer tells the two kinds of row apart: set on a total, null on a practice. Column 1
    // of a total has no text because OnGetImageIndex draws a tick there.
    if (const TBDT_DiagnoseGesamt* g = N.DiagnoseGesamt) {
        switch (Column) {
        case 0:
            return g->Code().toQString();
        case 2:
            return QString::number(g->Anzahl());
        case 3:
            return QString::number(g->PatientenCount());
        default:
            return {};
        }
    }
    TBDT_DiagnosenGesamt* gesamte = N.Derudi->BDT_DiagnosenGesamt();
    if (Column == 0)
        return N.Derudi->DisplayString().toQString();
    // Count is also the number of rows below this practice, as FillTvDiagnosenGesamt adds one for
    // each. With Count 3 and GesamtCount 7 the cell reads "3/7".
    if (Column == 2)
        return QString::number(gesamte->Count()) + u'/' + QString::number(gesamte->GesamtCount());
    return {};
}

QString ziffernText(const TNode& N, TColumnIndex Column) {
    // The same split as in diagnosenText, with doctors as the upper rows. This tree has no tick
    // column, so the two counts stand one column further left.
    if (const TBDT_ZifferGesamt* g = N.ZifferGesamt) {
        switch (Column) {
        case 0:
            return g->Ziffer().toQString();
        case 1:
            return QString::number(g->Anzahl());
        case 2:
            return QString::number(g->PatientenCount());
        default:
            return {};
        }
    }
    TBDT_ZiffernGesamt* gesamte = N.Arzt->BDT_ZiffernGesamt();
    if (Column == 0)
        return N.Arzt->DisplayString().toQString();
    if (Column == 1)
        return QString::number(gesamte->Count()) + u'/' + QString::number(gesamte->GesamtCount());
    return {};
}

QString diagnosenHint(const TNode& N, TColumnIndex Column) {
    if (const TBDT_DiagnoseGesamt* g = N.DiagnoseGesamt) {
        // The cell of column 1 shows only a picture, so the hint puts it into words: "ja" where
        // the tick is drawn, otherwise nothing.
        if (Column == 1)
            return g->DauerDiagnose() ? QStringLiteral("ja") : QString();
        return diagnosenText(N, Column);
    }
    if (Column == 0)
        return N.Derudi->DisplayHint().toQString();
    if (Column == 2)
        return QString::number(N.Derudi->BDT_DiagnosenGesamt()->Count());
    return {};
}

QString ziffernHint(const TNode& N, TColumnIndex Column) {
    if (N.ZifferGesamt)
        return ziffernText(N, Column);
    if (Column == 0)
        return N.Arzt->DisplayHint().toQString();
    if (Column == 2)
        return QString::number(N.Arzt->BDT_ZiffernGesamt()->Count());
    return {};
}

int vergleicheDiagnosen(const TNode& A, const TNode& B, TColumnIndex Column) {
    // Practice rows keep their order.
    if (!A.DiagnoseGesamt || !B.DiagnoseGesamt)
        return 0;
    switch (Column) {
    case 0:
        return VergleicheText(A.DiagnoseGesamt->Code().toQString(), B.DiagnoseGesamt->Code().toQString());
    case 1:
        // An unset DauerDiagnose counts as less than a set one, so in ascending order the rows
        // with a tick come last.
        return VergleicheWert(A.DiagnoseGesamt->DauerDiagnose(), B.DiagnoseGesamt->DauerDiagnose());
    case 2:
        return VergleicheWert(A.DiagnoseGesamt->Anzahl(), B.DiagnoseGesamt->Anzahl());
    default:
        return 0;
    }
}

int vergleicheZiffern(const TNode& A, const TNode& B, TColumnIndex Column) {
    // At least one of the rows is a doctor row here. Two doctor rows are compared by LANR,
    // although the cell shows DisplayString, and only in column 0. In the other columns, and for a
    // doctor against a total, the result is 0.
    if (!A.ZifferGesamt || !B.ZifferGesamt)
        return Column == 0 && A.Arzt && B.Arzt && !A.ZifferGesamt && !B.ZifferGesamt
                   ? VergleicheText(A.Arzt->LANR().toQString(), B.Arzt->LANR().toQString())
                   : 0;
    switch (Column) {
    case 0:
        return VergleicheText(A.ZifferGesamt->Ziffer().toQString(), B.ZifferGesamt->Ziffer().toQString());
    case 1:
        return VergleicheWert(A.ZifferGesamt->Anzahl(), B.ZifferGesamt->Anzahl());
    case 2:
        return VergleicheWert(A.ZifferGesamt->PatientenCount(), B.ZifferGesamt->PatientenCount());
    default:
        return 0;
    }
}

// A tree of the window with its columns (caption, default width, right-aligned).
struct TSpalte {
    QString Caption;
    int Width;
    bool Rechts = false;
};

TVirtualStringTree* createStatistikTree(TfrmBDTStatistik& Form, const char* Name, QWidget* Parent,
                                        const std::vector<TSpalte>& Spalten) {
    // Parent may be null: the two trees that stand side by side get theirs from the splitter
    // later. Form.PopupMenu1 must already have been made.
    TVirtualStringTree* tv = CreateTv(&Form, QLatin1String(Name), Parent, Form.PopupMenu1);
    using namespace vt;
    // Read-only views of the model.
    tv->SetMiscOptions(tv->MiscOptions() & ~TVTMiscOptions(TVTMiscOption::toEditable) &
                       ~TVTMiscOptions(TVTMiscOption::toCheckSupport));
    // Without this constraint the selection can hold rows of different parents, such as diagnosis
    // totals of two practices.
    tv->SetSelectionOptions(tv->SelectionOptions() &
                            ~TVTSelectionOptions(TVTSelectionOption::toSiblingSelectConstraint));
    // Has to come before the first row is added, since StatistikNodeOf reads each row's data as a
    // TNode.
    tv->SetNodeDataType<TNode>();
    tv->SetImages(ImageList16x16());
    for (const TSpalte& spalte : Spalten)
        AddTvColumn(tv, spalte.Caption, spalte.Width,
                    spalte.Rechts ? vcl::TAlignment::taRightJustify : vcl::TAlignment::taLeftJustify, 0);
    return tv;
}

void setBold(TCanvas& Canvas) {
    Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
}

// Starts a fill: an empty tree without sort column.
void beginFill(TVirtualStringTree* Tv) {
    // Each caller has to finish with EndUpdate, as the tree's updates are held back from here on.
    // The sort column is taken away because the new rows come in the order of the statistics, and
    // a column still marked as sorted would claim an order that no longer holds.
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->Header()->SetSortColumn(NoColumn);
}

// Adds a row below Parent, or a top row if Parent is null, and returns its data for the caller to
// fill. Row is for callers that go on to add children and need the node itself.
TNode& addRow(TVirtualStringTree* Tv, PVirtualNode Parent, PVirtualNode* Row = nullptr) {
    PVirtualNode node = Tv->AddChild(Parent);
    if (Row)
        *Row = node;
    TNode& n = *StatistikNodeOf(Tv, node);
    // Not a depth: 0 for a top row and 1 for any row below one, so a doctor's row two levels down
    // in the summary has 1 too.
    n.Child = Parent ? 1 : 0;
    return n;
}

} // namespace

void TfrmBDTStatistik::createTrees() {
    // In the loop size() counts the columns collected so far, before the new one is added: entries
    // 0 to 3 get a width of 100, and from entry 4 on it is 60.
    std::vector<TSpalte> patientenSpaltenKoepfe;
    for (const TPatientenSpalte& s : patientenSpalten())
        patientenSpaltenKoepfe.push_back(
            {QString::fromUtf8(s.Caption), patientenSpaltenKoepfe.size() < 4 ? 100 : 60, s.Rechts});
    TvPatienten = createStatistikTree(*this, "TvPatienten", TabSheetPatienten, patientenSpaltenKoepfe);
    int spalte = 0;
    for (const TPatientenSpalte& s : patientenSpalten())
        TvPatienten->Header()->Columns()->Items(spalte++)->SetHint(QString::fromUtf8(s.Hint));
    TvPatZiffs = createStatistikTree(*this, "TvPatZiffs", TabSheet1,
                                     {{QStringLiteral("BSNR"), 100},
                                      {QStringLiteral("LANR"), 200},
                                      {QStringLiteral("Patient"), 200},
                                      {QStringLiteral("Ziffer"), 50},
                                      {QStringLiteral("Datum"), 100}});
    // No parent here: the constructor puts this tree and TvZiffern into Splitter1, which becomes
    // their parent.
    TvDiagnosen = createStatistikTree(*this, "TvDiagnosen", nullptr,
                                      {{QStringLiteral("BSNR/Diagnosen"), 160},
                                       {QStringLiteral("DD"), 100},
                                       {QStringLiteral("Anzahl"), 100},
                                       {QStringLiteral("Patienten"), 100}});
    TvZiffern = createStatistikTree(*this, "TvZiffern", nullptr,
                                    {{QStringLiteral("LANR/Ziffern"), 160},
                                     {QStringLiteral("Anzahl"), 100},
                                     {QStringLiteral("Patienten"), 100}});
    TvZusammenfassung =
        createStatistikTree(*this, "TvZusammenfassung", TabSheetZusammenfassung,
                            {{QStringLiteral("Eigenschaft"), 200}, {QStringLiteral("Wert"), 400}});
    // The trees of groups show the buttons of their top rows.
    for (TVirtualStringTree* tv : {TvDiagnosen, TvZiffern, TvZusammenfassung})
        tv->SetPaintOptions(tv->PaintOptions() | vt::TVTPaintOption::toShowRoot);

    // Cells are read from the row's patient on demand, so a repaint is enough to show a changed
    // patient. Patient is not tested for null: FillTvPatienten gives one to each row of this tree.
    TvPatienten->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                vt::TVSTTextType, QString& CellText) {
        CellText = patientenText(*StatistikNodeOf(Sender, Node)->Patient, Column);
    };
    TvPatienten->OnGetHint = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        const TBDT_Patient& patient = *StatistikNodeOf(Sender, Node)->Patient;
        // The two count cells show a bare number, so their hint comes from the list itself. Every
        // other hint repeats the cell's text, which helps where a narrow column cuts it off.
        if (Column == spDiagnosen)
            HintText = patient.BDT_Diagnosen()->DisplayHint();
        else if (Column == spZiffern)
            HintText = patient.BDT_Ziffern()->DisplayHint();
        else
            HintText = patientenText(patient, Column);
        HintText += SelectedRowsText(Sender);
    };
    TvPatienten->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                     TColumnIndex Column, int& Result) {
        Result = vergleichePatienten(*StatistikNodeOf(Sender, Node1)->Patient,
                                     *StatistikNodeOf(Sender, Node2)->Patient, Column);
    };

    TvPatZiffs->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               vt::TVSTTextType, QString& CellText) {
        CellText = patZiffsText(*StatistikNodeOf(Sender, Node), Column);
    };
    TvPatZiffs->OnGetHint = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        HintText = patZiffsText(*StatistikNodeOf(Sender, Node), Column) + SelectedRowsText(Sender);
    };
    TvPatZiffs->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                    TColumnIndex Column, int& Result) {
        const TNode& a = *StatistikNodeOf(Sender, Node1);
        const TNode& b = *StatistikNodeOf(Sender, Node2);
        // The date column compares the date values: as day-first texts, 05.03.2021 would sort
        // before 12.01.2021. The other columns compare what their cells show.
        Result = Column == 4 ? VergleicheWert(a.Ziffer->Datum(), b.Ziffer->Datum())
                             : VergleicheText(patZiffsText(a, Column), patZiffsText(b, Column));
    };

    TvDiagnosen->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                vt::TVSTTextType, QString& CellText) {
        CellText = diagnosenText(*StatistikNodeOf(Sender, Node), Column);
    };
    TvDiagnosen->OnGetImageIndex = [](TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                                      TColumnIndex Column, bool&, int& ImageIndex) {
        const TNode& n = *StatistikNodeOf(Sender, Node);
        // The tree asks for each kind of picture separately. Answering every kind would offer the
        // tick as state or overlay picture too, so only the normal and selected kinds are
        // answered; otherwise ImageIndex keeps the value it came with.
        if (Column == 1 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected) &&
            n.DiagnoseGesamt && n.DiagnoseGesamt->DauerDiagnose())
            ImageIndex = ImageIndexTick;
    };
    TvDiagnosen->OnGetHint = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        HintText = diagnosenHint(*StatistikNodeOf(Sender, Node), Column) + SelectedRowsText(Sender);
    };
    TvDiagnosen->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                     TColumnIndex Column, int& Result) {
        Result =
            vergleicheDiagnosen(*StatistikNodeOf(Sender, Node1), *StatistikNodeOf(Sender, Node2), Column);
    };

    TvZiffern->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                              vt::TVSTTextType, QString& CellText) {
        CellText = ziffernText(*StatistikNodeOf(Sender, Node), Column);
    };
    TvZiffern->OnGetHint = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                              vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        HintText = ziffernHint(*StatistikNodeOf(Sender, Node), Column) + SelectedRowsText(Sender);
    };
    TvZiffern->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                   TColumnIndex Column, int& Result) {
        Result = vergleicheZiffern(*StatistikNodeOf(Sender, Node1), *StatistikNodeOf(Sender, Node2), Column);
    };

    TvZusammenfassung->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                      vt::TVSTTextType, QString& CellText) {
        const TNode& n = *StatistikNodeOf(Sender, Node);
        // These rows carry their own two texts, because a line of the summary does not stand for
        // one object of the statistics.
        CellText = Column == 0 ? n.Caption : Column == 1 ? n.Value : QString();
    };

    // Bold: the summary's groups, the practices beside the diagnosis totals, the doctors beside
    // the fee-number totals.
    TvZusammenfassung->OnPaintText = [](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                        TColumnIndex, vt::TVSTTextType) {
        // Practice and doctor rows of the summary have children too, but their Child is 1, so they
        // stay in normal type.
        if (StatistikNodeOf(Sender, Node)->Child == 0)
            setBold(Canvas);
    };
    TvDiagnosen->OnPaintText = [](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                                  vt::TVSTTextType) {
        if (!StatistikNodeOf(Sender, Node)->DiagnoseGesamt)
            setBold(Canvas);
    };
    TvZiffern->OnPaintText = [](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                                vt::TVSTTextType) {
        if (!StatistikNodeOf(Sender, Node)->ZifferGesamt)
            setBold(Canvas);
    };
}

const TfrmBDTStatistik::TZiffernNachArzt& TfrmBDTStatistik::ziffernNachArzt() {
    // BDT_Statistik must be set. The map is built at the first call after a load and kept until
    // Load resets it, and the returned reference is valid just as long.
    if (!FZiffernNachArzt) {
        FZiffernNachArzt = std::make_unique<TZiffernNachArzt>();
        const TBDT_Patienten& patienten = *BDT_Statistik->BDT_Patienten();
        // One pass over all patients groups the fee numbers by practice and doctor, so a doctor's
        // entries can be looked up without going through the patients again. A patient with fee
        // numbers of two doctors appears in both lists, and within a list the patients keep their
        // order from the statistics.
        for (int p = 0; p < patienten.Count(); ++p) {
            TBDT_Patient* patient = patienten.Items(p);
            const TBDT_Ziffern& ziffern = *patient->BDT_Ziffern();
            for (int z = 0; z < ziffern.Count(); ++z) {
                TBDT_Ziffer* ziffer = ziffern.Items(z);
                // The key is the pair of both numbers, so equal LANR values in different practices
                // stay apart. The first fee number of a pair creates its list. Two fee numbers of
                // one patient under the same pair become two entries that name the same patient.
                FZiffernNachArzt->Eintraege[{ziffer->BSNR().bytes(), ziffer->LANR().bytes()}].push_back(
                    {patient, ziffer});
            }
        }
    }
    return *FZiffernNachArzt;
}

void TfrmBDTStatistik::FillTvPatienten() {
    beginFill(TvPatienten);
    const TBDT_Patienten& patienten = *BDT_Statistik->BDT_Patienten();
    for (int p = 0; p < patienten.Count(); ++p)
        addRow(TvPatienten, nullptr).Patient = patienten.Items(p);
    // The order from here on matters: the rows are complete and updates are on again before one is
    // selected, SetActions then sees that selection, and the caption counts the finished rows.
    TvPatienten->EndUpdate();
    SelectFirstNode(TvPatienten);
    SetActions();
    UpdateTabSheetPatientenCaption();
}

void TfrmBDTStatistik::FillTvPatZiffs() {
    beginFill(TvPatZiffs);
    const TZiffernNachArzt& nachArzt = ziffernNachArzt();
    const TBDT_Praxen& praxen = *BDT_Statistik->BDT_Praxen();
    for (int p = 0; p < praxen.Count(); ++p) {
        TBDT_Derudi* derudi = praxen.Items(p);
        for (int a = 0; a < derudi->BDT_Aerzte()->Count(); ++a) {
            TBDT_Arzt* arzt = derudi->BDT_Aerzte()->Items(a);
            // Only pairs of a listed practice and one of its doctors are looked up, so a fee
            // number whose BSNR and LANR match no such pair gets no row.
            for (const auto& eintrag : nachArzt.Of(derudi->BSNR().bytes(), arzt->LANR().bytes())) {
                // One row per fee number: a patient with three of them under this doctor has three
                // rows.
                TNode& n = addRow(TvPatZiffs, nullptr);
                n.Derudi = derudi;
                n.Arzt = arzt;
                n.Patient = eintrag.Patient;
                n.Ziffer = eintrag.Ziffer;
            }
        }
    }
    TvPatZiffs->EndUpdate();
    SelectFirstNode(TvPatZiffs);
    SetActions();
}

void TfrmBDTStatistik::FillTvDiagnosenGesamt() {
    beginFill(TvDiagnosen);
    const TBDT_Praxen& praxen = *BDT_Statistik->BDT_Praxen();
    for (int p = 0; p < praxen.Count(); ++p) {
        TBDT_Derudi* derudi = praxen.Items(p);
        // Receives the node of the practice row, under which the totals are added. A practice
        // without totals still has its row.
        PVirtualNode row = nullptr;
        addRow(TvDiagnosen, nullptr, &row).Derudi = derudi;
        const TBDT_DiagnosenGesamt& gesamte = *derudi->BDT_DiagnosenGesamt();
        for (int g = 0; g < gesamte.Count(); ++g) {
            TNode& n = addRow(TvDiagnosen, row);
            n.Derudi = derudi;
            n.DiagnoseGesamt = gesamte.Items(g);
        }
    }
    // Expanded before EndUpdate, so the tree is first redrawn with all its rows already open.
    TvDiagnosen->FullExpand();
    TvDiagnosen->EndUpdate();
    SelectFirstNode(TvDiagnosen);
    SetActions();
}

void TfrmBDTStatistik::FillTvZiffernGesamt() {
    beginFill(TvZiffern);
    const TBDT_Praxen& praxen = *BDT_Statistik->BDT_Praxen();
    for (int p = 0; p < praxen.Count(); ++p) {
        TBDT_Derudi* derudi = praxen.Items(p);
        // The upper rows stand for a doctor within a practice: a doctor listed in two practices
        // gets a row in each.
        for (int a = 0; a < derudi->BDT_Aerzte()->Count(); ++a) {
            TBDT_Arzt* arzt = derudi->BDT_Aerzte()->Items(a);
            PVirtualNode row = nullptr;
            TNode& arztZeile = addRow(TvZiffern, nullptr, &row);
            arztZeile.Derudi = derudi;
            arztZeile.Arzt = arzt;
            const TBDT_ZiffernGesamt& gesamte = *arzt->BDT_ZiffernGesamt();
            for (int g = 0; g < gesamte.Count(); ++g) {
                TNode& n = addRow(TvZiffern, row);
                n.Derudi = derudi;
                n.Arzt = arzt;
                n.ZifferGesamt = gesamte.Items(g);
            }
        }
    }
    TvZiffern->FullExpand();
    TvZiffern->EndUpdate();
    SelectFirstNode(TvZiffern);
    SetActions();
}

void TfrmBDTStatistik::FillTvZusammenfassung() {
    beginFill(TvZusammenfassung);
    TVirtualStringTree* tv = TvZusammenfassung;
    // Adds one line and returns its node, so that the result can serve as Parent for further
    // lines. A null Parent starts a group, whose value stays empty.
    const auto zeile = [tv](PVirtualNode Parent, const QString& Caption, const QString& Value) {
        PVirtualNode row = nullptr;
        TNode& n = addRow(tv, Parent, &row);
        n.Caption = Caption;
        n.Value = Value;
        return row;
    };
    const auto zahl = [](int Value) { return QString::number(Value); };
    TBDT_Patienten& patienten = *BDT_Statistik->BDT_Patienten();

    PVirtualNode datei = zeile(nullptr, QStringLiteral("Datei-Informationen"), {});
    zeile(datei, QStringLiteral("Dateiname"), FileName);
    zeile(datei, QStringLiteral("Dateityp"), FKopf.Dateityp.toQString());
    zeile(datei, QStringLiteral("Dateidatum"), DateToStr(GetFileDateTime(FileName)));
    zeile(datei, QStringLiteral("Dateigröße"), FormatFileSize(false, 0, QFileInfo(FileName).size()));

    PVirtualNode derudis = zeile(nullptr, QStringLiteral("Derudi-Informationen"), {});
    zeile(derudis, QStringLiteral("Patienten insgesamt"), zahl(patienten.Count()));
    // After FillTvPatZiffs this is the map made there; called on its own, this method has it built
    // here. Either way the counts below rest on the same entries as the rows of that tree.
    const TZiffernNachArzt& nachArzt = ziffernNachArzt();
    const TBDT_Praxen& praxen = *BDT_Statistik->BDT_Praxen();
    for (int p = 0; p < praxen.Count(); ++p) {
        TBDT_Derudi* derudi = praxen.Items(p);
        PVirtualNode praxis =
            zeile(derudis, QStringLiteral("BSNR"),
                  (derudi->BSNR() + AnsiString(" ") + derudi->NameUndAnschrift()).toQString());
        for (int a = 0; a < derudi->BDT_Aerzte()->Count(); ++a) {
            TBDT_Arzt* arzt = derudi->BDT_Aerzte()->Items(a);
            PVirtualNode arztZeile =
                zeile(praxis, QStringLiteral("LANR"),
                      (arzt->LANR() + AnsiString(" ") + arzt->DisplayString()).toQString());
            const auto& eintraege = nachArzt.Of(derudi->BSNR().bytes(), arzt->LANR().bytes());
            zeile(arztZeile, QStringLiteral("Patienten"), zahl(TZiffernNachArzt::PatientenCount(eintraege)));
            // One entry is one fee number, so this equals the number of rows TvPatZiffs has for
            // the same practice and doctor.
            zeile(arztZeile, QStringLiteral("Ziffern"), zahl(int(eintraege.size())));
        }
        // Opens the practice once its doctors are in. The doctor rows themselves are not expanded,
        // so their two counts stay folded away.
        tv->SetExpanded(praxis, true);
    }
    tv->SetExpanded(derudis, true);

    PVirtualNode softwarehaus = zeile(nullptr, QStringLiteral("Softwarehaus"), {});
    // Without an adt0 record the group is a title with no lines below it, not three lines with
    // empty values.
    if (FKopf.HatAdt0) {
        zeile(softwarehaus, QStringLiteral("Zulassungsnummer"), FKopf.Zulassungsnummer.toQString());
        zeile(softwarehaus, QStringLiteral("Softwarehaus"), FKopf.Softwarehaus.toQString());
        zeile(softwarehaus, QStringLiteral("Software"), FKopf.Software.toQString());
    }

    PVirtualNode abrechnung = zeile(nullptr, QStringLiteral("Abrechnungsinformationen"), {});
    if (FKopf.HatAdt0) {
        // A field without an owner, used only to turn the raw date into its display form. An empty
        // date is tested for below and shown as an empty text, not converted.
        TBDTFeld erstellt(nullptr);
        erstellt.SetWert(FKopf.Erstellungsdatum);
        zeile(abrechnung, QStringLiteral("Erstellungsdatum"),
              FKopf.Erstellungsdatum.isEmpty() ? QString() : erstellt.GetAsFormatDate().toQString());
        zeile(abrechnung, QStringLiteral("Abrechnungsquartal"),
              FKopf.Abrechnungsquartal.isEmpty()
                  ? QString()
                  : BDTManager().BDTQuartalToString(FKopf.Abrechnungsquartal, AnsiString("/")).toQString());
    }
    // These lines stand outside the test: their numbers come from the statistics and from the
    // records counted in OnSatz, so they exist without an adt0 record too.
    zeile(abrechnung, QStringLiteral("Patienten"), zahl(patienten.Count()));
    zeile(abrechnung, QStringLiteral("Diagnosen"), zahl(patienten.DiagnosenCount()));
    zeile(abrechnung, QStringLiteral("Ziffern"), zahl(patienten.ZiffernCount()));
    zeile(abrechnung, QStringLiteral("Ärztliche Behandlungen"), zahl(FKopf.AerztlicheBehandlungen));
    zeile(abrechnung, QStringLiteral("Überweisungsfälle"), zahl(FKopf.Ueberweisungsfaelle));
    zeile(abrechnung, QStringLiteral("Notfalldienst/Vertretung"), zahl(FKopf.NotfalldienstVertretung));
    // Of the four top groups, only this one and the one with the practices are expanded here.
    tv->SetExpanded(abrechnung, true);
    tv->EndUpdate();
    SelectFirstNode(tv);
    SetActions();
}

} // namespace korvanta
