/*
 * Reads the billing rules from an ini file into hashes and answers lookups on them. Adding and
 * looking up build their keys the same way, trimmed and case-folded, so spelling differences in
 * the file or in the caller's numbers do not matter. Loading first empties everything, then goes
 * through the rule sections and the CSV settings, using the same Add methods that callers can use.
 * The targets are handed back as they were stored, without trimming or folding.
 */
#include "billing/AbrechnungsEinstellungen.h"

#include "MemIniFile.h"
#include "billing/BDT_StatistikIndex.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

namespace korvanta {

namespace {

// Both numbers are trimmed before joining, so " 123456700" and "987654303 " give
// "123456700;987654303". The semicolon is there even when a number is empty, which keeps the two
// parts apart.
QByteArray abrechnungsKey(const AnsiString& BSNR, const AnsiString& LANR) {
    return BDT_FoldCase(BSNR.bytes().trimmed()) + ';' + BDT_FoldCase(LANR.bytes().trimmed());
}

// The first rule for a key holds, as the first of two equal keys of an ini file does.
void abrechnungsRule(QHash<QByteArray, AnsiString>& Rules, const QByteArray& Key, const AnsiString& Value) {
    if (!Rules.contains(Key))
        Rules.insert(Key, Value);
}

// Target is written only on a hit; on false the caller's value stays as it was.
bool abrechnungsTarget(const QHash<QByteArray, AnsiString>& Rules, const QByteArray& Key,
                       AnsiString& Target) {
    if (Rules.isEmpty())
        return false;
    const auto it = Rules.constFind(Key);
    if (it == Rules.constEnd())
        return false;
    Target = *it;
    return true;
}

} // namespace

QString TAbrechnungsEinstellungen::DefaultFileName() {
    return MyAppSystemFolder + QStringLiteral("/Abrechnung.ini");
}

// Needed before a reload: since the first rule for a key holds, a leftover rule would win over the
// one newly read.
void TAbrechnungsEinstellungen::Clear() {
    FDefaultArztOfDerudi.clear();
    FServiceDerudiRemap.clear();
    FServiceArztRemap.clear();
    FCSVArztRemap.clear();
    CSVLayouts = {};
    CSVDiagName.clear();
    CSVDiagSuffix.clear();
}

bool TAbrechnungsEinstellungen::LoadFromFile(const QString& FileName) {
    Clear();
    const TMemIniFile ini(FileName);
    if (!ini.ReadError().isEmpty()) {
        Report(ptError, QStringLiteral("TAbrechnungsEinstellungen.LoadFromFile... %1: %2")
                            .arg(FileName, ini.ReadError()));
        return false;
    }
    // Splits a key at its first semicolon: "123456700;987654302" gives the two numbers and true,
    // "123456700" gives the number, an empty text and false. Further semicolons stay in the second
    // part.
    const auto pairs = [&ini](const QString& Section, const auto& Add) {
        for (const QString& key : ini.ReadSection(Section)) {
            const qsizetype semicolon = key.indexOf(QLatin1Char(';'));
            Add(AnsiString(semicolon < 0 ? key : key.left(semicolon)),
                AnsiString(semicolon < 0 ? QString() : key.mid(semicolon + 1)), semicolon >= 0,
                AnsiString(ini.ReadString(Section, key, QString())));
        }
    };
    // The part behind a semicolon is ignored here, so such a key still makes a rule for the
    // practice before it.
    pairs(QStringLiteral("DefaultArztOfDerudi"),
          [this](const AnsiString& BSNR, const AnsiString&, bool, const AnsiString& Value) {
              AddDefaultArztOfDerudi(BSNR, Value);
          });
    pairs(QStringLiteral("ServiceDerudiRemap"),
          [this](const AnsiString& BSNR, const AnsiString& LANR, bool HasLANR, const AnsiString& Value) {
              // A key without a semicolon is skipped. One ending in it is taken as a rule for an
              // empty doctor number, and matches only lookups with an empty one.
              if (HasLANR)
                  AddServiceDerudiRemap(BSNR, LANR, Value);
          });
    pairs(QStringLiteral("ServiceArztRemap"),
          [this](const AnsiString& BSNR, const AnsiString& LANR, bool HasLANR, const AnsiString& Value) {
              if (HasLANR)
                  AddServiceArztRemap(BSNR, LANR, Value);
          });
    const QString csv = QStringLiteral("CSVImport");
    // Position 0 takes Layout1, BSNR1 and LANR1, position 8 those with 9. Missing entries leave
    // empty texts.
    for (int i = 0; i < int(CSVLayouts.size()); ++i) {
        const QString nummer = QString::number(i + 1);
        CSVImportLayout& layout = CSVLayouts[size_t(i)];
        layout.Key = ini.ReadString(csv, QStringLiteral("Layout") + nummer, QString()).trimmed().toUpper();
        layout.BSNR = AnsiString(ini.ReadString(csv, QStringLiteral("BSNR") + nummer, QString()).trimmed());
        layout.LANR = AnsiString(ini.ReadString(csv, QStringLiteral("LANR") + nummer, QString()).trimmed());
    }
    CSVDiagName = ini.ReadString(csv, QStringLiteral("DiagName2"), QString()).trimmed();
    CSVDiagSuffix = ini.ReadString(csv, QStringLiteral("DiagSuffix2"), QString()).trimmed();
    const QString remap = QStringLiteral("CSVArztRemap.");
    // The section mixes these rules with the layout settings, so the prefix picks them out:
    // "CSVArztRemap.111111101" leaves "111111101" as the doctor number.
    for (const QString& key : ini.ReadSection(csv))
        if (key.startsWith(remap, Qt::CaseInsensitive))
            AddCSVArztRemap(AnsiString(key.mid(remap.size())),
                            AnsiString(ini.ReadString(csv, key, QString())));
    return true;
}

void TAbrechnungsEinstellungen::AddDefaultArztOfDerudi(const AnsiString& BSNR, const AnsiString& LANR) {
    abrechnungsRule(FDefaultArztOfDerudi, BDT_FoldCase(BSNR.bytes().trimmed()), LANR);
}

void TAbrechnungsEinstellungen::AddServiceDerudiRemap(const AnsiString& BSNR, const AnsiString& LANR,
                                                      const AnsiString& ZielBSNR) {
    abrechnungsRule(FServiceDerudiRemap, abrechnungsKey(BSNR, LANR), ZielBSNR);
}

void TAbrechnungsEinstellungen::AddServiceArztRemap(const AnsiString& BSNR, const AnsiString& LANR,
                                                    const AnsiString& ZielLANR) {
    abrechnungsRule(FServiceArztRemap, abrechnungsKey(BSNR, LANR), ZielLANR);
}

void TAbrechnungsEinstellungen::AddCSVArztRemap(const AnsiString& LANR, const AnsiString& ZielLANR) {
    abrechnungsRule(FCSVArztRemap, BDT_FoldCase(LANR.bytes().trimmed()), ZielLANR);
}

// The key must be folded and trimmed exactly as in AddCSVArztRemap, or stored rules would not be
// found.
bool TAbrechnungsEinstellungen::CSVArztRemap(const AnsiString& LANR, AnsiString& ZielLANR) const {
    return abrechnungsTarget(FCSVArztRemap, BDT_FoldCase(LANR.bytes().trimmed()), ZielLANR);
}

bool TAbrechnungsEinstellungen::DefaultArztOfDerudi(const AnsiString& BSNR, AnsiString& LANR) const {
    return abrechnungsTarget(FDefaultArztOfDerudi, BDT_FoldCase(BSNR.bytes().trimmed()), LANR);
}

// Practice and doctor have to match together; there is no fallback to a rule for the practice
// alone.
bool TAbrechnungsEinstellungen::ServiceDerudiRemap(const AnsiString& BSNR, const AnsiString& LANR,
                                                   AnsiString& ZielBSNR) const {
    return abrechnungsTarget(FServiceDerudiRemap, abrechnungsKey(BSNR, LANR), ZielBSNR);
}

bool TAbrechnungsEinstellungen::ServiceArztRemap(const AnsiString& BSNR, const AnsiString& LANR,
                                                 AnsiString& ZielLANR) const {
    return abrechnungsTarget(FServiceArztRemap, abrechnungsKey(BSNR, LANR), ZielLANR);
}

} // namespace korvanta
