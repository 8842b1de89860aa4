/*
 * Fills the key tables from compiled-in text and answers look-ups on doctor and practice numbers.
 * Each table's constructor splits its tab-separated rows and appends one item per row. The manager
 * creates the three tables and keeps the districts in a hash of its own. The number look-ups cut
 * out the digits that carry the code and map them to a group or district.
 */
#include "billing/KBVManager.h"

#include "billing/KBVTabellen_p.h"
#include "runtime/Globals.h"
#include "text/BaseUtils.h"

#include <QList>
#include <QStringList>

namespace korvanta {

namespace {

constinit GlobalSlot<TKBVManager> g_kbvManager;

// The rows of a table's data, each split into its columns.
QList<QStringList> kbvZeilen(const char* Daten) {
    // Empty lines are skipped, so a trailing line break adds no row. Empty columns are kept, since
    // dropping one would shift the columns after it. Callers read with value(), which gives an
    // empty text for a missing column.
    QList<QStringList> result;
    for (const QString& zeile : QString::fromUtf8(Daten).split(u'\n', Qt::SkipEmptyParts))
        result << zeile.split(u'\t');
    return result;
}

} // namespace

TKBVManager& KBVManager() {
    return g_kbvManager.Get();
}

// ---- TKBVFachgruppen ----

TKBVFachgruppen::TKBVFachgruppen(QObject* AOwner) : TKBVTabelle(AOwner) {
    InitialisizeKBVFachgruppen();
}

TKBVFachgruppe* TKBVFachgruppen::AddEx(const QString& aCode, const QString& aShortKey, const QString& aText,
                                       const QString& aVersion) {
    TKBVFachgruppe* item = Add();
    item->FCode = aCode;
    item->FShortKey = aShortKey;
    item->FText = aText;
    item->FVersion = aVersion;
    return item;
}

void TKBVFachgruppen::InitialisizeKBVFachgruppen() {
    Clear();
    // The data keep the table's column order: code, short key, version, text.
    for (const QStringList& zeile : kbvZeilen(KBVFachgruppenDaten))
        AddEx(zeile.value(0), zeile.value(1), zeile.value(3), zeile.value(2));
}

// ---- TKBVFacharztgruppen ----

TKBVFacharztgruppen::TKBVFacharztgruppen(QObject* AOwner) : TKBVTabelle(AOwner) {
    InitialisizeKBVFacharztgruppen();
}

TKBVFacharztgruppe* TKBVFacharztgruppen::AddEx(const QString& aCode, const QString& aShortKey,
                                               const QString& aText) {
    TKBVFacharztgruppe* item = Add();
    item->FCode = aCode;
    item->FShortKey = aShortKey;
    item->FText = aText;
    return item;
}

void TKBVFacharztgruppen::InitialisizeKBVFacharztgruppen() {
    // Makes a repeated call refill the table instead of doubling its rows.
    Clear();
    for (const QStringList& zeile : kbvZeilen(KBVFacharztgruppenDaten))
        AddEx(zeile.value(0), QString(), zeile.value(1));
}

QString TKBVFacharztgruppen::CodeToText(const QString& aCode) const {
    // Only a single character is padded; an empty code or a longer one goes to the exact search
    // unchanged.
    return TKBVTabelle::CodeToText(aCode.size() == 1 ? u'0' + aCode : aCode);
}

QString TKBVFacharztgruppen::LANRToFacharztgruppe(const QString& aLANR) {
    // Position 7 counts from zero: "123456705" gives "05". A number of seven characters or fewer
    // gives an empty text, whereas LANRToFachgruppe would still take its last two characters.
    return aLANR.mid(7, 2);
}

// ---- TKBVDerudiTypen ----

TKBVDerudiTypen::TKBVDerudiTypen(QObject* AOwner) : TKBVTabelle(AOwner) {
    InitialisizeKBVDerudiTypen();
}

TKBVDerudiTyp* TKBVDerudiTypen::AddEx(const QString& aCode, const QString& aText) {
    TKBVDerudiTyp* item = Add();
    item->FCode = aCode;
    item->FText = aText;
    return item;
}

void TKBVDerudiTypen::InitialisizeKBVDerudiTypen() {
    Clear();
    for (const QStringList& zeile : kbvZeilen(KBVDerudiTypenDaten))
        AddEx(zeile.value(0), zeile.value(1));
}

// ---- TKBVManager ----

TKBVManager::TKBVManager(QObject* AOwner)
    : TStreamableClass(AOwner), FKBVFachgruppen(new TKBVFachgruppen(this)),
      FKBVFacharztgruppen(new TKBVFacharztgruppen(this)), FKBVDerudiTypen(new TKBVDerudiTypen(this)) {
    // Inserting a prefix twice would keep the later row, unlike the tables, where a search returns
    // the first match.
    for (const QStringList& zeile : kbvZeilen(KVBezirksstellenDaten))
        FBezirksstellen.insert(zeile.value(0), zeile.value(1));
}

TKBVManager::~TKBVManager() {
    delete FKBVFachgruppen;
    delete FKBVFacharztgruppen;
    delete FKBVDerudiTypen;
}

TFachgruppe TKBVManager::LANRToFachgruppe(const QString& aLANR) {
    // "123456705" gives "05", then 5, which is FachgruppeAugenheilkunde. Text that is not a number
    // becomes 0 and so falls outside the range below.
    const qint32 code = StrToLongDef(aLANR.right(2), 0);
    return code >= 1 && code <= 99 ? TFachgruppe(code) : FachgruppeUnbekannt;
}

QString TKBVManager::BSNRToBezirksstelle(const QString& aBSNR) const {
    // Prefixes are compared as text, so a leading zero counts: "01" and "1" are different keys.
    return FBezirksstellen.value(aBSNR.left(2));
}

} // namespace korvanta
