#pragma once

#include "runtime/Exception.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QTextEdit;
struct QMetaObject;

namespace korvanta {

class ComponentCore;
class ControlCore;
class TCustomForm;

// StringToComponent met a class nobody registered.
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};

// Services on components and controls that many windows share: freeing forms, components as text
// and back, focus moves, new component names, page and list helpers, the form and control under
// the mouse, switching a form's timers off. Main thread only.
class TVCLManager {
public:
    // Asks the form to release itself, clears the variable and frees the form at once.
    void ReleaseAndNil(TCustomForm*& Obj);

    // The component in the class library's text form of component streams:
    //   object Panel1: TPanel
    //     Caption = 'Kopf'
    //     Font.Style = [fsBold]
    //     object Label1: TLabel
    //       ...
    //     end
    //   end
    // Published properties whose value differs from a new object's, nested objects by dotted
    // names, string lists as ( 'a' 'b' ); the children are a control's child controls, else the
    // components it owns. References to other components and events are not written.
    QString ComponentToString(ComponentCore* Component);
    // A new component without owner from that text; its class and those of its children must be
    // registered (every standard control, container and non-visual component is). Raises
    // EClassNotFound for an unknown class and EParserError for text that is no component.
    ComponentCore* StringToComponent(const QString& Value);

    // Posts the focus move to the next control of the form (the previous one with Shift).
    void NextFocusControl(QWidget* aForm, bool Shift);
    // The control's client origin in its parent's client coordinates.
    QPoint GetScreenClient(ControlCore* Control);
    // Takes the focus from every control of the active form.
    void DeadFocus();
    // Moves the focus off the active control of the form and back to it; ReFocusEx leaves it off.
    void ReFocus(TCustomForm* CurrentForm);
    void ReFocusEx(TCustomForm* CurrentForm);
    // Name + "1"; with a form, the first counter from 1 whose name the form does not own.
    QString MakeNewComponentIncName(ComponentCore* aForm, const QString& Name);
    QString CreateObjectName(ComponentCore* aForm, const QString& ComponentName);
    // False, after the message (Library word 280), when the form owns a component of that name.
    bool IsNewComponentNameOk(ComponentCore* aForm, const QString& ComponentName);
    // The edit's content in its rich-text form (HTML here); empty for null.
    QString CopyRichEditTextToString(QTextEdit* aRichEdit);
    // An index outside the pages selects page 0. Takes a QTabWidget or a page control of the layer.
    void SetPageControlActivePageIndex(QObject* aPageControl, int ActivePageIndex);
    // The child controls of a windowed control; 0 for others.
    int ObjectCount(ControlCore* aControl);
    // The form under the mouse cursor, and the windowed control under it when the window is not
    // the form itself; false when no form of the screen is there.
    bool GetFormAndControlOfPoint(TCustomForm*& aForm, ControlCore*& aWinControl);
    void ChangeListItem(QStringList* ItemList, int Index, const QString& Value);
    // Switches off every timer the form owns.
    void DisableAllTimer(ComponentCore* aForm);
};

TVCLManager& VCLManager();

// Makes StringToComponent know a class; the standard classes are registered already.
using TComponentFactory = std::function<ComponentCore*(ComponentCore* Owner)>;
void RegisterComponentClass(const QMetaObject* Class, TComponentFactory Factory);
template <class T> void RegisterComponentClass() {
    RegisterComponentClass(&T::staticMetaObject,
                           [](ComponentCore* Owner) -> ComponentCore* { return new T(Owner); });
}

// The text form could not be read.
class EParserError : public Exception {
public:
    using Exception::Exception;
};

} // namespace korvanta
