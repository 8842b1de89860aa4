/*
 * Validates diagnoses against a catalogue of known codes and turns sides, certainties and verdicts
 * into text or numbers. Validieren looks a code up in the catalogue and leaves its verdict in the
 * diagnosis; Fehler, ValideDiagnosen and HintText read that stored verdict and do not validate
 * themselves, so their results are as current as the last run. AddDiagnose and DiagnoseExist both
 * pass codes through NormalizeDiagnoseCode, while DiagnoseOf and DiagnoseOfCode compare codes as
 * given.
 */
#include "billing/Diagnose.h"

#include "runtime/Globals.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TDiagnoseKatalogItems> g_diagnosenKatalog;
} // namespace

TDiagnoseKatalogItems& DiagnosenKatalog() {
    return g_diagnosenKatalog.Get();
}

// Gives display words, not the letters StringToSeitenlokalisation reads: "Rechts" passed back to
// it yields SeitenlokalisationKeine.
QString SeitenlokalisationToString(TSeitenlokalisation Value) {
    switch (Value) {
    case SeitenlokalisationRechts:
        return QStringLiteral("Rechts");
    case SeitenlokalisationLinks:
        return QStringLiteral("Links");
    case SeitenlokalisationBeide:
        return QStringLiteral("Beide");
    default:
        return QStringLiteral("keine");
    }
}

TSeitenlokalisation StringToSeitenlokalisation(const QString& Text) {
    const QString upper = Text.toUpper();
    if (upper == u"R")
        return SeitenlokalisationRechts;
    if (upper == u"L")
        return SeitenlokalisationLinks;
    if (upper == u"B")
        return SeitenlokalisationBeide;
    return SeitenlokalisationKeine;
}

QString DiagnoseFehlerToString(TDiagnoseFehler Value) {
    switch (Value) {
    case DiagnoseFehlerFehlenderCode:
        return QStringLiteral("Fehlender Code");
    case DiagnoseFehlerFehlendeSicherheit:
        return QStringLiteral("Fehlende Sicherheit");
    case DiagnoseFehlerUnbekannteDiagnose:
        return QStringLiteral("Unbekannte Diagnose");
    default:
        return {};
    }
}

quint8 DiagnoseSicherheitToIndex(const AnsiString& Text) {
    const QByteArray upper = Text.bytes().toUpper();
    if (upper.isEmpty())
        return 0;
    static const char* const letters[] = {"A", "G", "V", "Z"};
    // The index is shifted by one because 0 is taken by the empty text: "v" matches at i = 2 and
    // gives 3, while "GV" matches no single letter and gives 5.
    for (quint8 i = 0; i < 4; ++i)
        if (upper == letters[i])
            return i + 1;
    return 5;
}

// The separate NUL test keeps the answer false for '\0', whether or not the view counts the
// literal's terminator.
bool IsDiagnoseSicherheitChar(char C) {
    return QByteArrayView("AGVZagvz").contains(C) && C != '\0';
}

bool IsSeitenlokalisationChar(char C) {
    return QByteArrayView("BLRblr").contains(C) && C != '\0';
}

// The blanks go first so that the marks stand at the very ends: " +E11.9f " becomes "+E11.9f",
// then "E11.9f", then "E11.9". Just one mark is cut per end, so "E10.3+*" becomes "E10.3+" and a
// second pass would shorten it again. A code of marks alone, such as "*", ends up empty.
AnsiString NormalizeDiagnoseCode(const AnsiString& Code) {
    QByteArray code = Code.bytes().trimmed();
    // trimmed() cuts only ASCII white space; the run time's Trim cut every control character.
    while (!code.isEmpty() && uchar(code.front()) <= 0x20)
        code.remove(0, 1);
    // The cast to uchar matters: as a signed char, a byte above 0x7F would be negative and be cut
    // like a control character.
    while (!code.isEmpty() && uchar(code.back()) <= 0x20)
        code.chop(1);
    if (!code.isEmpty() && (code.front() == '*' || code.front() == '+'))
        code.remove(0, 1);
    if (!code.isEmpty() && QByteArrayView("*+-fF!").contains(code.back()))
        code.chop(1);
    return AnsiString::fromBytes(code);
}

// ---- TDiagnose ----

TDiagnose::TDiagnose(TSortableCollection* Collection) : TVisibleCollectionItem(Collection) {
    FChanged = false;
}

QString TDiagnose::DisplayString() const {
    QString result = FCode.toQString() + u' ' + FDiagnoseSicherheit.toQString();
    if (FDiagnoseFehler != DiagnoseFehlerNone)
        result += QStringLiteral(" - ") + DiagnoseFehlerToString(FDiagnoseFehler);
    return result;
}

// The order of the tests decides which verdict wins: a missing code comes first, and an unknown
// code without certainty is reported as unknown, not as lacking certainty.
void TDiagnose::Validieren(TDiagnoseKatalogItems& Katalog, bool DialogErlaubt, const TValidierung& Optionen) {
    if (FCode.isEmpty()) {
        SetDiagnoseFehler(DiagnoseFehlerFehlenderCode);
        return;
    }
    // Certainty is tested for presence only. A known code with certainty "X" gets no verdict, yet
    // ValideDiagnosen leaves it out.
    if (Katalog.DiagnoseExist(FCode)) {
        SetDiagnoseFehler(FDiagnoseSicherheit.isEmpty() ? DiagnoseFehlerFehlendeSicherheit
                                                        : DiagnoseFehlerNone);
        return;
    }
    if (!Optionen.DiagnosenValidieren || !Optionen.WantDialogByDiagnosecheck) {
        SetDiagnoseFehler(DiagnoseFehlerUnbekannteDiagnose);
        return;
    }
    // A diagnosis that was never validated leaves here with its initial DiagnoseFehlerNone, so
    // Fehler does not count it.
    if (!DialogErlaubt)
        return;
    const QString frage =
        QStringLiteral("Diagnose %1 ist unbekannt! Diagnose dem Katalog hinzufügen?").arg(FCode.toQString());
    if (Optionen.OnFrage && Optionen.OnFrage(frage)) {
        // From now on DiagnoseExist finds the code, unless it normalises to nothing, so later
        // diagnoses with it are not asked about again.
        Katalog.AddDiagnose(FCode);
        SetDiagnoseFehler(DiagnoseFehlerNone);
    } else
        SetDiagnoseFehler(DiagnoseFehlerUnbekannteDiagnose);
}

