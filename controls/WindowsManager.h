#pragma once

#include "EventHandlerUtils.h"
#include "runtime/SpeicherManager.h"

#include <QObject>

namespace korvanta {

namespace controls {
class TWindowsVersion;
}

// Opens the dialogs that any window offers for one of its trees: the view dialog, the column
// dialog and the export (each only for a string tree, modal, freed afterwards), the background
// picture dialog and the colour dialog; reads the system's version. One instance for the program
// (WindowsManager()). Main thread only.
class TWindowsManager : public QObject, private TCountedObject {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnChangeFarbauswahl")

public:
    // The colour-change callback of ExecuteColorDialog when its caller gives none.
    TOnChangeFarbauswahl OnChangeFarbauswahl;

    // The view dialog for aTv with its date-change lines object (may be null).
    void ExecuteTvAnsicht(QObject* Sender, QObject* aTv, QObject* aZeitsprung);
    // The view dialog for aTv without date-change lines, as the column menu opens it.
    void ExecuteEditTvColumns(QObject* Sender, QObject* aTv);
    void ExecuteTvExport(QObject* Sender, QObject* aTv);
    // The background picture dialog for aTv (a string tree, else none).
    void ExecuteTvBackground(QObject* Sender, QObject* aTv);
    // The colour dialog for aColor with aOnChangeFarbauswahl, or OnChangeFarbauswahl when none is
    // given; ResultColor the chosen colour, the answer the dialog's.
    bool ExecuteColorDialog(QObject* Sender, int aColor, int& ResultColor,
                            const TOnChangeFarbauswahl& aOnChangeFarbauswahl);
    // OnChangeFarbauswahl with the manager as sender.
    void ChangeFarbauswahl(QObject* Sender, int Color);
    // See controls::GetWindowsVersion.
    bool GetWindowsVersion(controls::TWindowsVersion& WindowsVersion);
};

TWindowsManager& WindowsManager();

} // namespace korvanta
