#pragma once

#include "core/VclEnums.h"
#include "runtime/NotifyEvent.h"

#include <QChar>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>

// The input events of the class library's controls, as their handlers receive them: keys are
// virtual-key codes and 0 (or QChar() for a typed character) stops the key's further handling;
// mouse positions are in the control's client coordinates.
namespace korvanta {

using TKeyEvent = std::function<void(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TMouseEvent =
    std::function<void(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, vcl::TShiftState Shift, int X, int Y)>;
// A hook joined to a tree's or a form's event (AddClickHook, AddKeyDownHook ...); 0 is none.
using THookId = quint32;
// Resize false keeps the old size; the handler may also change the new one.
using TCanResizeEvent = std::function<void(QObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
// Drags between controls: Source is the dragged control (or the tree whose nodes are dragged), X
// and Y the target's client coordinates. Accept starts true; false refuses the drop there.
using TDragOverEvent =
    std::function<void(QObject* Sender, QObject* Source, int X, int Y, vcl::TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QObject* Sender, QObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(QObject* Sender)>;
// Target is null when the drag ended without a drop.
using TEndDragEvent = std::function<void(QObject* Sender, QObject* Target, int X, int Y)>;
// Files of the local file system dropped on the control, in the order of the drop.
using TFilesDroppedEvent = std::function<void(QObject* Sender, const QStringList& Files, QPoint Pos)>;
// Handled true keeps the popup menu from being shown.
using TContextPopupEvent = std::function<void(QObject* Sender, int X, int Y, bool& Handled)>;

// A handler that a window hands to a control which may outlive it (controls made by scripts, a
// rebuild that failed): it runs only while Window lives.
//
//   edit->OnChange = GuardedHandler(*window, TNotifyEvent([w = window](QObject* s) { w->Changed(s); }));
template <class... TArgs>
std::function<void(TArgs...)> GuardedHandler(QObject& Window, std::function<void(TArgs...)> Handler) {
    return [window = QPointer<QObject>(&Window), handler = std::move(Handler)](TArgs... Args) {
        if (window && handler)
            handler(std::forward<TArgs>(Args)...);
    };
}

} // namespace korvanta
