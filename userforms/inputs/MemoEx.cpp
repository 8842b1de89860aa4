/*
 * Implements a multi-line text field that can load a file and let its parent show through.
 * SetFileName goes through existence test, access gate and loading, and a failure at one of them
 * ends it with the name unchanged. Transparency needs the palette set in ApplyColor plus repaints
 * after text changes and moves. A left press removes the minimum height on both the normal and the
 * design path.
 */
#include "inputs/MemoEx.h"

#include "model/UserFormAccessGate.h"

#include "core/SizeConstraints.h"
#include "forms/DesignHook.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"

#include <QFileInfo>
#include <QPalette>

namespace korvanta::userforms {

TMemoEx::TMemoEx(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TMemoEx"), Owner) {
    SetWantPrint(true);
    SetMaxLength(2000000);
    SetScrollBars(vcl::TScrollStyle::ssNone);
}

void TMemoEx::SetFileName(const QString& Value) {
    // A name equal to the current one does not load the file again, and an empty one is no file,
    // so the text stays.
    if (Value == FFileName || !QFileInfo(Value).isFile())
        return;
    if (!UserFormAccessAllowed(TUserFormAccess::FileRead, this, Value)) {
        ShellManager().ShowMessage(
            QStringLiteral("Das Formular darf die Datei \"%1\" nicht lesen; der Text bleibt, wie er war.")
                .arg(Value));
        return;
    }
    try {
        // Reads at most 16 MiB and leaves the lines alone on any error.
        Lines()->LoadFromFile(Value);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
        return;
    }
    // Stored only after a successful load, so a new name that failed still differs from FFileName
    // and can be tried again.
    FFileName = Value;
}

void TMemoEx::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    ApplyColor();
    viewport()->update();
}

void TMemoEx::ApplyColor() {
    TMemo::ApplyColor();
    if (!FTransparent)
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    // Neither the frame around the text nor the text area fills itself.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void TMemoEx::DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos) {
    if (Button == vcl::TMouseButton::mbLeft)
        Constraints()->SetMinHeight(0);
    TDesignableControl::DoMouseDown(Button, Shift, Pos);
}

bool TMemoEx::DesignPress(DesignEvent& Event) {
    if (Event.Button() != vcl::TMouseButton::mbLeft)
        return false;
    Constraints()->SetMinHeight(0);
    if (!MousePressed)
        CallHandler("OnMousePress", OnMousePress, this, vcl::TMouseButton::mbLeft, Event.Shift(),
                    Event.Pos().x(), Event.Pos().y());
    return true;
}

void TMemoEx::Change() {
    // What the parent shows through must be drawn again under the new text.
    if (FTransparent) {
        viewport()->update();
        update();
    }
    TDesignableControl::Change();
}

void TMemoEx::moveEvent(QMoveEvent* Event) {
    TMemo::moveEvent(Event);
    // After a move a different part of the parent lies behind the memo, so the text area is drawn
    // again.
    if (FTransparent)
        viewport()->update();
}

} // namespace korvanta::userforms
