#pragma once

#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QString>

#include <memory>

namespace korvanta {

class TTransferPatient;

// Questions about a patient that a window needs answered at once: does the server know the patient
// (by network id or by insurance), and with which networks and participants is the patient
// registered. Each request waits up to 5 s for its own answer in 100 ms steps while the program
// keeps processing its events, so timers, other handlers and the dispatcher run inside the wait.
// The answer comes back through the interface's CallBackStack under the request's message id; an
// answer that comes too late is dropped. Nothing is reported when no answer comes.
// One instance for the program (KorvantaSycRequestManager()); main thread only.
class TKorvantaSycRequestManager : public TStreamableClass {
    Q_OBJECT

public:
    using TStreamableClass::TStreamableClass;

    // How long a request waits for its answer, and the step of the wait, in milliseconds.
    static constexpr int WaitMs = 5000;
    static constexpr int WaitStepMs = 100;

    // True when the server knows the stored patient of that row number by its network id.
    bool SyncPatientExistOverKorvantaID(int aDBInc);
    // True, with the network id the server gave, when it knows the patient by insurance.
    bool SyncPatientExistOverInsurance(int aDBInc, AnsiString& KorvantaID);
    // The patient with its networks and participants; null without a connection or an answer.
    std::unique_ptr<TTransferPatient> SyncPatientParticipants(const AnsiString& KorvantaID);
    // One line per participant of the patient (their display texts), joined by CR LF.
    void DisplayPatientParticipants(const AnsiString& KorvantaID, QString& Text);

private:
    // Waits for the answer to MessageID and takes it off the stack; null when none came in time.
    std::unique_ptr<TTransferPatient> waitForAnswer(const AnsiString& MessageID);
    bool patientExist(int aDBInc, bool OverInsurance, AnsiString& KorvantaID, const QString& Operation);
};

TKorvantaSycRequestManager& KorvantaSycRequestManager();

} // namespace korvanta
