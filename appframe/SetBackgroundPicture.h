#pragma once

#include "forms/CustomForm.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace korvanta {

class TActionEx;
class TActionList;
class TImage;
class TPopupMenu;
class TScrollBox;
class TVirtualStringTree;

// The dialog "Hintergrund" in which the user chooses, previews or removes the background picture of
// one tree: open (Strg+O), delete (Strg+Entf) and close in its bottom bar and popup menu, the
// preview in a scroll box. The caller sets Tv before showing it. The folder of the picture opened
// last is kept as "BackGroundFolder" in the dialog's own settings file, per computer.
//
//   TfrmSetBackgroundPicture dialog;
//   dialog.Tv = tree;
//   dialog.ShowModal();
class TfrmSetBackgroundPicture : public TForm {
    Q_OBJECT

public:
    explicit TfrmSetBackgroundPicture(ComponentCore* AOwner = nullptr);
    ~TfrmSetBackgroundPicture() override;

    TScrollBox* ScrollBox1;
    TImage* Image1;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actOpen = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actClose = nullptr;
    // The folder of the picture chosen last in this dialog; empty until one was.
    QString LastBackgroundFolder;
    QPointer<TVirtualStringTree> Tv;
    // Chooses the picture file starting in Folder; a file dialog unless a test replaces it. An empty
    // answer is a cancel.
    std::function<QString(QWidget* Parent, const QString& Folder)> ChooseFile;

    void actOpenExecute();
    void actDeleteExecute();
    void actCloseExecute();
    // The preview anew from the tree's background file; empty without one or when it cannot be read.
    void LoadImage();
    void FormShow();
    void FormCloseQuery(bool& CanClose);
    // The folder the open dialog starts in, read on show.
    QString StartFolder() const { return FStartFolder; }

protected:
    void FirstShown() override { FormShow(); }

private:
    QString FStartFolder;
};

} // namespace korvanta
