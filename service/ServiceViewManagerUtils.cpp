/*
 * Pushes the service's reports and status to the connected viewers. A report or the status block
 * becomes a set of message fields, which SendCommand wraps into one binary message and
 * SendMessageToViewer frames and hands to each client that passes IsServiceViewer. The client list
 * belongs to MessageHandler() and is read afresh on each call, so no viewer is remembered here
 * between two sends. Exceptions end in a ptException report inside the method that met them.
 */
#include "ServiceViewManagerUtils.h"

#include "MessageHandlerUtils.h"
#include "ServerSocketManagerUtils.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "TransferClientServiceProperties.h"
#include "connection/KorvantaInterface.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/SocketFraming.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ProcessUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <exception>

namespace korvanta {

namespace {

// constinit has the slot initialised before any code runs, so its use does not depend on the order
// in which other globals are set up.
constinit GlobalSlot<TServiceViewManager> g_serviceViewManager;

QString ServiceViewManagerErrorText(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}

QString ServiceViewManagerJaNein(bool Value) {
    return BoolToJaNein(Value ? 1 : 0, false);
}

} // namespace

// The answer holds only for the moment: a client can lose its connection after it, so the senders
// ask again for each message. ApplicationTypeUnknown counts too, so a client that has not given
// its type still gets reports once it is authenticated.
bool TServiceViewManager::IsServiceViewer(const TTCPClientItem& Item) {
    return Item.Authenticated && Item.Connected() &&
           Item.SocketTransferMode() == SocketTransferModeSizeable &&
           (Item.ApplicationType == ApplicationTypeUnknown || Item.ApplicationType == ApplicationTypeViewer);
}

// Stops at the first match. A missing server and an exception both give false, so a caller cannot
// tell them from a server without viewers.
bool TServiceViewManager::HasServiceViewerSocket() {
    try {
        const TTCPClientItems* items = MessageHandler().GetTCPClientItems();
        if (!items)
            return false;
        for (int i = 0; i < items->Count(); ++i)
            if (IsServiceViewer(*items->Items(i)))
                return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TServiceViewManager.HasServiceViewerSocket... ") +
                                ServiceViewManagerErrorText(e));
    }
    return false;
}

void TServiceViewManager::SendMessageToViewer(const AnsiString& BinaryString) {
    try {
        const TTCPClientItems* items = MessageHandler().GetTCPClientItems();
        if (!items || BinaryString.isEmpty())
            return;
        // Every viewer speaks the sizeable mode: one frame serves them all.
        QByteArray frame;
        // The inner try belongs to one client: when its send throws, the report is made and the
        // loop goes on with the next one. The outer try covers what comes before the loop, such as
        // fetching the list.
        for (int i = 0; i < items->Count(); ++i) {
            try {
                TTCPClientItem* item = items->Items(i);
                if (!IsServiceViewer(*item))
                    continue;
                // Framed at the first viewer found and used again for the others, so a message
                // without a viewer costs no framing and one for five viewers is framed once.
                if (frame.isEmpty())
                    frame = FrameMessage(SocketTransferModeSizeable, QByteArrayView(BinaryString.bytes()));
                item->SendFrame(frame);
            } catch (const std::exception& e) {
                Report(ptException, QStringLiteral("TServiceViewManager.SendMessageToViewer... ") +
                                        ServiceViewManagerErrorText(e));
            }
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TServiceViewManager.SendMessageToViewer... ") +
                                ServiceViewManagerErrorText(e));
    }
}

void TServiceViewManager::SendCommand(const QString& Command, const QString& Parameter1,
                                      const QString& Parameter2, const QString& Parameter3,
                                      const AnsiString& Data) {
    try {
        TSocketMessageSVFields fields;
        fields.MessageType = MessageTypeServiceViewerCommand;
        // One ID is drawn for each command, not for each viewer: the message is wrapped once, so
        // all viewers receive the same ID.
        fields.MessageID = NewSocketMessageID();
        fields.Command = AnsiString(Command);
        fields.DisplayCommand = fields.Command;
        fields.Parameter1 = AnsiString(Parameter1);
        fields.Parameter2 = AnsiString(Parameter2);
        fields.Parameter3 = AnsiString(Parameter3);
        fields.Data = Data;
        SendMessageToViewer(TSocketMessageSV::WrapFields(fields));
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TServiceViewManager.SendCommand... ") + ServiceViewManagerErrorText(e));
    }
}

