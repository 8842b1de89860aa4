#pragma once

#include "controls/NonVisibleComponentHelper.h"

#include "core/ActionList.h"

#include <QPointer>

namespace korvanta {

// The action list of a user form, which knows the placeholder that made it.
class TActionListEx : public TActionList {
    Q_OBJECT
    Q_PROPERTY(QObject* ComponentHelper READ ComponentHelper WRITE SetComponentHelper)

public:
    using TActionList::TActionList;

    QObject* ComponentHelper() const { return FComponentHelper; }
    void SetComponentHelper(QObject* Value) { FComponentHelper = Value; }

private:
    QPointer<QObject> FComponentHelper;
};

// The placeholder of an action list: it makes the list with its own owner and frees it with
// itself. Images is the list's image list, found by ImageListName.
class TNonVisibleActionListComponentHelper : public TNonVisibleComponentHelper {
    Q_OBJECT
    Q_PROPERTY(korvanta::TActionListEx* ActionList READ ActionList)
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_CLASSINFO("korvanta.events", "UnknownOnExecute OnFindImageListOverName")

public:
    explicit TNonVisibleActionListComponentHelper(ComponentCore* Owner = nullptr);
    ~TNonVisibleActionListComponentHelper() override;

    // Null once its owner freed it.
    TActionListEx* ActionList() const { return FActionList; }
    QObject* Images() const { return FActionList ? FActionList->Images() : nullptr; }
    void SetImages(QObject* Value);
    QString ImageListName() const { return FImageListName; }
    void SetImageListName(const QString& Value);

    // The handler the form's holder gives each action; kept here only.
    TNotifyEvent UnknownOnExecute;
    TFindOverNameEvent OnFindImageListOverName;

protected:
    ComponentCore* HelperComponent() const override { return FActionList; }
    QString HelperSuffix() const override { return QStringLiteral("_CustomActionList"); }

private:
    QPointer<TActionListEx> FActionList;
    QString FImageListName;
};

} // namespace korvanta
