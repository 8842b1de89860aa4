#pragma once

#include "interpreter/InterPrRunEvent.h"

#include <QString>

#include <memory>

// The script object "iftp": an FTP client whose commands run synchronously (read as a value they
// tell whether they succeeded) or asynchronously (the name followed by "async"; "onrequestdone"
// tells the end), and whose eleven events call procedures of the program that made it.
//
//   f.fillobject('iftp')
//   f.hostname = 'praxis.example'     f.username = 'korvanta'     f.password = pw
//   if f.connect then ... f.hostfilename = 'befund.txt' f.localfilename = 'c:/in/befund.txt' f.get
//   f.onprogress = 'Weiter'           procedure Weiter(sender : integer; bytes : integer)
//
// Every command that talks to the server asks the gate for Network "ftp://host:port" first, a
// transfer into a file for FileWrite, from a file for FileRead. A command while one runs (from an
// event procedure of the same object) raises InterRun 107.
namespace korvanta {

class TFtpClient;
struct TObjFill;

class TFTPClientHelper : public TScriptEventHelper {
public:
    explicit TFTPClientHelper(TInterPr* aInterPr);
    ~TFTPClientHelper() override;

    TFtpClient& FTPClient() const { return *FFTPClient; }
    // The component's name (the variable's).
    QString Name;

    QString OnDisplayMethode;
    QString OnDisplayFileMethode;
    QString OnCommandMethode;
    QString OnErrorMethode;
    QString OnResponseMethode;
    QString OnProgressMethode;
    QString OnSessionConnectedMethode;
    QString OnSessionClosedMethode;
    QString OnRequestDoneMethode;
    QString OnStateChangeMethode;
    QString OnReadyToTransmitMethode;

private:
    qint64 sender() const;

    std::unique_ptr<TFtpClient> FFTPClient;
};

// The byte count an "onprogress" procedure gets: the low 32 bits of the count, signed.
qint64 FtpProgressArgument(qint64 ByteCount);

void ObjCreateFtp(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of an "iftp" object in expressions and statements (ObjTypes.h's member contract).
bool GetFtpObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                       const QString& Member);
bool ExecFtpObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
