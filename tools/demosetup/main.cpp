// KorvantaDemoSetup DATAROOT --server HOST:PORT
//
// Prepares a data tree of the client or the service for a demonstration against a practice
// server (the stand-in of tools/practiceserver): the network interface switched on and pointed at
// that server, and, when the tree has no tenant yet, the server's first local practice as default
// tenant. What the tree already holds stays as it is, but for the server's address, which follows
// the server (the stand-in picks a free port on each run).
//
// Exit codes: 0 done, 1 the server gave no practice or a file could not be written, 2 bad call.
#include "Defines.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <cstdio>

using namespace korvanta;

namespace {

void say(FILE* Stream, const QString& Line) {
    std::fputs((Line + QLatin1Char('\n')).toUtf8().constData(), Stream);
    std::fflush(Stream);
}

int usage(const QString& Why) {
    say(stderr, Why + QStringLiteral("\nAufruf: KorvantaDemoSetup DATENORDNER --server ADRESSE:PORT"));
    return 2;
}

// The server's participant list, as the interface reads it after its start; false when none came
// within 10 s.
bool fetchParticipants() {
    KorvantaInterface().DoActivate(true);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
        if (connector && connector->KorvantaParticipants()->Updated != 0)
            return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StartFoundationGlobals();
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 3 || arguments.at(1) != QLatin1String("--server"))
        return usage(QStringLiteral("Datenordner und Server fehlen."));
    const QString server = arguments.at(2);
    const QString host = server.section(QLatin1Char(':'), 0, 0);
    bool portOk = false;
    const int port = server.section(QLatin1Char(':'), 1).toInt(&portOk);
    // The network interface takes dotted IPv4 addresses only; names are not looked up.
    if (QHostAddress(host).protocol() != QAbstractSocket::IPv4Protocol || !portOk || port < 1 || port > 65535)
        return usage(QStringLiteral("Ungültiger Server: ") + server);

    // The layout of a data tree below its root, as the programs lay it out.
    const QString root = QFileInfo(arguments.at(0)).absoluteFilePath();
    MyAppFolder = root;
    MyFileFolder = root;
    DatabaseFolder = root + QStringLiteral("/Database");
    if (!CreateFolder(root, true) || !CreateFolder(DatabaseFolder, true)) {
        say(stderr, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(DatabaseFolder));
        return 1;
    }
    ProtocolManager().SetOnSendProtocol([](TProtocolManager&, std::unique_ptr<TProtocolClass> Entry) {
        if (Entry->ProtocolType == ptError || Entry->ProtocolType == ptException)
            say(stderr, Entry->Text);
    });

    const TKorvantaClientManager& files = KorvantaClientManager();
    TKorvantaInterface& network = KorvantaInterface();
    const QString interfaceFile = files.GetKorvantaInterfaceBinFile();
    if (!QFileInfo::exists(interfaceFile))
        network.SetActive(true);
    else if (!network.LoadFromFile(interfaceFile)) {
        say(stderr, QStringLiteral("%1 kann nicht gelesen werden.").arg(interfaceFile));
        return 1;
    }
    network.SetIP(AnsiString(host));
    network.SetPort(port);

    TMandanten& mandanten = Mandanten();
    const QString mandantenFile = files.GetMandantenBinFile();
    if (QFileInfo::exists(mandantenFile) && !mandanten.LoadFromFile(mandantenFile)) {
        say(stderr, QStringLiteral("%1 kann nicht gelesen werden.").arg(mandantenFile));
        return 1;
    }
    if (mandanten.Count() == 0) {
        // The interface makes a tenant of every local practice of the list it receives.
        if (!fetchParticipants() || mandanten.Count() == 0) {
            say(stderr, QStringLiteral("Der Server %1 nennt keine eigene Praxis.").arg(server));
            return 1;
        }
        network.DoActivate(false);
        mandanten.Items(0)->SetDefaultMandant(true);
        if (!mandanten.SaveToFile(mandantenFile)) {
            say(stderr, QStringLiteral("%1 kann nicht geschrieben werden.").arg(mandantenFile));
            return 1;
        }
    }
    if (!network.SaveToFile(interfaceFile)) {
        say(stderr, QStringLiteral("%1 kann nicht geschrieben werden.").arg(interfaceFile));
        return 1;
    }
    const TMandant* mandant = mandanten.DefaultMandant();
    say(stdout, QStringLiteral("Korvanta-Server %1:%2 (%3), Standard-Mandant %4 (%5)")
                    .arg(host)
                    .arg(port)
                    .arg(network.Active() ? QStringLiteral("aktiv") : QStringLiteral("inaktiv"),
                         mandant->Institutionsname().toQString(), mandant->KorvantaID().toQString()));
    ShutdownGlobals();
    return 0;
}
