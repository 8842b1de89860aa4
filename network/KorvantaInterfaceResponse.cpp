// The answer dispatcher of the network interface: every answer to the interface's requests.
#include "KorvantaInterface.h"

#include "Exception.h"
#include "KorvantaConst.h"
#include "ProtocolManager.h"
#include "StringUtils.h"
#include "XMLLib.h"

#include <exception>

namespace korvanta {

namespace {

// How much of an answer that nobody evaluates reaches the report.
constexpr int KorvantaUnevaluatedAnswerChars = 2048;

} // namespace

// Goes through the answer from the outside in: an error at the root, a missing response, an error
// in the response, then the acknowledgement. The first that applies ends the handling, so the
// command is looked at only for acknowledged answers.
void TKorvantaInterface::CallbackResponse(QObject*, const AnsiString&, TXMLLib* XMLLib) {
    if (!XMLLib || !XMLLib->Root())
        return;
    try {
        const TXMLNodeList& root = XMLLib->Root()->Nodes();
        qint32 rootError = 0;
        // An absent code and a code of 0 both mean no error at this level.
        if (root.TryGetNodeVAttrInteger(kc::errorcode, rootError) && rootError != 0) {
            Report(ptException, QStringLiteral("Fehler beim Anfordern von Korvanta-Daten... ") +
                                    root.TryGetNodeVAttrStringEx(kc::errortext).toQString());
            return;
        }
        // Stays empty when the answer names no command; such an answer ends in the warning at the
        // bottom.
        AnsiString command;
        if (const TXMLNode* commandNode = root.GetNode(kc::command))
            command = commandNode->Nodes().TryGetNodeVAttrStringEx(kc::commandtext);
        const TXMLNode* response = root.GetNode(kc::response);
        if (!response) {
            Report(ptError,
                   QStringLiteral("TKorvantaInterface.CallbackResponse... Nachricht von Korvanta enthält "
                                  "kein Element Response!"));
            return;
        }
        if (response->Nodes().TryGetNodeVAttrIntegerEx(kc::errorcode) != 0) {
            Report(ptError, QStringLiteral("Fehlermeldung von Korvanta: ") +
                                response->Nodes().TryGetNodeVAttrStringEx(kc::errortext).toQString());
            // The remembered document, sender and receiver belong to an open request that has now
            // failed, so they are dropped together. The root error above leaves them as they are.
            LastOpenKorvantaDocumentID = AnsiString();
            LastOpenKorvantaSenderID = AnsiString();
            LastOpenKorvantaReceiverID = AnsiString();
            return;
        }
        bool acknowledged = false;
        // A missing acknowledgement counts like a negative one, and both end without a report.
        if (!response->Nodes().TryGetNodeVAttrBool(kc::acknowledge, acknowledged) || !acknowledged)
            return;

        const QString name = command.toQString();
        const auto is = [&command](const char* text) { return SameTextA(command, AnsiString(text)); };
        // Nothing is left to do for a confirmed state change, so it must return here or it would
        // be reported as not evaluated.
        if (is(kc::changedocumentstate))
            return;
        if (is(kc::checkforeignupdates)) {
            Report(ptInfoDetail, QStringLiteral("Updateanfrage wird bearbeitet..."));
            return;
        }
        // The cut comes after decoding, so it counts characters of the text and cannot split a
        // UTF-8 sequence.
        Report(ptWarning, QStringLiteral("TKorvantaInterface.CallbackResponse... Command ") + name +
                              QStringLiteral(" von Korvanta wird bisher nicht ausgewertet: ") +
                              QString::fromUtf8(XMLLib->ToString()).left(KorvantaUnevaluatedAnswerChars));
    } catch (const std::exception& e) {
        // Standard exceptions end here as a report, so a malformed answer does not throw into the
        // caller.
        Report(ptException, QStringLiteral("TKorvantaInterface.CallbackResponse... ") + ExceptionMessage(e));
    }
}

} // namespace korvanta
