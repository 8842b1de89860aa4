#pragma once

#include "UserControlDesign.h"
#include "UserControlPublishMacros.h"

#include "drawing/CustomImageList.h"
#include "widgets/ToolBar.h"

namespace korvanta {

// The tool bar of user forms: it places its buttons, which take their pictures from the image list
// named ImageListName.
class TToolBarEx : public TDesignableControl<TToolBar> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnFindImageListOverName " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TToolBarEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TToolBarEx"), Owner) {}

    QString ImageListName() const { return FImageListName; }
    void SetImageListName(const QString& Value) {
        SetNameOverResolver(this, FImageListName, Value, OnFindImageListOverName,
                            [this](QObject* Found) { SetImages(qobject_cast<TCustomImageList*>(Found)); });
    }

    TFindOverNameEvent OnFindImageListOverName;

private:
    QString FImageListName;
};

} // namespace korvanta
