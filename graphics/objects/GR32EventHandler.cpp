/*
 * Forwards requests of the graphic objects to the callbacks that a host has assigned on one shared
 * instance.
 */
#include "objects/GR32EventHandler.h"

namespace korvanta {

void TGR32EventHandler::UndoListAddScreenShot(QObject* ScreenShot, const AnsiString& Description) {
    // Calling an empty std::function throws std::bad_function_call, so each method tests its
    // callback first.
    if (OnUndoListAddScreenShot)
        OnUndoListAddScreenShot(ScreenShot, Description);
}

void TGR32EventHandler::DeleteGraficObjFiles(QObject* Sender) {
    if (OnDeleteGraficObjFiles)
        OnDeleteGraficObjFiles(Sender);
}

void TGR32EventHandler::LoadGraficObjPicture(TGraficObj* Sender) {
    if (OnLoadGraficObjPicture)
        OnLoadGraficObjPicture(Sender);
}

void TGR32EventHandler::SaveGraficObjPicture(TGraficObj* Sender, bool ClearBitmap, bool OnlyIfNotExists) {
    if (OnSaveGraficObjPicture)
        OnSaveGraficObjPicture(Sender, ClearBitmap, OnlyIfNotExists);
}

void TGR32EventHandler::GraficObjAdjustRect(TGraficObj* Sender) {
    if (OnGraficObjAdjustRect)
        OnGraficObjAdjustRect(Sender);
}

void TGR32EventHandler::AfterAddObject(TGraficObj* Sender) {
    if (OnAfterAddObject)
        OnAfterAddObject(Sender);
}

// The local static is built once, even when two threads make the first call together; the
// callbacks themselves have no lock.
TGR32EventHandler& GR32EventHandler() {
    static TGR32EventHandler handler;
    return handler;
}

} // namespace korvanta
