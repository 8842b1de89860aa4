#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"
#include "controls/UserControlWheel.h"
#include "objects/ObjStreamTypes.h"

#include "widgets/Image.h"
#include "widgets/ScrollBox.h"

#include <QPointer>

#include <array>
#include <functional>

namespace korvanta {

class TMenuItem;
class TPopupMenu;

// The file dialog of the picture box's load and save commands: FileName leaves with the chosen
// file; false when the user cancels. The default is Qt's dialog; tests put their own in.
// SetScrollBoxExFileChooser answers the one it replaced; empty puts the default back.
using TScrollBoxExFileChooser = std::function<bool(QWidget* Owner, bool Save, QString& FileName)>;
TScrollBoxExFileChooser SetScrollBoxExFileChooser(TScrollBoxExFileChooser Chooser);

// The picture box of user forms: a scroll box with a picture inside and its own popup menu of
// paste, copy, delete, a line, load from file and save to file. The menu is the box's and the
// picture's while WantPopupMenu is on and design mode off. The commands work in run mode; each
// change of the picture through them raises OnChangePicture. Errors of loading and saving go to a
// message box and leave the picture as it was. A FileName that the form or a script sets is read
// only when the user-form access gate allows; any picture format is read then, while the load
// command reads bitmap files only. The picture's presses, moves and releases reach the box at the
// same place of its client area (so less the scroll positions). A script's binary file reads and
// writes the picture as a BMP.

class TScrollBoxEx : public TDesignableControl<TScrollBox>, public IScriptPictureHolder {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(korvanta::TImage* Image READ Image)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool EinfuegenAllowed READ EinfuegenAllowed WRITE SetEinfuegenAllowed)
    Q_PROPERTY(bool KopierenAllowed READ KopierenAllowed WRITE SetKopierenAllowed)
    Q_PROPERTY(bool WantPopupMenu READ WantPopupMenu WRITE SetWantPopupMenu)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnChangePicture OnMouseWheelDown OnMouseWheelUp " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    // The own menu's items, in their order.
    enum TMenuCommand { mcPaste, mcCopy, mcDelete, mcLine, mcLoad, mcSave };

    explicit TScrollBoxEx(ComponentCore* Owner = nullptr);

    // The picture inside, or null once deleted.
    TImage* Image() const { return FImage; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value);
    bool EinfuegenAllowed() const { return FEinfuegenAllowed; }
    void SetEinfuegenAllowed(bool Value) { FEinfuegenAllowed = Value; }
    bool KopierenAllowed() const { return FKopierenAllowed; }
    void SetKopierenAllowed(bool Value) { FKopierenAllowed = Value; }
    bool WantPopupMenu() const { return FWantPopupMenu; }
    void SetWantPopupMenu(bool Value);
    // Hides the design set's (the published EditMode comes here): design mode takes the menu away.
    void SetEditMode(bool Value);

    TPopupMenu* OwnPopupMenu() const { return FMenu; }
    TMenuItem* MenuItem(TMenuCommand Command) const { return FItems[Command]; }
    // What the menu offers, as before it pops up.
    void UpdateMenuItems();
    // The menu's commands.
    void PastePicture();
    void CopyPicture();
    void DeletePicture();
    void LoadPicture();
    void SavePicture();

    TNotifyEvent OnChangePicture;
    // The wheel turned towards the user (down) or away (up); Handled keeps the box from scrolling.
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

    void ReadScriptPicture(QIODevice& Stream) override;
    void WriteScriptPicture(QIODevice& Stream) const override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    TImage& madeImage();
    void applyPopupMenu();
    void changedPicture();

    QPointer<TImage> FImage;
    TPopupMenu* FMenu;
    std::array<TMenuItem*, 6> FItems{};
    QString FFileName;
    bool FEinfuegenAllowed = true;
    bool FKopierenAllowed = true;
    bool FWantPopupMenu = false;
};

} // namespace korvanta
