/*
 * Holds three tables of rules read from an ini file and answers lookups in them. LoadFromFile
 * splits each line into key and value and hands it to the Add method of the current section.
 * Adding and looking up shape the key alike, so spaces at its ends and case make no difference. A
 * lookup is a single step: the target found is not looked up again.
 */
#include "AbrechnungsEinstellungen.h"

#include "ApplicationUtils.h"
#include "BDT_StatistikIndex.h"
#include "FilesAndFoldersUtils.h"
#include "ProtocolManager.h"

#include <QFile>

namespace korvanta {

namespace {

// Each half is trimmed on its own, so a key written as "12 ; 34" in the file meets a lookup for 12
// and 34.
QByteArray abrechnungsKey(const AnsiString& BSNR, const AnsiString& LANR) {
    return BDT_FoldCase(BSNR.bytes().trimmed()) + ';' + BDT_FoldCase(LANR.bytes().trimmed());
}

// The first rule for a key holds, as the first of two equal keys of an ini file does.
void abrechnungsRule(QHash<QByteArray, AnsiString>& Rules, const QByteArray& Key, const AnsiString& Value) {
    if (!Rules.contains(Key))
        Rules.insert(Key, Value);
}

bool abrechnungsTarget(const QHash<QByteArray, AnsiString>& Rules, const QByteArray& Key,
                       AnsiString& Target) {
    if (Rules.isEmpty())
        return false;
    const auto it = Rules.constFind(Key);
    if (it == Rules.constEnd())
        return false;
    // Target is written only on a hit, so the caller's value survives a miss.
    Target = *it;
    return true;
}

} // namespace

QString TAbrechnungsEinstellungen::DefaultFileName() {
    return MyAppSystemFolder + QStringLiteral("/Abrechnung.ini");
}

void TAbrechnungsEinstellungen::Clear() {
    FDefaultArztOfDerudi.clear();
    FServiceDerudiRemap.clear();
    FServiceArztRemap.clear();
}

bool TAbrechnungsEinstellungen::LoadFromFile(const QString& FileName) {
    // The old rules go first, whatever comes of the file: a missing one counts as having no rules
    // and succeeds, while one that cannot be opened fails and leaves the tables empty.
    Clear();
    QFile file(ResolveFileNameCase(FileName));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        Report(ptError, QStringLiteral("TAbrechnungsEinstellungen.LoadFromFile... %1: %2")
                            .arg(FileName, file.errorString()));
        return false;
    }
    // A rules file is a few lines; anything beyond a megabyte is not one.
    const QByteArray text = file.read(1 << 20);
    QByteArray section;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        // A line that starts with a semicolon is a comment, so a key with an empty first half
        // cannot be given in the file.
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // The folded name is compared with upper-case literals below, so a new section has to
            // be spelled that way there.
            section = BDT_FoldCase(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const AnsiString value = AnsiString::fromBytes(line.mid(equals + 1).trimmed());
        const qsizetype semicolon = key.indexOf(';');
        const AnsiString first = AnsiString::fromBytes(semicolon < 0 ? key : key.left(semicolon));
        const AnsiString second =
            AnsiString::fromBytes(semicolon < 0 ? QByteArray() : key.mid(semicolon + 1));
        // Keys of this section have one part, and anything after a semicolon in the key is
        // dropped. The other two sections need both parts and skip a line whose key has no
        // semicolon.
        if (section == "DEFAULTARZTOFDERUDI")
            AddDefaultArztOfDerudi(first, value);
        else if (section == "SERVICEDERUDIREMAP" && semicolon >= 0)
            AddServiceDerudiRemap(first, second, value);
        else if (section == "SERVICEARZTREMAP" && semicolon >= 0)
            AddServiceArztRemap(first, second, value);
    }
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

bool TAbrechnungsEinstellungen::DefaultArztOfDerudi(const AnsiString& BSNR, AnsiString& LANR) const {
    return abrechnungsTarget(FDefaultArztOfDerudi, BDT_FoldCase(BSNR.bytes().trimmed()), LANR);
}

bool TAbrechnungsEinstellungen::ServiceDerudiRemap(const AnsiString& BSNR, const AnsiString& LANR,
                                                   AnsiString& ZielBSNR) const {
    return abrechnungsTarget(FServiceDerudiRemap, abrechnungsKey(BSNR, LANR), ZielBSNR);
}

bool TAbrechnungsEinstellungen::ServiceArztRemap(const AnsiString& BSNR, const AnsiString& LANR,
                                                 AnsiString& ZielLANR) const {
    return abrechnungsTarget(FServiceArztRemap, abrechnungsKey(BSNR, LANR), ZielLANR);
}

} // namespace korvanta
