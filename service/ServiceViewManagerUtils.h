#pragma once

#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QString>

#include <functional>

// What the service says on its own to every connected viewer: each report as a "Protocol" command
// and, every 15 s, a block of status lines with one "ClientServiceProperties" command for the
// viewer's properties page. It writes to the clients of the socket server that MessageHandler()
// owns; a client counts as a viewer when it proved the viewer key, is connected, length-prefixed
// and of type unknown or viewer. Nothing raises: failures are reported as ptException.
namespace korvanta {

class TTCPClientItem;
struct TProtocolClass;

class TServiceViewManager : private TCountedObject {
public:
    // The online-update settings the status lines show, as the host keeps them.
    struct TUpdateState {
        bool Active = true;
        int LastInstalledVersion = 0;
        double LastInstalled = 0;
    };

    // Whether the server exists and holds at least one viewer.
    bool HasServiceViewerSocket();
    // Sends the wrapped message to every viewer in list order; a viewer whose send fails is skipped.
    void SendMessageToViewer(const AnsiString& BinaryString);
    // One message of type 46 with these fields to every viewer.
    void SendCommand(const QString& Command, const QString& Parameter1, const QString& Parameter2,
                     const QString& Parameter3, const AnsiString& Data);
    // The report as the "Protocol" command (message 2024 in the thread window): its type's number,
    // its time as date-and-time text and its text.
    void SendProtocol(const TProtocolClass& Entry);
    // Without viewers nothing; otherwise the eleven status lines as ptInfoDetail reports, in order,
    // and the same values as one "ClientServiceProperties" command.
    void SendProperties();

    // The host's update settings; unset, the settings' defaults are shown.
    std::function<TUpdateState()> OnGetUpdateState;

    static bool IsServiceViewer(const TTCPClientItem& Item);
};

TServiceViewManager& ServiceViewManager();
// Replaces the manager by a fresh one (tests).
void ResetServiceViewManager();

} // namespace korvanta
