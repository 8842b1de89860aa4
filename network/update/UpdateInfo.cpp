/*
 * Answers a TUpdateInfo's key requests with the mode it holds at that moment.
 */
#include "update/UpdateInfo.h"

namespace korvanta {

TUpdateInfo::TUpdateInfo(QObject* parent) : TStreamableClass(parent) {
    OnGetCryptKey = [this](QObject*, AnsiString& Key, TCryptMethode& CryptMethode, bool&) {
        GetUpdateCryptKey(FUpdateCryptMode, Key, CryptMethode);
    };
}

} // namespace korvanta
