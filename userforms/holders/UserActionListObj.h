/*
 * Declares the stored record of an action list: an image list name, the actions as one string and
 * an execute program. The program and the control are exposed as read-only properties, while the
 * two strings can be written.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserActionListObjBinding;

// The property holder of action lists (otActionList).
class TUserActionListObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserActionListObjBinding;
    Q_PROPERTY(QObject* aNonVisibleActionListComponentHelper READ aNonVisibleActionListComponentHelper)
    Q_PROPERTY(korvanta::AnsiString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(korvanta::AnsiString ActionsString READ ActionsString WRITE SetActionsString)
    Q_PROPERTY(korvanta::TProgram* OnExecute READ OnExecute)
    KORVANTA_STORED_FIELD(AnsiString, ImageListName, {})
    KORVANTA_STORED_FIELD(AnsiString, ActionsString, {})
    KORVANTA_HOLDER_PROGRAM(OnExecute)

public:
    explicit TUserActionListObj(TUserControl* Owner = nullptr);

    // "Actions" is a member offered by GetPropertyList, not a property declared above, where the
    // stored text is called ActionsString.
    AnsiString DefaultProperty() const override { return AnsiString("Actions"); }

    // The on-screen control; never streamed.
    QObject* aNonVisibleActionListComponentHelper() const { return GetControl(); }
    void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                         const QString& CompleteText = {}) override;
};

} // namespace korvanta
