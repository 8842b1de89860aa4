#include "interpreter/InterPr.h"

#include "interpreter/EInterRun.h"
#include "interpreter/ScriptHost.h"
#include "os/VirtualKey.h"
#include "runtime/ObjectRegistry.h"

namespace korvanta {

namespace {
// How often the keys are looked at while a step waits.
constexpr int DebugStepPollMs = 20;
} // namespace

void InterPrDebugStep(TInterPr& I) {
    if (I.EditorHwnd == 0 || I.Z == I.LastDebugLine || I.Z < 0 || I.Z >= I.T.size() - 1 ||
        I.T.at(I.Z).trimmed().isEmpty())
        return;
    I.LastDebugLine = I.Z;
    TScriptHost& host = ScriptHost();
    host.SendMessage(I.EditorHwnd, WM_INTERPR_PAUSING, 0, 0, {}, &I);
    if (host.SendMessage(I.EditorHwnd, WM_INTERPR_SHOWPOSITION, I.S, I.Z + 1) == 0)
        return;
    // A key still held from the step before must not count for this one.
    for (int key : {VK_CONTROL, VK_ESCAPE, VK_SHIFT})
        host.KeyDown(key);
    host.Wait(100);
    bool ctrl = false;
    bool escape = false;
    bool shift = false;
    for (;;) {
        ctrl = host.KeyDown(VK_CONTROL);
        escape = host.KeyDown(VK_ESCAPE);
        shift = host.KeyDown(VK_SHIFT);
        if (ctrl || escape || shift)
            break;
        // An editor closed during the pause would leave the program waiting for ever.
        if (!ObjectRegistry().ObjectOf(I.EditorHwnd)) {
            escape = true;
            break;
        }
        host.Wait(DebugStepPollMs);
    }
    host.Wait(100);
    if (escape) {
        I.Debug = false;
        host.SendMessage(I.EditorHwnd, WM_INTERPR_DEBUGMODE, 0, qintptr(ObjectRegistry().IdOf(I.DCMemo)));
    } else if (shift) {
        throw EInterRunAbort();
    }
}

} // namespace korvanta
