#pragma once

#include "stream/StreamableClass.h"

#include <QObject>
#include <QString>

// The call of the practice system: the one record through which a start parameter reaches the
// client, whether from its own command line, from a second instance that handed it over, or from
// the watched GDT import folder. The receiver takes the call (TakeCall), then runs the GDT call
// import, which reads Command and GDTDateiname. The same record carries back the patient form that
// the import or the findings preview picked for the main window to open.
//
//   StartHandler().TakeCall(QStringLiteral("Befundversand;x.gdt"));
//   switch (TStartHandler::CommandKind(StartHandler().Command())) { ... }
//
// Plain fields: setting them raises no change notification. Main thread.
namespace korvanta {

class TStartHandler : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QString Startparameter MEMBER FStartparameter)
    Q_PROPERTY(QString GDTDateiname MEMBER FGDTDateiname)
    Q_PROPERTY(QString Command MEMBER FCommand)
    Q_PROPERTY(bool ShowKorvantaFormOverAIS_DBLCLCK MEMBER FShowKorvantaFormOverAIS_DBLCLCK)
    Q_PROPERTY(QString KorvantaFormID MEMBER FKorvantaFormID)
    Q_PROPERTY(qint32 PatientenInc MEMBER FPatientenInc)
    Q_PROPERTY(QString GDTPatientFormID MEMBER FGDTPatientFormID)
    Q_PROPERTY(qint32 GDTPatientInc MEMBER FGDTPatientInc)

public:
    // The work a call's command selects in the GDT call import.
    enum TCallKind {
        ckDefault,
        ckBefundversand,
        ckVertragFuerth,
        ckOpenOrCreatePatientForm,
        ckDirectoryWatch
    };

    explicit TStartHandler(QObject* AOwner = nullptr);

    // The split rule: Command and GDTDateiname are emptied; a call without ";" is the file name
    // alone, else the first ";"-separated token is the command and the second the file name
    // (further tokens are not read).
    void SplitStartparameter(const QString& aCall);
    // The routine of the start-up and of the hand-over from a second instance: the split, then
    // Startparameter := aCall. An empty call leaves the record untouched (false): nothing to import.
    bool TakeCall(const QString& aCall);
    // A file the watched import folder reported: it becomes GDTDateiname, Command "DirectoryWatch".
    void TakeWatchedFile(const QString& aFileName);

    // The kind of a command, compared without regard to case; the form command is recognised by
    // its upper-case form beginning with "OPENORCREATEPATIENTFORM". Any other text is the default.
    static TCallKind CommandKind(const QString& aCommand);
    // The form name of the form command: between the first "(" and the next ")", "/" or "|" (or the
    // end); empty without "(".
    static QString PatientFormName(const QString& aCommand);

    QString Startparameter() const { return FStartparameter; }
    QString GDTDateiname() const { return FGDTDateiname; }
    QString Command() const { return FCommand; }
    bool ShowKorvantaFormOverAIS_DBLCLCK() const { return FShowKorvantaFormOverAIS_DBLCLCK; }
    QString KorvantaFormID() const { return FKorvantaFormID; }
    qint32 PatientenInc() const { return FPatientenInc; }
    QString GDTPatientFormID() const { return FGDTPatientFormID; }
    qint32 GDTPatientInc() const { return FGDTPatientInc; }

    // The start-up stores the first command-line argument, before any split.
    void SetStartparameter(const QString& Value) { FStartparameter = Value; }
    // The findings preview's pick, and the patient form of the form command.
    void SetShowKorvantaFormOverAIS_DBLCLCK(bool Value) { FShowKorvantaFormOverAIS_DBLCLCK = Value; }
    void SetKorvantaFormID(const QString& Value) { FKorvantaFormID = Value; }
    void SetPatientenInc(qint32 Value) { FPatientenInc = Value; }
    void SetGDTPatientFormID(const QString& Value) { FGDTPatientFormID = Value; }
    void SetGDTPatientInc(qint32 Value) { FGDTPatientInc = Value; }

private:
    QString FStartparameter;
    QString FGDTDateiname;
    QString FCommand;
    bool FShowKorvantaFormOverAIS_DBLCLCK = false;
    QString FKorvantaFormID;
    qint32 FPatientenInc = 0;
    QString FGDTPatientFormID;
    qint32 FGDTPatientInc = 0;
};

// The program's record.
TStartHandler& StartHandler();

} // namespace korvanta