// The type travels as its decimal enum value and the time as text. Renumbering TProtocolType
// therefore changes what viewers receive.
void TServiceViewManager::SendProtocol(const TProtocolClass& Entry) {
    SendCommand(QStringLiteral("Protocol"), QString::number(int(Entry.ProtocolType)),
                DateTimeToStr(Entry.TimeStamp), Entry.Text, AnsiString());
}

void TServiceViewManager::SendProperties() {
    // Asked first, so that without viewers no value is gathered and no report is written. It may
    // stand outside the try because HasServiceViewerSocket catches standard exceptions itself.
    if (!HasServiceViewerSocket())
        return;
    try {
        // All values are read once, before anything is sent. Memory and object count move while
        // reports are made, and reading them again would let the status lines and the properties
        // command disagree.
        const TLocalBindings* bindings = MessageHandler().GetLocalBindings();
        const QString localBindings = bindings ? bindings->DisplayString(QStringLiteral(";")) : QString();
        TKorvantaInterface& korvantaInterface = KorvantaInterface();
        const QString serverIP = korvantaInterface.IP().toQString();
        const int serverPort = korvantaInterface.Port();
        const bool connected = korvantaInterface.Connected();
        const QString programFolder = GetProgramFolder();
        const double fileDate = GetFileDateTime(QCoreApplication::applicationFilePath());
        const qint64 memory = GetProcessMemoryUsage();
        const int liveObjects = SpeicherManager().GlobalAllocCounter;
        const TUpdateState update = OnGetUpdateState ? OnGetUpdateState() : TUpdateState();

        const QString lines[] = {
            QStringLiteral("LocalBindings ") + localBindings,
            QStringLiteral("KorvantaInterface.IP/Port ") + serverIP + QStringLiteral(" / ") +
                QString::number(serverPort),
            QStringLiteral("KorvantaInterface.Connected ") + ServiceViewManagerJaNein(connected),
            QStringLiteral("ApplicationPath ") + programFolder,
            QStringLiteral("ApplicationVersion ") + ApplicationVersion,
            QStringLiteral("GetFileDate(ParamStr(0)) ") + DateTimeToStr(fileDate),
            QStringLiteral("GetProcessMemorySize ") + QString::number(memory),
            QStringLiteral("GlobalAllocCounter ") + QString::number(liveObjects),
            QStringLiteral("UpdateOptions.Active ") + ServiceViewManagerJaNein(update.Active),
            QStringLiteral("UpdateOptions.LastInstalledVersion ") +
                QString::number(update.LastInstalledVersion),
            QStringLiteral("UpdateOptions.LastInstalled ") + DateTimeToStr(update.LastInstalled),
        };
        // These reports go out before the command, so the lines come first and the properties
        // after them.
        for (const QString& line : lines)
            Report(ptInfoDetail, line);

        TTransferClientServiceProperties properties;
        properties.SetIPConnections(localBindings);
        // The command carries address and port joined by a colon, while the status line above
        // shows them with " / " between.
        properties.SetIPConnectionServer(serverIP + QLatin1Char(':') + QString::number(serverPort));
        properties.SetConnectedToServer(connected);
        // The field is an int but the memory size has 64 bits. A size of 3 GiB, 3221225472, is
        // sent as 2147483647 instead of wrapping to a negative number, and anything below -1 is
        // sent as -1.
        properties.SetRam(int(std::clamp<qint64>(memory, -1, INT_MAX)));
        properties.SetClasses(liveObjects);
        properties.SetBinaryPath(programFolder);
        properties.SetFileVersion(ApplicationVersion);
        properties.SetFileDateTime(fileDate);
        properties.SetOnlineUpdateVersion(update.LastInstalledVersion);
        properties.SetOnlineUpdateDate(update.LastInstalled);
        properties.SetOnlineUpdateActive(update.Active);
        SendCommand(QStringLiteral("ClientServiceProperties"), QString(), QString(), QString(),
                    properties.SaveToString());
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TServiceViewManager.SendProperties... ") + ServiceViewManagerErrorText(e));
    }
}

TServiceViewManager& ServiceViewManager() {
    return g_serviceViewManager.Get();
}

// The fresh manager has no OnGetUpdateState, so a test that needs the host's settings must set it
// again. References taken from ServiceViewManager() earlier must not be used afterwards.
void ResetServiceViewManager() {
    g_serviceViewManager.Reset();
}

} // namespace korvanta
