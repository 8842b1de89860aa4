/*
 * Passes requests from the graphic objects on to callbacks that the host assigns to one shared
 * handler. Each call runs its callback directly with the arguments unchanged, so whatever the
 * callback throws reaches the caller. The emptiness tests matter because calling an empty
 * std::function throws std::bad_function_call. Assigning an event replaces it for everyone using
 * GR32EventHandler().
 */
#include "older/GR32EventHandler.h"

namespace korvanta::graphics::older {

void TGR32EventHandler::UndoListAddScreenShot(QObject* ScreenShot, const AnsiString& Description) {
    if (OnUndoListAddScreenShot)
        OnUndoListAddScreenShot(ScreenShot, Description);
}

void TGR32EventHandler::DeleteGraficObjFiles(QObject* Sender) {
    if (OnDeleteGraficObjFiles)
        OnDeleteGraficObjFiles(Sender);
}

void TGR32EventHandler::LoadGraficObjPicture(QObject* Sender) {
    if (OnLoadGraficObjPicture)
        OnLoadGraficObjPicture(Sender);
}

void TGR32EventHandler::SaveGraficObjPicture(QObject* Sender, bool ClearBitmap, bool OnlyIfNotExists) {
    if (OnSaveGraficObjPicture)
        OnSaveGraficObjPicture(Sender, ClearBitmap, OnlyIfNotExists);
}

void TGR32EventHandler::GraficObjAdjustRect(QObject* Sender) {
    if (OnGraficObjAdjustRect)
        OnGraficObjAdjustRect(Sender);
}

void TGR32EventHandler::AfterAddObject(QObject* Sender) {
    if (OnAfterAddObject)
        OnAfterAddObject(Sender);
}

TGR32EventHandler& GR32EventHandler() {
    static TGR32EventHandler handler;
    return handler;
}

} // namespace korvanta::graphics::older