// ---- TDiagnosen ----

TDiagnosen::TDiagnosen(QObject* AOwner)
    : TVisibleCollection(TItemClass::Of<TDiagnose>(), AOwner), Owner(AOwner) {}

// The cast holds because the constructor names TDiagnose as the collection's item class.
TDiagnose* TDiagnosen::Add() {
    return static_cast<TDiagnose*>(TVisibleCollection::Add());
}

TDiagnose* TDiagnosen::Items(int Index) const {
    return static_cast<TDiagnose*>(TVisibleCollection::Items(Index));
}

TDiagnose* TDiagnosen::DiagnoseOf(const AnsiString& aCode, const AnsiString& aDiagnoseSicherheit,
                                  bool aDauerDiagnose) const {
    for (int i = 0; i < Count(); ++i) {
        TDiagnose* d = Items(i);
        if (SameTextA(d->Code(), aCode) && SameTextA(d->DiagnoseSicherheit(), aDiagnoseSicherheit) &&
            d->DauerDiagnose() == aDauerDiagnose)
            return d;
    }
    return nullptr;
}

int TDiagnosen::Fehler() const {
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->DiagnoseFehler() != DiagnoseFehlerNone)
            ++result;
    return result;
}

// Not the complement of Fehler: with G and no verdict, X and no verdict, and A with an unknown
// code, both methods return 1 and the second diagnosis is in neither count.
int TDiagnosen::ValideDiagnosen() const {
    int result = 0;
    for (int i = 0; i < Count(); ++i) {
        const quint8 index = DiagnoseSicherheitToIndex(Items(i)->DiagnoseSicherheit());
        if (Items(i)->DiagnoseFehler() == DiagnoseFehlerNone && index >= 1 && index <= 4)
            ++result;
    }
    return result;
}

QString TDiagnosen::HintText() const {
    QStringList lines;
    for (int i = 0; i < Count(); ++i) {
        const TDiagnose* d = Items(i);
        QString line = d->Code().toQString() + QStringLiteral(" - ") + d->DiagnoseSicherheit().toQString() +
                       QStringLiteral(" - ");
        // A date never set is 0 and is left out.
        if (d->Datum() > 1)
            line += FormatDateTime(QStringLiteral("dd/mm/yyyy"), d->Datum()) + QStringLiteral(" - ");
        lines << line + DiagnoseFehlerToString(d->DiagnoseFehler());
    }
    return lines.join(QStringLiteral("\r\n"));
}

// ---- The catalogue ----

TDiagnoseKatalogItem::TDiagnoseKatalogItem(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection) {
    FChanged = false;
}

TDiagnoseKatalogItems::TDiagnoseKatalogItems(QObject* AOwner)
    : TKatalogCollection(TItemClass::Of<TDiagnoseKatalogItem>(), AOwner) {}

TDiagnoseKatalogItem* TDiagnoseKatalogItems::Add() {
    return static_cast<TDiagnoseKatalogItem*>(TKatalogCollection::Add());
}

TDiagnoseKatalogItem* TDiagnoseKatalogItems::Items(int Index) const {
    return static_cast<TDiagnoseKatalogItem*>(TKatalogCollection::Items(Index));
}

// Appends without looking for an existing entry; a caller that wants no duplicates asks
// DiagnoseExist first, as Validieren does.
TDiagnoseKatalogItem* TDiagnoseKatalogItems::AddDiagnose(const AnsiString& aCode) {
    TDiagnoseKatalogItem* item = Add();
    item->SetCode(NormalizeDiagnoseCode(aCode));
    return item;
}

bool TDiagnoseKatalogItems::DiagnoseExist(const AnsiString& aCode) const {
    if (aCode.isEmpty())
        return false;
    const AnsiString code = NormalizeDiagnoseCode(aCode);
    // A code such as "+" is empty by now and would otherwise match an entry whose code is empty.
    if (code.isEmpty())
        return false;
    // Only the code asked for is normalised here. An entry given "E11.9!" directly through SetCode
    // is not found, since the search is for "E11.9".
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(Items(i)->Code(), code))
            return true;
    return false;
}

TDiagnoseKatalogItem* TDiagnoseKatalogItems::DiagnoseOfCode(const AnsiString& aCode) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(Items(i)->Code(), aCode))
            return Items(i);
    return nullptr;
}

// The lookup takes the code as given: with "E11.9" in the catalogue, "+E11.9" returns the empty
// text although DiagnoseExist accepts it.
AnsiString TDiagnoseKatalogItems::DisplayDiagnoseText(const AnsiString& aCode) const {
    const TDiagnoseKatalogItem* item = DiagnoseOfCode(aCode);
    if (!item)
        return {};
    return item->Text().isEmpty() ? AnsiString("kein Text hinterlegt") : item->Text();
}

} // namespace korvanta
