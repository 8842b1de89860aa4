#pragma once

#include "forms/CustomForm.h"

#include <QString>

#include <functional>

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TPopupMenu;

// "Import der Netzbestandslisten": Import picks a roster file, reads it into the roster list of its
// quarter (Netzbestandslisten().ImportNetzbestandsliste) and, when that succeeded, builds the
// quarter's difference list against the previous quarter. Progress and results go to the event
// protocol, not into the window. The chooser starts in the folder of the last imported file
// ("FileOpenDialog1.DefaultFolder" in the window's settings; at first the program folder).
//
//   TfrmImportNetzbestandslisten import(mainWindow);
//   import.ShowModal();
//
// Main thread.
class TfrmImportNetzbestandslisten : public TForm {
    Q_OBJECT

public:
    // Chooses the file to import, starting in Folder; empty when the user cancelled. The default
    // is Qt's file dialog without a type filter; tests put their own in.
    using TChooseFile = std::function<QString(QWidget* Parent, const QString& Folder)>;

    explicit TfrmImportNetzbestandslisten(ComponentCore* AOwner = nullptr);

    TChooseFile ChooseFile;
    // The folder the chooser starts in.
    QString DefaultFolder;

    void actImportExecute();
    // Ends an open cell edit instead; otherwise closes.
    void actCloseExecute();

    TGroupBox* GroupBoxMain;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actImport;
    TActionEx* actClose;
    TGroupBox* BottomBar;

protected:
    void FirstShown() override;

private:
    void popupMenu1Popup();
    void formCloseQuery();
};

} // namespace korvanta
