#pragma once

#include "model/UserBaseObj.h"

#include <QString>

namespace korvanta {

class ControlCore;
class TFont;

// The shared steps of every kind's binding (UserBaseObj.h): what all holders copy to and from
// their on-screen control, and the control's name in its window. A kind's binding derives from it,
// makes the control in CreateControl, answers GetValue, and extends the two copies by its own
// properties after these steps.
//
// Values go to the control through its published names where the control may lack them
// ("PopupMenuName", "Name"), so standard controls of the class library serve as well.
class TUserBaseObjBinding : public THolderBinding {
public:
    // BaseCopySelfToControl, then the font.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    // BaseCopyControlToSelf, then the font.
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // Frees the control; inside one of its own handlers it goes when the event loop comes back.
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;

    // Anchors, bounds, constraints, alignment, a free name (written back into the holder without
    // change notification; both empty when naming fails), enabled, visible, hint, cursor and
    // "PopupMenuName". Nothing for an object that is no control.
    static void BaseCopySelfToControl(TUserBaseObj& Holder, QObject* Control);
    // Name, bounds, constraints, anchors, alignment, enabled, visible, hint and cursor without
    // change notification, then "PopupMenuName" through its setter when the control has one.
    static void BaseCopyControlToSelf(TUserBaseObj& Holder, QObject* Control);
    // Bounds in one call / back without change notification.
    static void BaseCopyPositionToControl(const TUserBaseObj& Holder, ControlCore* Control);
    static void BaseCopyPositionToSelf(TUserBaseObj& Holder, const ControlCore* Control);
    // Maximum height, maximum width, minimum height, minimum width, in this order.
    static void BaseCopyConstraintsToControl(const TUserBaseObj& Holder, ControlCore* Control);
    static void BaseCopyConstraintsToSelf(TUserBaseObj& Holder, const ControlCore* Control);
    // Colour, height, name, size and style, in this order (the font changes once); back through
    // the holder's setters, the height as the font's.
    static void BaseCopyFontToControl(const TUserBaseObj& Holder, TFont* Font);
    static void BaseCopyFontToSelf(TUserBaseObj& Holder, const TFont* Font);
    // The common properties beyond the base steps that a kind exchanges with its control, in the
    // order the copies take them.
    enum TCommonProperty : unsigned {
        cpDescription = 1,
        cpWantPrint = 2,
        cpDragCursor = 4,
        cpDragKind = 8,
        cpDragMode = 16,
        cpColor = 32,
        cpTabOrder = 64,
        cpReadOnly = 128,
        cpWantHistories = 256,
    };
    // Those of Properties to the control (TabOrder as a 16-bit value) / back without change
    // notification.
    static void CopyCommonToControl(const TUserBaseObj& Holder, QObject& Control, unsigned Properties);
    static void CopyCommonToSelf(TUserBaseObj& Holder, const QObject& Control, unsigned Properties);
    // The holder's font colour without change notification (a label reads its own FontColor).
    static void StoreFontColor(TUserBaseObj& Holder, TColor Value);
    // WantedName when no other component of Control's form carries it (ignoring case), else the
    // first free of WantedName followed by 1, 2, 3 ...
    static QString CheckControlName(const ControlCore* Control, const QString& WantedName);
};

} // namespace korvanta
