#pragma once

#include "core/Component.h"

#include <QPointer>

#include <vector>

namespace korvanta {

class TAction;

// A list of actions, in order. An action joins or leaves it through TAction::SetActionList; the
// owner of an action stays its owner. A list that is freed frees the actions still in it, as the
// class library's list did.
class TActionList : public TComponent {
    Q_OBJECT
    // An image list; not owned.
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)

public:
    explicit TActionList(ComponentCore* Owner = nullptr);
    ~TActionList() override;

    int ActionCount() const { return int(FActions.size()); }
    // Raises EListError for an index outside the list.
    TAction* Actions(int Index) const;
    int IndexOf(const TAction* Action) const;
    void AddAction(TAction& Action);
    // Nothing for an action of another list.
    void RemoveAction(TAction& Action);

    QObject* Images() const { return FImages; }
    void SetImages(QObject* Value) { FImages = Value; }

private:
    friend class TAction;

    std::vector<TAction*> FActions;
    QPointer<QObject> FImages;
};

} // namespace korvanta
