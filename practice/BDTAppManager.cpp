/*
 * Builds a one-record file in memory from a patient's data and saves it under the folder and name
 * set in the local options. The record length is filled in once the fields are complete, and a
 * failed save is reported and turned into false.
 */
#include "BDTAppManager.h"

#include "BDTDatei.h"
#include "OptionsUtils.h"
#include "TransferPatient.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/DateTimeUtils.h"

#include <QDir>

namespace korvanta {

namespace {

constinit GlobalSlot<TBDTAppManager> g_bdtAppManager;

// A line break inside a content would end the field's line and forge the next one.
AnsiString oneLine(const AnsiString& Value) {
    QByteArray bytes = Value.bytes();
    // The pair goes first, so "A\r\nB" becomes "A B" with one space; single breaks follow.
    bytes.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    return AnsiString::fromBytes(bytes);
}

} // namespace

TBDTAppManager& BDTAppManager() {
    return g_bdtAppManager.Get();
}

bool TBDTAppManager::WriteBDTSwitchFile(const TTransferPatient* Patient) {
    const QString folder = LocalOptions().BDTPatientenWechselVerzeichnis().toQString();
    if (!Patient || folder.isEmpty())
        return false;
    TBDTDatei file;
    TBDTSatz* satz = file.BDTSaetze().AddEx("8000", "6100");
    TBDTFelder& felder = satz->BDTFelder();
    // Five zeros hold the place of the length, so the line keeps its size when UpdateSatzlaenge
    // fills it in.
    felder.AddEx("8100", "00000");
    felder.AddEx("3000", oneLine(Patient->AISID()));
    felder.AddEx("3101", oneLine(Patient->Nachname()));
    felder.AddEx("3102", oneLine(Patient->Vorname()));
    felder.AddEx("3103", AnsiString::fromQString(FormatDateTimeOrEmpty("ddmmyyyy", Patient->Geburtsdatum())));
    const QString geschlecht = Patient->Geschlecht().toQString().left(1).toLower();
    if (geschlecht == QLatin1String("m"))
        felder.AddEx("3110", "1");
    else if (geschlecht == QLatin1String("w"))
        felder.AddEx("3110", "2");
    // Must follow the last AddEx, since the total counts the fields present now.
    satz->UpdateSatzlaenge();

    if (!CreateFolder(folder))
        return false;
    const QString fileName = LocalOptions().BDTPatientenWechselDateiname().toQString();
    if (fileName.isEmpty())
        return false;
    // SaveBDTFile throws when writing fails; callers here get false instead.
    try {
        return file.SaveBDTFile(QDir(folder).filePath(fileName), Options().CharCode());
    } catch (const std::exception& e) {
        Report(ptError, QStringLiteral("TBDTAppManager.WriteBDTSwitchFile... ") + ExceptionMessage(e));
        return false;
    }
}

} // namespace korvanta
