#pragma once

#include "stream/StreamableClass.h"

#include <QString>

// The service viewer's own settings, stored in "OptionsSV.Bin"
// (KorvantaClientManager().GetOptionsSVBinFile(), plain stream form): the address and port of the
// client service, two switches of the protocol lists and one of the start. Read when the main
// window is made, written by the options dialog's Take and, when changed, at close. Main thread.
namespace korvanta {

class TOptionsSV : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool ShowTvBackgroundPictures READ ShowTvBackgroundPictures WRITE SetShowTvBackgroundPictures)
    Q_PROPERTY(bool HiddenViewAfterRun READ HiddenViewAfterRun WRITE SetHiddenViewAfterRun)
    Q_PROPERTY(
        bool WantFocusedLastProtcolNode READ WantFocusedLastProtcolNode WRITE SetWantFocusedLastProtcolNode)
    Q_PROPERTY(QString IP READ IP WRITE SetIP)
    Q_PROPERTY(int Port READ Port WRITE SetPort)

public:
    // The service listens on loopback unless told otherwise, so a new installation looks there.
    static constexpr const char* DefaultIP = "127.0.0.1";
    static constexpr int DefaultPort = 8093;

    explicit TOptionsSV(QObject* AOwner = nullptr);

    bool ShowTvBackgroundPictures() const { return FShowTvBackgroundPictures; }
    void SetShowTvBackgroundPictures(bool Value) { SetField(FShowTvBackgroundPictures, Value); }
    // Hide the main window after the start (only while a notification area exists).
    bool HiddenViewAfterRun() const { return FHiddenViewAfterRun; }
    void SetHiddenViewAfterRun(bool Value) { SetField(FHiddenViewAfterRun, Value); }
    // Focus each new protocol line.
    bool WantFocusedLastProtcolNode() const { return FWantFocusedLastProtcolNode; }
    void SetWantFocusedLastProtcolNode(bool Value) { SetField(FWantFocusedLastProtcolNode, Value); }
    QString IP() const { return FIP; }
    void SetIP(const QString& Value) { SetField(FIP, Value); }
    int Port() const { return FPort; }
    void SetPort(int Value) { SetField(FPort, Value); }

private:
    bool FShowTvBackgroundPictures = true;
    bool FHiddenViewAfterRun = false;
    bool FWantFocusedLastProtcolNode = false;
    QString FIP = QString::fromLatin1(DefaultIP);
    int FPort = DefaultPort;
};

TOptionsSV& OptionsSV();
// A fresh object with the defaults on next use (tests).
void ResetOptionsSV();

} // namespace korvanta
