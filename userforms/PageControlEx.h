/*
 * Adds design mode and an image list chosen by name to the page control. SetImageListName gives
 * SetNameOverResolver the stored name, the new name, the OnFindImageListOverName event and a
 * callback that sets the object found as Images. The callback casts that object to
 * TCustomImageList, so one of another class is passed on as null.
 */
#pragma once

#include "UserControlDesign.h"
#include "UserControlPublishMacros.h"

#include "drawing/CustomImageList.h"
#include "widgets/PageControl.h"

namespace korvanta {

// The page control of user forms, 200 x 200 when made; its tabs take their pictures from the image
// list named ImageListName.
class TPageControlEx : public TDesignableControl<TPageControl> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnChange OnChanging OnFindImageListOverName " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TPageControlEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TPageControlEx"), Owner) {
        // Left and Top are passed back unchanged, so only the size is set here.
        SetBounds(Left(), Top(), 200, 200);
    }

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
