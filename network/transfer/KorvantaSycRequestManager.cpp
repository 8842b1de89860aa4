/*
 * Makes blocking questions out of the interface's asynchronous requests. Each one has the XML
 * manager build the request into a patient object, which also yields a message id, enters that id
 * in WaitingRequestIDs, sends, and then lets waitForAnswer poll CallBackStack for an entry with
 * the same id. The id must be listed before the request is sent. Exceptions end here: they are
 * reported, and the caller gets false, null or an empty text.
 */
#include "transfer/KorvantaSycRequestManager.h"

#include "DBEngine.h"
#include "TransferParticipant.h"
#include "TransferPatient.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/KorvantaXMLManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <exception>

namespace korvanta {

namespace {

constinit GlobalSlot<TKorvantaSycRequestManager> g_korvantaSycRequestManager;

void sycRequestException(const QString& Operation, const std::exception& e) {
    Report(ptException, QStringLiteral("TKorvantaSycRequestManager.") + Operation + QStringLiteral("... ") +
                            ExceptionMessage(e));
}

} // namespace

TKorvantaSycRequestManager& KorvantaSycRequestManager() {
    return g_korvantaSycRequestManager.Get();
}

std::unique_ptr<TTransferPatient> TKorvantaSycRequestManager::waitForAnswer(const AnsiString& MessageID) {
    TKorvantaInterface& korvantaInterface = KorvantaInterface();
    // Searches afresh on each call, because handlers that run during the wait may add or take
    // entries and shift the positions; -1 means no answer yet.
    const auto answerIndex = [&] {
        for (int i = 0; i < korvantaInterface.CallBackStack.size(); ++i)
            if (korvantaInterface.CallBackStack.at(i).MessageID == MessageID)
                return i;
        return -1;
    };
    // The stack is checked before the time, so an answer already there costs no wait. Otherwise
    // the loop ends at the first check that finds 5000 ms gone, which may be a little later when a
    // handler takes long.
    const quint32 start = Clock().TickCount();
    while (answerIndex() < 0 && Clock().TickCount() - start < quint32(WaitMs))
        WaitWithMessages(WaitStepMs);
    // Done with or without an answer, so that the id does not stay listed after the wait.
    korvantaInterface.WaitingRequestIDs.removeAll(MessageID);
    const int index = answerIndex();
    if (index < 0)
        return nullptr;
    // Taken off the stack before it is judged, so an entry with another Tag or unreadable text
    // does not stay behind. The caller gets null for these, just as for a time-out.
    const TCallBackStackEntry entry = korvantaInterface.CallBackStack.takeAt(index);
    if (entry.Tag != 1)
        return nullptr;
    auto patient = std::make_unique<TTransferPatient>();
    if (!patient->LoadFromString(entry.Text))
        return nullptr;
    return patient;
}

bool TKorvantaSycRequestManager::patientExist(int aDBInc, bool OverInsurance, AnsiString& KorvantaID,
                                              const QString& Operation) {
    try {
        std::unique_ptr<TTransferPatient> patient;
        {
            // The bracket covers the read alone and ends with this block, before the wait of up to
            // 5 s in which other handlers run.
            TDBEngineBracket bracket(DBEngine());
            patient = DBEngine().FillTransferPatient(aDBInc);
        }
        if (!patient)
            return false;
        AnsiString messageID;
        const bool built =
            OverInsurance
                ? KorvantaXMLManager().CreateXMLPatientExistOverInsurance(patient.get(), messageID)
                : KorvantaXMLManager().CreateXMLPatientExistOverKorvantaID(patient.get(), messageID);
        if (!built)
            return false;
        TKorvantaInterface& korvantaInterface = KorvantaInterface();
        // Listed before sending, so that no answer can come in ahead of its id.
        korvantaInterface.WaitingRequestIDs.append(messageID);
        if (OverInsurance)
            korvantaInterface.PatientInsuranceExist(patient->XMLData(), messageID);
        else
            korvantaInterface.PatientExist(patient->XMLData(), messageID);
        const std::unique_ptr<TTransferPatient> answer = waitForAnswer(messageID);
        // An answer without a network id means the same to the caller as no answer: false.
        if (!answer || answer->KorvantaID().isEmpty())
            return false;
        // Written on success only; on every other path the caller's value stays as it was.
        KorvantaID = answer->KorvantaID();
        return true;
    } catch (const std::exception& e) {
        sycRequestException(Operation, e);
        return false;
    }
}

bool TKorvantaSycRequestManager::SyncPatientExistOverKorvantaID(int aDBInc) {
    // patientExist hands back the id it found, but here only the yes or no counts.
    AnsiString unused;
    return patientExist(aDBInc, false, unused, QStringLiteral("SyncPatientExistOverKorvantaID"));
}

bool TKorvantaSycRequestManager::SyncPatientExistOverInsurance(int aDBInc, AnsiString& KorvantaID) {
    // Cleared first because patientExist leaves it alone on failure; otherwise an id from an
    // earlier call could pass for a result.
    KorvantaID = AnsiString();
    return patientExist(aDBInc, true, KorvantaID, QStringLiteral("SyncPatientExistOverInsurance"));
}

std::unique_ptr<TTransferPatient>
TKorvantaSycRequestManager::SyncPatientParticipants(const AnsiString& KorvantaID) {
    try {
        TKorvantaInterface& korvantaInterface = KorvantaInterface();
        if (!korvantaInterface.Connected())
            return nullptr;
        // Not read from the database: this patient only carries the id into the request and the
        // finished XML to the interface. The result is a separate object made from the answer.
        TTransferPatient patient;
        patient.SetKorvantaID(KorvantaID);
        AnsiString messageID;
        if (!KorvantaXMLManager().CreateXMLGetPatientParticipants(&patient, messageID))
            return nullptr;
        korvantaInterface.WaitingRequestIDs.append(messageID);
        korvantaInterface.GetPatientParticipants(patient.XMLData(), messageID);
        return waitForAnswer(messageID);
    } catch (const std::exception& e) {
        sycRequestException(QStringLiteral("SyncPatientParticipants"), e);
        return nullptr;
    }
}

void TKorvantaSycRequestManager::DisplayPatientParticipants(const AnsiString& KorvantaID, QString& Text) {
    Text.clear();
    try {
        if (!KorvantaInterface().Connected())
            return;
        const std::unique_ptr<TTransferPatient> patient = SyncPatientParticipants(KorvantaID);
        // Fetched after the wait, not before it, since the handlers that ran meanwhile may have
        // changed the connection.
        const TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
        if (!patient || !connector)
            return;
        QStringList lines;
        const TTransferParticipants& participants = *patient->TransferParticipants();
        for (int i = 0; i < participants.Count(); ++i)
            lines << connector->KorvantaParticipants()
                         ->DisplayParticipantOfKorvantaID(participants.Items(i)->ParticipantID())
                         .toQString();
        // The separator stands between lines only: three participants give two CR LF and none at
        // the end, no participants give an empty text.
        Text = lines.join(QStringLiteral("\r\n"));
    } catch (const std::exception& e) {
        sycRequestException(QStringLiteral("DisplayPatientParticipants"), e);
        Text.clear();
    }
}

} // namespace korvanta
