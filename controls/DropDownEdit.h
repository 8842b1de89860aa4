#pragma once

#include "FramedControl.h"
#include "widgets/CustomEdit.h"

#include <QPointer>

#include <functional>

namespace korvanta {

// An edit with a drop-down button drawn inside its right edge (the program's picture, else the
// style's combo-box button). A press on the right 16 pixels, Alt+Down or Alt+Up opens the
// drop-down, which each kind defines (DropDown). With DirectInput false nothing can be typed and
// Delete beeps. Enter beeps and never reaches the form; "?" is dropped silently. Entering selects
// the text and keeps it as EnterValue. RoundedRect draws the rounded frame while there is no border.
class TCustomDropDownEdit : public TEdit, public TFramedControl {
    Q_OBJECT
    Q_PROPERTY(bool DirectInput READ DirectInput WRITE SetDirectInput)
    Q_PROPERTY(int ButtonXOffset READ ButtonXOffset WRITE SetButtonXOffset)
    Q_PROPERTY(int ButtonYOffset READ ButtonYOffset WRITE SetButtonYOffset)
    Q_PROPERTY(int ButtonHeightOffset READ ButtonHeightOffset WRITE SetButtonHeightOffset)
    Q_PROPERTY(int ButtonWidthOffset READ ButtonWidthOffset WRITE SetButtonWidthOffset)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(int UserButtonIndex READ UserButtonIndex WRITE SetUserButtonIndex)
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)
    Q_PROPERTY(QObject* ForeignObj READ ForeignObj WRITE SetForeignObj STORED false)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange OnBeforeDroppedDown OnAfterClosed")

public:
    explicit TCustomDropDownEdit(ComponentCore* Owner = nullptr);

    bool DirectInput() const { return FDirectInput; }
    void SetDirectInput(bool Value) { FDirectInput = Value; }
    int ButtonXOffset() const { return FButtonXOffset; }
    void SetButtonXOffset(int Value);
    int ButtonYOffset() const { return FButtonYOffset; }
    void SetButtonYOffset(int Value);
    int ButtonHeightOffset() const { return FButtonHeightOffset; }
    void SetButtonHeightOffset(int Value);
    int ButtonWidthOffset() const { return FButtonWidthOffset; }
    void SetButtonWidthOffset(int Value);
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    QString Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    // Follows the program list's drop-down picture at each paint.
    int UserButtonIndex() const { return FUserButtonIndex; }
    void SetUserButtonIndex(int Value) { FUserButtonIndex = Value; }
    // Attached by the creator; never owned.
    QObject* ForeignObj() const { return FForeignObj; }
    void SetForeignObj(QObject* Value) { FForeignObj = Value; }

    virtual void DropDown() = 0;
    void SetEditRect() override;
    // Where the button is drawn.
    QRect ButtonRect() const;

    TOnBeforeDroppedDown OnBeforeDroppedDown;
    TNotifyEvent OnAfterClosed;

protected:
    // OnBeforeDroppedDown's answer; true without a handler.
    bool CanDroppedDown();
    bool FrameWanted() const override;
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool DoKeyPress(QChar& Key) override;
    void ApplyVisible() override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;

    // The text when the edit last got the focus.
    QString EnterValue;

private:
    void setHot(bool Value);

    bool FDirectInput = true;
    int FButtonXOffset = 0;
    int FButtonYOffset = 0;
    int FButtonHeightOffset = 0;
    int FButtonWidthOffset = 0;
    bool FShowButton = true;
    QString FDescription;
    int FUserButtonIndex;
    QPointer<QObject> FForeignObj;
    bool FHot = false;
    bool FCtrlHeld = false;
};

// What a file chooser is asked for and answers: FileName comes in as the edit's text and leaves
// as the chosen file. Filter is in the original's "Text|*.txt|All|*.*" form. Picture asks for a
// chooser of pictures.
struct TFileChoice {
    QString FileName;
    QString DefaultExt;
    QString Filter;
    QString InitialDir;
    QString Title;
    bool Picture = false;
};
// True when the user confirmed a choice.
using TFileChooser = std::function<bool(QWidget* Parent, TFileChoice& Choice)>;
using TFolderChooser = std::function<bool(QWidget* Parent, const QString& Title, QString& Folder)>;
// Replace the program's choosers (QFileDialog); an empty one puts the default back.
void SetFileChooser(TFileChooser Chooser);
void SetFolderChooser(TFolderChooser Chooser);

// An edit whose drop-down is a file choice: a picture chooser when Filter names "bmp", "png" or
// "jpg". A confirmed choice becomes the text and raises OnAfterClosed; the edit keeps the focus.
class TFileEdit : public TCustomDropDownEdit {
    Q_OBJECT
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
    Q_PROPERTY(QString Titel READ Titel WRITE SetTitel)

public:
    explicit TFileEdit(ComponentCore* Owner = nullptr);

    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& Value) { FDefaultExt = Value; }
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& Value) { FFilter = Value; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& Value) { FInitialDir = Value; }
    QString Titel() const { return FTitel; }
    void SetTitel(const QString& Value) { FTitel = Value; }

    void DropDown() override;

private:
    QString FDefaultExt;
    QString FFilter = QStringLiteral("*.*|*.*");
    QString FInitialDir;
    QString FTitel;
};

// An edit whose drop-down is a folder choice titled "Verzeichnis wählen", starting at the text; a
// confirmed choice becomes the text. Titel is kept for stored forms.
class TFolderEdit : public TCustomDropDownEdit {
    Q_OBJECT
    Q_PROPERTY(QString Titel READ Titel WRITE SetTitel)

public:
    using TCustomDropDownEdit::TCustomDropDownEdit;

    QString Titel() const { return FTitel; }
    void SetTitel(const QString& Value) { FTitel = Value; }

    void DropDown() override;

private:
    QString FTitel;
};

} // namespace korvanta
