#pragma once

#include "AnsiString.h"
#include "StreamableClass.h"

#include <QObject>

namespace korvanta {

// The system settings, stored enciphered in "System.Bin" (KorvantaClientManager().GetSystemBinFile()).
// The client and the service assign OnGetCryptKey (OnGetSystemCryptKey) before the first load, so
// the file is always read and written in its enciphered form. Stored after Integer1:
// ApplicationGUID, LastRequestUpdate; each setter raises Change on a changed value.
class TSystemClas : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ApplicationGUID READ ApplicationGUID WRITE SetApplicationGUID)
    Q_PROPERTY(double LastRequestUpdate READ LastRequestUpdate WRITE SetLastRequestUpdate)

public:
    using TStreamableClass::TStreamableClass;

    // The identifier of the installation.
    AnsiString ApplicationGUID() const { return FApplicationGUID; }
    void SetApplicationGUID(const AnsiString& Value) { SetField(FApplicationGUID, Value); }
    // The day of the last update request sent to the practice server (at most one a day).
    double LastRequestUpdate() const { return FLastRequestUpdate; }
    void SetLastRequestUpdate(double Value) { SetField(FLastRequestUpdate, Value); }

private:
    AnsiString FApplicationGUID;
    double FLastRequestUpdate = 0;
};

// The program-wide system settings, created on first use.
TSystemClas& SystemClas();

} // namespace korvanta
