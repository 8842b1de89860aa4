#pragma once

#include "controls/UserControlDesignTraits.h"
#include "controls/UserControlsHandlerUtils.h"

#include "core/ControlEvents.h"
#include "drawing/CustomImageList.h"
#include "forms/ControlCore.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace korvanta {

class DesignEvent;

// A resolver the designer assigns: the popup menu, image list or action of the form named Name, or
// null.
using TFindOverNameEvent = std::function<QObject*(QObject* Control, const QString& Name)>;

// A name the designer resolves (PopupMenuName, ImageListName, ActionName): a changed Value is
// stored and, with Resolver assigned, Apply gets what it finds (null clears); the same name again
// does nothing.
void SetNameOverResolver(QObject* Control, QString& Stored, const QString& Value,
                         const TFindOverNameEvent& Resolver, const std::function<void(QObject*)>& Apply);

// The design mode of an on-screen control of user forms: the published design set and the design
// state, and the handling of the control's input while EditMode is on, as the class's row of
// DesignTraits says. While design mode is on or the control is selected, the control's input goes
// to one design hook for all classes, which paints the selection frame over the control; with
// design mode off the control works as usual and only the frame stays until EditorSelect is cleared.
// The control never writes to its holder: the designer reads it back on AfterMoveControl, OnMove and
// OnSize. Main thread only.
class TUserControlDesign {
public:
    TUserControlDesign(ControlCore& Control, const QString& TraitsName);
    virtual ~TUserControlDesign();
    TUserControlDesign(const TUserControlDesign&) = delete;
    TUserControlDesign& operator=(const TUserControlDesign&) = delete;

    bool EditMode() const { return FEditMode; }
    // Leaving design mode resets the cursor and ends a running move unchanged.
    void SetEditMode(bool Value);
    bool EditorSelect() const { return FEditorSelect; }
    // Selecting shows the tab sheets that hold the control (where the class does); the frame follows.
    void SetEditorSelect(bool Value);
    bool GutterMode() const { return FGutterMode; }
    void SetGutterMode(bool Value) { FGutterMode = Value; }
    // The holder that made the control; not owned.
    QObject* Referenz() const { return FReferenz; }
    void SetReferenz(QObject* Value) { FReferenz = Value; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    QString PopupMenuName() const { return FPopupMenuName; }
    void SetPopupMenuName(const QString& Value);
    bool WantPrint() const { return FWantPrint; }
    void SetWantPrint(bool Value) { FWantPrint = Value; }
    bool WantHistories() const { return FWantHistories; }
    void SetWantHistories(bool Value) { FWantHistories = Value; }

    TFindOverNameEvent OnFindPopupMenuOverName;
    // A design-mode press ended (see DesignTraits for when).
    TNotifyEvent AfterMoveControl;
    // After every change of position, of size; in both modes.
    TNotifyEvent OnMove;
    TNotifyEvent OnSize;

    // The design state.
    bool MousePressed = false;
    TFrameRects FrameRects;
    TFangObject FangObject = TFangObject::fNone;
    bool ShiftPressed = false;
    // Whether the control was selected when the last press came, before the press selected it.
    bool SelectedAtPress = false;

    const TDesignTraits& Traits() const { return *FTraits; }
    ControlCore& DesignControl() const { return FControl; }

    // Changes whenever a designable control anywhere (grids and browsers included) becomes
    // selected: the factory's memory of what it selected holds while it is unchanged. Every place
    // that sets a selection flag calls NoteSelected.
    static quint64 SelectionGeneration() { return FSelectionGeneration; }
    static void NoteSelected() { ++FSelectionGeneration; }

protected:
    // Moves and resizes of the design go to Control instead of the designed one (a panel that
    // designs the control it covers).
    void SetMoveControl(ControlCore& Control) { FMoveControl = &Control; }
    // After EditorSelect changed, through the setter or a press.
    virtual void EditorSelectChanged() {}
    // From the class's Moved and Sized.
    void DesignMoved() { RaiseDesignEvent("OnMove", OnMove); }
    void DesignSized() { RaiseDesignEvent("OnSize", OnSize); }
    // Raises Handler as the control raises its own events (a handler's exception is reported).
    virtual void RaiseDesignEvent(const char* Name, const TNotifyEvent& Handler) = 0;
    // The class's own part of a design-mode press, before the shared handling (and before a press
    // that comes while one is in progress is passed over). Answers true when the class told the
    // press to the designer itself: the shared handling then raises no OnMouseDown for it. The
    // control may be gone afterwards.
    virtual bool DesignPress(DesignEvent& Event) {
        Q_UNUSED(Event);
        return false;
    }

private:
    friend class TUserControlDesignHook;

    void handleEvent(DesignEvent& Event);
    void paintOver(TCanvas& Canvas);
    void press(DesignEvent& Event);
    void pointerMove(DesignEvent& Event);
    void release(DesignEvent& Event);
    void key(DesignEvent& Event);
    // The press's selection: through the setter, or the stored flag (no tab sheets).
    void selectOnPress();
    void setSelectFlag(bool Value);
    void hover(QPoint Pos);
    void collapseTextSelection();
    void updateHook();

    ControlCore& FControl;
    ControlCore* FMoveControl;
    const TDesignTraits* FTraits;
    bool FEditMode = false;
    bool FEditorSelect = false;
    bool FGutterMode = false;
    QPointer<QObject> FReferenz;
    QString FDescription;
    QString FPopupMenuName;
    bool FWantPrint = false;
    bool FWantHistories = false;
    bool FHadMouseTracking = false;
    // The list style a list box had when it was selected.
    QVariant FListStyle;
    // The button whose press began the running move.
    vcl::TMouseButton FMoveButton = vcl::TMouseButton::mbLeft;
    static inline quint64 FSelectionGeneration = 0;
};

// A platform control with the design mode of user forms; the class's own header adds Q_OBJECT and
// the design set of UserControlPublishMacros.h.
template <class TBase> class TDesignableControl : public TBase, public TUserControlDesign {
public:
    TDesignableControl(const QString& TraitsName, ComponentCore* Owner)
        : TBase(Owner), TUserControlDesign(*this, TraitsName) {}

protected:
    void Moved() override {
        TBase::Moved();
        DesignMoved();
    }
    void Sized() override {
        TBase::Sized();
        DesignSized();
    }
    void RaiseDesignEvent(const char* Name, const TNotifyEvent& Handler) override {
        this->CallHandler(Name, Handler, &this->Self());
    }
};

// A designable bar or page control whose image list is the one the designer finds for
// ImageListName (the platform class has SetImages).
template <class TBase> class TImageListNamedControl : public TDesignableControl<TBase> {
public:
    using TDesignableControl<TBase>::TDesignableControl;

    QString ImageListName() const { return FImageListName; }
    void SetImageListName(const QString& Value) {
        SetNameOverResolver(this, FImageListName, Value, OnFindImageListOverName, [this](QObject* Found) {
            this->SetImages(qobject_cast<TCustomImageList*>(Found));
        });
    }

    TFindOverNameEvent OnFindImageListOverName;

private:
    QString FImageListName;
};

} // namespace korvanta
