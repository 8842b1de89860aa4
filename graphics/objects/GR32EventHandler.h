#pragma once

#include "text/AnsiString.h"

#include <QObject>

#include <functional>

namespace korvanta {

class TGraficObj;

using TOnUndoListAddScreenShot = std::function<void(QObject* ScreenShot, const AnsiString& Description)>;
using TOnLoadGraficObjPicture = std::function<void(TGraficObj* Sender)>;
using TOnSaveGraficObjPicture =
    std::function<void(TGraficObj* Sender, bool ClearBitmap, bool OnlyIfNotExists)>;
using TOnGraficObjAdjustRect = std::function<void(TGraficObj* Sender)>;
using TOnAfterAddObject = std::function<void(TGraficObj* Sender)>;

// Where the print layout's graphic objects reach their host: undo snapshots before keyboard moves,
// the pictures of picture objects (which never travel in the object's stream), adjusting a
// rectangle and setting up a new object. Each method calls its event when one is assigned and does
// nothing otherwise. One program-wide instance (GR32EventHandler()), apart from the older model's.
class TGR32EventHandler : public QObject {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnUndoListAddScreenShot OnDeleteGraficObjFiles OnLoadGraficObjPicture "
                                   "OnSaveGraficObjPicture OnGraficObjAdjustRect OnAfterAddObject")

public:
    using QObject::QObject;

    TOnUndoListAddScreenShot OnUndoListAddScreenShot;
    std::function<void(QObject* Sender)> OnDeleteGraficObjFiles;
    TOnLoadGraficObjPicture OnLoadGraficObjPicture;
    TOnSaveGraficObjPicture OnSaveGraficObjPicture;
    TOnGraficObjAdjustRect OnGraficObjAdjustRect;
    TOnAfterAddObject OnAfterAddObject;

    void UndoListAddScreenShot(QObject* ScreenShot, const AnsiString& Description);
    void DeleteGraficObjFiles(QObject* Sender);
    void LoadGraficObjPicture(TGraficObj* Sender);
    void SaveGraficObjPicture(TGraficObj* Sender, bool ClearBitmap, bool OnlyIfNotExists);
    void GraficObjAdjustRect(TGraficObj* Sender);
    void AfterAddObject(TGraficObj* Sender);
};

// Created on first use, freed at program end.
TGR32EventHandler& GR32EventHandler();

} // namespace korvanta
