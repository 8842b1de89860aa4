#pragma once

#include "Variable.h"
#include "stream/StreamableClass.h"

#include <QPointer>
#include <QString>

class QObject;

// The glue between exchanged forms and the rest of the client. Its script half runs a form's
// module and the open-check programs, reports their errors, and offers scripts the objects
// "patient", "korvanta", "participants", "frame" and "options". One instance for the whole client
// (KorvantaFormHelper()). Main thread only.
namespace korvanta {

class TKorvantaForm;
class TProgram;
class TUserForm;
struct TAppContr;
struct TInterPr;

class TKorvantaFormHelper : public TStreamableClass {
    Q_OBJECT

public:
    explicit TKorvantaFormHelper(QObject* parent = nullptr);

    // Runs the form's module, the form on the trust gate's run stack. Nothing while Ctrl and Shift
    // are both down. A failing module is switched off and, unless Silent, reported.
    void RunBerichteModul(TUserForm* Form, bool Silent);
    // Runs Source followed by Append for the form under open check; a failure is reported as a run
    // message beginning with CallName. False after a script error.
    bool RunInterpreter(QObject* Sender, const QString& CallName, const QString& Append,
                        const QString& Source);
    // The module of the form under open check, run first when it has not run yet; none without a
    // check.
    void InterPrGetLocalModulProgram(TProgram*& Program);
    // A run message: an error entry of the event protocol.
    void OnInterRunMessage(QObject* Window, TProgram* Program, bool Parser, const QString& Text);

    // The script members of the five objects.
    void OnInterPrIfFormPropertyExist(TInterPr* I, const QString& Value, TAppContr& AWC, bool& Exists);
    void OnInterPrGetFormProperty(TInterPr* I, const QString& Value, bool& Exists, TFuncTyp& R);
    bool OnInterPrSetFormProperty(TInterPr* I, const QString& Wort, TAppContr& AWC);

    // Sends the form (patient list first, then the installed list) to each network id of the
    // ";"-separated list. False, sending nothing, while shutting down or offline, for an empty or
    // unknown id, or when sending the form is not allowed.
    bool SendForm(const AnsiString& FormKorvantaID, const AnsiString& ReceiverIDs);

    // The form whose open check runs a script; none outside a check.
    QPointer<TUserForm> CheckForm;
    // The pause after each sending's file is written, which handles messages.
    unsigned SendPauseMilliseconds = 1000;
};

TKorvantaFormHelper& KorvantaFormHelper();

// Gives the script gate its policy: the trust of received forms (IsFormTrusted) and the sender's
// name from the practice rows. Called once at the program's start.
void InstallKorvantaFormTrust();

} // namespace korvanta
