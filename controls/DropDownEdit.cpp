/*
 * Gives an edit a button at its right edge and supplies two kinds of drop-down, a file choice and
 * a folder choice. A mouse press near the edge and Alt with an arrow key both end in the virtual
 * DropDown, while the paint and mouse-move handlers keep the button's picture and hot state
 * current. The file and folder edits hand their text to a chooser shared by the whole program and
 * take the answer back as text only when it was confirmed. SetEditRect keeps the text clear of the
 * button and has to run again when the border or the button changes.
 */
#include "DropDownEdit.h"

#include "DialogManager.h"
#include "EditChars.h"
#include "ProgramImageList.h"
#include "os/VirtualKey.h"
#include "text/BaseUtils.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>

namespace korvanta {

namespace {

// Built at its first use, so SetFileChooser works at any point of the program's start. An empty
// function means the default dialog.
TFileChooser& dropDownFileChooser() {
    static TFileChooser chooser;
    return chooser;
}

TFolderChooser& dropDownFolderChooser() {
    static TFolderChooser chooser;
    return chooser;
}

// Choice.FileName is written only after a confirmed dialog, so a cancelled one leaves the caller's
// choice as it was.
bool dropDownDefaultFileChooser(QWidget* Parent, TFileChoice& Choice) {
    QFileDialog dialog(Parent, Choice.Title, Choice.InitialDir, QtFileDialogFilter(Choice.Filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Choice.DefaultExt);
    if (!Choice.FileName.isEmpty())
        dialog.selectFile(Choice.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Choice.FileName = dialog.selectedFiles().constFirst();
    return true;
}

bool dropDownDefaultFolderChooser(QWidget* Parent, const QString& Title, QString& Folder) {
    // Folder is both the starting directory and, once confirmed, the result; a cancelled dialog
    // returns an empty string.
    const QString chosen = QFileDialog::getExistingDirectory(Parent, Title, Folder);
    if (chosen.isEmpty())
        return false;
    Folder = chosen;
    return true;
}

} // namespace

void SetFileChooser(TFileChooser Chooser) {
    dropDownFileChooser() = std::move(Chooser);
}

void SetFolderChooser(TFolderChooser Chooser) {
    dropDownFolderChooser() = std::move(Chooser);
}

// --- TCustomDropDownEdit ---

TCustomDropDownEdit::TCustomDropDownEdit(ComponentCore* Owner)
    : TEdit(Owner), TFramedControl(static_cast<ControlCore&>(*this)),
      FUserButtonIndex(ImageIndexNavigateClose) {
    // Without tracking, Qt reports moves only while a mouse button is held, and the cursor and hot
    // state would not follow the pointer.
    setMouseTracking(true);
    SetEditRect();
}

void TCustomDropDownEdit::SetButtonXOffset(int Value) {
    FButtonXOffset = Value;
    update();
}

void TCustomDropDownEdit::SetButtonYOffset(int Value) {
    FButtonYOffset = Value;
    update();
}

void TCustomDropDownEdit::SetButtonHeightOffset(int Value) {
    FButtonHeightOffset = Value;
    update();
}

void TCustomDropDownEdit::SetButtonWidthOffset(int Value) {
    FButtonWidthOffset = Value;
    update();
}

void TCustomDropDownEdit::SetShowButton(bool Value) {
    FShowButton = Value;
    SetEditRect();
    update();
}

void TCustomDropDownEdit::SetEditRect() {
    const bool single = BorderStyle() == vcl::TBorderStyle::bsSingle;
    const int left = single ? 0 : 2;
    const int top = single ? 0 : 3;
    // The right margin keeps the text from running under the button: 17 pixels with a single
    // border, 2 + 17 = 19 otherwise, and 0 without a button.
    setTextMargins(left, top, FShowButton ? left + 17 : 0, 0);
}

// With width 100, height 22 and no offsets this spans x 82 to 98 and y 0 to 21, since QRect's
// corner points are inclusive. The width offset moves only the left edge, so +2 makes the button
// 15 pixels wide instead of 17; the X offset shifts both edges.
QRect TCustomDropDownEdit::ButtonRect() const {
    const int right = width() - 1 + FButtonXOffset;
    const int left = right - 17 + FButtonWidthOffset;
    const int top = FButtonYOffset;
    const int bottom = height() + FButtonHeightOffset;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool TCustomDropDownEdit::CanDroppedDown() {
    bool can = true;
    CallHandler("OnBeforeDroppedDown", OnBeforeDroppedDown, this, can);
    return can;
}

bool TCustomDropDownEdit::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

bool TCustomDropDownEdit::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    // Kept for DoKeyPress, which receives a character without its modifiers. It is set before any
    // early return so that it is up to date for each key handled here.
    FCtrlHeld = Shift.testFlag(vcl::TShiftFlag::ssCtrl);
    // The comparison is exact: Alt together with Shift or Ctrl does not open the drop-down.
    if ((Key == VK_DOWN || Key == VK_UP) && Shift == vcl::TShiftState(vcl::TShiftFlag::ssAlt)) {
        Key = 0;
        DropDown();
        return false;
    }
    if ((Key == VK_DELETE && !FDirectInput) || Key == VK_RETURN) {
        SignalBeep();
        Key = 0;
        return false;
    }
    return TEdit::DoKeyDown(Key, Shift);
}

bool TCustomDropDownEdit::DoKeyPress(QChar& Key) {
    const QChar typed = EditCharOf(Key, FCtrlHeld);
    // DoKeyDown already beeps for Enter, so its character is dropped silently here. With
    // DirectInput off it falls through to the next test and beeps like any other character.
    if (typed == u'?' || (FDirectInput && typed == u'\r')) {
        Key = QChar();
        return false;
    }
    if (!FDirectInput) {
        Key = QChar();
        SignalBeep();
        return false;
    }
    return TEdit::DoKeyPress(Key);
}

void TCustomDropDownEdit::ApplyVisible() {
    TEdit::ApplyVisible();
    FrameVisibleChanged();
}

void TCustomDropDownEdit::paintEvent(QPaintEvent* Event) {
    // The base class paints first, so the button lies on top and its painter opens only after the
    // base class has finished with the widget.
    TEdit::paintEvent(Event);
    if (!FShowButton)
        return;
    FUserButtonIndex = ImageIndexNavigateClose;
    QPainter painter(this);
    const QRect button = ButtonRect();
    const int margin = BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
    // The picture takes only its left edge from ButtonRect and centres itself by the control's
    // height: at height 22 it starts at y 3 + 3 - 2 = 4, or at 1 with a single border. The Y and
    // height offsets therefore act only on the style's button, drawn when there is no picture.
    if (!DrawProgramPicture(painter, QPoint(button.left(), margin + (height() - 16) / 2 - 2),
                            FUserButtonIndex, Color()))
        DrawComboDropDownButton(painter, *this, button, FHot, isEnabled());
}

void TCustomDropDownEdit::mousePressEvent(QMouseEvent* Event) {
    // The hit area is counted from the control's edge, so at width 100 it begins at x 84 whatever
    // the button offsets are. A press there never reaches TEdit, even with the button hidden.
    if (Event->button() == Qt::LeftButton && Event->position().x() >= width() - 16) {
        // Focus comes before DropDown so that focusInEvent can store EnterValue before the
        // drop-down changes the text.
        if (CanFocus())
            SetFocus();
        if (FShowButton)
            DropDown();
        return;
    }
    TEdit::mousePressEvent(Event);
}

void TCustomDropDownEdit::setHot(bool Value) {
    // Called on every mouse move, so it repaints only when the state really changes.
    if (FHot == Value)
        return;
    FHot = Value;
    update();
}

void TCustomDropDownEdit::mouseMoveEvent(QMouseEvent* Event) {
    TEdit::mouseMoveEvent(Event);
    if (!FShowButton)
        return;
    // The same 16 pixels that mousePressEvent takes as the button, so the arrow cursor shows where
    // a press opens the drop-down.
    const bool overButton = Event->position().x() >= width() - 16;
    setCursor(overButton ? Qt::ArrowCursor : Qt::IBeamCursor);
    setHot(overButton);
}

void TCustomDropDownEdit::leaveEvent(QEvent* Event) {
    TEdit::leaveEvent(Event);
    // No more moves arrive once the pointer has left, so the button would otherwise stay drawn as
    // hot.
    setHot(false);
}

void TCustomDropDownEdit::focusInEvent(QFocusEvent* Event) {
    TEdit::focusInEvent(Event);
    selectAll();
    // Renewed at each entry. When the focus returns after a date was taken from the calendar, that
    // date is the new text to fall back on.
    EnterValue = text();
}

void TCustomDropDownEdit::showEvent(QShowEvent* Event) {
    TEdit::showEvent(Event);
    // The margins depend on BorderStyle, which may have changed since the constructor set them.
    SetEditRect();
}

void TCustomDropDownEdit::resizeEvent(QResizeEvent* Event) {
    TEdit::resizeEvent(Event);
    FrameResized();
}

void TCustomDropDownEdit::moveEvent(QMoveEvent* Event) {
    TEdit::moveEvent(Event);
    update();
    FrameMoved();
}

// --- TFileEdit ---

TFileEdit::TFileEdit(ComponentCore* Owner) : TCustomDropDownEdit(Owner) {}

void TFileEdit::DropDown() {
    if (!CanDroppedDown())
        return;
    TFileChoice choice;
    choice.FileName = text();
    choice.DefaultExt = FDefaultExt;
    choice.Filter = FFilter;
    choice.InitialDir = FInitialDir;
    choice.Title = FTitel;
    // The search is case-sensitive and covers the whole filter, descriptions included:
    // "Images|*.png" asks for a picture chooser, "Images|*.PNG" does not.
    choice.Picture = FFilter.contains(QLatin1String("bmp")) || FFilter.contains(QLatin1String("png")) ||
                     FFilter.contains(QLatin1String("jpg"));
    const TFileChooser& chooser = dropDownFileChooser();
    // The chooser can run its own event loop, in which the edit may be destroyed. The pointer is
    // then null and no member may be touched any more.
    const QPointer<TFileEdit> alive(this);
    const bool confirmed = chooser ? chooser(this, choice) : dropDownDefaultFileChooser(this, choice);
    if (!alive)
        return;
    // The text is set before OnAfterClosed, so the handler already reads the chosen file. A
    // cancelled choice raises nothing, but the focus returns either way.
    if (confirmed) {
        SetText(choice.FileName);
        CallHandler("OnAfterClosed", OnAfterClosed, this);
    }
    if (CanFocus())
        SetFocus();
}

// --- TFolderEdit ---

void TFolderEdit::DropDown() {
    // The chooser works on a copy, so cancelling leaves the text alone. Unlike TFileEdit, this
    // raises neither OnBeforeDroppedDown nor OnAfterClosed.
    QString folder = text();
    const TFolderChooser& chooser = dropDownFolderChooser();
    const QPointer<TFolderEdit> alive(this);
    const QString title = QStringLiteral("Verzeichnis wählen");
    const bool confirmed =
        chooser ? chooser(this, title, folder) : dropDownDefaultFolderChooser(this, title, folder);
    if (!alive)
        return;
    if (confirmed)
        SetText(folder);
    if (CanFocus())
        SetFocus();
}

} // namespace korvanta
