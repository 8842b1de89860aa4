/*
 * Holds the practice system's current call in one program-wide record and takes its text apart. A
 * call is split once on arrival into command and file name, which stay in the record for the
 * import to read. CommandKind and PatientFormName work only on the text passed to them and leave
 * the record alone.
 */
#include "link/StartHandler.h"

#include "runtime/Globals.h"
#include "text/Tokenizer.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TStartHandler> g_startHandler;
} // namespace

TStartHandler& StartHandler() {
    return g_startHandler.Get();
}

TStartHandler::TStartHandler(QObject* AOwner) : TStreamableClass(AOwner) {}

void TStartHandler::SplitStartparameter(const QString& aCall) {
    FCommand.clear();
    FGDTDateiname.clear();
    if (!aCall.contains(QLatin1Char(';'))) {
        FGDTDateiname = aCall;
        return;
    }
    TTokenizer tokens(aCall, QStringLiteral(";"));
    FCommand = tokens.TokenNext();
    FGDTDateiname = tokens.TokenNext();
}

bool TStartHandler::TakeCall(const QString& aCall) {
    if (aCall.isEmpty())
        return false;
    SplitStartparameter(aCall);
    FStartparameter = aCall;
    return true;
}

// Startparameter keeps the text of the earlier call. The command set here is the one CommandKind
// maps to ckDirectoryWatch.
void TStartHandler::TakeWatchedFile(const QString& aFileName) {
    FGDTDateiname = aFileName;
    FCommand = QStringLiteral("DirectoryWatch");
}

TStartHandler::TCallKind TStartHandler::CommandKind(const QString& aCommand) {
    if (aCommand.compare(QStringLiteral("Befundversand"), Qt::CaseInsensitive) == 0)
        return ckBefundversand;
    if (aCommand.compare(QStringLiteral("VertragFürth"), Qt::CaseInsensitive) == 0)
        return ckVertragFuerth;
    if (aCommand.compare(QStringLiteral("DirectoryWatch"), Qt::CaseInsensitive) == 0)
        return ckDirectoryWatch;
    // Only the beginning is compared, because the form name follows in the same token.
    if (aCommand.toUpper().startsWith(QStringLiteral("OPENORCREATEPATIENTFORM")))
        return ckOpenOrCreatePatientForm;
    return ckDefault;
}

QString TStartHandler::PatientFormName(const QString& aCommand) {
    const qsizetype open = aCommand.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    // For "OpenOrCreatePatientForm(ABC/1)" open is 23 and end stops at 27, so three characters,
    // "ABC", are returned. Without a closing character the rest of the text is the name.
    qsizetype end = open + 1;
    while (end < aCommand.size() && aCommand[end] != QLatin1Char(')') && aCommand[end] != QLatin1Char('/') &&
           aCommand[end] != QLatin1Char('|'))
        ++end;
    return aCommand.mid(open + 1, end - open - 1);
}

} // namespace korvanta
