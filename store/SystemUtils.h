#pragma once

#include "stream/CryptUtils.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>

namespace korvanta {

// The system settings, stored enciphered in "System.Bin" (KorvantaClientManager().GetSystemBinFile()).
// The client and the service assign OnGetCryptKey = OnGetSystemCryptKey before the first load, so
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

// The key of "System.Bin" when the installation names none: files written with it stay readable.
inline constexpr const char* DefaultSystemCryptKey = "D27E58B0C91A4F36E8D5047BA3C6E19F";

// The crypt-key handler of the client and the service (OnGetCryptKey of SystemClas()). A
// TSystemClas sender gets the system key and CryptMethodeLbDES; Cancel stays as it is. Any other
// sender gets no answer. The system key is the first line of the key file
// (KorvantaClientManager().GetSystemKeyFile()), 32 upper-case hexadecimal digits, or
// DefaultSystemCryptKey when that file does not exist. A key file that cannot be read or holds
// anything else is reported (never its content) and cancels the load or save, so that "System.Bin"
// is neither read with nor overwritten under a key the installation did not choose.
void OnGetSystemCryptKey(QObject* Sender, AnsiString& Key, TCryptMethode& CryptMethode, bool& Cancel);

} // namespace korvanta
