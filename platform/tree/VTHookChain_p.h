#pragma once

#include "tree/BaseVirtualTree.h"
#include "tree/VTTypes.h"

#include <QObject>

#include <algorithm>
#include <vector>

namespace korvanta {

// The hooks that cell pickers joined one event of a tree with. Each hook is known by its id, which
// no other hook of the tree shares, and goes when it is removed or when the context it was added
// with is destroyed. Hooks may add and remove hooks while the chain runs: a run takes the hooks
// present at its start that are still present when their turn comes.
template <class THook> class TVTHookChain {
public:
    TVTHookChain() = default;
    TVTHookChain(const TVTHookChain&) = delete;
    TVTHookChain& operator=(const TVTHookChain&) = delete;
    ~TVTHookChain() {
        for (TEntry& entry : m_Entries)
            QObject::disconnect(entry.ContextDeath);
    }

    // Remove is called with the id when Context dies.
    template <class TRemove>
    void Add(THookId Id, THook Hook, QObject* Context, QObject* Receiver, TRemove Remove) {
        TEntry entry{Id, std::move(Hook), {}};
        if (Context)
            entry.ContextDeath =
                QObject::connect(Context, &QObject::destroyed, Receiver, [Remove, Id] { Remove(Id); });
        m_Entries.push_back(std::move(entry));
    }
    bool Remove(THookId Id) {
        auto it =
            std::find_if(m_Entries.begin(), m_Entries.end(), [Id](const TEntry& e) { return e.Id == Id; });
        if (it == m_Entries.end())
            return false;
        QObject::disconnect(it->ContextDeath);
        m_Entries.erase(it);
        return true;
    }
    bool Empty() const { return m_Entries.empty(); }

    // Calls Run(hook) for each hook, oldest first (NewestFirst: newest first), until Run answers
    // false; answers whether every hook let the run go on.
    template <class TRun> bool Each(bool NewestFirst, TRun Run) const {
        if (m_Entries.empty())
            return true;
        std::vector<THookId> ids;
        ids.reserve(m_Entries.size());
        for (const TEntry& entry : m_Entries)
            ids.push_back(entry.Id);
        if (NewestFirst)
            std::reverse(ids.begin(), ids.end());
        for (THookId id : ids) {
            auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                                   [id](const TEntry& e) { return e.Id == id; });
            if (it == m_Entries.end())
                continue;
            // A copy: the hook may remove itself while it runs.
            const THook hook = it->Hook;
            if (!Run(hook))
                return false;
        }
        return true;
    }

private:
    struct TEntry {
        THookId Id;
        THook Hook;
        QMetaObject::Connection ContextDeath;
    };
    std::vector<TEntry> m_Entries;
};

// The tree's hook chains, one per event that pickers join.
struct TBaseVirtualTree::THooks {
    THookId LastId = 0;
    TVTHookChain<TVTAfterCellPaintEvent> AfterCellPaint;
    TVTHookChain<TVTAfterItemPaintEvent> AfterItemPaint;
    TVTHookChain<TNotifyEvent> Click;
    TVTHookChain<TNotifyEvent> DblClick;
    TVTHookChain<TMouseEvent> MouseDown;
    TVTHookChain<TMouseEvent> MouseUp;
    TVTHookChain<TMouseMoveEvent> MouseMove;
    TVTHookChain<TKeyPressEvent> KeyPress;
    TVTHookChain<TVTHeaderNotifyEvent> ColumnResize;
};

} // namespace korvanta
