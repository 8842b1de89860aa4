#pragma once

#include "runtime/NotifyEvent.h"
#include "text/AnsiString.h"

#include <QObject>

#include <functional>

namespace korvanta::graphics::older {

using TUndoListAddScreenShotEvent = std::function<void(QObject* ScreenShot, const AnsiString& Description)>;
using TSaveGraficObjPictureEvent =
    std::function<void(QObject* Sender, bool ClearBitmap, bool OnlyIfNotExists)>;

// What the host program does for the older graphic objects: undo snapshots before keyboard moves,
// and storing, loading and deleting object pictures, adjusting rectangles, a new object's set-up.
// Each method calls its event when one is assigned and does nothing otherwise. One program-wide
// instance (GR32EventHandler()), with no events assigned at start.
class TGR32EventHandler : public QObject {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnUndoListAddScreenShot OnDeleteGraficObjFiles OnLoadGraficObjPicture "
                                   "OnSaveGraficObjPicture OnGraficObjAdjustRect OnAfterAddObject")

public:
    using QObject::QObject;

    TUndoListAddScreenShotEvent OnUndoListAddScreenShot;
    TNotifyEvent OnDeleteGraficObjFiles;
    TNotifyEvent OnLoadGraficObjPicture;
    TSaveGraficObjPictureEvent OnSaveGraficObjPicture;
    TNotifyEvent OnGraficObjAdjustRect;
    TNotifyEvent OnAfterAddObject;

    void UndoListAddScreenShot(QObject* ScreenShot, const AnsiString& Description);
    void DeleteGraficObjFiles(QObject* Sender);
    void LoadGraficObjPicture(QObject* Sender);
    void SaveGraficObjPicture(QObject* Sender, bool ClearBitmap, bool OnlyIfNotExists);
    void GraficObjAdjustRect(QObject* Sender);
    void AfterAddObject(QObject* Sender);
};

// Created on first use, freed at program end.
TGR32EventHandler& GR32EventHandler();

} // namespace korvanta::graphics::older
